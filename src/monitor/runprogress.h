#pragma once

#include "history/durationestimate.h"
#include "history/runtimes.h"

#include <QDateTime>
#include <QFrame>
#include <QString>

class QLabel;
class QProgressBar;
class Timeline;
namespace Ui {
class RunProgress;
}

// The run's progress in the main window: which entry of how many runs and at which
// stage, a bar for the running entry and one for the run, when the run ends, what the
// run waits for when it waits on a person or a link, and the timeline picture. Idle,
// it tells what the schedule would take. It shows what it is given and keeps no state.
class RunProgress : public QFrame
{
    Q_OBJECT

public:
    explicit RunProgress(QWidget *parent = nullptr);
    ~RunProgress() override;

    // What the schedule takes when started now, with the series it would run.
    void showSchedule(const DurationEstimate &estimate, const QDateTime &now, const RunTimes::Repeat &repeat = {});
    // A run under way: number is the running entry's number as the list shows it; step where
    // a series is ("pass 2 of 5, scan 1 of 3"), empty for a plain run.
    void showRun(const RunTimes::Progress &p, const QString &number, const QString &stage, const QDateTime &now,
        const QString &step = QString(), bool untilStopped = false);
    // Empty hides the alert line.
    void showAlert(const QString &text);

    // "ends about 04:10", with the day when it is not today's.
    static QString endText(const QDateTime &ends, const QDateTime &now);
    // The parts of one entry's estimate.
    static QString partsText(const DurationEstimate::Entry &e);

    Timeline *timeline() const;
    QLabel *summary() const;
    QProgressBar *entryBar() const;
    QProgressBar *runBar() const;
    QLabel *endsAt() const;
    QLabel *alertLine() const;

private:
    static int barValue(double fraction);

    Ui::RunProgress *ui = nullptr;
};
