#include "durationmodel.h"

#include "exec/exec.h"
#include "exec/targetevents.h"
#include "exec/targetprotocol.h"
#include "history/entryrecord.h"
#include "stars/starsprotocol.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcDuration, "zentrel.history.duration")

namespace {

// Below this, the two columns of a fit are taken as proportional: |cos| of the
// angle between them above 1 - FitDegeneracy.
constexpr double FitDegeneracy = 1e-6;

// The first two white-space items of a recorded message text.
void splitWords(const QString &text, QString *word, QString *arg)
{
    const QStringList items = text.simplified().split(QLatin1Char(' '));
    *word = items.value(0);
    *arg = items.value(1);
}

double secondsBetween(qint64 from, qint64 to)
{
    return (to - from) / 1000.0;
}

int kindOf(int scanType)
{
    return scanType == 1 ? 1 : 0;
}

// The median of the values that are not negative; fallback when there are none.
double medianOf(QList<double> values, double fallback)
{
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return v < 0; }), values.end());
    if (values.isEmpty())
        return fallback;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

struct Point
{
    double base;
    double points;
    double meas;
};

// y = a × base + b × points in the least-squares sense, a and b not negative.
void fitMeasurements(const QList<Point> &pts, double *a, double *b)
{
    if (pts.isEmpty())
        return;
    double s11 = 0, s12 = 0, s22 = 0, s1y = 0, s2y = 0, sy = 0, sDefault = 0;
    for (const Point &p : pts) {
        s11 += p.base * p.base;
        s12 += p.base * p.points;
        s22 += p.points * p.points;
        s1y += p.base * p.meas;
        s2y += p.points * p.meas;
        sy += p.meas;
        sDefault += *a * p.base + *b * p.points;
    }
    const double det = s11 * s22 - s12 * s12;
    if (pts.size() >= 2 && s11 > 0 && s22 > 0 && det > FitDegeneracy * s11 * s22) {
        double fa = (s1y * s22 - s2y * s12) / det;
        double fb = (s2y * s11 - s1y * s12) / det;
        if (fb < 0) {
            fb = 0;
            fa = s1y / s11;
        } else if (fa < 0) {
            fa = 0;
            fb = s2y / s22;
        }
        *a = std::max(fa, 0.0);
        *b = std::max(fb, 0.0);
        return;
    }
    // One sample, or all alike: keep the defaults' proportions, match the total.
    if (sDefault > 0) {
        const double k = sy / sDefault;
        *a *= k;
        *b *= k;
    } else if (s11 > 0) {
        *a = s1y / s11;
    }
}

} // namespace

DurationModel DurationModel::learn(const QList<Sample> &samples)
{
    DurationModel m;
    QList<double> holder, mono, dark, overhead;
    QList<Point> meas[2];
    for (const Sample &s : samples) {
        holder << s.holderMove;
        mono << s.monoMove;
        dark << s.dark;
        overhead << s.overhead;
        if (s.meas >= 0)
            meas[kindOf(s.scanType)].append(
                { measurementBase(s.scanType, s.timeSum, s.pointSeconds), double(s.points), s.meas });
    }
    m.holderMove = medianOf(holder, m.holderMove);
    m.monoMove = medianOf(mono, m.monoMove);
    m.dark = medianOf(dark, m.dark);
    m.entryOverhead = medianOf(overhead, m.entryOverhead);
    for (int k = 0; k < 2; ++k) {
        fitMeasurements(meas[k], &m.countFactor[k], &m.perPoint[k]);
        m.learntMeasurements += int(meas[k].size());
    }
    return m;
}

double DurationModel::measurementBase(int scanType, double timeSum, double pointSeconds)
{
    return kindOf(scanType) == 1 ? pointSeconds : timeSum;
}

double DurationModel::measurement(const EntryRecord &e) const
{
    const int k = kindOf(e.scanType);
    return countFactor[k] * measurementBase(e.scanType, e.timeSum(), e.pointSeconds()) + perPoint[k] * e.points();
}

DurationModel::Sample DurationModel::sampleOf(const RunHistory::Entry &e, const QList<RunHistory::Message> &msgs)
{
    using Kind = RunHistory::Kind;
    Sample s;
    s.scanType = e.record.scanType;
    s.points = e.record.points();
    s.timeSum = e.record.timeSum();
    s.pointSeconds = e.record.pointSeconds();
    // Waits (a prompt open, a watch holding the run) are no work; an entry measured again
    // is learnt from its last attempt only, from the time it began again.
    qint64 holderAt = -1, monoAt = -1, darkAt = -1, measAt = -1, waitFrom = -1;
    qint64 from = e.started.isValid() ? e.started.toMSecsSinceEpoch() : -1;
    int openWaits = 0;
    double wait = 0;
    const auto waitBegins = [&](qint64 t) {
        if (openWaits++ == 0)
            waitFrom = t;
    };
    const auto waitEnds = [&](qint64 t) {
        if (openWaits > 0 && --openWaits == 0)
            wait += secondsBetween(waitFrom, t);
    };
    for (const RunHistory::Message &m : msgs) {
        const qint64 t = m.time.toMSecsSinceEpoch();
        QString word, arg;
        splitWords(m.text, &word, &arg);
        const auto is = [&word](const char *w) { return word == QLatin1String(w); };
        switch (m.kind) {
        case Kind::Command:
            if (is(TargetProtocol::MoveSHolderTo))
                holderAt = t;
            else if (is(TargetProtocol::SetCurrentEnergy))
                monoAt = t;
            else if (is(TargetProtocol::MeasDark))
                darkAt = t;
            else if (is(TargetProtocol::Start))
                measAt = t;
            break;
        case Kind::Event:
            if (is(StarsProtocol::EvChangerMoving) && !TargetEvents::underWay(arg) && holderAt >= 0) {
                s.holderMove = secondsBetween(holderAt, t);
                holderAt = -1;
            } else if (is(StarsProtocol::EvErrChangerMove)) {
                holderAt = -1;
            } else if (is(StarsProtocol::EvMovingCurTh) && !TargetEvents::underWay(arg) && monoAt >= 0) {
                s.monoMove = secondsBetween(monoAt, t);
                monoAt = -1;
            } else if (is(StarsProtocol::EvEndDarkMeas) && darkAt >= 0) {
                s.dark = secondsBetween(darkAt, t);
                darkAt = -1;
            } else if ((is(StarsProtocol::EvEndMeas) || is(StarsProtocol::EvEndQMeas)) && measAt >= 0) {
                s.meas = secondsBetween(measAt, t);
                measAt = -1;
            } else if (is(StarsProtocol::EvErrStartXAFSMeas)) {
                measAt = -1;
            }
            break;
        case Kind::Prompt:
        case Kind::Hold:
            waitBegins(t);
            break;
        case Kind::PromptAnswered:
        case Kind::HoldOver:
            waitEnds(t);
            break;
        case Kind::Repeat:
            from = t;
            wait = 0;
            if (openWaits > 0)
                waitFrom = t;
            holderAt = monoAt = darkAt = measAt = -1;
            break;
        case Kind::Answer:
        case Kind::Note:
        case Kind::Gap:
            break;
        }
    }
    if (e.result == RunHistory::Result::Ok && from >= 0 && e.ended.isValid()) {
        const qint64 end = e.ended.toMSecsSinceEpoch();
        if (openWaits > 0)
            wait += secondsBetween(waitFrom, end);
        const double total = secondsBetween(from, end);
        const double moves = std::max({ s.holderMove, s.monoMove, 0.0 });
        s.overhead = std::max(0.0, total - wait - moves - std::max(s.dark, 0.0) - std::max(s.meas, 0.0));
    }
    return s;
}

QList<DurationModel::Sample> DurationModel::samplesFrom(const RunHistory &h, int limit)
{
    QList<Sample> list;
    for (const RunHistory::Recorded &r : h.recentEntries(limit)) {
        const Sample s = sampleOf(r.entry, r.messages);
        // What a model learns from is finite and within bounds: a sample is whole or not taken.
        const auto part = [](double v) { // -1: not measured
            return v == -1 || (std::isfinite(v) && v >= 0 && v <= RunHistory::MaxSeconds);
        };
        const double maxBlocks = Exec::MaxBlockCount;
        bool inRange = std::isfinite(s.timeSum) && std::isfinite(s.pointSeconds) && s.timeSum >= 0
            && s.pointSeconds >= 0 && s.timeSum <= RunHistory::MaxSeconds * maxBlocks
            && s.pointSeconds <= RunHistory::MaxSeconds * RunHistory::MaxPoints * maxBlocks;
        for (const double v : { s.holderMove, s.monoMove, s.dark, s.meas, s.overhead })
            inRange = inRange && part(v);
        if (inRange)
            list.append(s);
        else
            qCWarning(lcDuration) << "run history: what entry" << r.entry.id << "measured is out of range and skipped";
    }
    return list;
}
