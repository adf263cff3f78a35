// saveloop KIND PATH: saves the two versions of a schedule file ("schedule") or of a block
// file ("block") at PATH in turn, as the program saves them, until it is killed. Prints
// "saving MS" once the first save is complete, MS the time it took in milliseconds.
#include "savedversions.h"
#include "schedule/blockfile.h"
#include "schedule/csv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    const bool schedule = qstrcmp(argv[1], "schedule") == 0;
    const QString path = QString::fromLocal8Bit(argv[2]);
    // Both versions prepared once, so the loop does nothing but save.
    const QList<QStringList> rows[] = { SavedVersions::scheduleRows(0), SavedVersions::scheduleRows(1) };
    const BlockFile::Layout layouts[] = { SavedVersions::blockLayout(0), SavedVersions::blockLayout(1) };
    Csv csv;
    QElapsedTimer first;
    first.start();
    for (int n = 1;; ++n) {
        const int v = n % 2; // the test wrote version 0 first
        const bool ok = schedule ? csv.writeRows(path, rows[v]) : BlockFile::save(path, layouts[v]);
        if (!ok)
            return 1;
        if (n == 1) {
            std::printf("saving %.3f\n", first.nsecsElapsed() / 1e6);
            std::fflush(stdout);
        }
    }
}
