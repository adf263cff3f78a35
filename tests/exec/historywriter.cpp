// Records into a run history until it is killed: begins a run and an entry, then one
// event after another, printing the number of each event once its call has returned.
// A test kills it mid-run and checks that every event it reported is in the file.
#include "exec/entryrecord.h"
#include "exec/runhistory.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: historywriter FILE\n");
        return 2;
    }
    RunHistory history;
    if (!history.open(args[1])) {
        std::fprintf(stderr, "%s\n", qPrintable(history.errorString()));
        return 1;
    }
    history.beginRun({ QStringLiteral("crash.csv"), { { QStringLiteral("1"), QStringLiteral("S1") } }, 1 });
    EntryRecord e;
    e.index = 0;
    e.holder = QStringLiteral("1");
    history.beginEntry(e);
    history.beginStage(8, QStringLiteral("In Meas."));
    for (long i = 1;; ++i) {
        history.recordMessage(RunHistory::Kind::Event, QStringLiteral("Dravik"), QStringLiteral("Tick %1").arg(i));
        std::printf("%ld\n", i);
        std::fflush(stdout);
    }
}
