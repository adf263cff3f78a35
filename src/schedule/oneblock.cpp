#include "oneblock.h"

#include "physics/units.h"

#include "ui_oneblock.h"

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
    , ui(std::make_unique<Ui::OneBlock>())
{
    ui->setupUi(this);
    for (QLineEdit *edit : { ui->StartPos, ui->Points, ui->Delta })
        edit->setToolTip(shared(edit->toolTip()));
    connect(ui->StartPos, &QLineEdit::editingFinished, this, &OneBlock::startPosEdited);
    connect(ui->Points, &QLineEdit::editingFinished, this, &OneBlock::pointsEdited);
    connect(ui->Delta, &QLineEdit::editingFinished, this, &OneBlock::deltaEdited);
}

OneBlock::~OneBlock() = default;

int OneBlock::points() const
{
    bool ok = false;
    const int n = ui->Points->text().toInt(&ok, 10);
    return ok ? n : 0;
}

double OneBlock::delta() const
{
    return readNumber(ui->Delta->text());
}

double OneBlock::valueInUnit() const
{
    return Units::toUnit(m_energy, m_unit);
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
    if (ui->Points->text() == t)
        return;
    ui->Points->setText(t);
    Q_EMIT newPoints();
}

void OneBlock::setDeltaText(const QString &t)
{
    if (ui->Delta->text() == t)
        return;
    ui->Delta->setText(t);
    Q_EMIT newDelta();
}

void OneBlock::setStartText(const QString &t)
{
    if (ui->StartPos->text() == t)
        return;
    ui->StartPos->setText(t);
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
    ui->StartPos->setText(t);
    readPositionText(t);
}

void OneBlock::setValueInUnit(double v)
{
    const double e = Units::toKeV(m_unit, v) * 1000;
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
    return ui->StartPos->text();
}

QString OneBlock::pointsText() const
{
    return ui->Points->text();
}

QString OneBlock::deltaText() const
{
    return ui->Delta->text();
}

void OneBlock::setLabelsVisible(bool visible)
{
    ui->Rem01->setVisible(visible);
    ui->Rem02->setVisible(visible);
    ui->Rem03->setVisible(visible);
}

void OneBlock::setBlockInputsEnabled(bool enabled)
{
    ui->Points->setEnabled(enabled);
    ui->Delta->setEnabled(enabled);
}

void OneBlock::startPosEdited()
{
    const QString t = ui->StartPos->text();
    if (!m_energyTextValid || t != m_energyText)
        readPositionText(t);
    Q_EMIT newStartPos();
}

void OneBlock::pointsEdited()
{
    Q_EMIT newPoints();
}

void OneBlock::deltaEdited()
{
    Q_EMIT newDelta();
}

void OneBlock::showNode()
{
    const double a = valueInUnit();
    const double b = m_relative ? Units::toUnit(m_edgeEnergy, m_unit) : 0;
    const QString prefix = m_relative ? QString(QLatin1Char(RelativeMark)) : QString();
    const QString t = prefix + numberText(a - b);
    ui->StartPos->setText(t);
    m_energyText = t;
    m_energyTextValid = true;
}

void OneBlock::readPositionText(const QString &text)
{
    const QString t = text.trimmed();
    if (!t.isEmpty() && t.at(0).toUpper() == QLatin1Char(RelativeMark)) {
        m_relative = true;
        const double v = readNumber(t.mid(1));
        double e = 0; // eV
        if (m_unit == UnitEV || m_unit == UnitKeV)
            e = Units::toKeV(m_unit, v) * 1000 + m_edgeEnergy;
        else // a difference in the display unit from the edge's value in that unit
            e = Units::toKeV(m_unit, Units::toUnit(m_edgeEnergy, m_unit) + v) * 1000;
        m_energy = std::isfinite(e) ? e : m_edgeEnergy;
    } else {
        m_relative = false;
        const double e = Units::toKeV(m_unit, readNumber(t)) * 1000;
        m_energy = std::isfinite(e) ? e : 0;
    }
    m_energyText = text;
    m_energyTextValid = true;
}
