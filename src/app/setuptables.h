#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;

struct Crystal
{
    QString name;
    double d = 0;         // Å
    double minEnergy = 0; // eV, exclusive
    double maxEnergy = 0; // eV, inclusive
    QStringList aliases;  // further names, then name
};

// The options of one selector of a schedule entry.
struct OptionList
{
    QStringList names;          // first item of each option, "" for an empty option
    QList<QStringList> aliases; // all items of each option in upper case

    void add(const QString &rest);
    void fillComboBox(QComboBox *box) const;
    // First option whose aliases hold text in upper case; found false and 0 when none does.
    int indexOf(const QString &text, bool *found = nullptr) const;
};

struct MeasModeCode
{
    int mode = 0; // 0 transmission, 1 fluorescence
    int code = 0; // sent to the measurement program
};

struct EnergyMode
{
    int number = 0;
    double lowEnergy = 0;  // eV
    double highEnergy = 0; // eV, >= lowEnergy
};

// Beamline set-up tables built from the configuration at start-up.
class SetupTables
{
public:
    static SetupTables &instance();

    // Builds every table from Config, in start-up order; clears earlier content.
    void build();
    void clear();

    // First crystal with minEnergy < ev <= maxEnergy; 0 when none does. -1 when no crystal is configured.
    int crystalIndexFor(double ev) const;
    // First crystal whose aliases hold text exactly; -1 when none does.
    int crystalIndexByAlias(const QString &text) const;
    // First row with lowEnergy <= ev <= highEnergy; def when none does. A def outside
    // the table means no mode: -1.
    static int modeIndexFor(const QList<EnergyMode> &table, int def, double ev);
    int measModeCodeFor(int scan, int mode) const;

    QList<Crystal> crystals;
    double crystalMinEnergy = 100000; // eV
    double crystalMaxEnergy = 0;      // eV
    OptionList darkOptions;
    OptionList tuneOptions;
    OptionList scanTypeOptions;
    OptionList measModeOptions;
    OptionList blockSetupOptions;
    OptionList stdTypeOptions;
    QList<MeasModeCode> quickMeasModes;
    QList<MeasModeCode> stepMeasModes;
    QList<EnergyMode> hocModes;
    int defaultHocMode = 0;
    QList<EnergyMode> monoModes;
    int defaultMonoMode = 0;
};
