#include "xraydatabase.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QVarLengthArray>

#include <cstdlib>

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
};

Store &store()
{
    static Store s;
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
    list << EdgeColumn { edge, k, int(store().edgeNames.indexOf(edge)) };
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
        list << LineColumns { line, edge, -1, -1, int(store().edgeNames.indexOf(edge)) };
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
        const QStringList parts = f[k].simplified().split(QLatin1Char('-'));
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

// The fields of a row as numbers, each read once; 0 where a field is no number. The
// fields are Latin-1: their bytes convert as the text would, many times faster.
QVarLengthArray<double, 128> numbersOf(const QStringList &f)
{
    QVarLengthArray<double, 128> v(f.size());
    for (qsizetype k = 0; k < f.size(); ++k)
        v[k] = f[k].toLatin1().toDouble();
    return v;
}

// A fixed-position value that reads as 0 ("=", empty, not a number) is absent.
double fixedValue(double v)
{
    return v == 0 ? -1 : v;
}

void readElement(const QStringList &f, const ColumnDefs &defs)
{
    Store &s = store();
    const int n = int(f.size());
    const QVarLengthArray<double, 128> v = numbersOf(f);
    aAtom a;
    a.symbol = f[0];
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

void XrayDataBase::load(const QString &fileName)
{
    Store &s = store();
    s.edgeNames = QStringList { QStringLiteral("K"), QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3") };

    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        qDebug() << QString("Cannot open [%1]").arg(fileName);
        std::exit(1);
    }

    ColumnDefs defs;
    const aAtom blank = blankAtom();
    while (!file.atEnd()) {
        // Header rows carry Shift-JIS text; it is never interpreted, Latin-1 keeps it byte for byte.
        // After simplified() every white space is a single blank, so splitting at commas and
        // trimming each field splits at a comma and the white space around it.
        const QString line = QString::fromLatin1(file.readLine()).simplified();
        QStringList f = line.split(QLatin1Char(','));
        for (QString &field : f)
            field = field.trimmed();
        if (f.size() <= 2)
            continue;
        if (f[0] != NoDefinition && !f[0].isEmpty())
            readElement(f, defs);
        s.byNumber.insert(0, blank);
        s.bySymbol.insert(QString(), blank);
        if (f[0] == NoDefinition && f[1] == DefinitionRow)
            readDefinitions(f, defs);
    }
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
    store() = Store();
}
