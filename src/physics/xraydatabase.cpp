#include "xraydatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QMutex>
#include <QVarLengthArray>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

namespace {

// Tags of the table file.
const QLatin1String NoDefinition("#");
const QLatin1String DefinitionRow("IDLINE");
const QLatin1String EdgeTag("AE");
const QLatin1String YieldTag("w");
const QLatin1String LineEnergyTag("E");
const QLatin1String LineRateTag("Rate");

struct Store
{
    QMap<int, aAtom> byNumber;
    QMap<QString, aAtom> bySymbol;
    QStringList edgeNames;
    // Read at load, parsed at the first look-up: start-up looks nothing up.
    QByteArray unparsed;
};

Store &rawStore()
{
    static Store s;
    return s;
}

QMutex &parseLock()
{
    static QMutex m;
    return m;
}

std::atomic<bool> &parsePending()
{
    static std::atomic<bool> pending { false };
    return pending;
}

void parse(Store &s);

// The table, parsed if a load is still waiting.
Store &store()
{
    Store &s = rawStore();
    if (parsePending().load(std::memory_order_acquire)) {
        QMutexLocker locker(&parseLock());
        if (parsePending().load(std::memory_order_relaxed)) {
            parse(s);
            parsePending().store(false, std::memory_order_release);
        }
    }
    return s;
}

struct EdgeColumn
{
    QString edge;
    int column;
    int edgeIndex; // position in edgeNames, -1 for an edge it does not hold
};

struct LineColumns
{
    QString line;
    QString edge;
    int energyColumn = -1;
    int rateColumn = -1;
    int edgeIndex = -1;
};

struct ColumnDefs
{
    QList<EdgeColumn> edges;
    QList<EdgeColumn> yields;
    QList<LineColumns> lines;
};

aAtom blankAtom()
{
    aAtom a;
    a.z = 0;
    a.weight = 0;
    return a;
}

void addColumnDef(QList<EdgeColumn> &list, const QString &edge, int k, const char *duplicateMessage)
{
    for (const EdgeColumn &c : list) {
        if (c.edge == edge) {
            qDebug() << duplicateMessage << edge << c.column << k;
            return;
        }
    }
    list << EdgeColumn { edge, k, int(rawStore().edgeNames.indexOf(edge)) };
}

void setLineColumn(QList<LineColumns> &list, const QString &edge, const QString &line, int k, bool energy)
{
    LineColumns *target = nullptr;
    for (LineColumns &c : list) {
        if (c.edge == edge && c.line == line) {
            target = &c;
            break;
        }
    }
    if (!target) {
        list << LineColumns { line, edge, -1, -1, int(rawStore().edgeNames.indexOf(edge)) };
        target = &list.last();
    }
    int &column = energy ? target->energyColumn : target->rateColumn;
    if (column >= 0) {
        qDebug() << "Duplicate line-def" << edge << line << column << k;
        return;
    }
    column = k;
}

void readDefinitions(const QStringList &f, ColumnDefs &defs)
{
    for (int k = 2; k < f.size(); ++k) {
        const QStringList parts = f[k].split(QLatin1Char('-'));
        const QString &kind = parts[0];
        if (kind == EdgeTag && parts.size() == 2)
            addColumnDef(defs.edges, parts[1], k, "Duplicate AE-def");
        else if (kind == YieldTag && parts.size() == 2)
            addColumnDef(defs.yields, parts[1], k, "Duplicate w-def");
        else if (kind == LineEnergyTag && parts.size() == 3)
            setLineColumn(defs.lines, parts[1], parts[2], k, true);
        else if (kind == LineRateTag && parts.size() == 3)
            setLineColumn(defs.lines, parts[1], parts[2], k, false);
        else if (kind != NoDefinition)
            qDebug() << "unknow type of f-line definition" << f[k];
    }
}

// The fields of a row, as views into the row's bytes.
using Fields = QVarLengthArray<QByteArrayView, 128>;

// Latin-1 white space, as QChar::isSpace() sees it.
bool isLatin1Space(char c)
{
    const uchar u = uchar(c);
    return u == ' ' || (u >= '\t' && u <= '\r') || u == 0x85 || u == 0xa0;
}

// A row split at its commas, each field without the white space around it. The rows are
// Latin-1 (header rows carry Shift-JIS text that is never interpreted), so the bytes are the
// characters and no field becomes a string unless it is read as one.
Fields fieldsOf(QByteArrayView row)
{
    Fields f;
    qsizetype start = 0;
    for (qsizetype i = 0;; ++i) {
        if (i == row.size() || row[i] == ',') {
            qsizetype b = start, e = i;
            while (b < e && isLatin1Space(row[b]))
                ++b;
            while (e > b && isLatin1Space(row[e - 1]))
                --e;
            f.append(row.sliced(b, e - b));
            if (i == row.size())
                break;
            start = i + 1;
        }
    }
    return f;
}

// A field's text with every run of white space inside it made one blank.
QString textOf(QByteArrayView field)
{
    return QString::fromLatin1(field).simplified();
}

// A field as a number; 0 when it is none. A plain decimal number reads at once; anything
// else that may be one (a sign before it, "inf") is read as Qt reads numbers.
double numberOf(QByteArrayView field)
{
    // Nothing else can begin a number ("=" marks a value that is absent).
    if (field.isEmpty() || !std::strchr("0123456789.+-iInN", field.front()))
        return 0;
    const char *begin = field.data();
    const char *end = begin + field.size();
    const char first = *begin == '-' && field.size() > 1 ? begin[1] : *begin;
    if ((first >= '0' && first <= '9') || first == '.') {
        double d = 0;
        const std::from_chars_result r = std::from_chars(begin, end, d);
        if (r.ec == std::errc() && r.ptr == end)
            return d;
    }
    return field.toDouble();
}

// The fields of a row as numbers, each read once; 0 where a field is no number.
QVarLengthArray<double, 128> numbersOf(const Fields &f)
{
    QVarLengthArray<double, 128> v(f.size());
    for (qsizetype k = 0; k < f.size(); ++k)
        v[k] = numberOf(f[k]);
    return v;
}

// A fixed-position value that reads as 0 ("=", empty, not a number) is absent.
double fixedValue(double v)
{
    return v == 0 ? -1 : v;
}

void readElement(const Fields &f, const ColumnDefs &defs)
{
    Store &s = rawStore();
    const int n = int(f.size());
    const QVarLengthArray<double, 128> v = numbersOf(f);
    aAtom a;
    a.symbol = textOf(f[0]);
    a.z = f[1].toInt();
    a.weight = v[2];
    for (int j = 0; j < aAtom::EdgeSlots; ++j) {
        if (4 * j + 6 < n) {
            a.edgeEnergy[j] = fixedValue(v[3 + 4 * j]);
            a.edgeC[j] = fixedValue(v[5 + 4 * j]);
            a.edgeD[j] = fixedValue(v[6 + 4 * j]);
        }
    }
    for (int i = 0; i < aAtom::EmissionLines; ++i) {
        if (n > 25 + i)
            a.emission[i] = v[25 + i] / 1000;
    }
    for (const EdgeColumn &c : defs.edges) {
        const int i = c.edgeIndex;
        if (c.column < n && v[c.column] > 0 && i >= 0)
            a.edges[i] = AbsEdge { c.edge, v[c.column], a.symbol + QLatin1Char(' ') + c.edge };
    }
    for (const EdgeColumn &c : defs.yields) {
        const int i = c.edgeIndex;
        if (c.column < n && v[c.column] > 0 && i >= 0)
            a.yields[i] = FluoYield { c.edge, v[c.column] };
    }
    for (const LineColumns &c : defs.lines) {
        if (c.energyColumn < 0 || c.rateColumn < 0 || c.energyColumn >= n || c.rateColumn >= n)
            continue;
        const double energy = v[c.energyColumn];
        const double rate = v[c.rateColumn];
        const int i = c.edgeIndex;
        if (energy > 0 && rate > 0 && i >= 0)
            a.lines[i] << FluoLine { c.line, c.edge, energy / 1000, rate };
    }
    s.byNumber.insert(a.z, a);
    s.bySymbol.insert(a.symbol, a);
}

} // namespace

aAtom::aAtom()
    : edges(EdgeSlots)
    , yields(EdgeSlots)
    , lines(EdgeSlots)
{
    for (int j = 0; j < EdgeSlots; ++j) {
        edgeEnergy[j] = -1;
        edgeC[j] = -1;
        edgeD[j] = -1;
    }
    for (double &e : emission)
        e = -1;
}

namespace {

void parse(Store &s)
{
    ColumnDefs defs;
    const QByteArray table = std::exchange(s.unparsed, QByteArray());
    bool anyRow = false;
    for (qsizetype at = 0; at < table.size();) {
        qsizetype end = table.indexOf('\n', at);
        if (end < 0)
            end = table.size();
        const Fields f = fieldsOf(QByteArrayView(table).sliced(at, end - at));
        at = end + 1;
        if (f.size() <= 2)
            continue;
        anyRow = true;
        const bool noDefinition = f[0] == QByteArrayView(NoDefinition.data(), NoDefinition.size());
        if (!noDefinition && !f[0].isEmpty())
            readElement(f, defs);
        if (noDefinition && textOf(f[1]) == DefinitionRow) {
            QStringList texts;
            texts.reserve(f.size());
            for (const QByteArrayView &field : f)
                texts << textOf(field);
            readDefinitions(texts, defs);
        }
    }
    // The blank record stands for number 0 and the empty symbol, whatever a row said.
    if (anyRow) {
        const aAtom blank = blankAtom();
        s.byNumber.insert(0, blank);
        s.bySymbol.insert(QString(), blank);
    }
}

} // namespace

void XrayDataBase::load(const QString &fileName)
{
    Store &s = store(); // an earlier load is parsed first
    s.edgeNames = QStringList { QStringLiteral("K"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3") };

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << QString("Cannot open [%1]").arg(fileName);
        std::exit(1);
    }
    QMutexLocker locker(&parseLock());
    s.unparsed = file.readAll();
    parsePending().store(true, std::memory_order_release);
}

aAtom XrayDataBase::atom(const QString &text)
{
    if (text.isEmpty())
        return atomByNumber(0, aAtom());
    const auto it = store().bySymbol.constFind(text);
    if (it != store().bySymbol.constEnd())
        return it.value();
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok && n > 0)
        return atomByNumber(n, aAtom());
    return atomByNumber(0, aAtom());
}

aAtom XrayDataBase::atomByNumber(int z, const aAtom &def)
{
    return store().byNumber.value(z, def);
}

const QStringList &XrayDataBase::edgeNames()
{
    return store().edgeNames;
}

const QMap<int, aAtom> &XrayDataBase::byNumber()
{
    return store().byNumber;
}

const QMap<QString, aAtom> &XrayDataBase::bySymbol()
{
    return store().bySymbol;
}

void XrayDataBase::clear()
{
    QMutexLocker locker(&parseLock());
    rawStore() = Store();
    parsePending().store(false, std::memory_order_release);
}
