#include "mainwindow.h"

#include "app/scriptedrun.h"
#include "app/startup.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "rehearsal/rehearsallauncher.h"
#include "rehearsal/rehearsalwindow.h"
#include "series/series.h"
#include "watch/beamhold.h"
#include "watch/beamwatchset.h"
#include "watch/beamwatchlink.h"
#include "watch/linkhold.h"

namespace {

// A run without a person at the window: a lost link is then taken as a hold by default.
bool scripted()
{
    return ScriptedRun::fromConfig().unattended();
}

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : Body(parent)
    , m_series(std::make_unique<Series>())
    , m_runMonitor(std::make_unique<RunMonitor>(*this))
    , m_rehearsal(std::make_unique<RehearsalLauncher>(*this, m_runMonitor->recorder()))
    , m_beamWatch(std::make_unique<BeamWatchLink>(*this, scripted()))
{
    Startup::addSeries(*this, *m_series);
    // The holds go into the history, the progress line and the alerts.
    RunMonitor *monitor = m_runMonitor.get();
    if (BeamHold *hold = m_beamWatch->hold()) {
        connect(hold, &BeamHold::holdBegan, monitor, &RunMonitor::holdBegan);
        connect(hold, &BeamHold::holdEnded, monitor, &RunMonitor::holdEnded);
        connect(hold, &BeamHold::noteChanged, monitor, &RunMonitor::setHoldNote);
    }
    // The rehearsal reports the watches and whether their nodes answer this window's client.
    if (const BeamWatchSet *watches = m_beamWatch->watches()) {
        m_rehearsal->setOutsideChecks([watches] {
            QList<RehearsalReport::Problem> found;
            for (const BeamWatch &w : watches->watches())
                found << RehearsalReport::Problem { RehearsalReport::WatchNode,
                    w.answers() ? RehearsalReport::Note : RehearsalReport::Warning, w.checkText() };
            return found;
        });
    }
    if (LinkHold *link = m_beamWatch->linkHold()) {
        const QString name = LinkHold::watchName(targetNode());
        connect(link, &LinkHold::holdChanged, monitor, [monitor, name](bool holding, const QString &reason) {
            if (holding)
                monitor->holdBegan(name, reason);
            else
                monitor->holdEnded(name, QString());
        });
    }
}

MainWindow::~MainWindow()
{
    m_beamWatch.reset();
    // The rehearsal reads the monitor's recorder: it goes first.
    m_rehearsal.reset();
    m_runMonitor.reset();
}

RehearsalWindow *MainWindow::rehearsalWindow()
{
    return m_rehearsal->window();
}
