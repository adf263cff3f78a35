#pragma once

// How fast a beam watch acts, through the stand-in relay: from the ring node's dump event to
// the target's "Stop", and from the watch settled (the return event plus the settle time) to
// the next command at the target. The main window with one watch runs a schedule against a
// bare-socket target and ring in this process, every other "Start" met by a dump; the floor
// is a bare socket node in the program's place that does the same: "Stop" at once on the dump,
// and the next command once its own timer of the same settle time ends.

#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "eventwait.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "timedtarget.h"

#include "ui_scheduleedit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

namespace WatchLatency {

constexpr int Dumps = 30; // one an entry
constexpr int SettleMs = 100;
constexpr int DumpDelayMs = 20; // after "EvStartMeas": the measurement is under way by then
constexpr int BackAfterMs = 20; // after "Stop"
const QStringList RingKeys { "ring-a" };
const QByteArray WatchLine = "BEAM_WATCH ring Ring ChangedValue 100 300 0.1 mA\n";

struct Figures
{
    double dumpToStop = 0; // ms, medians
    double settledToNext = 0;
};

// The target and the ring, both bare sockets sharing one clock.
class DumpingBeamline : public QObject
{
public:
    bool login(LinkRig &rig)
    {
        if (!ScratchFiles::writeFile(rig.keyFile(QStringLiteral("Ring")), RingKeys.join('\n').toLatin1() + '\n')
            || !loginBareNode(target, rig.relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys)
            || !loginBareNode(ring, rig.relay.port, QStringLiteral("Ring"), RingKeys))
            return false;
        connect(&target, &QTcpSocket::readyRead, this, &DumpingBeamline::targetReads);
        connect(&ring, &QTcpSocket::readyRead, this, &DumpingBeamline::ringReads);
        clock.start();
        return true;
    }

    QList<double> dumpToStop;
    QList<double> settledToNext;

private:
    double now() const { return clock.nsecsElapsed() / 1e6; }
    void send(QTcpSocket &s, const QByteArray &lines)
    {
        s.write(lines + '\n');
        s.flush();
    }
    void setCurrent(int mA)
    {
        m_current = mA;
        send(ring, "Ring>System _ChangedValue " + QByteArray::number(mA));
    }

    void targetReads()
    {
        while (target.canReadLine()) {
            const double t = now();
            const QString line = QString::fromLatin1(target.readLine()).trimmed();
            const int sp = int(line.indexOf(QLatin1Char(' ')));
            if (sp < 0 || !line.left(sp).endsWith(QLatin1String(">Dravik.remote")))
                continue;
            const QString from = line.left(sp).section(QLatin1Char('>'), 0, 0);
            const QString cmd = line.mid(sp + 1);
            if (m_settledAt >= 0) {
                settledToNext << t - m_settledAt;
                m_settledAt = -1;
            }
            const QByteArray to = "Dravik>" + from.toLatin1() + ' ';
            if (cmd.startsWith(QLatin1String("MoveSHolderTo"))) {
                send(target, to + "_EvMovingCurTh 0\n" + to + "_EvChangerMoving 0");
            } else if (cmd == QLatin1String("GetBlockNum")) {
                send(target, "Dravik.remote>" + from.toLatin1() + " @GetBlockNum 4");
            } else if (cmd.startsWith(QLatin1String("SetMeasDarkMode"))) {
                send(target, to + "_EvEndDarkMeas");
            } else if (cmd == QLatin1String("Start")) {
                if (m_dumpNext) {
                    m_dumpNext = false;
                    send(target, to + "_EvStartMeas");
                    QTimer::singleShot(DumpDelayMs, Qt::PreciseTimer, this, [this] {
                        m_dumpAt = now();
                        setCurrent(0);
                    });
                } else {
                    m_dumpNext = true;
                    send(target, to + "_EvStartMeas\n" + to + "_EvEndMeas");
                }
            } else if (cmd == QLatin1String("Stop") && m_dumpAt >= 0) {
                dumpToStop << t - m_dumpAt;
                m_dumpAt = -1;
                QTimer::singleShot(BackAfterMs, Qt::PreciseTimer, this, [this] {
                    m_settledAt = now() + SettleMs;
                    setCurrent(400);
                });
            }
        }
    }
    // The ring answers its value now.
    void ringReads()
    {
        while (ring.canReadLine()) {
            const QString line = QString::fromLatin1(ring.readLine()).trimmed();
            const QStringList f = line.split(QLatin1Char(' '));
            if (f.size() >= 2 && f[1] == QLatin1String("GetValue"))
                send(ring, "Ring>" + f[0].section(QLatin1Char('>'), 0, 0).toLatin1() + " @GetValue "
                        + QByteArray::number(m_current));
        }
    }

    QTcpSocket target;
    QTcpSocket ring;
    QElapsedTimer clock;
    int m_current = 400;
    bool m_dumpNext = true;
    double m_dumpAt = -1; // the dump event left; its "Stop" not yet come
    double m_settledAt = -1; // the ring has settled; the next command not yet come
};

// The floor: a bare node as Pelnor watching the ring, cycling "Start" (dumped: "Stop", then
// "SelectAtom 29" once settled) and "Start" again (measured whole).
class BareWatcher : public QObject
{
public:
    bool login(quint16 port)
    {
        if (!loginBareNode(socket, port, QStringLiteral("Pelnor"), LinkRig::PelnorKeys))
            return false;
        connect(&socket, &QTcpSocket::readyRead, this, &BareWatcher::receive);
        command(QStringLiteral("System"), QStringLiteral("flgon Ring"));
        return true;
    }
    void start() { target(QStringLiteral("Start")); }

private:
    void command(const QString &to, const QString &c)
    {
        socket.write(("Pelnor>" + to + ' ' + c + '\n').toLatin1());
        socket.flush();
    }
    void target(const QString &c) { command(QStringLiteral("Dravik.remote"), c); }
    void receive()
    {
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine().trimmed();
            if (line.endsWith("_ChangedValue 0")) {
                target(QStringLiteral("Stop"));
            } else if (line.endsWith("_ChangedValue 400")) {
                QTimer::singleShot(SettleMs, Qt::PreciseTimer, this, [this] {
                    target(QStringLiteral("SelectAtom 29"));
                    target(QStringLiteral("Start"));
                });
            } else if (line.endsWith("_EvEndMeas") && ++m_cycles < Dumps) {
                target(QStringLiteral("Start"));
            }
        }
    }
    QTcpSocket socket;
    int m_cycles = 0;
};

// The program's figures (zentrel) and the bare node's (floor); zeros where a run failed.
inline void measure(Figures *zentrel, Figures *floor)
{
    {
        LinkRig rig;
        DumpingBeamline beamline;
        BareWatcher bare;
        if (rig.start() && beamline.login(rig) && bare.login(rig.relay.port)) {
            bare.start();
            if (until([&] { return beamline.settledToNext.size() >= Dumps; }))
                *floor = { percentile(beamline.dumpToStop, 50), percentile(beamline.settledToNext, 50) };
        }
    }
    LinkRig rig;
    DumpingBeamline beamline;
    if (!rig.start(WatchLine) || !beamline.login(rig))
        return;
    MainWindow body;
    if (!until([&] { return body.engine().ctrl()->flag(ExecCtrl::TargetReady); }))
        return;
    for (int i = 0; i < Dumps; ++i) {
        body.newAtBottom();
        body.entries().last()->ui->HolderNo->setText(QString::number(i + 1));
    }
    QSignalSpy finished(&body.engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(body)->Go, Qt::LeftButton);
    until([&] { return body.prompter()->prompts().size() == 3; });
    answerPrompts(body);
    if (!finished.wait(120000) || !finished.at(0).at(0).toBool() || beamline.settledToNext.size() < Dumps)
        return;
    *zentrel = { percentile(beamline.dumpToStop, 50), percentile(beamline.settledToNext, 50) };
}

} // namespace WatchLatency
