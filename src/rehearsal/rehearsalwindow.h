#pragma once

#include "rehearsal/rehearsal.h"

#include <QFrame>
#include <QList>
#include <QString>

#include <memory>

class QFileDialog;
class ScheduleEdit;
class Ui_RehearsalWindow;

// The rehearsal's window: its progress while it runs, then its report, which can be
// saved as HTML or text. A top-level window of its own; closing it cancels the
// rehearsal under way.
class RehearsalWindow : public QFrame
{
    Q_OBJECT

public:
    explicit RehearsalWindow(QWidget *parent = nullptr);
    ~RehearsalWindow() override;

    // The main window's button that opens this window.
    static QString rehearseButtonText();
    static QString rehearseButtonToolTip();

    Rehearsal &rehearsal() { return m_rehearsal; }
    // Shows the window and rehearses the entries as they are now; while a rehearsal is
    // under way it only comes to the front.
    void rehearse(const QList<ScheduleEdit *> &schedule, const QString &scheduleFile);
    // Writes the report (HTML for .html or .htm, else text) and tells how it went.
    bool saveReport(const QString &fname);
    // The save dialog, built on first use.
    QFileDialog *saveDialog();

    Ui_RehearsalWindow *const ui;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showProgress(int entry, int count, const QString &text);
    void showReport();
    void updateButtons();

    Rehearsal m_rehearsal;
    std::unique_ptr<QFileDialog> m_saveDialog;
};
