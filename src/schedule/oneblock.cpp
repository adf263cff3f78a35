#include "oneblock.h"

#include "physics/units.h"

#include "ui_oneblock.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>

#include <cmath>

namespace {

// A text read as a number; 0 when it is none or not finite ("inf", "nan").
double readNumber(const QString &t)
{
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// General format, 6 significant digits, trailing zeros dropped; never "-0".
QString numberText(double x)
{
    return QString::number(x == 0 ? 0.0 : x, 'g', 6);
}

// QLineEdit's default maxLength.
constexpr int LineEditMaxLength = 32767;

// One copy of each long text for all nodes.
QString shared(const QString &text)
{
    static QSet<QString> texts;
    auto it = texts.constFind(text);
    if (it == texts.constEnd())
        it = texts.insert(text);
    return *it;
}

} // namespace

OneBlock::OneBlock(QWidget *parent)
    : QFrame(parent)
{
    ensureForm();
}

OneBlock::OneBlock(QWidget *parent, DeferForm)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("OneBlock"));
}

OneBlock::~OneBlock()
{
    // Destroying a shown window takes the focus from a field, which finishes
    // the edit into this node: let that happen while it is intact.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
}

void OneBlock::ensureForm()
{
    if (ui)
        return;
    // setupUi sizes the frame; a size given by a layout meanwhile stays.
    const bool sized = testAttribute(Qt::WA_Resized);
    const QSize size = this->size();
    ui = std::make_unique<Ui::OneBlock>();
    ui->setupUi(this);
    if (sized)
        resize(size);

    for (Field f : { StartField, PointsField, DeltaField }) {
        edit(f)->setToolTip(shared(edit(f)->toolTip()));
        if (!m_texts[f].isEmpty())
            edit(f)->setText(m_texts[f]);
        m_texts[f].clear();
    }
    // The form shows labels and enabled inputs.
    if (!m_labelsVisible)
        setLabelsVisible(false);
    if (!m_inputsEnabled)
        setBlockInputsEnabled(false);
    placeInputsAfterFrame();
    connect(ui->StartPos, &QLineEdit::editingFinished, this, &OneBlock::startPosEdited);
    connect(ui->Points, &QLineEdit::editingFinished, this, &OneBlock::pointsEdited);
    connect(ui->Delta, &QLineEdit::editingFinished, this, &OneBlock::deltaEdited);
}

// Widgets made after their window join its focus chain at the end. The frame
// sits where the node was made; the inputs go right after it, as they would
// have had the form been built with the node. setTabOrder leaves a widget in
// place when the nearest focusable widget before it is already the first one,
// so the inputs go in from the last: each one then still has a focusable input
// between itself and the frame.
void OneBlock::placeInputsAfterFrame()
{
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus); // setTabOrder ignores widgets that take no focus
    QWidget::setTabOrder(this, ui->Delta);
    QWidget::setTabOrder(this, ui->Points);
    QWidget::setTabOrder(this, ui->StartPos);
    setFocusPolicy(policy);
}

QSize OneBlock::sizeHint() const
{
    const_cast<OneBlock *>(this)->ensureForm();
    return QFrame::sizeHint();
}

QSize OneBlock::minimumSizeHint() const
{
    const_cast<OneBlock *>(this)->ensureForm();
    return QFrame::minimumSizeHint();
}

QLineEdit *OneBlock::edit(Field f) const
{
    QLineEdit *const edits[FieldCount] = { ui->StartPos, ui->Points, ui->Delta };
    return edits[f];
}

QString OneBlock::text(Field f) const
{
    if (ui)
        return edit(f)->text();
    // QLineEdit::text() is never null.
    return m_texts[f].isNull() ? QString(QLatin1String("")) : m_texts[f];
}

void OneBlock::setText(Field f, const QString &t)
{
    if (ui) {
        edit(f)->setText(t);
        return;
    }
    m_texts[f] = t.left(LineEditMaxLength); // as QLineEdit keeps it
}

int OneBlock::points() const
{
    bool ok = false;
    const int n = text(PointsField).toInt(&ok, 10);
    return ok ? n : 0;
}

double OneBlock::delta() const
{
    return readNumber(text(DeltaField));
}

double OneBlock::valueInUnit() const
{
    return toUnit(m_energy);
}

bool OneBlock::isReachable() const
{
    if (m_unit != UnitDegree)
        return true;
    const double angle = valueInUnit();
    return angle > 0 && angle <= 90;
}

double OneBlock::latticeSpacing() const
{
    return m_latticeSpacing.value_or(Units::d());
}

void OneBlock::setLatticeSpacing(double d)
{
    if (m_latticeSpacing == d)
        return;
    m_latticeSpacing = d;
    if (m_unit == UnitDegree)
        m_energyTextValid = false;
}

double OneBlock::toUnit(double ev) const
{
    return Units::toUnit(ev, m_unit, latticeSpacing());
}

double OneBlock::toEV(double v) const
{
    return Units::toEV(m_unit, v, latticeSpacing());
}

bool OneBlock::anglesUnusable() const
{
    return m_unit == UnitDegree && !Units::isUsableSpacing(latticeSpacing());
}

void OneBlock::setPoints(int n)
{
    setPointsText(QString::number(n));
}

void OneBlock::setDelta(double x)
{
    setDeltaText(numberText(x));
}

void OneBlock::setPointsText(const QString &t)
{
    if (text(PointsField) == t)
        return;
    setText(PointsField, t);
    Q_EMIT newPoints();
}

void OneBlock::setDeltaText(const QString &t)
{
    if (text(DeltaField) == t)
        return;
    setText(DeltaField, t);
    Q_EMIT newDelta();
}

void OneBlock::setStartText(const QString &t)
{
    if (text(StartField) == t)
        return;
    setText(StartField, t);
    startPosEdited();
}

void OneBlock::setStartFromEVText(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && t.at(0).toUpper() == QLatin1Char(RelativeMark)) {
        m_relative = true;
        m_energy = readNumber(t.mid(1)) + m_edgeEnergy;
    } else {
        m_relative = false;
        m_energy = readNumber(t);
    }
    showNode();
}

void OneBlock::restoreStartText(const QString &t)
{
    setText(StartField, t);
    readPositionText(t);
}

void OneBlock::setValueInUnit(double v)
{
    const double e = toEV(v);
    if (std::isfinite(e))
        m_energy = e;
    showNode();
}

void OneBlock::shiftEdge(double ev)
{
    m_energy = m_energy - m_edgeEnergy + ev;
    m_edgeEnergy = ev;
    showNode();
}

void OneBlock::setUnit(int unit)
{
    if (unit == m_unit)
        return;
    m_unit = unit;
    m_energyTextValid = false;
}

void OneBlock::setRelative(bool relative)
{
    if (relative == m_relative)
        return;
    m_relative = relative;
    m_energyTextValid = false;
}

QString OneBlock::startText() const
{
    return text(StartField);
}

QString OneBlock::pointsText() const
{
    return text(PointsField);
}

QString OneBlock::deltaText() const
{
    return text(DeltaField);
}

void OneBlock::setLabelsVisible(bool visible)
{
    m_labelsVisible = visible;
    if (!ui)
        return;
    ui->Rem01->setVisible(visible);
    ui->Rem02->setVisible(visible);
    ui->Rem03->setVisible(visible);
}

void OneBlock::setBlockInputsEnabled(bool enabled)
{
    m_inputsEnabled = enabled;
    if (!ui)
        return;
    ui->Points->setEnabled(enabled);
    ui->Delta->setEnabled(enabled);
}

void OneBlock::startPosEdited()
{
    const QString t = text(StartField);
    if (!m_energyTextValid || t != m_energyText)
        readPositionText(t);
    Q_EMIT newStartPos();
    Q_EMIT edited();
}

void OneBlock::pointsEdited()
{
    Q_EMIT newPoints();
    Q_EMIT edited();
}

void OneBlock::deltaEdited()
{
    Q_EMIT newDelta();
    Q_EMIT edited();
}

void OneBlock::showNode()
{
    const double a = valueInUnit();
    const double b = m_relative ? toUnit(m_edgeEnergy) : 0;
    const QString prefix = m_relative ? QString(QLatin1Char(RelativeMark)) : QString();
    // Without a spacing no node has an angle; "R0" would read as the edge itself.
    const QString t = anglesUnusable() ? numberText(-1) : prefix + numberText(a - b);
    setText(StartField, t);
    m_energyText = t;
    m_energyTextValid = true;
}

void OneBlock::readPositionText(const QString &text)
{
    const QString t = text.trimmed();
    if (anglesUnusable()) {
        // An angle without a spacing names no energy: the node stays as it is.
    } else if (!t.isEmpty() && t.at(0).toUpper() == QLatin1Char(RelativeMark)) {
        m_relative = true;
        const double v = readNumber(t.mid(1));
        double e = 0; // eV
        if (m_unit == UnitEV || m_unit == UnitKeV)
            e = toEV(v) + m_edgeEnergy;
        else // a difference in the display unit from the edge's value in that unit
            e = toEV(toUnit(m_edgeEnergy) + v);
        m_energy = std::isfinite(e) ? e : m_edgeEnergy;
    } else {
        m_relative = false;
        const double e = toEV(readNumber(t));
        m_energy = std::isfinite(e) ? e : 0;
    }
    m_energyText = text;
    m_energyTextValid = true;
}
