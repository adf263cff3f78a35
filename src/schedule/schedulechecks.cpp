/*
 * Looks for problems in one schedule entry or in the whole list of data files, and returns them as
 * Problem records in the order found. For an entry, the block file step runs first because it may
 * replace the entry's blocks, and the angle step then reads whatever blocks the entry holds. The
 * const variant does this on a temporary copy when a block file is involved. The data file check
 * works on plain DataFile records and touches no entry. No state is kept between calls.
 */
#include "schedulechecks.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "physics/units.h"
#include "schedule/blockfile.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// Combo-box indices of an entry, as the configured option lists order them.
constexpr int StepScan = 1; // ScanType
constexpr int FileSet = 1; // BlockDefType

QString energyText(double ev)
{
    // One decimal is for display only: 7111.96 shows as 7112.0, while the range tests use the
    // unrounded value.
    return QString::number(ev, 'f', 1);
}

} // namespace

QList<ScheduleChecks::Problem> ScheduleChecks::checkEntry(ScheduleEdit &e, int i)
{
    QList<Problem> found;
    // A file problem does not end the check: the angles are then checked for the blocks the entry
    // already shows.
    checkBlockFile(e, i, found);
    checkAngles(e, i, found);
    return found;
}

QList<ScheduleChecks::Problem> ScheduleChecks::checkEntryAsIs(const ScheduleEdit &e, int i)
{
    // Without a block file nothing is loaded, and checkAngles only reads, so no copy is needed.
    if (e.ui->BlockDefType->currentIndex() != FileSet) {
        QList<Problem> found;
        checkAngles(e, i, found);
        return found;
    }
    ScheduleEdit copy;
    copy.copyFrom(e);
    return checkEntry(copy, i);
}

void ScheduleChecks::checkBlockFile(ScheduleEdit &e, int i, QList<Problem> &found)
{
    if (e.ui->BlockDefType->currentIndex() != FileSet)
        return;
    const QString file = e.ui->BlockDefFile->text();
    if (file.trimmed().isEmpty()) {
        found << Problem { i, BlockFileMissing, Error, tr("Its blocks come from a block file, but none is named.") };
        return;
    }
    if (!QFileInfo::exists(file)) {
        found << Problem { i, BlockFileMissing, Error,
            QFileInfo(file).isRelative()
                ? tr("Block file [%1] is not there: a relative name is taken from the working directory [%2].")
                      .arg(file, QDir::currentPath())
                : tr("Block file [%1] is not there.").arg(file) };
        return;
    }
    const bool step = e.ui->ScanType->currentIndex() == StepScan;
    switch (BlockFile::isFile9809(file)) {
    case 2: {
        QFile f(file);
        // Opened again only to get the system's reason for the message.
        f.open(QIODevice::ReadOnly);
        found << Problem { i, BlockFileUnreadable, Error,
            tr("Block file [%1] cannot be read: %2.").arg(file, f.errorString()) };
        return;
    }
    case 1:
        return; // the entry's own warning names it
    default:
        break;
    }
    BlockFile::Contents contents;
    BlockFile::load(file, contents, e.latticeSpacing());
    // Only the entry's own scan type counts: a file with quick blocks alone is unused by a step
    // scan. Returning here also keeps the load from changing the entry's count or times.
    if ((step ? contents.step : contents.quick).positions.isEmpty()) {
        found << Problem { i, BlockFileUnused, Warning,
            tr("Block file [%1] holds no blocks for a %2 scan, so the entry measures the blocks it shows.")
                .arg(file, e.ui->ScanType->currentText()) };
        return;
    }
    e.loadBlockFile(file);
}

// Each position the scan goes to, against the range of the entry's crystal (or, without
// one, the Bragg angle its lattice spacing allows).
void ScheduleChecks::checkAngles(const ScheduleEdit &e, int i, QList<Problem> &found)
{
    const SetupTables &tables = SetupTables::instance();
    // Item 0 of the selector is "-", so crystal 1 gives index 0 and "-" gives -1, which picks the
    // crystal by edge energy.
    int c = e.ui->MonoCrystal->currentIndex() - 1;
    if (c < 0)
        c = tables.crystalIndexFor(e.edgeEnergy());
    const Crystal *crystal = c >= 0 && c < tables.crystals.size() ? &tables.crystals[c] : nullptr;
    const double d = e.latticeSpacing(); // Å
    // Bragg's law gives E = hc / (2d sin θ), smallest at sin θ = 1: a spacing of 2 Å gives about
    // 12398.4 / 4 = 3099.6 eV.
    const double lowest = Units::isUsableSpacing(d) ? Units::hcEv / (2 * d) : 0; // eV, at 90 degrees
    const QString name = crystal ? crystal->name : tr("the monochromator crystal");

    const OneBlocks *blocks = e.activeBlocks();
    const int n = qMin(e.ui->Blocks->value(), blocks->nodeCount() - 1);
    // n blocks have n + 1 nodes: with 4 blocks, nodes 0 to 3 are starts and node 4 is the end of
    // block 4.
    for (int k = 0; k <= n && n > 0; ++k) {
        const double ev = blocks->node(k)->energy();
        const QString where = k < n ? tr("Block %1 starts at %2 eV").arg(k + 1).arg(energyText(ev))
                                    : tr("Block %1 ends at %2 eV").arg(n).arg(energyText(ev));
        if (crystal && (ev < crystal->minEnergy || ev > crystal->maxEnergy)) {
            found << Problem { i, AngleOutOfReach, Error,
                tr("%1, outside the range of crystal %2 (%3 to %4 eV): the monochromator cannot reach its angle.")
                    .arg(where, name, energyText(crystal->minEnergy), energyText(crystal->maxEnergy)) };
        } else if (!(ev >= lowest)) {
            // The negated comparison also catches a NaN energy, which passes both range tests
            // above.
            found << Problem { i, AngleOutOfReach, Error,
                tr("%1, below %2 eV, the lowest energy %3 reflects (at 90 degrees): it has no angle.")
                    .arg(where, energyText(lowest), name) };
        }
    }
}

QList<ScheduleChecks::Problem> ScheduleChecks::checkDataFiles(const QList<DataFile> &files)
{
    QList<Problem> found;
    const QString dataDir = Config::value(QLatin1String(DataDirKey), QString()).trimmed();
    const QDir dir(dataDir);
    // The empty test matters: an empty QDir path means the working directory, which exists.
    const bool lookInDir = !dataDir.isEmpty() && dir.exists() && QFileInfo(dataDir).isReadable();
    if (dataDir.isEmpty()) {
        found << Problem { -1, DataFolder, Note,
            tr("Data files already on disk are not looked for: set %1 in the configuration to the folder the target "
               "writes them into.")
                .arg(QLatin1String(DataDirKey)) };
    } else if (!lookInDir) {
        found << Problem { -1, DataFolder, Warning,
            tr("The data folder [%1] (%2) cannot be read: data files already there are not looked for.")
                .arg(dataDir, QLatin1String(DataDirKey)) };
    } else {
        found << Problem { -1, DataFolder, Note,
            tr("Data files already on disk are looked for in [%1].").arg(dir.absolutePath()) };
    }

    QHash<QString, int> firstWriter; // name as sent, trimmed → 1-based entry
    for (int i = 0; i < files.size(); ++i) {
        const DataFile &f = files[i];
        // An unticked entry neither claims a name nor is reported.
        if (!f.ticked)
            continue;
        const QString name = f.name.trimmed();
        if (const auto it = firstWriter.constFind(name); it != firstWriter.constEnd()) {
            found << Problem { i, DataFileTwice, Error,
                tr("Data file [%1] is also written by entry %2.").arg(name).arg(it.value()) };
        } else {
            // Only the first writer is stored, so if entries 1, 2 and 3 share a name, both 2 and 3
            // point to entry 1.
            firstWriter.insert(name, i + 1);
        }
        if (lookInDir && !f.generated) {
            // An absolute name is kept as it is; a relative one is placed under the data folder.
            const QString path = dir.filePath(name);
            if (QFileInfo::exists(path))
                found << Problem { i, DataFileExists, Error,
                    tr("Data file [%1] is already there: %2.").arg(name, QDir::cleanPath(path)) };
        }
    }
    return found;
}
