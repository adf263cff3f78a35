#pragma once

#include "exec/repeatplan.h"
#include "series/seriesnaming.h"
#include "series/seriessetting.h"

#include <QString>

// The series of the schedule at hand: its setting, kept in a side file next to the
// schedule, and the data file names of its scans, which it gives the engine as its
// repeat plan. The setting changes only while no run goes; the engine reads it at
// every start and resume.
class Series : public RepeatPlan
{
    Q_OBJECT

public:
    explicit Series(QObject *parent = nullptr);

    const SeriesSetting &setting() const { return m_setting; }
    // Held within the setting's bounds; changed() follows a real change.
    void setSetting(const SeriesSetting &s);
    void setPasses(int passes);
    void setScans(int scans);

    int passes() const override { return m_setting.passes; }
    int scans() const override { return m_setting.scans; }
    void runStarts(const QList<ScheduleEdit *> &entries, bool fromTheBeginning, int entry, int pass, int scan) override;
    // A resume that finds no name given yet (the run began in a program that is gone) first
    // gives the names of the scans before it, up to this many, so that none is given again.
    static constexpr int MaxReplayedNames = 100000;
    QString dataFileName(const ScheduleEdit *e, const QString &own, int pass, int scan) override;

    // The schedule file was read into the list: a list replaced takes the setting of its
    // side file (a plain run when it has none), a list added to keeps the one it had.
    void scheduleRead(const QString &file, bool replacedList);
    // The schedule was written to file: its side file follows. False when it could not be.
    bool scheduleWritten(const QString &file);

Q_SIGNALS:
    void changed();
    // The side file of a written schedule could not be written: what the user reads.
    void sideFileFailed(const QString &text);

private:
    SeriesSetting m_setting;
    void replayNamesBefore(const QList<ScheduleEdit *> &entries, int entry, int pass, int scan);

    SeriesNaming m_naming;
};
