/*
 * Turns an estimate, or the progress of a run under way, into the texts and bars of the form built
 * by setupUi(). showSchedule() and showRun() are two views of the same widgets: each sets the
 * summary, the end text and the visibility of both bars, so they can follow one another in either
 * order. The alert line is apart from both and changes only through showAlert(). The current time
 * comes in as an argument, so the same input gives the same text for a given locale and time zone.
 */
#include "runprogress.h"

#include "monitor/timeline.h"

#include "ui_runprogress.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

namespace {

const QString EndTimeFormat = QStringLiteral("HH:mm");
constexpr double MinWaitShown = 1; // s

QString duration(double seconds)
{
    return DurationEstimate::formatDuration(seconds);
}

} // namespace

RunProgress::RunProgress(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::RunProgress)
{
    ui->setupUi(this);
    ui->AlertText->hide();
}

RunProgress::~RunProgress()
{
    // Frees only the struct of pointers; the widgets are children of this frame, and QObject
    // deletes them.
    delete ui;
}

Timeline *RunProgress::timeline() const
{
    return ui->TimelinePicture;
}

QLabel *RunProgress::summary() const
{
    return ui->Summary;
}

QProgressBar *RunProgress::entryBar() const
{
    return ui->EntryBar;
}

QProgressBar *RunProgress::runBar() const
{
    return ui->RunBar;
}

QLabel *RunProgress::endsAt() const
{
    return ui->EndsAt;
}

QLabel *RunProgress::alertLine() const
{
    return ui->AlertText;
}

int RunProgress::barValue(double fraction)
{
    // A fraction of 0.256 gives 256. Work that overruns its estimate stays at 1000 instead of
    // passing the end of the bar.
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000));
}

QString RunProgress::endText(const QDateTime &ends, const QDateTime &now)
{
    const QLocale locale;
    const QDateTime local = ends.toLocalTime();
    const QString time = locale.toString(local.time(), EndTimeFormat);
    // Both dates are compared in local time, and by calendar day rather than by distance: at 23:50
    // an end at 00:10 is given with its day.
    if (local.date() == now.toLocalTime().date())
        return tr("ends about %1").arg(time);
    return tr("ends about %1 on %2").arg(time, locale.toString(local.date(), QLocale::ShortFormat));
}

QString RunProgress::partsText(const DurationEstimate::Entry &e)
{
    return tr("Moves %1, dark %2, measurement %3, commands %4")
        .arg(duration(e.moveSeconds), duration(e.darkSeconds), duration(e.measSeconds), duration(e.overheadSeconds));
}

void RunProgress::showSchedule(const DurationEstimate &estimate, const QDateTime &now, const RunTimes::Repeat &repeat)
{
    int count = 0;
    int waits = 0;
    for (const DurationEstimate::Entry &e : estimate.entries()) {
        if (!e.runs)
            continue;
        ++count;
        if (e.waitsForPerson())
            ++waits;
    }
    // A plain run takes the estimate's own total; a series takes the length of one pass with its
    // scans.
    const double pass = repeat.isSingle() ? estimate.totalSeconds() : RunTimes::passSeconds(estimate, repeat.scans);
    // Three passes of 600 s make 1800 s. With 0 passes the run has no end of its own, so the
    // total, and the end time below, stand for one pass.
    const double total = repeat.passes > 0 ? repeat.passes * pass : pass;
    QString text = tr("Entries to measure: %1, about %2").arg(count).arg(duration(total));
    if (repeat.passes == 0)
        text += tr("; passes: until stopped, about %1 each; scans of each entry: %2")
                    .arg(duration(pass))
                    .arg(repeat.scans);
    else if (!repeat.isSingle())
        text += tr("; passes: %1; scans of each entry: %2").arg(repeat.passes).arg(repeat.scans);
    if (waits > 0)
        text += tr("; set-up changes by hand: %1").arg(waits);
    ui->Summary->setText(text);
    ui->EntryBar->hide();
    ui->RunBar->hide();
    // Stays empty when no entry runs, which clears an end time shown earlier.
    QString ends;
    if (count > 0) {
        const QDateTime end = now.addMSecs(qint64(std::llround(total * 1000)));
        ends = repeat.passes == 0 ? tr("the first pass %1 if started now").arg(endText(end, now))
                                  : tr("%1 if started now").arg(endText(end, now));
    }
    ui->EndsAt->setText(ends);
}

void RunProgress::showRun(const RunTimes::Progress &p, const QString &number, const QString &stage,
    const QDateTime &now, const QString &step, bool untilStopped)
{
    // The strings go in with one arg() call after the numbers, so a percent sign followed by a
    // digit in a stage or step text is not taken for a place marker.
    if (p.running >= 0 && !step.isEmpty())
        ui->Summary->setText(
            tr("Entry %1 of %2 (No. %3), %4: %5").arg(p.ordinal).arg(p.count).arg(number, step, stage));
    else if (p.running >= 0)
        ui->Summary->setText(tr("Entry %1 of %2 (No. %3): %4").arg(p.ordinal).arg(p.count).arg(number, stage));
    else
        ui->Summary->setText(tr("Entries to measure: %1; %2").arg(p.count).arg(stage));
    ui->EntryBar->setValue(barValue(p.entryFraction));
    QString entry = tr("%1 of about %2").arg(duration(p.entryWork), duration(p.entryExpected));
    // A prompt answered at once is no wait worth telling.
    if (p.entryWait >= MinWaitShown)
        entry += tr(", waited %1").arg(duration(p.entryWait));
    ui->EntryBar->setFormat(entry);
    ui->RunBar->setValue(barValue(p.runFraction));
    ui->RunBar->setFormat(untilStopped ? tr("about %1 left in this pass").arg(duration(p.remaining))
                                       : tr("about %1 left").arg(duration(p.remaining)));
    // With no running entry the bar for the entry has nothing to tell, though the run's own bar
    // stays.
    ui->EntryBar->setVisible(p.running >= 0);
    ui->RunBar->show();
    ui->EndsAt->setText(untilStopped ? tr("this pass %1; the run goes on until stopped").arg(endText(p.ends, now))
                                     : endText(p.ends, now));
}

void RunProgress::showAlert(const QString &text)
{
    ui->AlertText->setText(text);
    ui->AlertText->setVisible(!text.isEmpty());
}
