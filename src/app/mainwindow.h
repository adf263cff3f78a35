#pragma once

#include "schedule/body.h"

#include <memory>

class RehearsalLauncher;
class RehearsalWindow;
class RunMonitor;

// The main window as start-up builds it: the schedule window, with the run monitor
// (history, estimates, progress, alerts, the resume offer) and the rehearsal hooked
// to it. Both go before the window: they follow its engine and entries to the end.
class MainWindow : public Body
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    RunMonitor *runMonitor() const { return m_runMonitor.get(); }
    RehearsalLauncher *rehearsal() const { return m_rehearsal.get(); }
    // The rehearsal's window, built on first use.
    RehearsalWindow *rehearsalWindow();

private:
    std::unique_ptr<RunMonitor> m_runMonitor;
    std::unique_ptr<RehearsalLauncher> m_rehearsal;
};
