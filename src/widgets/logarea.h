#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <functional>

class QDateTime;

namespace Ui {
class LogArea;
}

// The log window: time-stamped coloured lines, at most maxBlocks of them kept in the view,
// optionally appended to a log file and with verbose lines shown only on request.
class LogArea : public QFrame
{
    Q_OBJECT

public:
    // maxBlocks <= 0 keeps every line.
    explicit LogArea(QWidget *parent = nullptr, int maxBlocks = 2000);
    ~LogArea() override;

    // "yy/MM/dd hh:mm:ss.zzz: " followed by msg, for the given local time.
    static QString logLine(const QDateTime &when, const QString &msg);

    // Applied to every line before it is shown, written or passed on (the keys a peer may
    // echo masked, say); none by default.
    void setFilter(std::function<QString(const QString &)> filter) { m_filter = std::move(filter); }

public slots:
    void log(const QString &msg, const QColor c = Qt::black);
    // Logs only while "Verbose" is checked.
    void vlog(const QString &msg, const QColor c = Qt::black);

signals:
    // A line was logged, with its time stamp, for whoever shows the log elsewhere.
    void logged(const QString &line);

private:
    void appendToFile(const QString &line) const;

    Ui::LogArea *ui = nullptr;
    std::function<QString(const QString &)> m_filter;
};
