#include "program.h"

#include "app/firstframe.h"
#include "app/startup.h"
#include "monitor/runmonitor.h"
#include "schedule/setupnote.h"
#include "watch/beamhold.h"
#include "watch/beamwatchlink.h"
#include "watch/linkhold.h"

#include <QApplication>

#include <cstdio>

namespace {

void toStderr(const QString &line)
{
    std::fprintf(stderr, "zentrel: %s\n", line.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

Program::Program(QApplication &app, const QString &configFile, bool configRead)
    : m_app(app)
    , m_script(m_window, ScriptedRun::fromConfig())
    , m_remote(m_window, *m_window.runMonitor())
{
    if (!configRead)
        m_window.setupNote()->setUnreadConfiguration(configFile);
    QObject::connect(&m_script, &ScriptedRun::over, &app, [&app](int status, const QString &reason) {
        if (!reason.isEmpty())
            toStderr(reason);
        app.exit(status);
    });
    QObject::connect(&m_script, &ScriptedRun::report, &app, &toStderr);
    // A scripted run tells its holds and what it measures again on standard error too.
    const bool scripted = m_script.options().unattended();
    const auto logToStderr = [](const QString &line, const QColor &) { toStderr(line); };
    BeamWatchLink *watch = m_window.beamWatch();
    if (scripted && watch->hold())
        QObject::connect(watch->hold(), &BeamHold::log, &app, logToStderr);
    if (scripted && watch->linkHold())
        QObject::connect(watch->linkHold(), &LinkHold::log, &app, logToStderr);
    if (BeamHold *hold = watch->hold())
        QObject::connect(hold, &BeamHold::holdChanged, &m_remote.status(), &RunStatusBuilder::setHeld);
    if (!m_remote.startServer(StatusServer::fromConfig()) || !m_remote.note().isEmpty())
        toStderr(m_remote.note());
}

void Program::show()
{
    Startup::showMainWindow(m_app, m_window);
    // After the schedule's side file, which the options override.
    m_script.applySeries(*m_window.series());
    // A scripted run must not wait for an answer to the offer to resume. The history is
    // opened behind the first frame: loading the SQLite driver meanwhile would hold up the
    // window's own loading and painting.
    FirstFrame::then(m_window, [this] { m_window.runMonitor()->startUp(m_script.options().unattended()); });
}
