#pragma once

#include "schedule/body.h"

#include <memory>

class BeamWatchLink;
class RehearsalLauncher;
class RehearsalWindow;
class RunMonitor;
class Series;

// The main window as start-up builds it: the schedule window, with the run monitor
// (history, estimates, progress, alerts, the resume offer) and the rehearsal hooked
// to it, and the beam watches that hold its runs. They go before the window: they follow its engine and entries to the
// end.
class MainWindow : public Body
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    RunMonitor *runMonitor() const { return m_runMonitor.get(); }
    // The series of the schedule: its setting beside Start, the engine's repeat plan.
    Series *series() const { return m_series.get(); }
    RehearsalLauncher *rehearsal() const { return m_rehearsal.get(); }
    BeamWatchLink *beamWatch() const { return m_beamWatch.get(); }
    // The rehearsal's window, built on first use.
    RehearsalWindow *rehearsalWindow();

private:
    std::unique_ptr<Series> m_series; // first: the others may read it to their end
    std::unique_ptr<RunMonitor> m_runMonitor;
    std::unique_ptr<RehearsalLauncher> m_rehearsal;
    std::unique_ptr<BeamWatchLink> m_beamWatch;
};
