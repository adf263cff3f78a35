#include "durationestimate.h"

#include <algorithm>
#include <cmath>

DurationEstimate::DurationEstimate(const QList<EntryRecord> &schedule, const DurationModel &model, int runFrom)
    : m_model(model)
{
    m_entries.reserve(schedule.size());
    int lastTicked = -1; // the entry the beamline was last set up for
    bool movesOwed = true; // after a start the positions are not known
    for (qsizetype i = 0; i < schedule.size(); ++i) {
        const EntryRecord &cur = schedule[i];
        Entry e;
        e.index = int(i);
        e.runs = cur.exec && i >= runFrom;
        if (e.runs) {
            const bool first = lastTicked < 0;
            const EntryRecord &prev = first ? cur : schedule[lastTicked];
            e.holderMove = first || movesOwed || cur.holder != prev.holder;
            e.monoMove = first || movesOwed || cur.startValue != prev.startValue;
            movesOwed = false;
            if (first || cur.atomicNumber != prev.atomicNumber || cur.edgeIndex != prev.edgeIndex)
                e.prompts |= IcGasesPrompt;
            if (first || cur.hocmMode != prev.hocmMode)
                e.prompts |= HocmPrompt;
            if (first || cur.monoMode != prev.monoMode)
                e.prompts |= MonoPrompt;
            e.moveSeconds = std::max(e.holderMove ? model.holderMove : 0.0, e.monoMove ? model.monoMove : 0.0);
            e.darkSeconds = cur.dark == 1 ? model.dark : 0.0;
            e.measSeconds = model.measurement(cur);
            e.overheadSeconds = model.entryOverhead;
        }
        if (cur.exec)
            lastTicked = int(i);
        m_entries.append(e);
    }
}

double DurationEstimate::totalSeconds() const
{
    return remainingSeconds(-1, 0);
}

double DurationEstimate::remainingSeconds(int running, double elapsed) const
{
    double sum = 0;
    for (const Entry &e : m_entries) {
        if (e.index < running)
            continue;
        sum += e.index == running ? std::max(0.0, e.seconds() - elapsed) : e.seconds();
    }
    return sum;
}

QDateTime DurationEstimate::endTime(const QDateTime &now, int running, double elapsed) const
{
    return now.addMSecs(qint64(std::llround(remainingSeconds(running, elapsed) * 1000)));
}

QString DurationEstimate::formatDuration(double seconds)
{
    const qint64 s = std::max<qint64>(0, std::llround(seconds));
    if (s < 60)
        return tr("%1 s").arg(s);
    const qint64 minutes = (s + 30) / 60;
    if (minutes < 60)
        return tr("%1 min").arg(minutes);
    return tr("%1 h %2 min").arg(minutes / 60).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}
