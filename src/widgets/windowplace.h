#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

class QWidget;

// Where a top-level window opens: where the user left it last time, or else beside
// another window (the main window) instead of over it. The place is kept in the
// program's window settings under key whenever the window moves or is resized.
class WindowPlace : public QObject
{
    Q_OBJECT

public:
    // The side tried first; the other follows when the screen has no room there.
    enum class Side { Right, Left };

    // Watches window (of which it becomes a child) from its next show on.
    WindowPlace(QWidget *window, const QString &key, const QWidget *beside, Side first = Side::Right);

    // The program's own settings file for windows (places, the splitter of the main window).
    static constexpr const char *SettingsOrganisation = "zentrel";
    static constexpr const char *SettingsFile = "window";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void placeBeside();
    void save();
    QString settingsKey() const;

    QWidget *m_window = nullptr;
    QString m_key;
    const QWidget *m_beside = nullptr;
    Side m_first = Side::Right;
    bool m_placed = false;
    QTimer m_saveTimer;
};
