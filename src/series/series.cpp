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

void Series::runStarts(const QList<ScheduleEdit *> &entries, bool fromTheBeginning)
{
    if (fromTheBeginning)
        m_naming.reset();
    for (const ScheduleEdit *e : entries)
        m_naming.reserve(e->ui->DataFile->text());
}

QString Series::dataFileName(const ScheduleEdit *e, const QString &own, int pass, int scan)
{
    return m_naming.nameFor(e, own, pass, scan);
}

void Series::scheduleRead(const QString &file, bool replacedList)
{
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
