#pragma once

#include "widgets/exframe.h"

#include <QFileDialog>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace Ui {
class FileSelect;
}

// A "Select" button beside a line edit with the chosen file; also takes a file dropped onto it.
class FileSelect : public ExFrame
{
    Q_OBJECT

public:
    explicit FileSelect(QWidget *parent = nullptr);
    ~FileSelect() override;

    // Configures the owned dialog; dir follows FileSelectDialog::setStartDirectory.
    // May be called again to change the settings.
    void setup(QFileDialog::AcceptMode acceptMode, QFileDialog::FileMode fileMode, const QStringList &nameFilters,
        const QString &dir);

    QFileDialog *dialog() const { return m_dialog; }

signals:
    void fileSelected(const QString &file);

public slots:
    void fileSelected0(const QString &file);
    // Takes the first URL when it names a local file and the widget is shown.
    void fileDropped(QList<QUrl> urls);

private:
    Ui::FileSelect *ui = nullptr;
    QFileDialog *m_dialog = nullptr; // child of this frame, shown as its own window
};
