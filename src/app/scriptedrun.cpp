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
        if (ok && v >= min && v <= max)
            return v;
        if (o.badOption.isEmpty())
            o.badOption = tr("%1 takes a count from %2 to %3, not \"%4\".").arg(name).arg(min).arg(max).arg(text);
        return -1;
    };
    o.passes = count(PassesOption, SeriesSetting::UntilStopped, SeriesSetting::MaxPasses, true);
    o.scans = count(ScansOption, 1, SeriesSetting::MaxScans, false);
    return o;
}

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
    if (m_options.start) {
        connect(&body, &Body::setTargetIsReady, this, &ScriptedRun::noticedTargetReady);
        body.logWindow()->log(tr("The run starts by itself once Stars is connected and the target is ready (%1).")
                                  .arg(QLatin1String(StartOption)));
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

void ScriptedRun::noticedTargetReady(bool ready)
{
    if (!ready || m_pressed)
        return;
    m_pressed = true;
    // Out of the Stars client's dispatch; a schedule being loaded is waited for.
    QTimer::singleShot(0, this, [this] { m_body.whenLoaded([this] { pressStart(); }); });
}

void ScriptedRun::pressStart()
{
    bool handedOver = false;
    const QMetaObject::Connection c = connect(&m_body, &Body::startExec, this, [&handedOver] { handedOver = true; });
    m_body.startMeas();
    disconnect(c);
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
    if (m_status >= 0)
        return;
    const Exec &exec = m_body.engine();
    const int no = exec.execP() + 1;
    if (!ok) {
        end(1,
            m_lastError.isEmpty() ? tr("The run stopped at entry %1 on an error.").arg(no)
                                  : tr("The run stopped at entry %1: %2").arg(no).arg(m_lastError));
        return;
    }
    // Stop leaves the run at its entry, for Resume: the run is not over yet.
    if (exec.execP() < exec.entries().size())
        return;
    end(0, QString());
}

void ScriptedRun::noticedClosed()
{
    if (m_status < 0)
        end(1, tr("The window was closed before the run ended."));
}

void ScriptedRun::end(int status, const QString &reason)
{
    m_status = status;
    emit over(status, reason);
}
