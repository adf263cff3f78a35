#include "durationmodel.h"

#include "history/entryrecord.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this, the two columns of a fit are taken as proportional: |cos| of the
// angle between them above 1 - FitDegeneracy.
constexpr double FitDegeneracy = 1e-6;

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
