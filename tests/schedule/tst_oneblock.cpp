/*
 * Checks one node of a scan layout: how a typed position turns into an energy in eV, how that
 * energy is written back in eV, keV, Å or degrees, and which changes emit a signal. Each _data()
 * function supplies rows to the test of the same name, which builds a fresh node, gives it an edge
 * and a unit, then types into it or calls its setters. Edge and unit come first because a relative
 * text such as R-50 is read against both. The lattice spacing used for angles is process-wide
 * state, so init() puts it back before every row.
 */
#include "physics/units.h"
#include "schedule/oneblock.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>

#include <cmath>

namespace {

// Expected values below are counted from this edge: 8900 eV, for instance, is shown as R-79.
constexpr double Edge = 8979; // eV

// Looks the input up by its object name. A name that matches nothing gives null, which form()
// checks for before it uses the pointers.
QLineEdit *field(OneBlock &node, const char *name)
{
    return node.findChild<QLineEdit *>(QLatin1String(name));
}

// Types a text into StartPos and presses Return, as a user would.
void typeStart(OneBlock &node, const QString &text)
{
    QLineEdit *edit = field(node, "StartPos");
    // Clearing the field by program does not finish an edit; the Return below does, so one call
    // stands for one finished edit.
    edit->clear();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A node under an edge, in a unit, placed at an energy (eV).
void place(OneBlock &node, double edge, int unit, double ev)
{
    // The edge has to come before the energy, because shiftEdge() moves a node's energy along with
    // the edge.
    node.shiftEdge(edge);
    node.setUnit(unit);
    // Seventeen significant digits carry a double through text unchanged, so tests may compare the
    // energy exactly. The text is read as eV even when the unit set above is another one.
    node.setStartFromEVText(QString::number(ev, 'g', 17));
}

} // namespace

class tst_OneBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row too. ownLatticeSpacing() leaves 2.0 behind, which would change the
    // angles expected by later rows.
    void init() { Units::setLatticeSpacing(3.13553); }

    void form();
    void japaneseCaptions();
    void typedPosition_data();
    void typedPosition();
    void shownPosition_data();
    void shownPosition();
    void relativeTextComesBackInEveryUnit_data();
    void relativeTextComesBackInEveryUnit();
    void returnOnShownTextKeepsEnergy_data();
    void returnOnShownTextKeepsEnergy();
    void settersEmitOnlyOnChange();
    void pointsAndDeltaReading_data();
    void pointsAndDeltaReading();
    void shiftEdgeKeepsDistanceFromEdge();
    void ownLatticeSpacing_data();
    void ownLatticeSpacing();
    void reachable_data();
    void reachable();
    void destroyedWhileEditing();
};

void tst_OneBlock::form()
{
    OneBlock node;
    QCOMPARE(node.windowTitle(), QStringLiteral("One Block"));
    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem01"))->text(), QStringLiteral("Start Pos."));
    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem02"))->text(), QStringLiteral("Points"));
    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem03"))->text(), QStringLiteral("delta"));
    // A new node has empty inputs, not zeros, until something is set or typed.
    for (const char *name : { "StartPos", "Points", "Delta" }) {
        QVERIFY2(field(node, name), name);
        QCOMPARE(field(node, name)->maximumHeight(), 20);
        QVERIFY(field(node, name)->text().isEmpty());
    }
    QVERIFY(field(node, "StartPos")->toolTip().contains(QStringLiteral("'R-100', 'R+100', and 'R1000'")));
    const QString points = field(node, "Points")->toolTip();
    QVERIFY(points.contains(QStringLiteral("&quot;Delta = ( End - Start ) / Steps&quot;")));
    QString delta = points;
    // The tooltip of Delta is that of Points with one empty paragraph added before the closing
    // body tag, so the expected text is derived instead of written out twice.
    delta.replace(QStringLiteral("</body>"), QStringLiteral("<p><br/></p></body>"));
    QCOMPARE(field(node, "Delta")->toolTip(), delta);
}

void tst_OneBlock::japaneseCaptions()
{
    QTranslator ja;
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // The translator is installed only while the node is built. The captions checked below were
    // taken up then, and the tests that follow get English ones again.
    QCoreApplication::installTranslator(&ja);
    OneBlock node;
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem01"))->text(), QStringLiteral("開始位置"));
    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem02"))->text(), QStringLiteral("点数"));
    QCOMPARE(node.findChild<QLabel *>(QStringLiteral("Rem03"))->text(), QStringLiteral("刻み幅"));
    QVERIFY(field(node, "Delta")->toolTip().contains(QStringLiteral("自動的に決まります")));
    QVERIFY(field(node, "Delta")->toolTip().endsWith(QStringLiteral("<p><br/></p></body></html>")));
    QCOMPARE(node.windowTitle(), QStringLiteral("One Block")); // window titles stay English
}

// A leading R or r makes the rest an offset from the edge, counted in the current unit and not in
// eV. A rest that is no number counts as 0, so Rxy is the edge itself while abc is 0 eV.
void tst_OneBlock::typedPosition_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("energy"); // eV
    QTest::addColumn<bool>("relative");

    const double hc = Units::hcKev;
    QTest::newRow("R-50 in eV is 50 eV below the edge") << 0 << "R-50" << Edge - 50 << true;
    QTest::newRow("R+100 in eV") << 0 << "R+100" << Edge + 100 << true;
    QTest::newRow("R100 in eV") << 0 << "R100" << Edge + 100 << true;
    QTest::newRow("lower-case r100 in eV") << 0 << "r100" << Edge + 100 << true;
    QTest::newRow("R alone is the edge") << 0 << "R" << Edge << true;
    QTest::newRow("R with no number is the edge") << 0 << "Rxy" << Edge << true;
    QTest::newRow("9000 in eV") << 0 << "9000" << 9000.0 << false;
    QTest::newRow("8.9 in keV is 8900 eV") << 1 << "8.9" << 8900.0 << false;
    QTest::newRow("R-0.05 in keV") << 1 << "R-0.05" << Edge - 50 << true;
    QTest::newRow("text that is no number is 0 eV") << 0 << "abc" << 0.0 << false;
    QTest::newRow("1.5 A") << 2 << "1.5" << hc / 1.5 * 1000 << false;
    // The edge at 8.979 keV has a wavelength of about 1.38082 Å. Adding 0.1 gives 1.48082 Å, which
    // is about 8373 eV: a positive offset in Å lies below the edge in energy.
    QTest::newRow("R0.1 in A is 0.1 A longer than the edge") << 2 << "R0.1" << hc / (hc / 8.979 + 0.1) * 1000 << true;
    QTest::newRow("0 A has no energy and reads as 0 eV") << 2 << "0" << 0.0 << false;
    // The offset is applied to the edge's angle and the sum converted back, since degrees and eV
    // are not proportional.
    QTest::newRow("R-1 in deg is 1 degree below the edge's angle")
        << 3 << "R-1" << Units::toKeV(3, Units::toUnit(Edge, 3) - 1) * 1000 << true;
    QTest::newRow("surrounding blanks") << 0 << " R-50 " << Edge - 50 << true;
}

void tst_OneBlock::typedPosition()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(double, energy);
    QFETCH(bool, relative);

    OneBlock node;
    node.shiftEdge(Edge);
    node.setUnit(unit);
    QSignalSpy moved(&node, &OneBlock::newStartPos);
    typeStart(node, text);
    // One finished edit gives one signal, although several keys were pressed.
    QCOMPARE(moved.count(), 1);
    QCOMPARE(node.isRelative(), relative);
    QVERIFY2(qAbs(node.energy() - energy) < 1e-6, qPrintable(QString::number(node.energy(), 'g', 17)));
    // The node does not reformat the user's text on Return; only a later showNode() writes it in
    // the node's own form.
    QCOMPARE(node.startText(), text); // left as typed
}

// Positions are written with six significant digits. A relative one gets an R and the signed
// offset, with no plus sign above the edge.
void tst_OneBlock::shownPosition_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("energy"); // eV
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("text");

    QTest::newRow("8900 eV absolute") << 0 << 8900.0 << false << "8900";
    QTest::newRow("8900 eV against the edge") << 0 << 8900.0 << true << "R-79";
    QTest::newRow("above the edge has no plus sign") << 0 << Edge + 100 << true << "R100";
    QTest::newRow("six significant digits") << 0 << 8984.36029 << false << "8984.36";
    QTest::newRow("keV") << 1 << 8900.0 << false << "8.9";
    QTest::newRow("A") << 2 << 8979.0 << false << "1.38082";
    // At 1000 eV the wavelength is about 12.4 Å, more than twice the spacing of 3.13553 Å. Bragg's
    // law then has no solution, and -1 is shown in place of an angle.
    QTest::newRow("deg below the crystal's reach") << 3 << 1000.0 << false << "-1";
    QTest::newRow("deg at 10 keV") << 3 << 10000.0 << false << "11.403";
}

void tst_OneBlock::shownPosition()
{
    QFETCH(int, unit);
    QFETCH(double, energy);
    QFETCH(bool, relative);
    QFETCH(QString, text);

    OneBlock node;
    place(node, Edge, unit, energy);
    // The spy starts after the node is placed, so it counts only what setRelative() and showNode()
    // emit, which has to be nothing.
    QSignalSpy moved(&node, &OneBlock::newStartPos);
    node.setRelative(relative);
    node.showNode();
    QCOMPARE(node.startText(), text);
    QCOMPARE(moved.count(), 0);
}

void tst_OneBlock::relativeTextComesBackInEveryUnit_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");

    QTest::newRow("eV") << 0 << "R-50";
    QTest::newRow("keV") << 1 << "R0.25";
    QTest::newRow("A") << 2 << "R0.012";
    QTest::newRow("A, shorter than the edge") << 2 << "R-0.3";
    QTest::newRow("deg") << 3 << "R0.5";
    QTest::newRow("deg, smaller angle than the edge") << 3 << "R-2";
}

// The text goes to an energy in eV and back through the edge. Rounding in the two conversions has
// to stay below the six digits shown, or R0.012 would come back as a longer number.
void tst_OneBlock::relativeTextComesBackInEveryUnit()
{
    QFETCH(int, unit);
    QFETCH(QString, text);

    OneBlock node;
    node.shiftEdge(Edge);
    node.setUnit(unit);
    typeStart(node, text);
    node.showNode();
    QCOMPARE(node.startText(), text);
}

void tst_OneBlock::returnOnShownTextKeepsEnergy_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("energy"); // eV

    QTest::newRow("deg shows -1 below the crystal's reach") << 3 << 1000.0;
    QTest::newRow("keV shows a rounded value") << 1 << 8984.36029;
}

// Return on a text the user did not change still counts as a finished edit and emits, but the text
// must not be read again. 8984.36029 eV is shown as 8.98436 keV; reading that back would give
// 8984.36 and lose the rest. Reading -1 as an angle would lose the energy altogether.
void tst_OneBlock::returnOnShownTextKeepsEnergy()
{
    QFETCH(int, unit);
    QFETCH(double, energy);

    OneBlock node;
    place(node, Edge, unit, energy);
    QSignalSpy moved(&node, &OneBlock::newStartPos);
    QTest::keyClick(field(node, "StartPos"), Qt::Key_Return);
    QCOMPARE(moved.count(), 1);
    QCOMPARE(node.energy(), energy);
}

void tst_OneBlock::settersEmitOnlyOnChange()
{
    OneBlock node;
    node.shiftEdge(Edge);
    QSignalSpy points(&node, &OneBlock::newPoints);
    QSignalSpy delta(&node, &OneBlock::newDelta);
    QSignalSpy start(&node, &OneBlock::newStartPos);

    // The number and the text setter share one check: setting 40 three times in two ways emits
    // once.
    node.setPoints(40);
    node.setPoints(40);
    node.setPointsText(QStringLiteral("40"));
    QCOMPARE(points.count(), 1);
    QCOMPARE(node.pointsText(), QStringLiteral("40"));

    // Deltas are compared as shown, in six digits. 0.30010718 and 0.3001072 both become 0.300107,
    // so the second call changes nothing.
    node.setDelta(0.30010718);
    node.setDelta(0.3001072); // the same six digits
    node.setDeltaText(QStringLiteral("0.300107"));
    QCOMPARE(delta.count(), 1);
    QCOMPARE(node.deltaText(), QStringLiteral("0.300107"));
    // Negative zero must not show as -0. It does replace 0.300107, which makes it the second
    // change counted at the end.
    node.setDelta(-0.0);
    QCOMPARE(node.deltaText(), QStringLiteral("0"));

    node.setStartText(QStringLiteral("R-50"));
    node.setStartText(QStringLiteral("R-50"));
    QCOMPARE(start.count(), 1);
    QCOMPARE(node.energy(), Edge - 50);

    // Table and file positions are eV whatever the unit, and emit nothing.
    node.setUnit(1);
    // With keV as the unit, 1100 is still read as eV and then shown as R1.1. Read in the unit, it
    // would be 1100 keV.
    node.setStartFromEVText(QStringLiteral("R+1100"));
    QCOMPARE(node.energy(), Edge + 1100);
    QCOMPARE(node.startText(), QStringLiteral("R1.1"));
    node.setStartFromEVText(QStringLiteral("9000"));
    QVERIFY(!node.isRelative());
    QCOMPARE(node.startText(), QStringLiteral("9"));
    QCOMPARE(start.count(), 1);
    QCOMPARE(points.count(), 1);
    QCOMPARE(delta.count(), 2);
}

void tst_OneBlock::pointsAndDeltaReading_data()
{
    QTest::addColumn<QString>("pointsText");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("deltaText");
    QTest::addColumn<double>("delta");

    QTest::newRow("numbers") << "40" << 40 << "6.5" << 6.5;
    QTest::newRow("empty") << "" << 0 << "" << 0.0;
    QTest::newRow("not numbers") << "abc" << 0 << "x" << 0.0;
    QTest::newRow("points are decimal integers only") << "4.5" << 0 << "1e-3" << 0.001;
    QTest::newRow("infinity is no delta") << "0x10" << 0 << "inf" << 0.0;
    QTest::newRow("nan is no delta") << "-3" << -3 << "nan" << 0.0;
}

void tst_OneBlock::pointsAndDeltaReading()
{
    QFETCH(QString, pointsText);
    QFETCH(int, points);
    QFETCH(QString, deltaText);
    QFETCH(double, delta);

    OneBlock node;
    node.setPointsText(pointsText);
    node.setDeltaText(deltaText);
    QCOMPARE(node.points(), points);
    QCOMPARE(node.delta(), delta);
}

// Moving the edge from 8979 to 9000 adds 21 eV to both kinds of node. The absolute one goes from
// 9000 to 9021 and its text follows; the relative one goes from 8679 to 8700 and keeps its text.
void tst_OneBlock::shiftEdgeKeepsDistanceFromEdge()
{
    OneBlock absolute;
    absolute.shiftEdge(Edge);
    typeStart(absolute, QStringLiteral("9000"));
    absolute.shiftEdge(9000);
    QCOMPARE(absolute.energy(), 9021.0);
    QCOMPARE(absolute.startText(), QStringLiteral("9021"));

    OneBlock relative;
    relative.shiftEdge(Edge);
    typeStart(relative, QStringLiteral("R-300"));
    relative.shiftEdge(9000);
    QCOMPARE(relative.energy(), 8700.0);
    QCOMPARE(relative.startText(), QStringLiteral("R-300"));
}

// Destroying a shown node takes the focus from the field being edited; the
// finished edit must reach the node while it is still a OneBlock.
void tst_OneBlock::ownLatticeSpacing_data()
{
    QTest::addColumn<double>("d"); // Å, the node's own
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("typed"); // in deg
    QTest::addColumn<QString>("shown"); // -: the angle of the node's energy with d
    // False means that the typed angle cannot be converted, so the node has to keep its old
    // energy.
    QTest::addColumn<bool>("typedMoves");

    QTest::newRow("Si(311), absolute") << 1.63747 << false << "30"
                                       << "-" << true;
    QTest::newRow("Si(311), relative") << 1.63747 << true << "R-1"
                                       << "-" << true;
    QTest::newRow("Si(111), absolute") << 3.13551 << false << "12.5"
                                       << "-" << true;
    QTest::newRow("spacing 0: no angle, the energy stays") << 0.0 << false << "12.5"
                                                           << "-1" << false;
    // R0 would read as a node on the edge, although this one stays at 9200 eV.
    QTest::newRow("spacing 0, relative: -1, not R0") << 0.0 << true << "R-1"
                                                     << "-1" << false;
    QTest::newRow("negative spacing: no angle") << -1.0 << false << "12.5"
                                                << "-1" << false;
}

// A node with a spacing of its own converts angles with it, whatever the
// process-wide spacing is; without a usable spacing it has no angles.
void tst_OneBlock::ownLatticeSpacing()
{
    QFETCH(double, d);
    QFETCH(bool, relative);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, typedMoves);

    OneBlock node;
    place(node, Edge, UnitDegree, 9200);
    node.setLatticeSpacing(d);
    Units::setLatticeSpacing(2.0); // another entry's choice
    node.setRelative(relative);
    node.showNode();
    QCOMPARE(node.latticeSpacing(), d);
    // The expected angles are worked out with d passed in, so a node that used the process-wide
    // 2.0 would fail here.
    const double angle = Units::toUnit(9200, UnitDegree, d);
    const double edgeAngle = relative ? Units::toUnit(Edge, UnitDegree, d) : 0;
    QCOMPARE(node.valueInUnit(), angle);
    QCOMPARE(node.startText(),
        shown == QLatin1String("-")
            ? (relative ? QStringLiteral("R") : QString()) + QString::number(angle - edgeAngle, 'g', 6)
            : shown);

    typeStart(node, typed);
    if (typedMoves) {
        // For R-1 the first letter is cut off and the edge's angle added, which gives the absolute
        // angle the node should have taken.
        const double v = typed.mid(relative ? 1 : 0).toDouble() + edgeAngle;
        QVERIFY(std::abs(node.energy() - Units::toKeV(UnitDegree, v, d) * 1000) < 1e-9);
    } else {
        QCOMPARE(node.energy(), 9200.0);
    }
    // eV does not depend on the spacing.
    node.setUnit(UnitEV);
    // Back to an absolute position, so that the text is the plain energy for the relative rows as
    // well.
    node.setRelative(false);
    node.showNode();
    QCOMPARE(node.startText(), QString::number(node.energy(), 'g', 6));
}

// Only degrees can put an energy out of reach. With 3.13551 Å the lowest energy that has an angle
// is about 1977 eV, so 1900 eV fails in degrees yet is fine in eV.
void tst_OneBlock::reachable_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<double>("ev");
    QTest::addColumn<double>("d");
    QTest::addColumn<bool>("reachable");

    QTest::newRow("deg within reach") << 3 << 8979.0 << 3.13551 << true;
    QTest::newRow("deg below the crystal's reach") << 3 << 1900.0 << 3.13551 << false;
    QTest::newRow("deg at 0 eV") << 3 << 0.0 << 3.13551 << false;
    QTest::newRow("deg at a negative energy") << 3 << -5000.0 << 3.13551 << false;
    QTest::newRow("deg without spacing") << 3 << 8979.0 << 0.0 << false;
    QTest::newRow("eV below the crystal's reach is shown") << 0 << 1900.0 << 3.13551 << true;
    QTest::newRow("A without spacing is shown") << 2 << 8979.0 << 0.0 << true;
}

void tst_OneBlock::reachable()
{
    QFETCH(int, unit);
    QFETCH(double, ev);
    QFETCH(double, d);
    QFETCH(bool, reachable);

    OneBlock node;
    place(node, Edge, unit, ev);
    node.setLatticeSpacing(d);
    QCOMPARE(node.isReachable(), reachable);
}

void tst_OneBlock::destroyedWhileEditing()
{
    // Made on the heap, because deleting it by hand is the step under test.
    auto *node = new OneBlock;
    node->shiftEdge(Edge);
    node->show();
    QVERIFY(QTest::qWaitForWindowExposed(node));
    node->activateWindow();
    QLineEdit *edit = field(*node, "StartPos");
    edit->setFocus();
    // The field must really hold the focus, since losing it is what finishes the edit during
    // destruction. No Return is pressed, so the edit is still open at the delete.
    QTRY_VERIFY(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("R-50"));

    QList<bool> intact; // per finished edit: was the node still whole
    // While base class destructors run, the object no longer reports itself as a OneBlock and the
    // cast gives null.
    connect(node, &OneBlock::newStartPos, this, [&] { intact << (qobject_cast<OneBlock *>(node) != nullptr); });
    delete node;
    // Exactly one true is wanted: an empty list would mean the edit was lost, a false that it
    // arrived after the OneBlock part was gone.
    QCOMPARE(intact, QList<bool> { true });
}

QTEST_MAIN(tst_OneBlock)
#include "tst_oneblock.moc"
