#pragma once

// The main window with its run monitor and the remote view, against the stand-in relay and
// the simulated target; the schedule is given as CSV rows. The including target defines
// STARSRELAY_PATH, SIMTARGET_PATH and ZENTREL_DEMO_DIR.

#include "app/mainwindow.h"
#include "common/linkrig.h"
#include "common/targetprocess.h"
#include "monitor/runmonitor.h"
#include "remote/remoteview.h"
#include "text/linecodec.h"

#include <QMap>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

// A step scan of the standard XAFS set at holder h, into file.
inline QString remoteRow(int h, const QString &file, const QString &element = QStringLiteral("Cu"))
{
    return QStringLiteral("%1,S%1,,,%2,%3,K,-,-,-,Step,Trans,Standard,XAFS,,\"1,1,1,1\",4,eV\n")
        .arg(h)
        .arg(file, element);
}

// The KEY=VALUE items of an answer or event, as the line codec splits them.
inline QMap<QString, QString> statusItems(const QString &text)
{
    QMap<QString, QString> items;
    QString rest = text;
    while (!rest.trimmed().isEmpty()) {
        QString item;
        rest = splitFirstItem(rest, item);
        const int eq = int(item.indexOf(QLatin1Char('=')));
        if (eq > 0)
            items.insert(item.left(eq), item.mid(eq + 1));
    }
    return items;
}

struct RemoteRig
{
    // Quick moves and measurements of measMs.
    bool up(const QString &rows, int measMs = 300, const QByteArray &config = QByteArray())
    {
        if (!rig.start(config)
            || !target.start(rig.relay.port, rig.keyFile(QStringLiteral("Dravik")),
                QStringList { "--journal", journal(), "--move-time", "20", "--energy-time", "20", "--dark-time", "20",
                    "--meas-time", QString::number(measMs) })
            || !ScratchFiles::writeFile(schedulePath(), rows.toUtf8()))
            return false;
        body = std::make_unique<MainWindow>();
        remote = std::make_unique<RemoteView>(*body, *body->runMonitor());
        body->show();
        return body->openSchedule(schedulePath(), true)
            && QTest::qWaitFor(
                [this] { return !body->isLoading() && body->engine().ctrl()->flag(ExecCtrl::TargetReady); }, 10000);
    }

    // Answers the set-up prompts of a run afterMs after each comes.
    void answerPromptsAfter(int afterMs)
    {
        QObject::connect(&body->engine(), &Exec::newPrompt, body.get(),
            [this, afterMs] { QTimer::singleShot(afterMs, body.get(), [this] { answerPrompts(*body); }); });
    }

    bool runToTheEnd(int timeoutMs = 30000)
    {
        QSignalSpy finished(&body->engine(), &Exec::finished);
        body->startMeas();
        return body->engine().running() && finished.wait(timeoutMs);
    }

    QString journal() const { return rig.dir.filePath(QStringLiteral("journal.txt")); }
    QString schedulePath() const { return rig.dir.filePath(QStringLiteral("schedule.csv")); }

    ~RemoteRig()
    {
        remote.reset();
        body.reset();
    }

    LinkRig rig;
    TargetProcess target;
    std::unique_ptr<MainWindow> body;
    std::unique_ptr<RemoteView> remote;
};
