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
    return int(std::lround(std::clamp(fraction, 0.0, 1.0) * 1000));
}

QString RunProgress::endText(const QDateTime &ends, const QDateTime &now)
{
    const QLocale locale;
    const QDateTime local = ends.toLocalTime();
    const QString time = locale.toString(local.time(), EndTimeFormat);
    if (local.date() == now.toLocalTime().date())
        return tr("ends about %1").arg(time);
    return tr("ends about %1 on %2").arg(time, locale.toString(local.date(), QLocale::ShortFormat));
}

QString RunProgress::partsText(const DurationEstimate::Entry &e)
{
    return tr("Moves %1, dark %2, measurement %3, commands %4")
        .arg(duration(e.moveSeconds), duration(e.darkSeconds), duration(e.measSeconds), duration(e.overheadSeconds));
}

void RunProgress::showSchedule(const DurationEstimate &estimate, const QDateTime &now)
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
    QString text = tr("Entries to measure: %1, about %2").arg(count).arg(duration(estimate.totalSeconds()));
    if (waits > 0)
        text += tr("; set-up changes by hand: %1").arg(waits);
    ui->Summary->setText(text);
    ui->EntryBar->hide();
    ui->RunBar->hide();
    ui->EndsAt->setText(
        count > 0 ? tr("%1 if started now").arg(endText(estimate.endTime(now, -1, 0), now)) : QString());
}

void RunProgress::showRun(
    const RunTimes::Progress &p, const QString &number, const QString &stage, const QDateTime &now)
{
    if (p.running >= 0)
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
    ui->RunBar->setFormat(tr("about %1 left").arg(duration(p.remaining)));
    ui->EntryBar->setVisible(p.running >= 0);
    ui->RunBar->show();
    ui->EndsAt->setText(endText(p.ends, now));
}

void RunProgress::showAlert(const QString &text)
{
    ui->AlertText->setText(text);
    ui->AlertText->setVisible(!text.isEmpty());
}
