#include "resumeoffer.h"

#include "exec/repeatplan.h"

#include <QLocale>

namespace {

constexpr int DataFileField = ResumeOffer::DataFileField;

bool rowMatches(const QStringList &recorded, const QStringList &loaded)
{
    if (recorded == loaded)
        return true;
    if (loaded.size() != recorded.size() || loaded.size() <= DataFileField
        || !loaded[DataFileField].simplified().isEmpty())
        return false;
    QStringList filled = loaded;
    filled[DataFileField] = recorded[DataFileField];
    return filled == recorded;
}

} // namespace

ResumeOffer::ResumeOffer(const RunHistory::Unfinished &run)
    : m_run(run)
{
    const int count = entryCount();
    if (run.runningIndex >= 0) {
        m_that = run.runningIndex;
        m_thatPass = run.runningPass;
        m_thatScan = run.runningScan;
    } else if (isSeries() && run.lastDoneIndex >= 0) {
        // The scan after the one measured last: the entry's next scan, the next entry, or the next pass.
        m_that = run.lastDoneIndex;
        m_thatPass = run.lastDonePass;
        m_thatScan = run.lastDoneScan + 1;
        if (m_thatScan > m_run.run.scans) {
            m_thatScan = 1;
            ++m_that;
        }
        if (count > 0 && m_that >= count && (m_run.run.passes == 0 || m_thatPass < m_run.run.passes)) {
            m_that = 0;
            ++m_thatPass;
        }
    } else if (!run.doneIndices.isEmpty()) {
        m_that = run.doneIndices.last() + 1;
    }
    if (count > 0 && m_that >= count)
        m_that = -1;
}

bool ResumeOffer::isSeries() const
{
    return m_run.run.passes != 1 || m_run.run.scans != 1;
}

QString ResumeOffer::thatStep() const
{
    return RepeatPlan::progressText(m_thatPass, m_run.run.passes, m_thatScan, m_run.run.scans);
}

QString ResumeOffer::nextStep() const
{
    const int pass = nextGoesToNextPass() ? m_thatPass + 1 : m_thatPass;
    return RepeatPlan::progressText(pass, m_run.run.passes, 1, m_run.run.scans);
}

// The entry to go on with is the last one of a series' pass, and a pass follows.
bool ResumeOffer::nextGoesToNextPass() const
{
    return isSeries() && m_that >= 0 && m_that + 1 >= entryCount()
        && (m_run.run.passes == 0 || m_thatPass < m_run.run.passes);
}

int ResumeOffer::entryCount() const
{
    return int(qMax<qsizetype>(m_run.rows.size(), m_run.run.entryCount));
}

int ResumeOffer::nextEntry() const
{
    if (nextGoesToNextPass())
        return 0;
    return m_that >= 0 && m_that + 1 < entryCount() ? m_that + 1 : -1;
}

ResumeOffer::Match ResumeOffer::compare(const QList<QStringList> &rows) const
{
    if (m_run.rows.isEmpty() && m_run.run.scheduleHash.isEmpty())
        return Match::NotRecorded;
    if (!m_run.run.scheduleHash.isEmpty() && RunHistory::scheduleHash(rows) == m_run.run.scheduleHash)
        return Match::Same;
    if (m_run.rows.isEmpty() || rows.size() != m_run.rows.size())
        return Match::Changed;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rowMatches(m_run.rows[i], rows[i]))
            return Match::Changed;
    }
    return Match::Same;
}

QString ResumeOffer::numberList(const QList<int> &indices)
{
    QStringList parts;
    for (qsizetype i = 0; i < indices.size();) {
        qsizetype j = i;
        while (j + 1 < indices.size() && indices[j + 1] == indices[j] + 1)
            ++j;
        if (j - i >= 2) {
            parts << QStringLiteral("%1–%2").arg(indices[i] + 1).arg(indices[j] + 1);
        } else {
            for (qsizetype k = i; k <= j; ++k)
                parts << QString::number(indices[k] + 1);
        }
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString ResumeOffer::text(Match match) const
{
    const QLocale locale;
    const auto when = [&locale](const QDateTime &t) { return locale.toString(t.toLocalTime(), QLocale::ShortFormat); };
    QStringList lines;
    lines << tr("The last run did not end. It started %1 with the schedule %2.")
                 .arg(when(m_run.run.started),
                     m_run.run.scheduleFile.isEmpty() ? tr("(not saved)") : m_run.run.scheduleFile);
    if (m_run.runningIndex >= 0) {
        // What the record knows of the stage: the end of the measurement may be the last
        // word, and an entry may have begun before its first stage.
        const QString no = QString::number(m_run.runningIndex + 1);
        if (m_run.measurementEnded)
            lines << tr("Entry %1 was running since %2, after the end of its measurement.")
                         .arg(no, when(m_run.runningSince));
        else if (m_run.runningStage.isEmpty())
            lines << tr("Entry %1 was running since %2, before its first stage.").arg(no, when(m_run.runningSince));
        else
            lines << tr("Entry %1 was running since %2, at the stage \"%3\".")
                         .arg(no, when(m_run.runningSince), m_run.runningStage);
    } else {
        lines << tr("No entry was running; the last sign of the run was at %1.").arg(when(m_run.lastActivity));
    }
    lines << (m_run.doneIndices.isEmpty() ? tr("No entry was measured to its end.")
                                          : tr("Measured to the end: entries %1.").arg(numberList(m_run.doneIndices)));
    if (m_run.gapFrom.isValid())
        lines << tr("The record of this run has a gap from %1 (the run history could not be written): what the run "
                    "did after that may be missing, so the entries above cannot be trusted past that time.")
                     .arg(locale.toString(m_run.gapFrom.toLocalTime(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    if (m_that < 0)
        lines << tr("Every entry was measured: nothing is left to resume.");
    else if (isSeries())
        lines << tr("The run is a series: it goes on at entry %1, %2.").arg(m_that + 1).arg(thatStep());
    switch (match) {
    case Match::Same:
        lines << tr("The schedule is the one that ran.");
        break;
    case Match::Changed:
        lines << tr("The schedule has changed since that run: resuming runs it as it is now.");
        break;
    case Match::Unreadable:
        lines << tr("The schedule file cannot be read.");
        break;
    case Match::NotRecorded:
        lines << tr("The run kept no copy of its schedule, so it cannot be compared.");
        break;
    }
    return lines.join(QLatin1Char('\n'));
}
