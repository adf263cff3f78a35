// From a target event on the wire to the engine's next command on the wire, through the
// stand-in relay: the main window runs a schedule against a bare-socket target node in
// this process, which answers each command at once and notes when the releasing event
// left and when the next command arrived.
#include "app/mainwindow.h"
#include "common/bodyform.h"
#include "common/linkrig.h"
#include "exec/execctrl.h"
#include "exec/prompter.h"
#include "history/runrecorder.h"
#include "monitor/runmonitor.h"
#include "schedule/body.h"
#include "schedule/scheduleedit.h"
#include "timedtarget.h"

#include "ui_scheduleedit.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
constexpr int Entries = 120; // three timed events each, one timed answer
} // namespace

class bench_Link : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void eventToNextCommand_data();
    void eventToNextCommand();
};

void bench_Link::eventToNextCommand_data()
{
    QTest::addColumn<QByteArray>("config");
    // The window records every run unless told not to; its writer thread keeps the disk off the engine's thread.
    QTest::newRow("recording the run") << QByteArray();
    QTest::newRow("without the run history") << QByteArray("RUN_HISTORY 0\n");
}

void bench_Link::eventToNextCommand()
{
    QFETCH(QByteArray, config);
    LinkRig::loadElements();
    LinkRig rig;
    QVERIFY(rig.start(config));
    TimedTarget target;
    QVERIFY(target.login(rig.relay.port));
    MainWindow body;
    QTRY_VERIFY_WITH_TIMEOUT(body.engine().ctrl()->flag(ExecCtrl::TargetReady), 10000);
    // One element and edge throughout: the first entry's prompts are the only ones.
    for (int i = 0; i < Entries; ++i) {
        body.newAtBottom();
        ScheduleEdit *e = body.entries().last();
        e->ui->HolderNo->setText(QString::number(i + 1));
        e->ui->MeasDark->setCurrentIndex(1); // a dark measurement each time
    }
    QSignalSpy finished(&body.engine(), &Exec::finished);
    QTest::mouseClick(bodyUi(body)->Go, Qt::LeftButton);
    QTRY_COMPARE(body.prompter()->prompts().size(), 3);
    answerPrompts(body);
    QVERIFY(finished.wait(120000));
    QVERIFY(finished.at(0).at(0).toBool());
    // Recorded as it went, or not at all.
    RunRecorder &recorder = body.runMonitor()->recorder();
    recorder.flush();
    QCOMPARE(recorder.isOpen(), config.isEmpty());
    // The last event's next command ("Stop") may still be on its way.
    const auto samples = [&target] {
        int n = 0;
        for (const QList<double> &l : std::as_const(target.latencies))
            n += int(l.size());
        return n;
    };
    QTRY_COMPARE(samples(), 4 * Entries);

    QList<double> all;
    for (auto it = target.latencies.cbegin(); it != target.latencies.cend(); ++it) {
        qInfo("%-18s %4d samples: median %.2f ms, p99 %.2f ms, max %.2f ms", qPrintable(it.key()),
            int(it.value().size()), percentile(it.value(), 50), percentile(it.value(), 99),
            percentile(it.value(), 100));
        if (!it.key().startsWith(QLatin1String("answer")))
            all << it.value();
    }
    QCOMPARE(all.size(), 3 * Entries); // the last "EvEndMeas" is followed by "Stop"
    qInfo("target events, %d samples: median %.2f ms, p99 %.2f ms (engine tick %d ms)", int(all.size()),
        percentile(all, 50), percentile(all, 99), Exec::TickInterval);

    // The window colouring the entry that starts and scrolling to it, which it does
    // just after the entry's first tick.
    QElapsedTimer t;
    t.start();
    constexpr int Switches = 40;
    for (int i = 0; i < Switches; ++i)
        body.followRunningEntry(body.entries().at(i));
    qInfo("the window following the next entry (followRunningEntry): %.2f ms", t.nsecsElapsed() / 1e6 / Switches);
}

QTEST_MAIN(bench_Link)
#include "bench_link.moc"
