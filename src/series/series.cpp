/*
 * Holds the setting of a repeated run and gets each scan's data file name from m_naming. The
 * setters here all end in setSetting(), which bounds the values and emits changed() only for a
 * real difference. runStarts() prepares the naming before names are asked for, and a side file
 * carries the setting along with its schedule.
 */
#include "series.h"

#include "schedule/scheduleedit.h"
#include "series/seriesfile.h"

#include "ui_scheduleedit.h"

Series::Series(QObject *parent)
    : RepeatPlan(parent)
{ }

void Series::setSetting(const SeriesSetting &s)
{
    const SeriesSetting b = s.bounded();
    if (b == m_setting)
        return;
    m_setting = b;
    emit changed();
}

void Series::setPasses(int passes)
{
    SeriesSetting s = m_setting;
    s.passes = passes;
    setSetting(s);
}

void Series::setScans(int scans)
{
    SeriesSetting s = m_setting;
    s.scans = scans;
    setSetting(s);
}

void Series::runStarts(const QList<ScheduleEdit *> &entries, bool fromTheBeginning, int entry, int pass, int scan)
{
    if (fromTheBeginning)
        m_naming.reset();
    // Own names are reserved for unticked entries too, and before the replay asks for any name.
    for (const ScheduleEdit *e : entries)
        m_naming.reserve(e->ui->DataFile->text());
    if (!fromTheBeginning && m_naming.givenCount() == 0)
        replayNamesBefore(entries, entry, pass, scan);
}

// In the order the run asked for them, over the entries ticked now: for the schedule the run
// had, the names it gave.
void Series::replayNamesBefore(const QList<ScheduleEdit *> &entries, int entry, int pass, int scan)
{
    // Upper bound that counts unticked entries as well: 3 entries, 2 scans, resuming at pass 2,
    // entry 1, scan 2 gives 6 + 2 + 2 = 10. Computed in 64 bits so the products do not overflow an
    // int.
    const qint64 before
        = qint64(pass - 1) * entries.size() * m_setting.scans + qint64(qMax(0, entry)) * m_setting.scans + scan;
    if (before > MaxReplayedNames)
        return;
    for (int p = 1; p <= pass; ++p) {
        for (int i = 0; i < entries.size() && (p < pass || i <= entry); ++i) {
            const ScheduleEdit *e = entries[i];
            if (!e->ui->Exec->isChecked())
                continue;
            const QString own = e->ui->DataFile->text();
            // Earlier passes and entries replay all their scans, the resumed entry only those
            // before scan.
            for (int s = 1; s <= m_setting.scans && (p < pass || i < entry || s < scan); ++s) {
                if (p > 1 || s > 1)
                    m_naming.nameFor(e, own, p, s);
            }
        }
    }
}

QString Series::dataFileName(const ScheduleEdit *e, const QString &own, int pass, int scan)
{
    return m_naming.nameFor(e, own, pass, scan);
}

void Series::scheduleRead(const QString &file, bool replacedList)
{
    // Rows added to an existing list leave the current setting alone.
    if (replacedList)
        setSetting(SeriesFile::read(file));
}

bool Series::scheduleWritten(const QString &file)
{
    if (SeriesFile::write(file, m_setting))
        return true;
    emit sideFileFailed(tr("Cannot write the series file [%1].").arg(SeriesFile::pathFor(file)));
    return false;
}
