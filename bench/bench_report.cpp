// bench_report: the project's figures, each against its floor measured in the same run,
// printed as one table (bench/report runs it). The floor is what the same work costs
// with nothing of the program in it: a bare window, a bare widget tree, a bare socket
// node, a bare text view.
#include "app/mainwindow.h"
#include "beamlinesetup.h"
#include "benchfloors.h"
#include "benchschedule.h"
#include "common/bodyform.h"
#include "common/faketarget.h"
#include "common/linkrig.h"
#include "common/rawstarsnode.h"
#include "eventwait.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "monitor/runmonitor.h"
#include "paintcount.h"
#include "paintcount.h"
#include "rehearsal/rehearsal.h"
#include "rehearsal/rehearsalreport.h"
#include "remote/remoteview.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"
#include "startupchildren.h"
#include "timedtarget.h"
#include "watchlatency.h"
#include "widgets/logarea.h"

#include "ui_scheduleedit.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <tuple>

namespace {

constexpr int StartupRuns = 31;
constexpr int EntryCount = 100;
constexpr int LatencyEntries = 120;
constexpr int LatencyPairs = 3; // watched and unwatched runs of the watching figure
constexpr int ReceivedLines = 50000;
constexpr int LogLines = 20000;
constexpr int PageClients = 50;
constexpr int StarsAskers = 10;
constexpr int PagePollMs = 1000; // as the status page asks
constexpr int AskMs = 1000;

struct Row
{
    QString figure;
    double zentrel = 0;
    double floor = 0;
    const char *unit;
    QString floorIs;
    bool rate = false; // higher is better: the ratio is floor / zentrel
    double ratio() const { return rate ? floor / zentrel : zentrel / floor; }
};

size_t heapInUse()
{
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// Each language's start-up against a bare window program with one text in that language.
QList<Row> startup(const QString &dir)
{
    QList<Row> rows;
    for (const bool english : { true, false }) {
        QStringList args { QStringLiteral("-c"), QStringLiteral("bench.cfg") };
        if (english)
            args << QStringLiteral("-e");
        Row r { (english ? QStringLiteral("start-up to the window shown and idle, English (median of %1)")
                         : QStringLiteral("start-up to the window shown and idle, Japanese (median of %1)"))
                    .arg(StartupRuns) };
        std::tie(r.zentrel, r.floor) = StartupChildren::timeBoth(args, StartupRuns, dir);
        r.unit = "ms";
        r.floorIs = QStringLiteral("a bare window program of the same size with one label, same language");
        rows << r;
    }
    return rows;
}

// The entry the floors copy: one of each kind the schedule has, shown as in the list.
struct ModelEntries
{
    ModelEntries()
    {
        for (ScheduleEdit *e : { &quick, &step })
            e->show();
        step.ui->TargetElm->setText(QStringLiteral("Fe"));
        step.ui->ScanType->setCurrentIndex(1);
        step.ui->BlockDefType->setCurrentIndex(2);
        step.ui->Blocks->setValue(6);
        step.validate();
        QCoreApplication::processEvents();
    }
    const ScheduleEdit &of(int i) const { return i % 2 ? step : quick; }
    ScheduleEdit quick, step;
};

// Entries loaded into the window, and as many bare widget trees of the same nesting and
// contents shown in a scroll area of the same window size: time per entry, the longest
// the event loop stood still, and (at the first size) heap per entry.
QList<Row> entries(const QString &dir)
{
    QList<Row> rows;
    const ModelEntries model;
    const QString floorIs = QStringLiteral("bare widget trees of the entry's %1 widgets, nesting and contents")
                                .arg(BenchFloors::widgetCount(&model.step));
    for (const int n : { 100, 2000 }) {
        Row load { QStringLiteral("per entry: loaded, built and shown in the list, %1 entries").arg(n) };
        load.unit = "ms";
        load.floorIs = floorIs;
        Row stall { QStringLiteral("longest stall of the window while %1 entries load").arg(n) };
        stall.unit = "ms";
        stall.floorIs = QStringLiteral("the first bare entry tree built and shown");
        Row heapRow { QStringLiteral("memory per entry (heap), %1 entries").arg(n) };
        heapRow.unit = "KiB";
        heapRow.floorIs = floorIs;
        const auto done = [&] {
            rows << load << stall;
            if (n == EntryCount)
                rows << heapRow;
        };
        const QString path = QDir(dir).filePath(QStringLiteral("report-%1.csv").arg(n));
        if (!writeBenchSchedule(path, n)) {
            done();
            continue;
        }
        {
            MainWindow body;
            body.show();
            if (!QTest::qWaitForWindowExposed(&body)) {
                done();
                continue;
            }
            QCoreApplication::processEvents();
            const size_t heap = heapInUse();
            QSignalSpy loaded(&body, &Body::scheduleLoaded);
            BenchFloors::StallMeter meter;
            QElapsedTimer t;
            t.start();
            meter.start();
            if (!body.openSchedule(path, true) || !loaded.wait(300000)) {
                done();
                continue;
            }
            QCoreApplication::processEvents();
            meter.stop();
            load.zentrel = t.nsecsElapsed() / 1e6 / n;
            stall.zentrel = meter.longest;
            heapRow.zentrel = double(heapInUse() - heap) / 1024 / n;
        }
        {
            BenchFloors::BareList bare;
            QVBoxLayout *column = bare.column;
            bare.window.show();
            if (!QTest::qWaitForWindowExposed(&bare.window)) {
                done();
                continue;
            }
            QCoreApplication::processEvents();
            const size_t heap = heapInUse();
            QElapsedTimer t;
            t.start();
            // The first on its own, in the empty window: built, shown and laid out.
            BenchFloors::addMirrors(column, 1, [&model](int) { return &model.of(0); });
            QCoreApplication::processEvents();
            stall.floor = t.nsecsElapsed() / 1e6;
            BenchFloors::addMirrors(column, n - 1, [&model](int i) { return &model.of(i + 1); });
            QCoreApplication::processEvents();
            load.floor = t.nsecsElapsed() / 1e6 / n;
            heapRow.floor = double(heapInUse() - heap) / 1024 / n;
        }
        done();
    }
    return rows;
}

// CPU time of this process (ms) while the event loop idles for ms.
double idleCpuMs(int ms)
{
    timespec a {}, b {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    return (b.tv_sec - a.tv_sec) * 1e3 + (b.tv_nsec - a.tv_nsec) / 1e6;
}

// The window idle with 2,000 entries loaded, against as many bare entry trees shown idle.
Row idleCpu(const QString &dir)
{
    constexpr int N = 2000;
    constexpr int IdleMs = 5000;
    Row r { QStringLiteral("CPU while idle with %1 entries loaded (share of one core)").arg(N) };
    r.unit = "%";
    r.floorIs = QStringLiteral("as many bare entry trees shown, idle");
    const QString path = QDir(dir).filePath(QStringLiteral("report-%1.csv").arg(N));
    if (!QFileInfo::exists(path) && !writeBenchSchedule(path, N))
        return r;
    {
        MainWindow body;
        body.show();
        QSignalSpy loaded(&body, &Body::scheduleLoaded);
        if (!QTest::qWaitForWindowExposed(&body) || !body.openSchedule(path, true) || !loaded.wait(300000))
            return r;
        idleCpuMs(1500); // what the load left to do
        r.zentrel = idleCpuMs(IdleMs) / IdleMs * 100;
    }
    const ModelEntries model;
    BenchFloors::BareList bare;
    BenchFloors::addMirrors(bare.column, N, [&model](int i) { return &model.of(i); });
    bare.window.show();
    if (!QTest::qWaitForWindowExposed(&bare.window))
        return r;
    idleCpuMs(1500);
    r.floor = idleCpuMs(IdleMs) / IdleMs * 100;
    return r;
}

// A schedule of n quick scans of copper at holders 1 to 5 in turn, each with a data file
// name and a dark measurement, as rows for the window and for the engine alone.
bool writeQuickScans(const QString &path, int n)
{
    ScheduleEdit e;
    e.ui->ScanType->setCurrentIndex(0);
    e.ui->MeasDark->setCurrentIndex(1);
    QList<QStringList> rows;
    for (int i = 0; i < n; ++i) {
        e.ui->HolderNo->setText(QString::number(1 + i % 5));
        e.ui->DataFile->setText(QStringLiteral("q%1.dat").arg(i + 1));
        rows << e.toStringList();
    }
    return Csv().writeRows(path, rows);
}

// The log view keeps its last 2,000 lines, some 19 lines a quick scan: full after about
// 105 entries. From this entry to the start of the last, what a run keeps is what it keeps
// for good (the end of a run keeps its own once).
constexpr int FullFrom = 200;

struct RunFigures
{
    double msPerEntry = 0; // from the start of the second entry (the first asks for the set-up) to the end
    double ticksPerEntry = 0;
    double heapKiBPerEntry = 0;
    double fullHeapKiBPerEntry = 0; // from entry FullFrom to the last, the bounded caches full
    // Paint events per entry run (and those of the whole widget): the window, the list, its scroll bars.
    double windowPaints = 0, windowWhole = 0;
    double listPaints = 0, listWhole = 0;
    double barPaints = 0, barWhole = 0;
};

// The run in the window, shown, against a target that answers at once over the relay.
RunFigures windowRun(const QString &path, int n)
{
    RunFigures f;
    LinkRig rig;
    TimedTarget target;
    if (!rig.start() || !target.login(rig.relay.port))
        return f;
    MainWindow body;
    body.show();
    QSignalSpy loaded(&body, &Body::scheduleLoaded);
    if (!QTest::qWaitForWindowExposed(&body) || !body.openSchedule(path, true) || !loaded.wait(300000)
        || !until([&] { return body.engine().ctrl()->flag(ExecCtrl::TargetReady); }))
        return f;
    QObject::connect(&body.engine(), &Exec::newPrompt, &body,
        [&body] { QTimer::singleShot(0, &body, [&body] { answerPrompts(body); }); });
    auto *scroll = body.findChild<QScrollArea *>(QStringLiteral("MainScroll"));
    if (!scroll)
        return f;
    PaintCount *window = new PaintCount(&body);
    PaintCount *list = new PaintCount(scroll->widget());
    PaintCount *bars[] = { new PaintCount(scroll->verticalScrollBar()), new PaintCount(scroll->horizontalScrollBar()) };
    size_t heap = 0, fullHeap = 0, lastHeap = 0;
    QElapsedTimer t;
    QObject::connect(&body.engine(), &Exec::executing, &body, [&](int step) {
        if (step == 1) {
            heap = heapInUse();
            t.start();
            for (PaintCount *c : { window, list, bars[0], bars[1] })
                c->counting = true;
        }
        if (step == FullFrom)
            fullHeap = heapInUse();
        if (step == n - 1)
            lastHeap = heapInUse();
    });
    QSignalSpy finished(&body.engine(), &Exec::finished);
    body.startMeas();
    if (!finished.wait(600000) || !finished.at(0).at(0).toBool() || !t.isValid())
        return f;
    f.msPerEntry = t.nsecsElapsed() / 1e6 / (n - 1);
    f.ticksPerEntry = f.msPerEntry / Exec::TickInterval;
    QCoreApplication::processEvents();
    f.heapKiBPerEntry = (double(heapInUse()) - double(heap)) / 1024 / (n - 1);
    if (n - 1 > FullFrom)
        f.fullHeapKiBPerEntry = (double(lastHeap) - double(fullHeap)) / 1024 / (n - 1 - FullFrom);
    const double per = n - 1;
    f.windowPaints = window->paints / per;
    f.windowWhole = window->wholePaints / per;
    f.listPaints = list->paints / per;
    f.listWhole = list->wholePaints / per;
    f.barPaints = (bars[0]->paints + bars[1]->paints) / 2.0 / per;
    f.barWhole = (bars[0]->wholePaints + bars[1]->wholePaints) / 2.0 / per;
    qInfo("%d entries, paints per entry run (whole widget): window %.2f (%.2f), list %.2f (%.2f), scroll bar %.2f (%.2f)",
        n, f.windowPaints, f.windowWhole, f.listPaints, f.listWhole, f.barPaints, f.barWhole);
    return f;
}

// The same entries run by the engine alone, out of any window, against a stand-in in this
// process that answers at once: the ticks the stage table asks for, and the engine's memory.
// With forgetCommands the stand-in drops its record of the commands as each entry starts,
// so that what is kept is the engine's alone.
RunFigures engineRun(const QString &path, int n, int tickMs = Exec::TickInterval, bool forgetCommands = false)
{
    RunFigures f;
    QList<ScheduleEdit *> list;
    if (!Csv().readCsv(path, list) || list.size() != n)
        return f;
    {
        Exec exec;
        exec.setTickInterval(tickMs);
        exec.setup(nullptr, QStringLiteral("Dravik.remote"));
        FakeTarget fake(exec);
        int ticks = 0;
        bool counting = false;
        QObject::connect(exec.findChild<QTimer *>(), &QTimer::timeout, &exec, [&] { ticks += counting; });
        size_t heap = 0, fullHeap = 0, lastHeap = 0;
        QElapsedTimer t;
        QObject::connect(&exec, &Exec::executing, &exec, [&](int step) {
            if (forgetCommands) {
                fake.commands.clear();
                fake.senders.clear();
            }
            if (step == 1) {
                heap = heapInUse();
                counting = true;
                t.start();
            }
            if (step == FullFrom)
                fullHeap = heapInUse();
            if (step == n - 1)
                lastHeap = heapInUse();
        });
        QSignalSpy finished(&exec, &Exec::finished);
        exec.start(Exec::FromInit, list);
        if (finished.wait(600000) && finished.at(0).at(0).toBool() && t.isValid()) {
            f.msPerEntry = t.nsecsElapsed() / 1e6 / (n - 1);
            f.ticksPerEntry = double(ticks) / (n - 1);
            f.heapKiBPerEntry = (double(heapInUse()) - double(heap)) / 1024 / (n - 1);
            if (n - 1 > FullFrom)
                f.fullHeapKiBPerEntry = (double(lastHeap) - double(fullHeap)) / 1024 / (n - 1 - FullFrom);
        }
    }
    qDeleteAll(list);
    return f;
}

// The repaints an entry run needs at least: a bare list of as many entry trees, the running
// one coloured through its palette and scrolled into view, beside a field naming each of
// the entry's stages. Paint events per entry: the window, the list, a scroll bar.
struct PaintFloor
{
    double window = 0, list = 0, bar = 0;
};

PaintFloor paintFloor(int n, int stages)
{
    PaintFloor f;
    const ModelEntries model;
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *stage = new QLineEdit(&window);
    column->addWidget(stage);
    BenchFloors::BareList bare;
    column->addWidget(&bare.window);
    BenchFloors::addMirrors(bare.column, n, [&model](int i) { return &model.of(i); });
    window.resize(bare.window.size());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return f;
    QList<QWidget *> mirrors;
    for (int i = 0; i < bare.column->count(); ++i) {
        if (QWidget *w = bare.column->itemAt(i)->widget())
            mirrors << w;
    }
    if (mirrors.size() != n)
        return f;
    QCoreApplication::processEvents();
    PaintCount *counts[] = { new PaintCount(&window), new PaintCount(bare.window.widget()),
        new PaintCount(bare.window.verticalScrollBar()), new PaintCount(bare.window.horizontalScrollBar()) };
    for (PaintCount *c : counts)
        c->counting = true;
    QPalette running;
    running.setColor(QPalette::Window, QColor(255, 200, 200));
    for (int i = 1; i < n; ++i) {
        mirrors[i - 1]->setAutoFillBackground(false);
        mirrors[i - 1]->setPalette(QPalette());
        mirrors[i]->setPalette(running);
        mirrors[i]->setAutoFillBackground(true);
        // Downwards only, as far as the entry's bottom.
        const int bottom = mirrors[i]->geometry().bottom();
        const int shown = bare.window.viewport()->height();
        if (bottom > bare.window.verticalScrollBar()->value() + shown - 1)
            bare.window.verticalScrollBar()->setValue(bottom - shown + 1);
        for (int s = 0; s < stages; ++s) {
            stage->setText(QStringLiteral("stage %1").arg(s));
            QCoreApplication::processEvents();
        }
    }
    const double per = n - 1;
    f.window = counts[0]->paints / per;
    f.list = counts[1]->paints / per;
    f.bar = (counts[2]->paints + counts[3]->paints) / 2.0 / per;
    return f;
}

// Quick scans run from the window at several lengths, each against the engine alone.
QList<Row> runs(const QString &dir)
{
    QList<Row> rows;
    QList<Row> paints;
    for (const int n : { 20, 100, 500 }) {
        const QString path = QDir(dir).filePath(QStringLiteral("quick-%1.csv").arg(n));
        Row ticks { QStringLiteral("a quick scan's time in ticks of 10 ms, run of %1 entries").arg(n) };
        ticks.unit = "ticks";
        ticks.floorIs = QStringLiteral("the stage table's ticks (the engine alone, a target answering at once)");
        Row memory { QStringLiteral("memory kept per entry run, %1 entries (heap)").arg(n) };
        memory.unit = "KiB";
        memory.floorIs = QStringLiteral("the engine alone running the same entries, its stand-in target keeping no record of the commands");
        Row full { QStringLiteral("memory kept per entry run once the log view is full, entries %1 to %2 (heap)")
                       .arg(FullFrom)
                       .arg(n - 1) };
        full.unit = "KiB";
        full.floorIs = QStringLiteral("the engine alone, its stand-in target keeping no record of the commands");
        if (writeQuickScans(path, n)) {
            const RunFigures window = windowRun(path, n);
            const RunFigures engine = engineRun(path, n, Exec::TickInterval, true);
            ticks.zentrel = window.ticksPerEntry;
            ticks.floor = engine.ticksPerEntry;
            memory.zentrel = window.heapKiBPerEntry;
            memory.floor = engine.heapKiBPerEntry;
            if (n == 500) {
                full.zentrel = window.fullHeapKiBPerEntry;
                full.floor = engine.fullHeapKiBPerEntry;
            }
            if (n == 100) {
                // A quick scan passes through as many stages as it takes ticks.
                const PaintFloor floor = paintFloor(n, int(std::lround(engine.ticksPerEntry)));
                const QString of = QStringLiteral(", run of %1 entries").arg(n);
                const QString floorIs = QStringLiteral("bare entry trees, the running one coloured and scrolled to, "
                                                       "and a field naming each stage");
                for (const auto &[what, zentrel, bare] : { std::tuple { "the window", window.windowPaints, floor.window },
                         std::tuple { "the list", window.listPaints, floor.list },
                         std::tuple { "a scroll bar", window.barPaints, floor.bar } }) {
                    Row r { QStringLiteral("repaints per entry run, %1").arg(QLatin1String(what)) + of };
                    r.unit = "paints";
                    r.zentrel = zentrel;
                    r.floor = bare;
                    r.floorIs = floorIs;
                    paints << r;
                }
            }
        }
        rows << ticks;
        if (n == 500)
            rows << memory << full;
    }
    return rows << paints;
}

// A rehearsal of 500 entries (the demo schedule repeated) against the engine alone running
// the same entries at the rehearsal's tick.
Row rehearsal(const QString &dir)
{
    constexpr int N = 500;
    Row r { QStringLiteral("rehearsal of %1 entries, start to report").arg(N) };
    r.unit = "s";
    r.floorIs = QStringLiteral("the engine alone running them at the rehearsal's tick");
    LinkRig rig;
    if (!rig.start())
        return r;
    QList<QStringList> demo, rows;
    if (!Csv().readRows(rig.dir.filePath(QStringLiteral("demo.csv")), demo))
        return r;
    for (int i = 0; i < N; ++i) {
        QStringList row = demo.at(i % demo.size());
        row[4] = QStringLiteral("r%1.dat").arg(i + 1); // the engine alone fills in no names
        rows << row;
    }
    const QString path = QDir(dir).filePath(QStringLiteral("rehearse.csv"));
    QList<ScheduleEdit *> entries;
    if (!Csv().writeRows(path, rows) || !Csv().readCsv(path, entries))
        return r;
    {
        Rehearsal rehearsal;
        rehearsal.setTools({ QStringLiteral(STARSRELAY_PATH), QStringLiteral(SIMTARGET_PATH) });
        QSignalSpy finished(&rehearsal, &Rehearsal::finished);
        QElapsedTimer t;
        t.start();
        rehearsal.start(entries);
        if (finished.wait(300000) && rehearsal.report().state == RehearsalReport::Complete)
            r.zentrel = t.nsecsElapsed() / 1e9;
    }
    qDeleteAll(entries);
    const RunFigures engine = engineRun(path, N, Rehearsal::EngineTick);
    r.floor = engine.msPerEntry * (N - 1) / 1e3;
    return r;
}

// A bare node in the program's place: it answers each event the target sends with the
// next command at once.
class BareEngine : public QObject
{
public:
    bool login(quint16 port)
    {
        if (!loginBareNode(socket, port, QStringLiteral("Pelnor"), LinkRig::PelnorKeys))
            return false;
        connect(&socket, &QTcpSocket::readyRead, this, &BareEngine::receive);
        return true;
    }
    void start() { command(QStringLiteral("MoveSHolderTo 1")); }
    int cycles = 0;

private:
    void command(const QString &c)
    {
        socket.write(("Pelnor>Dravik.remote " + c + '\n').toLatin1());
        socket.flush();
    }
    void receive()
    {
        while (socket.canReadLine()) {
            const QByteArray line = socket.readLine().trimmed();
            if (line.endsWith("_EvChangerMoving 0"))
                command(QStringLiteral("GetBlockNum"));
            else if (line.contains("@GetBlockNum"))
                command(QStringLiteral("SetMeasDarkMode 1"));
            else if (line.endsWith("_EvEndDarkMeas"))
                command(QStringLiteral("Start"));
            else if (line.endsWith("_EvEndMeas") && ++cycles <= LatencyEntries)
                command(cycles < LatencyEntries ? QStringLiteral("MoveSHolderTo %1").arg(cycles + 1)
                                                : QStringLiteral("Stop"));
        }
    }
    QTcpSocket socket;
};

QList<double> targetEvents(const TimedTarget &t)
{
    QList<double> all;
    for (auto it = t.latencies.cbegin(); it != t.latencies.cend(); ++it) {
        if (!it.key().startsWith(QLatin1String("answer")))
            all << it.value();
    }
    return all;
}

Row latency()
{
    Row r { QStringLiteral("target event to the next command on the wire (median)") };
    r.unit = "ms";
    r.floorIs = QStringLiteral("a bare socket node answering each event at once");
    {
        // A relay of its own, so that the program's node name is free again afterwards.
        LinkRig rig;
        TimedTarget target;
        BareEngine bare;
        if (!rig.start() || !target.login(rig.relay.port) || !bare.login(rig.relay.port))
            return r;
        bare.start();
        if (!until([&] { return targetEvents(target).size() >= 3 * LatencyEntries; }))
            return r;
        r.floor = percentile(targetEvents(target), 50);
    }
    LinkRig rig;
    TimedTarget target;
    if (!rig.start() || !target.login(rig.relay.port))
        return r;
    MainWindow body;
    if (!until([&] { return body.engine().ctrl()->flag(ExecCtrl::TargetReady); }))
        return r;
    for (int i = 0; i < LatencyEntries; ++i) {
        body.newAtBottom();
        ScheduleEdit *e = body.entries().last();
        e->ui->HolderNo->setText(QString::number(i + 1));
        e->ui->MeasDark->setCurrentIndex(1);
    }
    QSignalSpy finished(&body.engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(body)->Go, Qt::LeftButton);
    until([&] { return body.prompter()->prompts().size() == 3; });
    answerPrompts(body);
    if (!finished.wait(120000) || !until([&] { return targetEvents(target).size() >= 3 * LatencyEntries; }))
        return r;
    r.zentrel = percentile(targetEvents(target), 50);
    return r;
}

// A beam watch: the dump event to the target's "Stop", the watch settled to the next
// command, against a bare node that does the same in the program's place.
QList<Row> watch()
{
    WatchLatency::Figures zentrel, floor;
    WatchLatency::measure(&zentrel, &floor);
    return { Row { "beam watch: dump event to the target's Stop (median)", zentrel.dumpToStop, floor.dumpToStop, "ms",
                 QStringLiteral("a bare socket node watching the ring, sending Stop at once") },
        Row { "beam watch: watch settled to the next command (median)", zentrel.settledToNext, floor.settledToNext,
            "ms", QStringLiteral("the same node, sending it as its own timer of the same settle time ends") } };
}

// Clients of the status page: each keeps its connection and asks for the JSON document
// every PagePollMs once the last answer is in, as the page does; they start spread out.
class PollingClients : public QObject
{
public:
    void start(quint16 port, int n, const QByteArray &path)
    {
        for (int i = 0; i < n; ++i) {
            auto *s = new QTcpSocket(this);
            auto *got = new QByteArray;
            connect(s, &QObject::destroyed, this, [got] { delete got; });
            const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
            connect(s, &QTcpSocket::connected, s, [s, request] { s->write(request); });
            connect(s, &QTcpSocket::readyRead, s, [this, s, got, request] {
                *got += s->readAll();
                const int end = int(got->indexOf("\r\n\r\n"));
                if (end < 0)
                    return;
                const int at = int(got->indexOf("Content-Length: "));
                const int length = got->mid(at + 16, got->indexOf('\r', at) - at - 16).toInt();
                if (got->size() < end + 4 + length)
                    return;
                got->clear();
                ++answers;
                QTimer::singleShot(PagePollMs, s, [s, request] { s->write(request); });
            });
            QTimer::singleShot(
                i * PagePollMs / n, s, [s, port] { s->connectToHost(QStringLiteral("127.0.0.1"), port); });
        }
    }
    int answers = 0;
};

// Stars nodes asking the program for the run's status every AskMs.
class StatusAskers : public QObject
{
public:
    static QString node(int i) { return QStringLiteral("Watcher%1").arg(i); }

    // Their keys, where the relay looks for them.
    static bool writeKeys(LinkRig &rig, int n)
    {
        for (int i = 0; i < n; ++i) {
            if (!ScratchFiles::writeFile(rig.keyFile(node(i)), LinkRig::OtherKeys.join('\n').toLatin1() + '\n'))
                return false;
        }
        return true;
    }

    bool start(quint16 relayPort, int n)
    {
        for (int i = 0; i < n; ++i) {
            const QString node = StatusAskers::node(i);
            auto *s = new QTcpSocket(this);
            if (!loginBareNode(*s, relayPort, node, LinkRig::OtherKeys))
                return false;
            connect(s, &QTcpSocket::readyRead, s, [this, s] {
                while (s->canReadLine())
                    answers += s->readLine().contains("@GetRunStatus state=") ? 1 : 0;
            });
            auto *t = new QTimer(s);
            connect(t, &QTimer::timeout, s, [s, node] { s->write((node + ">Pelnor GetRunStatus\n").toLatin1()); });
            QTimer::singleShot(i * AskMs / n, t, [t] { t->start(AskMs); });
        }
        return true;
    }
    int answers = 0;
};

// The watchers of a watched run, in a process of their own as a browser and a dashboard
// would be, so that their own work is not counted as the program's: "bench_report
// --watchers PAGEPORT RELAYPORT". It says "ready" once every one is under way, answers each
// line on its standard input with the answers they got so far ("PAGE STARS"), and ends when
// its input closes.
constexpr char WatchersOption[] = "--watchers";

int runWatchers(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4)
        return 2;
    PollingClients page;
    StatusAskers askers;
    if (!askers.start(quint16(QByteArray(argv[3]).toUInt()), StarsAskers))
        return 1;
    page.start(quint16(QByteArray(argv[2]).toUInt()), PageClients, "/status.json");
    QTimer::singleShot(2 * PagePollMs, &app, [] {
        std::printf("ready\n");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buf[256];
        if (::read(STDIN_FILENO, buf, sizeof buf) <= 0) {
            input.setEnabled(false);
            app.quit();
            return;
        }
        std::printf("%d %d\n", page.answers, askers.answers);
        std::fflush(stdout);
    });
    return app.exec();
}

// The watchers' process, seen from the bench; it waits in the event loop, so that the
// program serves them meanwhile.
class Watchers
{
public:
    bool start(quint16 pagePort, quint16 relayPort)
    {
        m_p.setProgram(QCoreApplication::applicationFilePath());
        m_p.setArguments({ QLatin1String(WatchersOption), QString::number(pagePort), QString::number(relayPort) });
        m_p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_p.start();
        return line() == "ready";
    }
    // The answers the watchers got so far: page, Stars.
    std::pair<int, int> answers()
    {
        m_p.write("\n");
        const QList<QByteArray> n = line().split(' ');
        return n.size() == 2 ? std::pair { n[0].toInt(), n[1].toInt() } : std::pair { -1, -1 };
    }
    ~Watchers()
    {
        m_p.closeWriteChannel();
        if (!m_p.waitForFinished(5000))
            m_p.kill();
        m_p.waitForFinished(1000);
    }

private:
    QByteArray line()
    {
        until([this] { return m_p.canReadLine() || m_p.state() == QProcess::NotRunning; }, 20000);
        return m_p.readLine().trimmed();
    }
    QProcess m_p;
};

// The latency run of latency() with the remote view built as start-up builds it; when
// watched, its status page is on with PageClients polling it and StarsAskers asking, from
// a process of their own. The median, and what the watchers were answered meanwhile.
struct WatchedRun
{
    QList<double> latencies; // ms, one for each target event
    int pageAnswers = 0;
    int starsAnswers = 0;
};
WatchedRun watchedLatency(bool watched)
{
    WatchedRun w;
    LinkRig rig;
    TimedTarget target;
    if (!rig.start() || !target.login(rig.relay.port))
        return w;
    MainWindow body;
    RemoteView remote(body, *body.runMonitor());
    std::optional<Watchers> watchers;
    if (watched) {
        StatusServer::Settings s;
        s.enabled = true;
        s.port = QStringLiteral("0");
        if (!remote.startServer(s) || !StatusAskers::writeKeys(rig, StarsAskers))
            return w;
        watchers.emplace();
        if (!watchers->start(quint16(remote.server()->url().port()), rig.relay.port))
            return w;
    }
    if (!until([&] { return body.engine().ctrl()->flag(ExecCtrl::TargetReady); }))
        return w;
    for (int i = 0; i < LatencyEntries; ++i) {
        body.newAtBottom();
        ScheduleEdit *e = body.entries().last();
        e->ui->HolderNo->setText(QString::number(i + 1));
        e->ui->MeasDark->setCurrentIndex(1);
    }
    const std::pair<int, int> before = watchers ? watchers->answers() : std::pair { 0, 0 };
    QSignalSpy finished(&body.engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(body)->Go, Qt::LeftButton);
    until([&] { return body.prompter()->prompts().size() == 3; });
    answerPrompts(body);
    if (!finished.wait(120000) || !until([&] { return targetEvents(target).size() >= 3 * LatencyEntries; }))
        return w;
    w.latencies = targetEvents(target);
    if (watchers) {
        const std::pair<int, int> after = watchers->answers();
        w.pageAnswers = after.first - before.first;
        w.starsAnswers = after.second - before.second;
    }
    return w;
}

// The same run watched and not: the run's latency, and the heap the status page takes
// with its clients connected against a bare server holding as many.
QList<Row> watching()
{
    // Runs in the order unwatched, watched, watched, unwatched, ..., so that a machine
    // that gets busier or quieter meanwhile weighs on both alike; the median of each kind's
    // latencies pooled.
    QList<double> alone, watchedLatencies;
    int pageAnswers = 0, starsAnswers = 0;
    bool complete = true;
    for (int i = 0; i < 2 * LatencyPairs; ++i) {
        const bool watchedNow = (i % 4 == 1 || i % 4 == 2);
        const WatchedRun w = watchedLatency(watchedNow);
        complete = complete && w.latencies.size() >= 3 * LatencyEntries;
        (watchedNow ? watchedLatencies : alone) << w.latencies;
        pageAnswers += w.pageAnswers;
        starsAnswers += w.starsAnswers;
    }
    Row latency { "target event to the next command, 50 page clients and 10 Stars nodes watching (median)" };
    latency.unit = "ms";
    latency.zentrel = complete ? percentile(watchedLatencies, 50) : 0;
    latency.floor = complete ? percentile(alone, 50) : 0;
    latency.floorIs = QStringLiteral("the same run unwatched, %1 times each, alternated (watchers answered during "
                                     "the runs: %2 page, %3 Stars)")
                          .arg(LatencyPairs)
                          .arg(pageAnswers)
                          .arg(starsAnswers);

    Row memory { "heap of the status page with 50 clients connected" };
    memory.unit = "KiB";
    memory.floorIs = QStringLiteral("a bare QTcpServer holding 50 connections, clients included");
    {
        LinkRig rig;
        if (!rig.start())
            return { latency, memory };
        MainWindow body;
        RemoteView remote(body, *body.runMonitor());
        QCoreApplication::processEvents();
        const size_t heap = heapInUse();
        StatusServer::Settings s;
        s.enabled = true;
        s.port = QStringLiteral("0");
        PollingClients page;
        if (!remote.startServer(s))
            return { latency, memory };
        page.start(quint16(remote.server()->url().port()), PageClients, "/status.json");
        until([&] { return page.answers >= 2 * PageClients; }, 20000);
        memory.zentrel = double(heapInUse() - heap) / 1024;
    }
    {
        const size_t heap = heapInUse();
        QTcpServer bare;
        QList<QTcpSocket *> held;
        QObject::connect(&bare, &QTcpServer::newConnection, &bare, [&] {
            while (QTcpSocket *c = bare.nextPendingConnection()) {
                held << c;
                QObject::connect(c, &QTcpSocket::readyRead, c, [c] { c->readAll(); });
            }
        });
        bare.listen(QHostAddress::LocalHost);
        auto *clients = new QObject;
        for (int i = 0; i < PageClients; ++i) {
            auto *c = new QTcpSocket(clients);
            c->connectToHost(QStringLiteral("127.0.0.1"), bare.serverPort());
        }
        until([&] { return held.size() >= PageClients; }, 20000);
        memory.floor = double(heapInUse() - heap) / 1024;
        delete clients;
    }
    return { latency, memory };
}

// Lines through the relay: into the Stars client (parsed and dispatched) and into a bare
// socket node that only reads them.
Row received()
{
    Row r { QStringLiteral("lines received and handled a second") };
    r.unit = "lines/s";
    r.floorIs = QStringLiteral("a bare socket node's read loop counting line ends");
    r.rate = true;
    LinkRig rig;
    RawStarsNode sender;
    if (!rig.start() || !sender.login(rig.relay.port, QStringLiteral("Dravik"), LinkRig::DravikKeys))
        return r;
    const auto burst = [](const QByteArray &to, int n) {
        QByteArray b;
        for (int i = 0; i < n; ++i)
            b += "Dravik>" + to + " _EvMovingCurTh 1\n";
        return b;
    };
    // A burst as long as the timed one first: a fresh connection takes a while to send at full speed.
    constexpr int WarmUp = ReceivedLines;
    {
        Stars pelnor;
        pelnor.setNameOnStars(QStringLiteral("Pelnor"));
        pelnor.setKeyFile(rig.keyFile(QStringLiteral("Pelnor")));
        pelnor.setHost(QStringLiteral("127.0.0.1"));
        pelnor.setPort(QString::number(rig.relay.port));
        pelnor.connectToStars();
        until([&] { return pelnor.isConnected(); }, 10000);
        int handled = 0;
        QObject::connect(&pelnor, &Stars::anyEvent, &pelnor, [&handled] { ++handled; });
        sender.socket.write(burst("Pelnor", WarmUp));
        until([&] { return handled >= WarmUp; });
        handled = 0;
        QElapsedTimer t;
        t.start();
        sender.socket.write(burst("Pelnor", ReceivedLines));
        until([&] { return handled >= ReceivedLines; });
        r.zentrel = ReceivedLines / (t.nsecsElapsed() / 1e9);
    }
    {
        QTcpSocket reader;
        if (!loginBareNode(reader, rig.relay.port, QStringLiteral("Other"), LinkRig::OtherKeys))
            return r;
        // Whatever has come, split into lines: nothing is made of them.
        int lines = 0;
        QObject::connect(&reader, &QTcpSocket::readyRead, &reader, [&] { lines += int(reader.readAll().count('\n')); });
        sender.socket.write(burst("Other", WarmUp));
        until([&] { return lines >= WarmUp; });
        lines = 0;
        QElapsedTimer t;
        t.start();
        sender.socket.write(burst("Other", ReceivedLines));
        until([&] { return lines >= ReceivedLines; });
        r.floor = ReceivedLines / (t.nsecsElapsed() / 1e9);
    }
    return r;
}

// One line into a full view of 2000 lines: the log window against a bare text view.
Row logLines()
{
    const QString msg = QStringLiteral("msg from stars[Dravik>Pelnor @GetBlockNum 4]");
    Row r { QStringLiteral("one log line into a full view of 2000") };
    r.unit = "us";
    r.floorIs = QStringLiteral("QTextEdit::append, 2000 blocks kept");
    {
        LogArea log(nullptr, 2000);
        for (int i = 0; i < 2000; ++i)
            log.log(msg);
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < LogLines; ++i)
            log.log(msg, Qt::blue);
        r.zentrel = t.nsecsElapsed() / 1e3 / LogLines;
    }
    QTextEdit view;
    view.document()->setMaximumBlockCount(2000);
    for (int i = 0; i < 2000; ++i)
        view.append(msg);
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < LogLines; ++i)
        view.append(msg);
    r.floor = t.nsecsElapsed() / 1e3 / LogLines;
    return r;
}

QString number(double v)
{
    return QString::number(v, 'f', v >= 100 ? 0 : v >= 10 ? 1 : 2);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], WatchersOption) == 0)
        return runWatchers(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString cfg = dir.filePath(QStringLiteral("bench.cfg"));
    if (!dir.isValid() || !loadBenchBeamline(cfg))
        return 1;
    QFile f(cfg);
    if (!f.open(QIODevice::Append) || f.write("CONNECT_TO_STARS 0\n") < 0)
        return 1;
    f.close();

    // The parts of the table named on the command line (all without any), in this order.
    const QStringList asked = QCoreApplication::arguments().mid(1);
    const auto wanted = [&asked](const char *part) { return asked.isEmpty() || asked.contains(QLatin1String(part)); };
    QList<Row> rows;
    // First, while this process is small: a child of a large process starts slower.
    if (wanted("startup"))
        rows << startup(dir.path());
    // The client's receive path before the loads of long schedules: once they are freed, the
    // process's heap is cut up and every allocation of a line is slower (about a third of the rate).
    QList<Row> receiving;
    if (wanted("received"))
        receiving << received();
    if (wanted("entries"))
        rows << entries(dir.path());
    if (wanted("idle"))
        rows << idleCpu(dir.path());
    LinkRig::loadElements();
    if (wanted("runs"))
        rows << runs(dir.path());
    if (wanted("rehearsal"))
        rows << rehearsal(dir.path());
    if (wanted("latency"))
        rows << latency();
    if (wanted("watch"))
        rows << watch() << watching();
    rows << receiving;
    if (wanted("log"))
        rows << logLines();

    std::printf("| figure | Zentrel | floor | the floor | ratio |\n|---|---:|---:|---|---:|\n");
    bool complete = true;
    for (const Row &r : rows) {
        // A part that failed leaves its figures at 0; a heap figure may be below 0.
        complete = complete && r.zentrel != 0 && r.floor != 0;
        std::printf("| %s | %s %s | %s %s | %s | %s |\n", qPrintable(r.figure), qPrintable(number(r.zentrel)), r.unit,
            qPrintable(number(r.floor)), r.unit, qPrintable(r.floorIs),
            r.zentrel > 0 && r.floor > 0 ? qPrintable(number(r.ratio())) : "-");
    }
    std::printf("\nratio: the program's cost over the floor's (for a rate, the floor's rate over the program's).\n");
    return complete ? 0 : 1;
}
