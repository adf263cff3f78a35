// Records into a run history until it is killed: begins a run and an entry, then one
// event after another, printing the number of each event once its call has returned.
// A test kills it mid-run and checks that every event it reported is in the file.
//
// With --thread it records through the writer thread: it prints "q N" once event N is
// queued and, every 50 events, "w N" once everything up to N is written.
#include "history/entryrecord.h"
#include "history/runhistory.h"
#include "history/runrecorder.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

const RunHistory::RunStart Start { QStringLiteral("crash.csv"), { { QStringLiteral("1"), QStringLiteral("S1") } }, 1 };

EntryRecord firstEntry()
{
    EntryRecord e;
    e.index = 0;
    e.holder = QStringLiteral("1");
    return e;
}

QString tick(long i)
{
    return QStringLiteral("Tick %1").arg(i);
}

int throughThread(const QString &file)
{
    RunRecorder recorder;
    if (!recorder.open(file)) {
        std::fprintf(stderr, "%s\n", qPrintable(recorder.errorString()));
        return 1;
    }
    recorder.beginRun(Start);
    recorder.beginEntry(firstEntry());
    recorder.beginStage(8, QStringLiteral("In Meas."));
    for (long i = 1;; ++i) {
        recorder.recordMessage(RunHistory::Kind::Event, QStringLiteral("Dravik"), tick(i));
        std::printf("q %ld\n", i);
        if (i % 50 == 0) {
            recorder.flush();
            std::printf("w %ld\n", i);
        }
        std::fflush(stdout);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: historywriter FILE [--thread]\n");
        return 2;
    }
    if (args.value(2) == QLatin1String("--thread"))
        return throughThread(args[1]);
    RunHistory history;
    if (!history.open(args[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(history.errorString()));
        return 1;
    }
    history.beginRun(Start);
    history.beginEntry(firstEntry());
    history.beginStage(8, QStringLiteral("In Meas."));
    for (long i = 1;; ++i) {
        history.recordMessage(RunHistory::Kind::Event, QStringLiteral("Dravik"), tick(i));
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
