#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>

#include <functional>

class OneBlocks;
class ScheduleEdit;

// The geometry of one entry's scan, as the scan-layout picture draws it: the
// blocks of its active editor along one axis in the blocks' display unit, the
// edge, and for each block its point density and time per point.
//
// Positions along the axis are fractions, 0 at the left end and 1 at the right.
// Energy rises from left to right in every unit, so in the units A and deg the
// values fall from left to right.
class ScanLayout
{
    Q_DECLARE_TR_FUNCTIONS(ScanLayout)

public:
    struct Node
    {
        double energy = 0; // eV
        double value = 0; // display unit
        bool relative = false;
        bool reachable = false; // the unit can show it (an angle the crystal reaches, a finite value)
        QString text; // as the editor shows it
    };

    struct Block
    {
        double start = 0; // display unit, node i
        double end = 0; // display unit, node i + 1
        int points = 0;
        double delta = 0; // display unit, as the editor holds it
        double timePerPoint = 0; // s
        double duration = 0; // s, the whole block
        double density = 0; // points per display unit
        double height = 0; // part of the band area's height, MinHeight to 1
        double shade = 0; // 0 for ShortTime or less per point, 1 for LongTime or more
        bool drawable = false; // both ends reachable and a width
    };

    // The lowest band stays visible; the densest fills the band area.
    static constexpr double MinHeight = 0.2;
    // Times per point mapped onto the shades, on a log scale.
    static constexpr double ShortTime = 0.01; // s
    static constexpr double LongTime = 100; // s
    // Room left beyond the outermost node or the edge, as a part of the span.
    static constexpr double AxisPadding = 0.05;

    // The active blocks of the entry with its times: a quick scan's time is the
    // whole sweep's, a step scan's is that of each point.
    static ScanLayout of(const ScheduleEdit &entry);
    // The blocks shown by the editor; measTime(i) gives block i's time as the entry reads it.
    static ScanLayout of(const OneBlocks &blocks, bool quickScan, const std::function<double(int)> &measTime);

    bool isEmpty() const { return blocks.isEmpty(); }
    // Fraction along the axis of a value in the display unit, and back.
    double fractionOf(double value) const;
    double valueAt(double fraction) const;
    // Conversions with the entry's lattice spacing.
    double valueOfEnergy(double ev) const;
    double energyOfValue(double value) const; // eV; NaN when the value names no energy
    // The drawable block under a fraction of the axis; -1 for none.
    int blockAt(double fraction) const;
    // Whether there is a node i with this value: nodes 0 ... blocks.size().
    bool hasNode(int i) const { return i >= 0 && i < nodes.size(); }

    struct KTick
    {
        int k = 0; // Å⁻¹
        double fraction = 0;
    };
    // Photoelectron wave numbers k = 2, 4, ... Å⁻¹ above the edge that fall on the axis.
    QList<KTick> kTicks() const;

    // What hovering block i tells: its start, end, points, delta and time.
    QString describe(int i) const;
    // A duration as "12 s", "3 min 20 s" or "1 h 05 min".
    static QString formatDuration(double seconds);

    int unit = 0;
    bool quickScan = true;
    double latticeSpacing = 0; // Å
    double edgeEnergy = 0; // eV
    double edgeValue = 0; // display unit
    bool edgeReachable = false;
    QList<Node> nodes; // blocks.size() + 1 of them, or none
    QList<Block> blocks;
    double left = 0; // display unit at fraction 0
    double right = 1; // display unit at fraction 1
    double totalDuration = 0; // s, every block
};
