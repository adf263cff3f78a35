#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

struct AbsEdge
{
    QString name;        // edge name ("K")
    double energy = -1;  // keV
    QString label;       // symbol, blank, edge name ("Cu K")
};

struct FluoYield
{
    QString name;       // edge name
    double yield = -1;  // 0 to 1
};

struct FluoLine
{
    QString line;       // line name ("Ka1")
    QString name;       // edge name
    double energy = 0;  // keV
    double rate = 0;    // relative rate
};

// One element of the X-ray table; a copyable value.
struct aAtom
{
    static constexpr int EdgeSlots = 5;    // K, L1, L2, L3, M1
    static constexpr int EmissionLines = 7; // Ka2, Ka1, Kb, La2, La1, Lb1, Lb2

    aAtom();

    QString symbol;
    int z = -1;
    double weight = -1;
    double edgeEnergy[EdgeSlots]; // keV, -1 when absent
    double edgeC[EdgeSlots];
    double edgeD[EdgeSlots];
    double emission[EmissionLines]; // keV, -1 when absent
    QList<AbsEdge> edges;           // by edge index, always EdgeSlots long
    QList<FluoYield> yields;        // by edge index, always EdgeSlots long
    QList<QList<FluoLine>> lines;   // by edge index, always EdgeSlots long
};

Q_DECLARE_METATYPE(aAtom)
