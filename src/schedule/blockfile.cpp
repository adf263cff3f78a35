/*
 * Saves block layouts as tagged text lines and reads the quick and step scans back. Saving goes
 * through a temporary file that replaces the target only at commit. Loading gathers the node lines
 * as raw text and converts positions to eV once the whole file has been read. The block number and
 * the shown editor's nodes are written but skipped on reading.
 */
#include "blockfile.h"

#include "physics/units.h"
#include "text/linecodec.h"

#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QTextStream>

#include <cmath>

namespace {

// Line tags of the file.
const QString TagBlocks = QStringLiteral("N");
const QString TagUnit = QStringLiteral("U");
const QString TagShown = QStringLiteral("B");
const QString TagQuickCount = QStringLiteral("QN");
const QString TagQuick = QStringLiteral("QB");
const QString TagStepCount = QStringLiteral("SN");
const QString TagStep = QStringLiteral("SB");
const QString Suffix = QStringLiteral("prm");
const QString Mark9809 = QStringLiteral("9809");
const QString TimeSeparator = QStringLiteral(", ");

// Tokens of a written block line: tag, index, position, points, time.
constexpr int WrittenLineTokens = 5;
constexpr int UnitCount = 4;

// The shortest text that reads back as the same double, so a saved layout
// loads back to the same energies.
QString exactNumber(double v)
{
    return QString::number(v, 'g', QLocale::FloatingPointShortest);
}

// Expects the end node last in the list: it only closes the final block, so its points and time
// are written as 0 whatever it holds. Three nodes thus describe two blocks.
void writeNodes(QTextStream &out, const QString &tag, const QList<BlockFile::Node> &nodes)
{
    for (int i = 0; i < nodes.size(); ++i) {
        const bool end = (i == nodes.size() - 1);
        const BlockFile::Node &n = nodes[i];
        out << tag << ' ' << i << ' ' << exactNumber(n.position) << ' ' << (end ? 0 : n.points) << ' '
            << (end ? QStringLiteral("0") : exactNumber(n.time)) << '\n';
    }
}

// A fraction such as "10.0", or a number too large for an int, also gives def.
int toIntOr(const QString &text, int def)
{
    bool ok = false;
    const int v = text.toInt(&ok, 10);
    return ok ? v : def;
}

// Brings a count into 1 ... MaxBlocks: "QN 25" gives 10, "QN 0" and "QN x" give 1, and a bare "QN"
// gives 1 without a debug line.
int limitedCount(const QStringList &tokens, const QString &fname)
{
    const int n = tokens.size() > 1 ? toIntOr(tokens[1], 0) : 1;
    if (n > BlockFile::MaxBlocks) {
        qDebug() << "Block count" << n << "in" << fname << "limited to" << BlockFile::MaxBlocks;
        return BlockFile::MaxBlocks;
    }
    if (n < 1) {
        qDebug() << "Block count" << tokens.value(1) << "in" << fname << "read as 1";
        return 1;
    }
    return n;
}

// A node line before its position is turned into an eV text.
struct RawNode
{
    bool inFileUnit = false; // written layout: position is a number in the file's unit
    QString position;
    int points = 0;
    QString time;
};

// Needs at least two tokens, which load() checks. The index must equal the number of lines already
// gathered for this tag: as the first line, "QB 0 8980 10 1" is the written layout with position
// 8980, while "QB 8980 10 1" has only four tokens and is taken as hand-written.
void appendRaw(QList<RawNode> &raw, const QStringList &tokens)
{
    RawNode n;
    bool isIndex = false;
    const int index = tokens.value(1).toInt(&isIndex, 10);
    if (tokens.size() >= WrittenLineTokens && isIndex && index == raw.size()) {
        n.inFileUnit = true;
        n.position = tokens[2];
        n.points = toIntOr(tokens[3], 0);
        n.time = tokens[4];
    } else {
        n.position = tokens[1];
        n.points = tokens.size() > 2 ? toIntOr(tokens[2], 0) : 0;
        n.time = tokens.value(3);
    }
    raw.append(n);
}

// An angle outside 0 to 90 degrees is no monochromator position.
bool isAngle(double v)
{
    return v > 0 && v <= 90;
}

// Appends to all three lists for every node, even one left without a position, so that an index
// means the same node in each. Hand-written positions pass through unchanged.
void resolve(const QList<RawNode> &raw, int unit, double d, const QString &fname, BlockFile::ReadScan &scan)
{
    for (const RawNode &n : raw) {
        QString position = n.position;
        if (n.inFileUnit) {
            const double v = position.toDouble();
            const double ev = Units::toEV(unit, v, d);
            if (unit == UnitDegree && (!isAngle(v) || !std::isfinite(ev))) {
                qDebug() << "Block-file angle" << n.position << "in" << fname << "has no energy with spacing" << d
                         << "; the node keeps its position";
                position = QString();
            } else {
                // In units other than degrees, a position without a finite energy becomes "0"
                // instead of staying empty.
                position = std::isfinite(ev) ? exactNumber(ev) : QStringLiteral("0");
            }
        }
        scan.positions.append(position);
        scan.points.append(n.points);
        scan.times.append(n.time);
    }
}

} // namespace

QString BlockFile::ReadScan::timesText(int blocks) const
{
    QStringList given;
    // Stops at the first gap, since later times would otherwise move up to earlier blocks: "1",
    // "", "3" gives just "1".
    for (int i = 0; i < blocks && i < times.size() && !times[i].isEmpty(); ++i)
        given.append(times[i]);
    return given.join(TimeSeparator);
}

QString BlockFile::filePath(const QString &fname)
{
    return replaceSuffix(fname, Suffix, true, true);
}

bool BlockFile::save(const QString &fname, const Layout &layout)
{
    const QString path = filePath(fname);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        qDebug() << "Can't open block-file" << path;
        return false;
    }
    QTextStream out(&file);
    out.setEncoding(QStringConverter::Utf8);
    out << TagBlocks << ' ' << layout.blocks << '\n';
    out << TagUnit << ' ' << layout.unit << '\n';
    writeNodes(out, TagShown, layout.shown.nodes);
    out << TagQuickCount << ' ' << layout.quick.count << '\n';
    writeNodes(out, TagQuick, layout.quick.nodes);
    out << TagStepCount << ' ' << layout.step.count << '\n';
    writeNodes(out, TagStep, layout.step.nodes);
    // The stream buffers its text, so it is flushed before its status is asked. On a bad status
    // commit() is not called, and QSaveFile then drops the temporary file.
    out.flush();
    if (out.status() != QTextStream::Ok || !file.commit()) {
        qDebug() << "Can't write block-file" << path << ":" << file.errorString();
        return false;
    }
    return true;
}

bool BlockFile::load(const QString &fname, Contents &contents)
{
    return load(fname, contents, Units::d());
}

bool BlockFile::load(const QString &fname, Contents &contents, double d)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);

    Contents read;
    QList<RawNode> quick;
    QList<RawNode> step;
    QString line;
    while (in.readLineInto(&line)) {
        const QStringList tokens = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (tokens.isEmpty())
            continue;
        const QString &tag = tokens[0];
        if (tag == TagUnit) {
            const int u = tokens.size() > 1 ? toIntOr(tokens[1], 0) : 0;
            read.unit = (u >= 0 && u < UnitCount) ? u : 0;
        } else if (tag == TagQuickCount) {
            read.quick.count = limitedCount(tokens, fname);
        } else if (tag == TagStepCount) {
            read.step.count = limitedCount(tokens, fname);
        } else if (tag == TagQuick && tokens.size() >= 2) {
            appendRaw(quick, tokens);
        } else if (tag == TagStep && tokens.size() >= 2) {
            appendRaw(step, tokens);
        }
    }
    // The unit line may follow the block lines in a hand-written file.
    const int unit = read.unit.value_or(0);
    resolve(quick, unit, d, fname, read.quick);
    resolve(step, unit, d, fname, read.step);
    contents = read;
    return true;
}

int BlockFile::isFile9809(const QString &fname)
{
    QFile file(fname);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return 2;
    QTextStream in(&file);
    // An empty file has no first line to match and gives 0.
    return in.readLine().contains(Mark9809) ? 1 : 0;
}
