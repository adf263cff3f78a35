#include "oneblocks.h"

#include "oneblock.h"
#include "physics/units.h"
#include "physics/xraydatabase.h"

#include "ui_oneblocks.h"

#include <QApplication>
#include <QGridLayout>
#include <QSignalBlocker>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// A cascade that has not settled after this many steps is left where it is.
constexpr int MaxCascadeSteps = 100000;

// Quotients within this relative distance below an integer count as that
// integer, so that floating-point noise in a width (259.9999999999 eV for
// 260 eV) does not cost a point.
constexpr double TruncationTolerance = 1e-9;

// Standard layouts: positions in eV relative to the edge, deltas in eV.
const StdBlockTable &quickTable(int stdType)
{
    static const StdBlockTable tables[] = {
        { 1, { "R-300", "R+1100" }, { 0.3 } }, // XAFS
        { 1, { "R-300", "R+500" }, { 0.3 } }, // XANES
        { 1, { "R-300", "R+1100" }, { 0.3 } }, // EXAFS
    };
    return tables[stdType];
}

const StdBlockTable &stepTable(int stdType)
{
    static const StdBlockTable tables[] = {
        { 4, { "R-300", "R-40", "R+50", "R+500", "R+1100" }, { 6.5, 0.3, 2.5, 6.0 } }, // XAFS
        { 3, { "R-300", "R-40", "R+50", "R+500" }, { 6.5, 0.3, 10.0 } }, // XANES
        { 4, { "R-300", "R-40", "R+50", "R+500", "R+1100" }, { 6.5, 1.0, 2.5, 6.0 } }, // EXAFS
    };
    return tables[stdType];
}

constexpr int StdTableCount = 3;

// Points of a block from its width and delta, truncated toward zero; false when
// the quotient is no finite int.
bool truncatedPoints(double width, double delta, int *points)
{
    const double q = width / delta * (1 + TruncationTolerance);
    if (!std::isfinite(q) || std::fabs(q) >= double(std::numeric_limits<int>::max()))
        return false;
    *points = int(std::trunc(q));
    return true;
}

} // namespace

OneBlocks::OneBlocks(QWidget *parent)
    : QFrame(parent)
    , ui(std::make_unique<Ui::OneBlocks>())
{
    ui->setupUi(this);
    setupNodes(0);
}

OneBlocks::~OneBlocks()
{
    // Destroying a shown window takes the focus from a node's field, which
    // finishes the edit into this editor: let that happen while it is intact.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

OneBlock *OneBlocks::node(int i) const
{
    return i >= 0 && i < m_nodes.size() ? m_nodes[i] : nullptr;
}

void OneBlocks::setupNodes(int maxBlocks)
{
    const double cu = XrayDataBase::atom(QStringLiteral("Cu")).edges[0].energy; // keV
    if (cu > 0)
        m_edgeEnergy = cu * 1000;
    m_maxBlocks = qMax(0, maxBlocks);
    m_blockCount = qMin(m_blockCount, m_maxBlocks);
    m_unit = 0;
    ui->NodeGrid->setContentsMargins(0, 0, 0, 0);
    clearNodes();
    for (int i = 0; i <= m_maxBlocks; ++i) {
        auto *node = new OneBlock(this, OneBlock::DeferForm());
        node->setLabelsVisible(i == 0);
        node->setBlockInputsEnabled(true);
        ui->NodeGrid->addWidget(node, 0, i);
        connect(node, &OneBlock::newStartPos, this, &OneBlocks::noticedNewStartPos);
        connect(node, &OneBlock::newPoints, this, &OneBlocks::noticedNewPoints);
        connect(node, &OneBlock::newDelta, this, &OneBlocks::noticedNewDelta);
        connect(node, &OneBlock::edited, this, &OneBlocks::nodeEdited);
        if (m_latticeSpacing)
            node->setLatticeSpacing(*m_latticeSpacing);
        m_nodes << node;
    }
}

void OneBlocks::clearNodes()
{
    for (OneBlock *node : std::as_const(m_nodes)) {
        node->disconnect(this);
        ui->NodeGrid->removeWidget(node);
        node->hide();
        node->deleteLater();
    }
    m_nodes.clear();
}

void OneBlocks::setBlockCount(int n)
{
    if (m_nodes.isEmpty())
        return;
    n = qBound(0, n, qMin(m_maxBlocks, int(m_nodes.size()) - 1));
    m_blockCount = n;
    for (int i = 0; i < m_nodes.size(); ++i) {
        OneBlock *node = m_nodes[i];
        node->setVisible(i <= n);
        node->setLabelsVisible(i == 0);
        node->setBlockInputsEnabled(i < n);
    }
}

void OneBlocks::setUnit(int unit)
{
    if (unit < 0 || unit >= Units::unitTable().size())
        return;
    m_unit = unit;
    for (OneBlock *node : std::as_const(m_nodes)) {
        node->setUnit(unit);
        node->showNode();
    }
    for (int i = 0; i < m_blockCount; ++i)
        pointsUpdated(i);
}

double OneBlocks::blockWidth(int i) const
{
    if (i < 0 || i >= m_blockCount || i + 1 >= m_nodes.size())
        return 0;
    return m_nodes[i + 1]->valueInUnit() - m_nodes[i]->valueInUnit();
}

void OneBlocks::setBlocks(int n, const QStringList &nodeTexts, const QList<int> &points, const QList<double> &deltas)
{
    const int u = m_unit;
    setUnit(UnitEV);
    setBlockCount(n);
    for (int i = 0; i < nodeTexts.size() && i < m_nodes.size(); ++i)
        m_nodes[i]->setStartFromEVText(nodeTexts[i]);
    for (int i = 0; i < points.size() && i < m_nodes.size(); ++i) {
        m_nodes[i]->setPoints(points[i]);
        pointsUpdated(i);
    }
    for (int i = 0; i < deltas.size() && i < m_nodes.size(); ++i) {
        m_nodes[i]->setDelta(deltas[i]);
        deltaUpdated(i);
    }
    setUnit(u);
}

void OneBlocks::setEdgeEnergy(double ev)
{
    m_edgeEnergy = ev;
    for (OneBlock *node : std::as_const(m_nodes))
        node->shiftEdge(ev);
    // Widths in A and deg change when the layout moves; the points stay.
    for (int i = 0; i < m_blockCount; ++i)
        pointsUpdated(i);
}

double OneBlocks::latticeSpacing() const
{
    return m_latticeSpacing.value_or(Units::d());
}

void OneBlocks::setLatticeSpacing(double d)
{
    m_latticeSpacing = d;
    for (OneBlock *node : std::as_const(m_nodes)) {
        node->setLatticeSpacing(d);
        node->showNode();
    }
    if (m_unit == UnitDegree) {
        for (int i = 0; i < m_blockCount; ++i)
            pointsUpdated(i);
    }
}

void OneBlocks::restoreBlocks(
    int n, const QStringList &startTexts, const QStringList &pointsTexts, const QStringList &deltaTexts)
{
    setBlockCount(n);
    const int count = int(m_nodes.size());
    std::vector<QSignalBlocker> quiet; // no recomputation while values go back
    quiet.reserve(m_nodes.size());
    for (OneBlock *node : std::as_const(m_nodes))
        quiet.emplace_back(node);

    for (int i = 0; i < startTexts.size() && i < count; ++i)
        m_nodes[i]->restoreStartText(startTexts[i]);
    for (int i = 0; i < pointsTexts.size() && i < count; ++i)
        m_nodes[i]->setPointsText(pointsTexts[i]);
    for (int i = 0; i < deltaTexts.size() && i < count; ++i)
        m_nodes[i]->setDeltaText(deltaTexts[i]);

    const int last = m_blockCount - 1;
    if (last >= 0 && startTexts.size() == m_blockCount) {
        OneBlock *from = m_nodes[last];
        OneBlock *end = m_nodes[last + 1];
        if (from->points() != 0 && from->delta() != 0) {
            end->setRelative(from->isRelative());
            end->setValueInUnit(from->valueInUnit() + from->points() * from->delta());
        }
    }
    for (int i = int(deltaTexts.size()); i < m_blockCount; ++i) {
        const int p = m_nodes[i]->points();
        if (p != 0 && std::isfinite(blockWidth(i) / p))
            m_nodes[i]->setDelta(blockWidth(i) / p);
    }
}

StdBlockTable OneBlocks::standardTable(int stdType, bool stepScan)
{
    if (stdType < 0 || stdType >= StdTableCount)
        return StdBlockTable();
    return stepScan ? stepTable(stdType) : quickTable(stdType);
}

bool OneBlocks::applyStandardTable(int stdType, bool stepScan)
{
    const StdBlockTable table = standardTable(stdType, stepScan);
    if (table.blocks == 0)
        return false;
    setBlocks(table.blocks, table.nodes, QList<int>(), table.deltas);
    return true;
}

void OneBlocks::setNodesRelative(bool relative)
{
    for (OneBlock *node : std::as_const(m_nodes)) {
        node->setRelative(relative);
        node->showNode();
    }
}

void OneBlocks::showNodes()
{
    for (OneBlock *node : std::as_const(m_nodes))
        node->showNode();
}

int OneBlocks::senderIndex() const
{
    return int(m_nodes.indexOf(qobject_cast<OneBlock *>(sender())));
}

void OneBlocks::noticedNewStartPos()
{
    if (m_blockCount <= 0)
        return;
    const int i = senderIndex();
    if (i < 0 || i > m_blockCount)
        return;
    if (i < m_blockCount)
        pointsUpdated(i);
    // The end node moves the last block's end as well.
    if (i > 0)
        pointsUpdated(i - 1);
}

void OneBlocks::noticedNewPoints()
{
    const int i = senderIndex();
    if (i >= 0 && i < m_blockCount)
        pointsUpdated(i);
}

void OneBlocks::noticedNewDelta()
{
    const int i = senderIndex();
    if (i >= 0 && i < m_blockCount)
        deltaUpdated(i);
}

void OneBlocks::startPosUpdated(int idx)
{
    pointsUpdated(idx);
    if (idx > 0)
        pointsUpdated(idx - 1);
}

void OneBlocks::pointsUpdated(int idx)
{
    recompute(Step::PointsToDelta, idx);
}

void OneBlocks::deltaUpdated(int idx)
{
    recompute(Step::DeltaToPoints, idx);
}

void OneBlocks::recompute(Step step, int idx)
{
    if (m_recomputing) {
        // Points that were given keep their value: the delta derived from
        // them does not lead back to the points.
        if (m_origin == Step::PointsToDelta && step == Step::DeltaToPoints)
            return;
        m_pending.append(PendingStep { step, idx });
        return; // the running loop below takes it
    }
    m_recomputing = true;
    m_origin = step;
    m_pending.append(PendingStep { step, idx });
    for (int n = 0; !m_pending.isEmpty() && n < MaxCascadeSteps; ++n)
        applyStep(m_pending.takeFirst());
    m_pending.clear();
    m_recomputing = false;
}

void OneBlocks::applyStep(const PendingStep &s)
{
    // Hidden blocks keep their values.
    if (s.idx < 0 || s.idx >= m_blockCount)
        return;
    OneBlock *node = m_nodes[s.idx];
    const double width = blockWidth(s.idx); // display unit
    if (s.step == Step::PointsToDelta) {
        const int p = node->points();
        if (p == 0 || !std::isfinite(width / p))
            return;
        node->setDelta(width / p);
        return;
    }
    const double d = node->delta();
    int p = 0;
    if (d == 0 || !truncatedPoints(width, d, &p))
        return;
    // A given delta ends as the one the points give, whether or not the
    // points change: unchanged points emit nothing, so step on here.
    if (node->pointsText() == QString::number(p))
        m_pending.append(PendingStep { Step::PointsToDelta, s.idx });
    else
        node->setPoints(p);
}
