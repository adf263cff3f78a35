#pragma once

#include "app/mainwindow.h"
#include "app/scriptedrun.h"
#include "remote/remoteview.h"

class QApplication;

// The program as main builds it before its event loop: the main window, the scripted run
// the configuration asks for, and the view of the run from elsewhere (the Stars status
// requests, and the status page when configured). The start-up benchmark builds the same.
class Program
{
public:
    // After Startup::prepare; configFile is the file it read or tried, configRead whether it was read.
    Program(QApplication &app, const QString &configFile, bool configRead);

    // Shows the window, applies the series options and, once the window has painted,
    // opens the run history; unless a script runs, the user is offered to resume a run
    // that did not end.
    void show();
    // The program's exit status once the loop returned loopResult.
    int exitStatus(int loopResult) const { return m_script.exitStatus(loopResult); }

    MainWindow &window() { return m_window; }

private:
    QApplication &m_app;
    MainWindow m_window;
    ScriptedRun m_script;
    RemoteView m_remote;
};
