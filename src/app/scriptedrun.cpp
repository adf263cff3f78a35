/*
 * Runs the schedule without a person at the window, as the command-line options ask. fromConfig()
 * turns the options into a plain struct, and the constructor connects only the signals those
 * options need. The start path waits for the target, reports the wait at growing intervals and
 * presses Start once; the finish path decides whether the run ended, failed or was merely stopped.
 * Outcomes go through end(), which records the status and emits over() for the owner to leave the
 * event loop. Decisions taken inside a signal are often put off with a zero timer so that the
 * sender's other receivers finish first.
 */
#include "scriptedrun.h"

#include "app/config.h"
#include "exec/execctrl.h"
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "series/series.h"
#include "stars/stars.h"
#include "widgets/logarea.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

// Reads the store only, so the configuration must have been parsed before. A bad number does not
// stop the reading: it is described in problem, which the constructor later turns into an exit
// with status 1.
ScriptedRun::Options ScriptedRun::fromConfig()
{
    Options o;
    o.start = Config::hasOption(QLatin1String(StartOption));
    o.acceptPrompts = Config::hasOption(QLatin1String(AcceptPromptsOption));
    o.quitAtEnd = Config::hasOption(QLatin1String(QuitAtEndOption));
    // A count within the series' bounds; -1, with the problem told, otherwise.
    const auto count = [&o](const char *option, int min, int max, bool untilStopped) {
        const QString name = QLatin1String(option);
        if (!Config::hasOption(name))
            return -1;
        const QString text = Config::argValue(name, QString()).trimmed();
        if (untilStopped && text == QLatin1String(UntilStoppedValue))
            return int(SeriesSetting::UntilStopped);
        bool ok = false;
        const int v = text.toInt(&ok, 10);
        // The base is fixed at 10, so "0x10" is refused rather than read as 16.
        if (ok && v >= min && v <= max)
            return v;
        if (o.problem.isEmpty())
            o.problem = tr("%1 needs a count from %2 to %3, not [%4].").arg(name).arg(min).arg(max).arg(text);
        return -1;
    };
    o.passes = count(PassesOption, SeriesSetting::UntilStopped, SeriesSetting::MaxPasses, true);
    o.scans = count(ScansOption, 1, SeriesSetting::MaxScans, false);
    if (Config::hasOption(QLatin1String(MaxWaitOption))) {
        const QString text = Config::argValue(QLatin1String(MaxWaitOption), QString()).trimmed();
        bool isNumber = false;
        // "nan" can convert successfully, but it fails both range comparisons below and so ends up
        // as a problem. A value of 2.5 becomes 2500 ms.
        const double seconds = text.toDouble(&isNumber);
        // Bounded so that the milliseconds fit a timer.
        if (isNumber && seconds >= 0 && seconds <= MaxWaitLimitS)
            o.maxWaitMs = qint64(seconds * 1000);
        else
            o.problem = tr("%1 needs a number of seconds from 0 to %2, not [%3].")
                            .arg(QLatin1String(MaxWaitOption))
                            .arg(MaxWaitLimitS)
                            .arg(text);
    }
    return o;
}

// A count of -1 means the option was absent or wrong, and the series keeps its own setting.
void ScriptedRun::applySeries(Series &series) const
{
    if (m_options.passes >= 0)
        series.setPasses(m_options.passes);
    if (m_options.scans >= 0)
        series.setScans(m_options.scans);
}

ScriptedRun::ScriptedRun(Body &body, const Options &options, QObject *parent)
    : QObject(parent)
    , m_body(body)
    , m_options(options)
{
    Exec &exec = body.engine();
    if (!m_options.problem.isEmpty()) {
        // Deferred because nobody can be connected to over() while the constructor still runs. The
        // return leaves every other option without effect.
        QTimer::singleShot(0, this, [this] { end(1, m_options.problem); });
        return;
    }
    if (m_options.start) {
        connect(&body, &Body::setTargetIsReady, this, &ScriptedRun::noticedTargetReady);
        body.logWindow()->log(tr("The run starts by itself once Stars is connected and the target is ready (%1).")
                                  .arg(QLatin1String(StartOption)));
        m_waiting = true;
        m_waitClock.start();
        m_nextIntervalMs = m_options.reports.firstIntervalMs;
        m_reportTimer.setSingleShot(true);
        connect(&m_reportTimer, &QTimer::timeout, this, &ScriptedRun::reportWait);
        m_reportTimer.start(m_options.reports.firstMs);
        connect(body.stars(), &Stars::linkChanged, this, &ScriptedRun::linkChanged);
        // A negative bound means waiting without a limit; 0 gives up on the first pass of the
        // event loop unless the target is ready by then.
        if (m_options.maxWaitMs >= 0) {
            m_boundTimer.setSingleShot(true);
            connect(&m_boundTimer, &QTimer::timeout, this, &ScriptedRun::waitTimedOut);
            m_boundTimer.start(int(m_options.maxWaitMs));
        }
        connect(&exec, &Exec::executing, this, &ScriptedRun::noticedExecuting);
    }
    if (m_options.acceptPrompts) {
        // Connected after the window's own connection, so the prompt is in the prompt window.
        connect(&exec, &Exec::newPrompt, this, &ScriptedRun::answerLastPrompt);
        body.logWindow()->log(tr("Every set-up prompt is answered with OK at once (%1): the beamline set-up is "
                                 "not changed by hand.")
                                  .arg(QLatin1String(AcceptPromptsOption)));
    }
    if (m_options.quitAtEnd) {
        // Nobody may be there to answer: closing the window stops a run under way and
        // leaves unsaved changes unsaved, without a question.
        body.setAskOnClose(false);
        connect(&exec, &Exec::finished, this, &ScriptedRun::noticedFinished);
        connect(&body, &Body::setErrStartingXAFSMeas, this, [this](bool f, const QString &msg) {
            if (f)
                m_lastError = msg.trimmed();
        });
        connect(&body, &Body::setErrSHolderMove, this, [this](bool f, const QString &msg) {
            if (f)
                m_lastError = tr("the sample holder did not move: %1").arg(msg.trimmed());
        });
        connect(&body, &Body::closed, this, &ScriptedRun::noticedClosed);
    }
}

// The m_pressed latch allows one start per process: a target that drops out and comes back does
// not start a second run.
void ScriptedRun::noticedTargetReady(bool ready)
{
    if (!ready || m_pressed)
        return;
    m_pressed = true;
    m_waiting = false;
    m_reportTimer.stop();
    m_boundTimer.stop();
    // The ready line is told only to someone who was told about the wait; a quick start stays
    // silent.
    if (m_reported)
        emit report(tr("Stars and the target %1 are ready after %2: the run starts.")
                        .arg(m_body.targetNode(), duration(m_waitClock.elapsed())));
    // Out of the Stars client's dispatch; a schedule being loaded is waited for.
    QTimer::singleShot(0, this, [this] { m_body.whenLoaded([this] { pressStart(); }); });
}

// Learns whether the start checks let the run through by listening for startExec during the
// startMeas() call.
void ScriptedRun::pressStart()
{
    bool handedOver = false;
    const QMetaObject::Connection c = connect(&m_body, &Body::startExec, this, [&handedOver] { handedOver = true; });
    m_body.startMeas();
    // The lambda holds a reference to a local variable, so the connection must not outlive this
    // function.
    disconnect(c);
    if (handedOver)
        m_runClock.start();
    // Refused by the start checks: their message is in the status panel.
    if (!handedOver && m_options.quitAtEnd)
        end(1, tr("The run was not started: %1").arg(m_body.engine().ctrl()->errMsg()));
}

void ScriptedRun::answerLastPrompt()
{
    Prompter *p = m_body.prompter();
    if (!p || p->prompts().isEmpty())
        return;
    Prompt *prompt = p->prompts().last();
    // Read before the click, which answers the prompt; simplified() puts a message of several
    // lines on one log line.
    const QString text = prompt->findChild<QLabel *>(QStringLiteral("PromptMsg"))->text().simplified();
    m_body.logWindow()->log(tr("Answered with OK (%1): %2").arg(QLatin1String(AcceptPromptsOption), text));
    prompt->findChild<QPushButton *>(QStringLiteral("PromptOk"))->click();
}

void ScriptedRun::noticedFinished(bool ok)
{
    // Decided once every receiver of the signal that ended the run has seen it.
    QTimer::singleShot(0, this, [this, ok] { decideFinished(ok); });
}

void ScriptedRun::decideFinished(bool ok)
{
    // The outcome is already settled, for instance by a closed window; the first one stands.
    if (m_status >= 0)
        return;
    const Exec &exec = m_body.engine();
    // execP() counts from 0 and the messages from 1: index 2 is told as entry 3.
    const int no = exec.execP() + 1;
    // The text noted from the window's error signals is preferred, then the engine's own message,
    // then a sentence with the entry number alone.
    if (!ok) {
        // A stop of the engine's own (a block file, an error answer) leaves its text there.
        const QString reason = m_lastError.isEmpty() ? exec.ctrl()->errMsg().trimmed() : m_lastError;
        end(1,
            reason.isEmpty() ? tr("The run stopped at entry %1 on an error.").arg(no)
                             : tr("The run stopped at entry %1: %2").arg(no).arg(reason));
        return;
    }
    // Stop leaves the run at its entry, for Resume: the run is not over yet.
    if (exec.execP() < exec.entries().size()) {
        // Forgets the interrupted entry, or the first executing signal after Resume would count it
        // as measured. With execP() at 3 of 5 entries the program keeps running.
        m_running = -1;
        return;
    }
    // The last entry has no successor to mark it measured in noticedExecuting(), so it is added
    // here.
    if (m_running >= 0)
        m_measured.insert(m_running);
    m_running = -1;
    emit report(tr("The run ended ok: %n entries measured in %1.", nullptr, int(m_measured.size()))
                    .arg(duration(m_runClock.isValid() ? m_runClock.elapsed() : 0)));
    end(0, QString());
}

void ScriptedRun::noticedExecuting(int idx)
{
    // An entry under way that another follows was measured to its end.
    if (m_running >= 0)
        m_measured.insert(m_running);
    m_running = idx;
}

void ScriptedRun::linkChanged()
{
    // A failed attempt is worth a line at once; later failures wait for the next report.
    if (m_waiting && !m_reported && !m_body.stars()->failure().isEmpty()) {
        // reportWait() arms the timer again, so the pending first report is dropped rather than
        // following right behind this one.
        m_reportTimer.stop();
        reportWait();
    }
}

void ScriptedRun::reportWait()
{
    if (!m_waiting)
        return;
    m_reported = true;
    emit report(tr("Waiting for %1 (%2 so far).").arg(waitReason(), duration(m_waitClock.elapsed())));
    // Starts with the present interval, then doubles it up to the maximum. With a first interval
    // of 10 s and a maximum of 60 s the gaps are 10, 20, 40, 60 and 60 s.
    m_reportTimer.start(m_nextIntervalMs);
    m_nextIntervalMs = qMin(2 * m_nextIntervalMs, m_options.reports.maxIntervalMs);
}

void ScriptedRun::waitTimedOut()
{
    if (!m_waiting)
        return;
    m_waiting = false;
    m_reportTimer.stop();
    end(1,
        tr("Gave up after waiting %1 (%2) for %3.")
            .arg(duration(m_waitClock.elapsed()), QLatin1String(MaxWaitOption), waitReason()));
}

// Returns a phrase that fits after "Waiting for" and "Gave up after waiting ... for", so new
// wording must fit both. A live connection is tested first, since then only the target can be
// lacking.
QString ScriptedRun::waitReason() const
{
    const Stars *s = m_body.stars();
    const QString server = s->host() + QLatin1Char(':') + s->port();
    if (s->isConnected())
        return tr("the target %1, which is not logged in to the Stars server at %2").arg(m_body.targetNode(), server);
    const QString failure = s->failure();
    if (failure.isEmpty()) {
        return s->isTrying() ? tr("the connection to the Stars server at %1").arg(server)
                             : tr("the connection to the Stars server at %1, which is not being tried (Connect in "
                                  "the Stars panel tries it)")
                                   .arg(server);
    }
    // Both texts go into one arg() call, so a "%1" inside the failure text is not taken for a
    // placeholder.
    return s->isTrying()
        ? tr("the connection to the Stars server at %1, which failed: %2; it is tried again by itself")
              .arg(server, failure)
        : tr("the connection to the Stars server at %1, which failed: %2; it is not tried again until Connect is "
             "pressed in the Stars panel")
              .arg(server, failure);
}

QString ScriptedRun::duration(qint64 ms)
{
    // Rounded to the nearest second before the unit is chosen: 59499 ms gives "59 s", 59500 ms
    // gives "1 min 0 s". From an hour on the seconds are dropped, so 3725 s gives "1 h 2 min".
    const qint64 s = (ms + 500) / 1000;
    if (s < 60)
        return tr("%1 s").arg(s);
    if (s < 3600)
        return tr("%1 min %2 s").arg(s / 60).arg(s % 60);
    return tr("%1 h %2 min").arg(s / 3600).arg(s % 3600 / 60);
}

void ScriptedRun::noticedClosed()
{
    if (m_status < 0)
        end(1, tr("The window was closed before the run ended."));
}

void ScriptedRun::end(int status, const QString &reason)
{
    // Set before the signal, so that a window closing in response finds the run already ended and
    // does not report a second outcome.
    m_status = status;
    emit over(status, reason);
}
