#include "mainwindow.h"

#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "rehearsal/rehearsallauncher.h"
#include "rehearsal/rehearsalwindow.h"

MainWindow::MainWindow(QWidget *parent)
    : Body(parent)
    , m_runMonitor(std::make_unique<RunMonitor>(*this))
    , m_rehearsal(std::make_unique<RehearsalLauncher>(*this, m_runMonitor->recorder()))
{ }

MainWindow::~MainWindow()
{
    // The rehearsal reads the monitor's recorder: it goes first.
    m_rehearsal.reset();
    m_runMonitor.reset();
}

RehearsalWindow *MainWindow::rehearsalWindow()
{
    return m_rehearsal->window();
}
