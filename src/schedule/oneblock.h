#pragma once

#include <QFrame>
#include <QString>

#include <memory>
#include <optional>

class QLineEdit;

namespace Ui {
class OneBlock;
}

// Editor of one node of a block layout: the node's position and, unless it is
// the end node, the points and delta of the block that starts there. The
// position is held as an absolute energy in eV and shown in the display unit,
// either absolute or relative to the edge with the prefix "R".
//
// A node made by OneBlocks builds its form (labels Rem01 to Rem03, inputs
// StartPos, Points, Delta) only when a layout first asks for its size, that is
// before it is first shown, or on ensureForm(); until then it keeps the texts
// and states the form would show.
class OneBlock : public QFrame
{
    Q_OBJECT

public:
    // Marks a position relative to the edge ("R-300", "R+100", "r100").
    static constexpr char RelativeMark = 'R';

    explicit OneBlock(QWidget *parent = nullptr);
    ~OneBlock() override;

    // Points text as a decimal integer, 0 when it is not one.
    int points() const;
    // Delta text as a number in the display unit, 0 when it is not one.
    double delta() const;
    // The node's energy in its display unit (-1 for an unreachable angle).
    double valueInUnit() const;
    // Whether the display unit can show the node: false for an angle the
    // crystal cannot reach (or no angle between 0 and 90 degrees).
    bool isReachable() const;

    // Set a text and emit the matching signal only when the text changed.
    void setPoints(int n);
    void setDelta(double x);
    void setPointsText(const QString &t);
    void setDeltaText(const QString &t);
    // Sets the position text; when it changed, reads it as if typed (startPosEdited).
    void setStartText(const QString &t);
    // Position from a table or file: always eV, "R" for relative to the edge. Emits nothing.
    void setStartFromEVText(const QString &t);
    // Position typed in the display unit ("R" for relative), read without emitting;
    // the text stays as given.
    void restoreStartText(const QString &t);
    // Places the node at the absolute value v of its display unit and shows it. Emits nothing.
    void setValueInUnit(double v);
    // Moves the edge to ev (eV); the node keeps its distance from the edge.
    void shiftEdge(double ev);

    int unit() const { return m_unit; }
    // Display unit index; the text is refreshed only by showNode().
    void setUnit(int unit);
    bool isRelative() const { return m_relative; }
    // Relative or absolute display; the text is refreshed only by showNode().
    void setRelative(bool relative);
    double energy() const { return m_energy; } // eV
    double edgeEnergy() const { return m_edgeEnergy; } // eV
    // Lattice spacing (Å) of the node's angles: its own once set, else the process-wide one.
    double latticeSpacing() const;
    // Gives the node its own spacing; the text is refreshed only by showNode().
    void setLatticeSpacing(double d);

    QString startText() const;
    QString pointsText() const;
    QString deltaText() const;

    void setLabelsVisible(bool visible);
    // Points and Delta are disabled on the end node.
    void setBlockInputsEnabled(bool enabled);

    // Builds the form now if it is not built yet.
    void ensureForm();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void newStartPos();
    void newPoints();
    void newDelta();
    // A field was read as typed, after the signal above and what it set off.
    void edited();

public Q_SLOTS:
    void startPosEdited();
    void pointsEdited();
    void deltaEdited();
    void showNode();

private:
    friend class OneBlocks;
    struct DeferForm
    {
    };
    // A node whose form waits until it is needed.
    OneBlock(QWidget *parent, DeferForm);

    enum Field { StartField, PointsField, DeltaField, FieldCount };
    QLineEdit *edit(Field f) const; // needs the form
    QString text(Field f) const;
    void setText(Field f, const QString &t);
    void placeInputsAfterFrame();

    // Energy in eV for a position text in the display unit; sets m_relative.
    void readPositionText(const QString &t);
    double toUnit(double ev) const; // eV to the display unit
    double toEV(double v) const; // display unit to eV
    // Degrees without a usable lattice spacing: no angle can be read or shown.
    bool anglesUnusable() const;

    std::unique_ptr<Ui::OneBlock> ui; // null until the form is built
    // What the inputs and labels show while there is no form.
    QString m_texts[FieldCount];
    bool m_labelsVisible = true;
    bool m_inputsEnabled = true;
    int m_unit = 0;
    bool m_relative = false;
    double m_energy = 0; // eV
    double m_edgeEnergy = 0; // eV
    std::optional<double> m_latticeSpacing; // Å; unset: Units::d()
    // The position text that m_energy was last read from or shown as; pressing
    // Enter on it again keeps the energy instead of re-reading a rounded text.
    QString m_energyText;
    bool m_energyTextValid = false;
};
