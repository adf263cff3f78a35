// A beam watch's reaction through the stand-in relay, against a bare socket node doing the
// same in the program's place (watchlatency.h): from the dump event to the target's "Stop",
// and from the watch settled to the next command.
#include "watchlatency.h"

class bench_Watch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dumpAndReturn();
};

void bench_Watch::dumpAndReturn()
{
    LinkRig::loadElements();
    WatchLatency::Figures zentrel, floor;
    WatchLatency::measure(&zentrel, &floor);
    QVERIFY(zentrel.dumpToStop > 0 && floor.dumpToStop > 0);
    qInfo("dump event to the target's Stop, %d dumps: Zentrel median %.2f ms, bare node %.2f ms, ratio %.1f",
        WatchLatency::Dumps, zentrel.dumpToStop, floor.dumpToStop, zentrel.dumpToStop / floor.dumpToStop);
    qInfo("watch settled to the next command: Zentrel median %.2f ms, bare node %.2f ms, ratio %.1f (engine tick %d ms)",
        zentrel.settledToNext, floor.settledToNext, zentrel.settledToNext / floor.settledToNext, Exec::TickInterval);
}

QTEST_MAIN(bench_Watch)
#include "bench_watch.moc"
