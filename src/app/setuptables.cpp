/*
 * Reads the beamline set-up rows out of Config into tables and answers which row fits an energy, a
 * name or a scan. build() fills the one shared SetupTables object, so the configuration has to be
 * read first; until then the lookups find empty tables. Rows are cut item by item from the left,
 * and the position of a row in the configuration becomes the index that combo boxes and lookups
 * use. Reordering rows therefore changes what an index means to callers.
 */
#include "setuptables.h"

#include "app/config.h"
#include "text/linecodec.h"

#include <QComboBox>

namespace {

// White space left after the last item (a trailing blank or a comment cut off the line)
// holds no further item; an item written "" still counts.
bool holdsItem(const QString &rest)
{
    for (const QChar c : rest) {
        if (!QStringLiteral(" \t\n\v\f\r").contains(c))
            return true;
    }
    return false;
}

// A value of blanks gives one empty item.
QStringList splitItems(QString rest)
{
    QStringList items;
    do {
        QString item;
        rest = splitFirstItem(rest, item);
        items << item;
    } while (holdsItem(rest));
    return items;
}

// Splits off one item; a missing item reads as "".
QString takeItem(QString &rest)
{
    // Shortens the caller's string, so consecutive calls read consecutive columns and their order
    // is the column order.
    QString item;
    rest = splitFirstItem(rest, item);
    return item;
}

QList<EnergyMode> buildEnergyModes(const QString &key)
{
    QList<EnergyMode> table;
    // A copy of each value, since takeItem consumes it.
    for (QString rest : Config::values(key)) {
        EnergyMode m;
        m.number = takeItem(rest).toInt();
        double a = takeItem(rest).toDouble();
        double b = takeItem(rest).toDouble();
        // The limits may be written in either order: 9000 then 5000 is kept as 5000 to 9000.
        // Unswapped, modeIndexFor could never match the row.
        if (a > b)
            std::swap(a, b);
        m.lowEnergy = a;
        m.highEnergy = b;
        table << m;
    }
    return table;
}

QList<MeasModeCode> buildMeasModes(const QString &key)
{
    QList<MeasModeCode> table;
    for (QString rest : Config::values(key)) {
        MeasModeCode m;
        const QString mode = takeItem(rest);
        // Case counts here: "Fluo" gives 1, while "fluo", a missing item or other text gives 0.
        m.mode = (mode == QLatin1String("F") || mode == QLatin1String("Fluo") || mode == QLatin1String("1")) ? 1 : 0;
        m.code = takeItem(rest).toInt();
        table << m;
    }
    return table;
}

} // namespace

void OptionList::add(const QString &rest)
{
    // An empty value still takes a place, so the options after it keep their index. Having no
    // alias, it is never found by indexOf.
    if (rest.isEmpty()) {
        names << QString();
        aliases << QStringList();
        return;
    }
    QStringList items = splitItems(rest);
    // Taken before the upper-casing below, so the combo box shows the configured spelling.
    names << items.first();
    for (QString &item : items)
        item = item.toUpper();
    aliases << items;
}

void OptionList::fillComboBox(QComboBox *box) const
{
    // Appends without clearing: box and option indices agree only if the box was empty before.
    for (const QString &name : names)
        box->addItem(name);
}

int OptionList::indexOf(const QString &text, bool *found) const
{
    const QString upper = text.toUpper();
    for (int i = 0; i < aliases.size(); ++i) {
        if (aliases[i].contains(upper)) {
            if (found)
                *found = true;
            return i;
        }
    }
    // The returned 0 is also a valid index; only found tells the two apart.
    if (found)
        *found = false;
    return 0;
}

SetupTables &SetupTables::instance()
{
    static SetupTables tables;
    return tables;
}

// Also puts the energy limits back to 100000 and 0, from which build() narrows down to the real
// ones.
void SetupTables::clear()
{
    *this = SetupTables();
}

void SetupTables::build()
{
    clear();

    for (QString rest : Config::values(QStringLiteral("Crystal"))) {
        Crystal c;
        c.name = takeItem(rest);
        c.d = takeItem(rest).toDouble();
        c.minEnergy = takeItem(rest).toDouble();
        c.maxEnergy = takeItem(rest).toDouble();
        while (holdsItem(rest))
            c.aliases << takeItem(rest);
        // Lets crystalIndexByAlias find a crystal by its name when the row lists no further names.
        c.aliases << c.name;
        crystals << c;
        // Crystals of 4000 to 20000 and 7000 to 37000 eV give 4000 and 37000 overall.
        if (c.minEnergy < crystalMinEnergy)
            crystalMinEnergy = c.minEnergy;
        if (c.maxEnergy > crystalMaxEnergy)
            crystalMaxEnergy = c.maxEnergy;
    }

    const struct
    {
        const char *key;
        OptionList *list;
    } optionKeys[] = {
        { "DARK", &darkOptions },
        { "TUNE", &tuneOptions },
        { "SCAN_TYPE", &scanTypeOptions },
        { "MEAS_MODE", &measModeOptions },
        { "BLK_SETUP", &blockSetupOptions },
        { "STD_TYPE", &stdTypeOptions },
    };
    for (const auto &k : optionKeys) {
        for (const QString &rest : Config::values(QLatin1String(k.key)))
            k.list->add(rest);
    }

    quickMeasModes = buildMeasModes(QStringLiteral("Q_MEAS_MODE"));
    stepMeasModes = buildMeasModes(QStringLiteral("S_MEAS_MODE"));
    hocModes = buildEnergyModes(QStringLiteral("HOCMode"));
    // A row index into hocModes, not the number written in a row; text that is no integer reads as
    // 0.
    defaultHocMode = Config::value(QStringLiteral("DefaultHOCMode"), QStringLiteral("0")).toInt();
    monoModes = buildEnergyModes(QStringLiteral("MonoMode"));
    defaultMonoMode = Config::value(QStringLiteral("DefaultMonoMode"), QStringLiteral("0")).toInt();
}

int SetupTables::crystalIndexFor(double ev) const
{
    if (crystals.isEmpty())
        return -1;
    for (int i = 0; i < crystals.size(); ++i) {
        // With ranges 4000 to 7000 and 7000 to 20000, an energy of 7000 belongs to the first.
        if (crystals[i].minEnergy < ev && ev <= crystals[i].maxEnergy)
            return i;
    }
    return 0;
}

int SetupTables::crystalIndexByAlias(const QString &text) const
{
    for (int i = 0; i < crystals.size(); ++i) {
        if (crystals[i].aliases.contains(text))
            return i;
    }
    return -1;
}

int SetupTables::modeIndexFor(const QList<EnergyMode> &table, int def, double ev)
{
    for (int i = 0; i < table.size(); ++i) {
        if (table[i].lowEnergy <= ev && ev <= table[i].highEnergy)
            return i;
    }
    // Checked so that a result other than -1 can index the table.
    return def >= 0 && def < table.size() ? def : -1;
}

int SetupTables::measModeCodeFor(int scan, int mode) const
{
    // Only scan types 0 and 1 have a table; others get code 0, as does a mode without a row.
    const QList<MeasModeCode> *table = scan == 0 ? &quickMeasModes : scan == 1 ? &stepMeasModes : nullptr;
    if (!table)
        return 0;
    for (const MeasModeCode &m : *table) {
        if (m.mode == mode)
            return m.code;
    }
    return 0;
}
