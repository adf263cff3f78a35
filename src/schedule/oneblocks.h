#pragma once

#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class OneBlock;

namespace Ui {
class OneBlocks;
}

// A standard block layout: node positions as eV texts relative to the edge and
// one delta (eV) per block; the points follow from the deltas.
struct StdBlockTable
{
    int blocks = 0; // 0: no table for the requested index
    QStringList nodes;
    QList<double> deltas;
};

// A row of node editors for one scan type. Block i runs from node i to node
// i + 1; node blockCount() is the end node. Keeps each block's points and delta
// consistent with its width in the display unit, and holds the display unit and
// the edge energy of all nodes. Points that are typed, loaded or kept (unit or
// edge change, a moved node) stay and give the delta; a typed or loaded delta
// gives the points and settles where the rounded delta gives those points again.
class OneBlocks : public QFrame
{
    Q_OBJECT

public:
    explicit OneBlocks(QWidget *parent = nullptr);
    ~OneBlocks() override;

    // Replaces the nodes by maxBlocks + 1 new ones; the edge is reset to copper's K edge.
    void setupNodes(int maxBlocks);
    void clearNodes();
    // Shows nodes 0 to n (n limited to 0 ... maxBlocks()); node n is the end node.
    void setBlockCount(int n);
    // Display unit index of the unit table; other indices are ignored.
    void setUnit(int unit);
    // Width of block i in the display unit; 0 for a block that is not shown.
    double blockWidth(int i) const;
    // Loads a layout: positions as eV texts ("R" relative), then points or deltas
    // with the recomputation running. Nodes beyond the lists keep their values.
    void setBlocks(int n, const QStringList &nodeTexts, const QList<int> &points, const QList<double> &deltas);
    // Moves every node with the edge (eV).
    void setEdgeEnergy(double ev);
    // Lattice spacing (Å) of every node's angles: the editor's own once set,
    // else the process-wide one.
    double latticeSpacing() const;
    // Gives every node this spacing and shows them again; in degrees each
    // delta is derived again from the kept points.
    void setLatticeSpacing(double d);

    // Puts saved node values back exactly, without recomputation: positions are
    // texts in the display unit ("R" relative), points and deltas texts as shown.
    // startTexts may hold the end node (n + 1 texts); with n texts the end is
    // placed at the last block's start + points × delta. A missing delta is
    // derived from the block's points and width. Nodes beyond the lists keep
    // their values.
    void restoreBlocks(
        int n, const QStringList &startTexts, const QStringList &pointsTexts, const QStringList &deltaTexts);

    // The standard table for a StdBlockType index (0 XAFS, 1 XANES, 2 EXAFS).
    static StdBlockTable standardTable(int stdType, bool stepScan);
    // Loads that table with setBlocks; false, and nothing changed, for other indices.
    bool applyStandardTable(int stdType, bool stepScan);
    // Absolute or relative display of every node; positions do not change.
    void setNodesRelative(bool relative);
    // Shows every node again, as after a change of the lattice spacing.
    void showNodes();

    int maxBlocks() const { return m_maxBlocks; }
    int blockCount() const { return m_blockCount; }
    int unit() const { return m_unit; }
    double edgeEnergy() const { return m_edgeEnergy; } // eV
    int nodeCount() const { return int(m_nodes.size()); }
    OneBlock *node(int i) const;
    const QList<OneBlock *> &nodes() const { return m_nodes; }

Q_SIGNALS:
    // The user finished editing a field of a node, and the recomputation settled.
    void nodeEdited();

public Q_SLOTS:
    void noticedNewStartPos();
    void noticedNewPoints();
    void noticedNewDelta();
    void startPosUpdated(int idx);
    void pointsUpdated(int idx);
    void deltaUpdated(int idx);

private:
    enum class Step { PointsToDelta, DeltaToPoints };
    struct PendingStep
    {
        Step step;
        int idx;
    };

    int senderIndex() const;
    void recompute(Step step, int idx);
    void applyStep(const PendingStep &s);

    std::unique_ptr<Ui::OneBlocks> ui;
    QList<OneBlock *> m_nodes;
    int m_maxBlocks = 0;
    int m_blockCount = 0;
    int m_unit = 0;
    double m_edgeEnergy = 0; // eV
    std::optional<double> m_latticeSpacing; // Å; unset: Units::d()
    // The points/delta cascade runs as a loop over these steps rather than as a
    // recursion through the signals, so a long cascade cannot exhaust the stack.
    QList<PendingStep> m_pending;
    bool m_recomputing = false;
    Step m_origin = Step::PointsToDelta; // what started the running cascade
};
