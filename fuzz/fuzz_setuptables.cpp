// Fuzzes the set-up tables built from a configuration, and a schedule entry built on them.

#include "app/config.h"
#include "app/setuptables.h"
#include "fuzzconfigfiles.h"
#include "physics/xraydatabase.h"
#include "schedule/scheduleedit.h"

#include <QCoreApplication>

#include <cmath>

namespace {

// The result is an index into the table or -1 for no mode, so an empty table can only give -1,
// whatever def says.
void checkEnergyModes(const QList<EnergyMode> &table, int def)
{
    // Written as a negated > so that a NaN bound passes; <= would fail on it.
    for (const EnergyMode &m : table)
        FUZZ_CHECK(!(m.lowEnergy > m.highEnergy));
    for (const double ev : { -1.0, 0.0, 4000.0, 8979.0, 20000.0, 1e9 }) {
        const int i = SetupTables::modeIndexFor(table, def, ev);
        FUZZ_CHECK(i >= -1 && i < table.size());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::application();
    // A static initializer runs once per process, so later inputs reuse the loaded elements.
    static const bool elements = [] {
        XrayDataBase::load(QStringLiteral(":XrayDataBase2.txt"));
        return true;
    }();
    (void)elements;

    const QString main = FuzzConfigFiles::write(data, size);
    // Configuration and tables outlive one call, so entries of the previous input must go before
    // reading.
    Config::clear();
    Config::readFile(main);
    SetupTables &t = SetupTables::instance();
    t.build();

    for (const double ev : { -1.0, 0.0, 4000.0, 8979.0, 20000.0, 1e9 }) {
        const int i = t.crystalIndexFor(ev);
        // With at least one crystal, even -1 or 1e9 eV must select one; -1 is only for an empty
        // list.
        FUZZ_CHECK(t.crystals.isEmpty() ? i == -1 : (i >= 0 && i < t.crystals.size()));
    }
    for (const Crystal &c : t.crystals) {
        FUZZ_CHECK(!c.aliases.isEmpty() && c.aliases.last() == c.name);
        // Crystals may share an alias, so only the range is checked, not that the same crystal
        // comes back.
        const int i = t.crystalIndexByAlias(c.name);
        FUZZ_CHECK(i >= 0 && i < t.crystals.size());
    }
    checkEnergyModes(t.hocModes, t.defaultHocMode);
    checkEnergyModes(t.monoModes, t.defaultMonoMode);
    // Results are dropped: these calls only have to return.
    for (int scan = -1; scan <= 2; ++scan) {
        for (int mode = 0; mode <= 1; ++mode)
            t.measModeCodeFor(scan, mode);
    }
    for (const OptionList *list : { &t.darkOptions, &t.tuneOptions, &t.scanTypeOptions, &t.measModeOptions,
             &t.blockSetupOptions, &t.stdTypeOptions }) {
        FUZZ_CHECK(list->names.size() == list->aliases.size());
        for (int i = 0; i < list->names.size(); ++i) {
            // An option written without items has no alias, so no text finds it.
            if (list->aliases[i].isEmpty())
                continue;
            bool found = false;
            const int at = list->indexOf(list->names[i], &found);
            // An earlier option may answer to the same text: if options 0 and 2 share a name,
            // looking up the third may give 0, but never more than 2.
            FUZZ_CHECK(found && at <= i);
        }
    }

    // An entry fills its selectors from the tables, validates, and writes and reads its row.
    {
        ScheduleEdit entry;
        entry.validate();
        const QStringList row = entry.toStringList();
        ScheduleEdit copy;
        copy.fromStringList(row);
        copy.validate();
    }
    // No event loop runs here, so deferred deletions are delivered by hand, before the tables are
    // emptied.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    t.clear();
    Config::clear();
    return 0;
}
