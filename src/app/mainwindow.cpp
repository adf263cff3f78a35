#include "mainwindow.h"

#include "app/scriptedrun.h"
#include "app/startup.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "rehearsal/rehearsallauncher.h"
#include "rehearsal/rehearsalwindow.h"
#include "series/series.h"
#include "watch/beamwatchlink.h"

namespace {

// A run without a person at the window: a lost link is then taken as a hold by default.
bool scripted()
{
    const ScriptedRun::Options o = ScriptedRun::fromConfig();
    return o.start || o.quitAtEnd;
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
