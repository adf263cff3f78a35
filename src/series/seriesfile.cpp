/*
 * Keeps a series setting as a short text beside its schedule. Reading starts from the defaults and
 * overwrites only what a usable line gives; writing replaces the whole file, or removes it for a
 * plain run.
 */
#include "seriesfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// The file's words.
const QString PassesKey = QStringLiteral("PASSES");
const QString ScansKey = QStringLiteral("SCANS");
const QString UntilStoppedWord = QStringLiteral("UNTIL_STOPPED");
const QString CommentLine = QStringLiteral("# Zentrel series of %1");
constexpr qint64 MaxFileSize = 4096; // bytes: the file holds two short lines

// 0 stands for "not usable", as 1 is the lowest value accepted: "0", "-3", "2x" and, with max 99,
// "100" all give it.
int positive(const QString &text, int max)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok && v >= 1 && v <= max ? v : 0;
}

} // namespace

QString SeriesFile::pathFor(const QString &scheduleFile)
{
    return scheduleFile + QLatin1String(Suffix);
}

SeriesSetting SeriesFile::read(const QString &scheduleFile)
{
    SeriesSetting s;
    QFile f(pathFor(scheduleFile));
    // A missing file has size 0, passes the size test and then fails to open, which leaves the
    // defaults.
    if (f.size() > MaxFileSize || !f.open(QIODevice::ReadOnly | QIODevice::Text))
        return s;
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2)
            continue;
        const QString key = words[0].toUpper();
        if (key == PassesKey) {
            if (words[1].compare(UntilStoppedWord, Qt::CaseInsensitive) == 0)
                s.passes = SeriesSetting::UntilStopped;
            else if (const int v = positive(words[1], SeriesSetting::MaxPasses))
                s.passes = v;
        } else if (key == ScansKey) {
            if (const int v = positive(words[1], SeriesSetting::MaxScans))
                s.scans = v;
        }
    }
    return s;
}

bool SeriesFile::write(const QString &scheduleFile, const SeriesSetting &setting)
{
    const QString path = pathFor(scheduleFile);
    const SeriesSetting s = setting.bounded();
    // An old side file must go, or the next read would bring its passes back. Having none counts
    // as success.
    if (s.isSingle())
        return !QFileInfo::exists(path) || QFile::remove(path);
    // The target is replaced only in commit(), so a failed write leaves the former side file
    // whole.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    QTextStream out(&f);
    out << CommentLine.arg(QFileInfo(scheduleFile).fileName()) << '\n';
    out << PassesKey << ' ' << (s.passes == SeriesSetting::UntilStopped ? UntilStoppedWord : QString::number(s.passes))
        << '\n';
    out << ScansKey << ' ' << s.scans << '\n';
    // The stream holds text back; it must reach the file before commit().
    out.flush();
    return f.commit();
}
