/*
 * Derives the data file name of a scan from the entry's own name and the scan's place in the run.
 * Two records last until reset(): the names in use, which a new name must avoid, and the answer
 * given to each scan, which is repeated on request.
 */
#include "seriesnaming.h"

namespace {

const QString PassMark = QStringLiteral("_p");
const QString ScanMark = QStringLiteral("_s");
const QString CountMark = QStringLiteral("_n");

} // namespace

QString SeriesNaming::suffix(int pass, int scan)
{
    QString s;
    if (pass > 1)
        s += PassMark + QString::number(pass);
    if (scan > 1)
        s += ScanMark + QString::number(scan);
    return s;
}

QString SeriesNaming::withSuffix(const QString &name, const QString &suffix)
{
    const int fileStart = int(qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')))) + 1;
    const int dot = int(name.lastIndexOf(QLatin1Char('.')));
    // A dot in a folder ("run.1/Cu") or at the start of the file name (".dat") begins no
    // extension; the suffix then goes to the end.
    if (dot <= fileStart)
        return name + suffix;
    return name.left(dot) + suffix + name.mid(dot);
}

void SeriesNaming::reset()
{
    m_taken.clear();
    m_given.clear();
}

void SeriesNaming::reserve(const QString &name)
{
    m_taken.insert(name);
}

QString SeriesNaming::nameFor(const void *key, const QString &own, int pass, int scan)
{
    const Step step { key, pass, scan };
    const auto it = m_given.constFind(step);
    // A changed own name gets a new answer, while the old name stays taken.
    if (it != m_given.constEnd() && it->own == own)
        return it->name;
    const QString base = suffix(pass, scan);
    QString name = withSuffix(own, base);
    // Ends: each name tried is taken, and there are finitely many.
    for (int n = 2; m_taken.contains(name); ++n)
        name = withSuffix(own, base + CountMark + QString::number(n));
    m_taken.insert(name);
    m_given.insert(step, Given { own, name });
    return name;
}
