// Fuzzes what the engine is fed from the Stars server during a run. The harness is the
// server and an honest target ("Dravik") on a loopback connection to the main window's
// client: it answers every command at once (moves end, a measurement starts and ends, the
// block count is 4). The input's lines go out among those replies as the server's own
// lines, from any node, the target's included: the lines before the first marker as the run
// starts, and those after a marker "@@WORD" just before the reply to the next command WORD.
// A run of two entries; one that waits for what never comes is stopped as a user would.
//
// Checks: no more "SetMeasTime" after one "GetBlockNum" than an entry has blocks; the
// commands stay few; a Stop ends any run, and every end tells the target; no log line holds a key of this program or
// passes the cut; and the lines of other nodes change nothing: the same input without
// them gives the same commands.

#include "app/config.h"
#include "exec/exec.h"
#include "exec/execctrl.h"
#include "exec/prompt.h"
#include "exec/prompter.h"
#include "exec/targetprotocol.h"
#include "fuzzbeamline.h"
#include "fuzzsupport.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"
#include "text/logexcerpt.h"
#include "widgets/logarea.h"

#include "tests/common/bodyform.h"
#include "ui_scheduleedit.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

const QStringList Keys { QStringLiteral("key-Qh7Zr0"), QStringLiteral("key-Wm3Tx1") };
const QByteArray Remote = "Pelnor>Dravik.remote ";
constexpr int WaitMs = 10000; // for the connection, readiness and a Stop: far beyond loopback
constexpr int IdleMs = 1000; // no command this long: the run waits for what never comes (a slow build is slow)
constexpr int RunLimitMs = 20000;
constexpr int MaxCommands = 200; // two entries need some 40
constexpr int MaxLines = 400;

QTcpServer &server()
{
    static QTcpServer *s = [] {
        auto *srv = new QTcpServer;
        FUZZ_CHECK(srv->listen(QHostAddress::LocalHost, 0));
        return srv;
    }();
    return *s;
}

void ensureConfigured()
{
    static const bool done = [] {
        FuzzBeamline::ensureLoaded();
        const QString keyFile = FuzzSupport::scratchPath(QStringLiteral("pelnor.key"));
        FuzzSupport::writeFile(keyFile, Keys.join(QLatin1Char('\n')).toLatin1() + '\n');
        const QString link = FuzzSupport::scratchPath(QStringLiteral("link.cfg"));
        FuzzSupport::writeFile(link,
            QStringLiteral("STARS_IP 127.0.0.1\nSTARS_PORT %1\nKEY_ON_STARS \"%2\"\nNAME_ON_STARS Pelnor\n"
                           "TARGET_NAME_ON_STARS Dravik\nCONNECT_TO_STARS 1\n")
                .arg(server().serverPort())
                .arg(keyFile)
                .toUtf8());
        return Config::readFile(link);
    }();
    FUZZ_CHECK(done);
}

template<class Done> bool waitFor(Done done, int ms)
{
    QTimer limit;
    limit.setSingleShot(true);
    limit.start(ms);
    while (!done()) {
        if (!limit.isActive())
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return true;
}

// The input: lines sent as the run starts, and lines sent before the reply to a command word.
struct Script
{
    QList<QByteArray> atStart;
    QList<std::pair<QByteArray, QList<QByteArray>>> beforeReply; // in order; each used once
};

// The node a line comes from: its header up to '>', without a channel.
QByteArray senderNode(const QByteArray &line)
{
    const int gt = line.indexOf('>');
    const int blank = line.indexOf(' ');
    if (gt < 0 || (blank >= 0 && blank < gt))
        return QByteArray();
    return line.left(gt).split('.').first();
}

Script parse(const QByteArray &input, bool withOthers)
{
    Script s;
    QList<QByteArray> *into = &s.atStart;
    int n = 0;
    for (QByteArray line : input.split('\n')) {
        if (++n > MaxLines)
            break;
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith("@@")) {
            s.beforeReply.append({ line.mid(2).trimmed(), {} });
            into = &s.beforeReply.last().second;
            continue;
        }
        // Another node's line: not the target's, not the server's. Lines without a header
        // are the server's too.
        const QByteArray node = senderNode(line);
        if (!withOthers && !node.isEmpty() && node != "Dravik" && node != "System")
            continue;
        *into << line;
    }
    return s;
}

// The honest target's replies to one command.
QByteArray replyTo(const QByteArray &command)
{
    const QByteArray word = command.split(' ').first();
    QByteArray out = "Dravik.remote>Pelnor @" + word + (word == "GetBlockNum" ? " 4\n" : " Ok:\n");
    if (word == "MoveSHolderTo")
        out += "Dravik>Pelnor _EvChangerMoving 1\nDravik>Pelnor _EvChangerMoving 0\n";
    else if (word == "SetCurrentEnergy")
        out += "Dravik>Pelnor _EvMovingCurTh 1\nDravik>Pelnor _EvMovingCurTh 0\n";
    else if (word == "MeasDark")
        out += "Dravik>Pelnor _EvEndDarkMeas\n";
    else if (word == "Start")
        out += "Dravik>Pelnor _EvStartMeas\nDravik>Pelnor _EvEndMeas\n";
    return out;
}

struct Outcome
{
    QStringList commands;
    QStringList logged;
};

Outcome runOnce(const Script &script)
{
    Outcome out;
    auto body = std::make_unique<Body>();
    QObject::connect(body->logWindow(), &LogArea::logged, body.get(), [&out](const QString &l) { out.logged << l; });
    FUZZ_CHECK(waitFor([] { return server().hasPendingConnections(); }, WaitMs));
    std::unique_ptr<QTcpSocket> peer(server().nextPendingConnection());
    peer->write("0\n");

    Script rest = script;
    bool loggedIn = false;
    QByteArray pending;
    int lastCommandAt = 0;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(peer.get(), &QTcpSocket::readyRead, body.get(), [&] {
        pending += peer->readAll();
        for (int nl; (nl = pending.indexOf('\n')) >= 0;) {
            const QByteArray line = pending.left(nl).trimmed();
            pending.remove(0, nl + 1);
            if (!loggedIn) {
                loggedIn = true;
                peer->write("System>Pelnor Ok:\n");
            } else if (line == "Pelnor>System listnodes") {
                peer->write("System>Pelnor @listnodes Dravik Pelnor\n");
            } else if (line.startsWith("Pelnor>System ")) {
                peer->write("System>Pelnor @" + line.mid(14).split(' ').first() + " Ok:\n");
            } else if (line.startsWith(Remote)) {
                const QByteArray command = line.mid(Remote.size());
                out.commands << QString::fromLatin1(command);
                lastCommandAt = int(clock.elapsed());
                QByteArray bytes;
                const QByteArray word = command.split(' ').first();
                for (qsizetype i = 0; i < rest.beforeReply.size(); ++i) {
                    if (rest.beforeReply[i].first == word) {
                        for (const QByteArray &l : rest.beforeReply[i].second)
                            bytes += l + '\n';
                        rest.beforeReply.removeAt(i);
                        break;
                    }
                }
                peer->write(bytes + replyTo(command));
            }
        }
    });
    Exec &exec = body->engine();
    QObject::connect(&exec, &Exec::newPrompt, body.get(), [&body] {
        QTimer::singleShot(0, body.get(), [&body] {
            for (Prompt *p : body->prompter()->prompts())
                p->findChild<QPushButton *>(QStringLiteral("PromptOk"))->click();
        });
    });
    for (const QString &holder : { QStringLiteral("1"), QStringLiteral("2") }) {
        body->newAtBottom();
        ScheduleEdit *e = body->entries().last();
        e->ui->HolderNo->setText(holder);
        e->validate();
    }
    FUZZ_CHECK(waitFor([&] { return exec.ctrl()->flag(ExecCtrl::TargetReady); }, WaitMs));
    bodyUi(*body)->Go->click();
    FUZZ_CHECK(exec.running());
    lastCommandAt = int(clock.elapsed());
    QByteArray start;
    for (const QByteArray &l : rest.atStart)
        start += l + '\n';
    peer->write(start);

    // To its end, or to a wait for what never comes; then the user stops it.
    waitFor([&] { return !exec.running() || clock.elapsed() - lastCommandAt > IdleMs; }, RunLimitMs);
    FUZZ_CHECK(clock.elapsed() < RunLimitMs + 1000);
    if (exec.running()) {
        bodyUi(*body)->Stop->click();
        FUZZ_CHECK(waitFor([&] { return !exec.running(); }, WaitMs));
    }
    // However it ended, the run tells the target.
    const QStringList stop = TargetProtocol::stopCommands();
    FUZZ_CHECK(waitFor([&] { return out.commands.size() >= stop.size() && out.commands.endsWith(stop.last()); }, WaitMs));
    FUZZ_CHECK(out.commands.mid(out.commands.size() - stop.size()) == stop);
    body.reset();
    peer.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return out;
}

void check(const Outcome &o)
{
    FUZZ_CHECK(o.commands.size() <= MaxCommands);
    int times = 0;
    for (const QString &c : o.commands) {
        if (c == QLatin1String("GetBlockNum"))
            times = 0;
        else if (c.startsWith(QLatin1String("SetMeasTime ")))
            FUZZ_CHECK(++times <= Exec::MaxBlockCount);
    }
    for (const QString &l : o.logged) {
        FUZZ_CHECK(l.size() <= LogExcerptChars + 256);
        for (const QString &key : Keys)
            FUZZ_CHECK(!l.contains(key));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::application();
    ensureConfigured();
    const QByteArray input = FuzzSupport::bytes(data, size);
    const Outcome all = runOnce(parse(input, true));
    check(all);
    const Outcome own = runOnce(parse(input, false));
    check(own);
    if (all.commands != own.commands) {
        std::fprintf(stderr, "with other nodes:    %s\nwithout other nodes: %s\n",
            qPrintable(all.commands.join(QLatin1String(" | "))), qPrintable(own.commands.join(QLatin1String(" | "))));
        FUZZ_CHECK(all.commands == own.commands);
    }
    return 0;
}
