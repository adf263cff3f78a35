/*
 * Runs one rehearsal at a time and shows it from start to saved report. The Rehearsal member does
 * the work and answers with two signals: progress moves the bar and the status line, finished
 * fills the report view. After each of these steps the buttons are set again from the rehearsal's
 * own state, so Cancel and SaveReport are never enabled together.
 */
#include "rehearsalwindow.h"

#include "schedule/scheduleedit.h"

#include "ui_rehearsalwindow.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QScrollBar>

namespace {

const QString HtmlSuffix = QStringLiteral("html");
const QString TextSuffix = QStringLiteral("txt");
const QString ErrorStyle = QStringLiteral("color: rgb(192, 0, 0);");

} // namespace

RehearsalWindow::RehearsalWindow(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_RehearsalWindow)
{
    ui->setupUi(this);
    connect(ui->Cancel, &QPushButton::clicked, &m_rehearsal, &Rehearsal::cancel);
    connect(ui->SaveReport, &QPushButton::clicked, this, [this] { saveDialog()->show(); });
    connect(ui->CloseWindow, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_rehearsal, &Rehearsal::progress, this, &RehearsalWindow::showProgress);
    connect(&m_rehearsal, &Rehearsal::finished, this, &RehearsalWindow::showReport);
    updateButtons();
}

RehearsalWindow::~RehearsalWindow()
{
    // m_rehearsal is a member and is destroyed only after this body, when ui is already gone. A
    // signal sent at that point would reach slots that use ui.
    m_rehearsal.disconnect(this);
    delete ui;
}

QString RehearsalWindow::rehearseButtonText()
{
    return tr("Rehearse");
}

QString RehearsalWindow::rehearseButtonToolTip()
{
    return tr("Runs the schedule as it is now against a simulated target at high speed, and reports what would be "
              "sent, how long it takes and every problem found. Nothing goes to the beamline.");
}

void RehearsalWindow::rehearse(const QList<ScheduleEdit *> &schedule, const QString &scheduleFile)
{
    show();
    raise();
    activateWindow();
    // Tested before anything is cleared, so the display of the rehearsal under way stays intact
    // and the schedule passed in is ignored.
    if (m_rehearsal.isActive())
        return;
    ui->Report->clear();
    // Takes away the red that a failed rehearsal or a failed save may have left.
    ui->Status->setStyleSheet(QString());
    ui->Progress->setRange(0, int(schedule.size()));
    ui->Progress->setValue(0);
    m_rehearsal.start(schedule, scheduleFile);
    updateButtons();
}

void RehearsalWindow::showProgress(int entry, int count, const QString &text)
{
    // The range goes first, so that entry is set against the count it came with.
    ui->Progress->setRange(0, count);
    ui->Progress->setValue(entry);
    ui->Status->setText(text);
    updateButtons();
}

void RehearsalWindow::showReport()
{
    const RehearsalReport &r = m_rehearsal.report();
    // The bar goes to its end for a cancelled or failed rehearsal too; the status text tells the
    // difference.
    ui->Progress->setValue(ui->Progress->maximum());
    ui->Status->setText(tr("%1. %2").arg(r.stateText(), r.summary()));
    ui->Status->setStyleSheet(r.state == RehearsalReport::Failed ? ErrorStyle : QString());
    ui->Report->setHtml(r.toHtml());
    ui->Report->verticalScrollBar()->setValue(0);
    updateButtons();
}

void RehearsalWindow::updateButtons()
{
    const bool active = m_rehearsal.isActive();
    ui->Cancel->setEnabled(active);
    // A valid start time is the sign that there is a report to save.
    ui->SaveReport->setEnabled(!active && m_rehearsal.report().started.isValid());
}

QFileDialog *RehearsalWindow::saveDialog()
{
    // The dialog is kept between calls, and with it the chosen filter; folder and file name are
    // set anew each time.
    if (!m_saveDialog) {
        m_saveDialog = std::make_unique<QFileDialog>(this, tr("Save the Rehearsal Report"));
        m_saveDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_saveDialog->setFileMode(QFileDialog::AnyFile);
        m_saveDialog->setNameFilters({ tr("HTML (*.html *.htm)"), tr("Text (*.txt)") });
        m_saveDialog->setDefaultSuffix(HtmlSuffix);
        // The suffix is added to a name typed without one. The text filter is recognised by its
        // place, second in the list, so reordering the filters means changing the index here.
        connect(m_saveDialog.get(), &QFileDialog::filterSelected, this, [this](const QString &filter) {
            m_saveDialog->setDefaultSuffix(filter == m_saveDialog->nameFilters().value(1) ? TextSuffix : HtmlSuffix);
        });
        connect(m_saveDialog.get(), &QFileDialog::fileSelected, this, &RehearsalWindow::saveReport);
    }
    // Next to the schedule, named after it.
    const QString schedule = m_rehearsal.report().scheduleFile;
    // Only the last suffix is dropped: "run.v2.txt" suggests "run.v2-rehearsal". A schedule
    // without a file suggests "schedule-rehearsal" in the block file root folder.
    const QFileInfo fi(
        schedule.isEmpty() ? QDir(ScheduleEdit::blockFileRootDir()).filePath(QStringLiteral("schedule")) : schedule);
    m_saveDialog->setDirectory(fi.absolutePath());
    m_saveDialog->selectFile(fi.completeBaseName() + QStringLiteral("-rehearsal"));
    return m_saveDialog.get();
}

bool RehearsalWindow::saveReport(const QString &fname)
{
    QString error;
    const bool ok = m_rehearsal.report().save(fname, &error);
    // The outcome replaces the rehearsal's summary in the status line, while the report view stays
    // as it is.
    ui->Status->setText(ok ? tr("The report is saved in %1.").arg(QDir::toNativeSeparators(fname))
                           : tr("Cannot write the report to %1: %2").arg(QDir::toNativeSeparators(fname), error));
    ui->Status->setStyleSheet(ok ? QString() : ErrorStyle);
    return ok;
}

void RehearsalWindow::closeEvent(QCloseEvent *event)
{
    // No helper outlives the window that shows what it does.
    m_rehearsal.cancel();
    QFrame::closeEvent(event);
}
