/*
 * Drives the ScheduleEdit form for one scan entry through its widgets and checks what comes out:
 * error and warning lists, field colours, node texts and energies, row texts and block files.
 * Helpers in the unnamed namespace play the user, setting a field and finishing the edit, and read
 * results back from the two block layouts, quick and step. The configuration, the crystal tables,
 * the element data, the process-wide lattice spacing and one temporary directory are shared by the
 * tests. They must be loaded before an entry is built, and a test that changes the configuration
 * or the tables has to put them back.
 */
#include "app/config.h"
#include "app/setuptables.h"
#include "common/testdata.h"
#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/blockfile.h"
#include "schedule/csv.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "widgets/fileselectdialog.h"

#include "ui_scheduleedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

#include <cmath>

namespace {

// These texts are compared whole with styleSheet(), so a changed blank or colour in the form's own
// text fails the tests even if the field looks the same.
const QString Fine = QStringLiteral("background-color: rgb(240, 240, 240);");
const QString Warning = QStringLiteral("background-color: rgb(255, 251, 135);");
const QString Error = QStringLiteral("background-color: rgb(255, 175, 175);");
// Goes with the Errors and Warns buttons. Without a problem they carry an empty style sheet, not
// Fine, which is why the tests compare them with QString().
const QString ProblemButton = QStringLiteral("background-color: rgb(255, 192, 192);");

// Level 2 is an error and 1 a warning; any other number falls through to Fine, so a mistyped level
// in a data row would be read as no problem.
QString levelStyle(int level)
{
    return level == 2 ? Error : level == 1 ? Warning : Fine;
}

// The name must be the object name of a line edit in the node's form, such as StartPos, Points or
// Delta: findChild() gives null for an unknown name, and typeInto() dereferences what it gets.
QLineEdit *nodeField(OneBlocks *blocks, int i, const char *name)
{
    blocks->node(i)->ensureForm(); // built when first laid out; these entries never are
    return blocks->node(i)->findChild<QLineEdit *>(QLatin1String(name));
}

// A layout of n blocks has n + 1 nodes. Index n is the end position: it has a start text but
// begins no block, so loops over positions run to i <= n and loops over points or deltas to i < n.
QString startText(OneBlocks *blocks, int i)
{
    return blocks->node(i)->startText();
}

QString pointsText(OneBlocks *blocks, int i)
{
    return blocks->node(i)->pointsText();
}

QString deltaText(OneBlocks *blocks, int i)
{
    return blocks->node(i)->deltaText();
}

// Types a text into a line edit and finishes the edit as a user would.
void typeInto(QLineEdit *e, const QString &text)
{
    // setText() never emits editingFinished, so the signal is emitted by hand to run the slots
    // connected to it. Tests that call setText() alone skip those slots and must call validate()
    // or newTargetSelected() themselves where they need the effect.
    e->setText(text);
    emit e->editingFinished();
}

// The element table holds keV and the nodes hold eV, hence the factor 1000. The edge is an index
// into the atom's edges: the tests use 0 for K and 2 for L2.
double edgeEV(const char *symbol, int edge)
{
    return XrayDataBase::atom(QLatin1String(symbol)).edges[edge].energy * 1000;
}

QString pick(QRandomGenerator &rng, const QStringList &choices)
{
    // bounded() excludes its upper limit, so the index stays inside the list; the list must not be
    // empty. The cast selects the int overload.
    return choices.at(rng.bounded(int(choices.size())));
}

// Drives an entry as a user would, from a seed: every field, both scan types, all
// units, absolute and relative nodes, standard, file and user block types.
void randomEntry(ScheduleEdit &se, quint32 seed)
{
    // The same seed gives the same entry, which makes a failing seed repeatable. Every draw moves
    // the generator on, so adding, removing or reordering a pick changes what all seeds produce
    // from that point.
    QRandomGenerator rng(seed);
    Ui_ScheduleEdit *ui = se.ui;
    typeInto(ui->HolderNo, pick(rng, { "1", "12", "", "x", "007" }));
    typeInto(ui->SampleId, pick(rng, { "S001", "", "a,b", "say \"hi\"", "  " }));
    typeInto(ui->Comment, pick(rng, { "Cu Reference", "", "1,5 mm, \"thin\"", "\"", "#not a comment" }));
    typeInto(ui->RefSample, pick(rng, { "", "Cu foil", "ref,2" }));
    typeInto(ui->DataFile, pick(rng, { "Cu-0001.dat", "", "run \"2\".dat" }));
    typeInto(ui->TargetElm, pick(rng, { "Cu", "29", "Fe", "26", "Pb", "U", "cu", "" }));
    typeInto(ui->TargetCore, pick(rng, { "", "K", "L1", "L2", "L3", "k", "0" }));
    ui->MeasDark->setCurrentIndex(rng.bounded(ui->MeasDark->count()));
    ui->Tuning->setCurrentIndex(rng.bounded(ui->Tuning->count()));
    ui->MonoCrystal->setCurrentIndex(rng.bounded(ui->MonoCrystal->count()));
    ui->ScanType->setCurrentIndex(rng.bounded(2));
    // The measuring mode belongs to the step scan; on the quick scan the selector is disabled and
    // stands at 0, so nothing is drawn for it there.
    if (ui->ScanType->currentIndex() == 1)
        ui->MeasMode->setCurrentIndex(rng.bounded(ui->MeasMode->count()));
    ui->StdBlockType->setCurrentIndex(rng.bounded(ui->StdBlockType->count()));
    ui->BlockDefType->setCurrentIndex(rng.bounded(3));
    typeInto(ui->BlockDefFile, pick(rng, { "MyBlock.prm", "a,b.prm", "" }));
    typeInto(ui->MeasTimes, pick(rng, { "300", "1,1,1,1", "2, 5", "", "1 2 3", "x" }));
    // The unit is set before the positions are typed, because the texts built below are numbers in
    // this unit: 0 eV, 1 keV, 2 A, 3 deg.
    ui->BlockUnit->setCurrentIndex(rng.bounded(4));
    if (ui->BlockDefType->currentIndex() == 0)
        return; // standard tables: the block fields follow them

    ui->Blocks->setValue(1 + rng.bounded(10));
    OneBlocks *blocks = se.activeBlocks();
    const int unit = ui->BlockUnit->currentIndex();
    // For an edge below 4000 eV the first position is counted from 4000 instead: 4000 - 300 = 3700
    // eV plus up to 100, so a target with a low edge does not lead to positions near or below
    // zero.
    const double edge = se.edgeEnergy();
    // Positions within the reach of every crystal, rising.
    double ev = qMax(edge, 4000.0) - 300 + rng.bounded(100.0);
    // Runs one past the last block so that the end position is typed too. Positions rise by 5 to
    // just under 405 eV each, so no block has zero width.
    for (int i = 0; i <= blocks->blockCount(); ++i) {
        const double v = Units::toUnit(ev, unit);
        // In A and deg the conversion is not linear, so a relative text is the difference of two
        // converted positions and not the converted difference in energy. shownText() follows the
        // same rule.
        const QString text = rng.bounded(2) ? QStringLiteral("R%1").arg(v - Units::toUnit(edge, unit), 0, 'g', 8)
                                            : QString::number(v, 'g', 8);
        typeInto(nodeField(blocks, i, "StartPos"), text);
        ev += 5 + rng.bounded(400.0);
    }
    // Points and deltas come after all the positions, because the delta is worked out from
    // blockWidth(), which needs both ends of the block in place. Dividing the width by 1 to just
    // under 901 asks for about that many points, the same range as the Points branch.
    for (int i = 0; i < blocks->blockCount(); ++i) {
        if (rng.bounded(2))
            typeInto(nodeField(blocks, i, "Points"), QString::number(1 + rng.bounded(900)));
        else
            typeInto(nodeField(blocks, i, "Delta"),
                QString::number(blocks->blockWidth(i) / (1 + rng.bounded(900.0)), 'g', 4));
    }
    // Gives three cases of equal chance: one third all relative, one third all absolute (two
    // thirds times one half), and one third left as typed, with both kinds mixed.
    if (rng.bounded(3) == 0)
        se.toRel();
    else if (rng.bounded(2) == 0)
        se.toAbs();
}

// Start, points and delta texts of blocks 0 to count - 1, then the end position.
QStringList nodeTexts(OneBlocks *blocks, int count)
{
    // Gives 3 * count + 1 texts, so one block yields start, points, delta and end. The end
    // position is not part of a row from toStringList(), so comparing these lists checks one value
    // more than comparing rows.
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << startText(blocks, i) << pointsText(blocks, i) << deltaText(blocks, i);
    return texts << startText(blocks, count);
}

// In deg, whether no node that a block file holds, of either scan type, shows -1.
bool everyFileNodeHasAnAngle(ScheduleEdit &se)
{
    // The text -1 means "no angle" in deg alone. In the other units an energy, however low, still
    // has a value to show, so there is nothing to look for.
    if (se.ui->BlockUnit->currentIndex() != UnitDegree)
        return true;
    // The count of the scan type on display is in the Blocks selector, and that of the other one
    // is kept aside in the entry. A block file holds both, so each layout is walked with its own
    // count.
    const bool quick = se.activeBlocks() == se.quickBlocks();
    const int quickCount = quick ? se.ui->Blocks->value() : se.savedQuickBlockCount();
    const int stepCount = quick ? se.savedStepBlockCount() : se.ui->Blocks->value();
    // Includes the node at quickCount, because the end position is written to the file as well.
    for (int i = 0; i <= quickCount; ++i) {
        if (startText(se.quickBlocks(), i) == QLatin1String("-1"))
            return false;
    }
    for (int i = 0; i <= stepCount; ++i) {
        if (startText(se.stepBlocks(), i) == QLatin1String("-1"))
            return false;
    }
    return true;
}

QStringList readLines(const QString &path)
{
    // A file that cannot be opened gives an empty list, so the caller's comparison fails instead
    // of the helper. Blank lines and the newline at the end of the file leave no entries, and line
    // numbers in the tests count non-empty lines.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    // The write is tried only after a successful open, and a short or failed write returns false.
    // Empty content writes 0 of 0 bytes and succeeds, leaving an empty file. The file is closed on
    // return, so the entry can read it at once.
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

// Compared with latticeSpacing() by QCOMPARE, which allows only a tiny relative difference for
// doubles, so these must be the numbers in entry.cfg and change together with them.
constexpr double Si111 = 3.13551; // Å, lattice spacings of the test configuration
constexpr double Si311 = 1.63747;

// Types an element and, unless edge is null, an edge, as a user would.
void setTarget(ScheduleEdit &se, const QString &element, const QString &edge = QString())
{
    // The element goes first because finishing it may fill in a default edge; an edge typed
    // afterwards replaces that default and counts as chosen. A null edge leaves the default alone,
    // while an empty text that is not null clears the field.
    typeInto(se.ui->TargetElm, element);
    if (!edge.isNull())
        typeInto(se.ui->TargetCore, edge);
}

// What a node shows for its energy in a unit with the spacing d.
QString shownText(const OneBlock *node, int unit, double d)
{
    // Rebuilds the text from the node's energy in eV and an explicit spacing, so it does not
    // depend on the process-wide one. Six significant digits are what the node shows: a node 300
    // eV below the edge reads R-300 in eV.
    const double a = Units::toUnit(node->energy(), unit, d);
    if (!node->isRelative())
        return QString::number(a, 'g', 6);
    return QStringLiteral("R") + QString::number(a - Units::toUnit(node->edgeEnergy(), unit, d), 'g', 6);
}

// Energies (eV) of nodes 0 to count - 1.
QList<double> energies(const OneBlocks *blocks, int count)
{
    // The count is one of nodes, not blocks: a one-block layout needs 2 to include its end
    // position.
    QList<double> e;
    for (int i = 0; i < count; ++i)
        e << blocks->node(i)->energy();
    return e;
}

bool closeTo(const QList<double> &a, const QList<double> &b, double tolerance)
{
    // Lists of different length are unequal, and must be caught before the loop indexes both by
    // the length of the first.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Written as "not within" rather than "greater than" so that a NaN energy, for which every
        // comparison is false, counts as a mismatch.
        if (!(std::abs(a[i] - b[i]) <= tolerance))
            return false;
    }
    return true;
}

QString listText(const QList<double> &values)
{
    // Twelve digits leave 7 or 8 decimals on energies of four or five digits before the point,
    // enough to make a miss of the 1e-6 eV tolerance visible in the failure text.
    QStringList t;
    for (double v : values)
        t << QString::number(v, 'g', 12);
    return t.join(QLatin1String(", "));
}

// A user-defined block layout in a unit, on the scan type given.
void userBlocks(ScheduleEdit &se, int unit, bool step)
{
    se.ui->ScanType->setCurrentIndex(step ? 1 : 0);
    se.ui->BlockDefType->setCurrentIndex(2);
    se.ui->BlockUnit->setCurrentIndex(unit);
    // Without a holder number the error list would also hold the holder message, and the tests
    // that compare the whole list would have to expect it. setText() does not check the entry; the
    // next finished edit or validate() does.
    se.ui->HolderNo->setText(QStringLiteral("1"));
}

// The crystal table of the test configuration, given back when the test ends.
class CrystalsKept
{
public:
    // Must be made before the test touches the tables, since it copies what it finds. The list and
    // the energy limit are kept together because the form's choice of a crystal and of an edge
    // depends on both staying consistent.
    CrystalsKept()
        : m_crystals(SetupTables::instance().crystals)
        , m_max(SetupTables::instance().crystalMaxEnergy)
    { }
    ~CrystalsKept()
    {
        // Runs also when a failed QCOMPARE or QVERIFY returns from the test early, so a failing
        // test does not hand its own crystals to the tests after it.
        SetupTables::instance().crystals = m_crystals;
        SetupTables::instance().crystalMaxEnergy = m_max;
    }

private:
    QList<Crystal> m_crystals;
    double m_max;
};

QString rangeWarning(double ev)
{
    // The energy has one decimal, as in the message for uranium, 115606.1 eV. The tests look for
    // this whole text in the warning list, so wording and rounding have to agree with the form.
    return QStringLiteral("Target Edge energy (%1 eV) is out of the range of the crystals.").arg(ev, 0, 'f', 1);
}

} // namespace

// Qt Test runs the private slots as tests, with initTestCase() first. A slot X_data() is no test
// of its own: it fills the rows with which X() is then run once each, so the two names must stay
// in step.
class tst_ScheduleEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void newEntry();
    void validate_data();
    void validate();
    void invalidEdgeIsReplacedThenAccepted();
    void problemBoxes();
    void entryButtons_data();
    void entryButtons();
    void element_data();
    void element();
    void measTime_data();
    void measTime();
    void scanTypeSwitchKeepsEachScansCountAndTimes();
    void scanNotShownFollowsUnit();
    void maximumBlockCount();
    void blockDefTypeFrames_data();
    void blockDefTypeFrames();
    void standardTables();
    void crystalFollowsTarget();
    void noCrystalKeepsLatticeSpacing();
    void selectCrystalByName_data();
    void selectCrystalByName();
    void unitsAndRelativeDisplay();
    void setEntryNumber();
    void destroyedWhileEditing();

    void rowLayout();
    void rowRoundTrip_data();
    void rowRoundTrip();
    void shortRowKeepsDefaults();
    void rowTextsMatchingNoOption();
    void standardRowTakesCurrentTables();
    void relativeNodesReferToTheRowsEdge();
    void copyFrom();
    void blockFileSuffix_data();
    void blockFileSuffix();
    void blockFileLines();
    void failedBlockFileSave();
    void blockFileRoundTrip_data();
    void blockFileRoundTrip();
    void handWrittenBlockFile();
    void blockFileSelected_data();
    void blockFileSelected();
    void blockFileDialog_data();
    void blockFileDialog();

    void anglesFollowTheCrystalPickedForTheTarget_data();
    void anglesFollowTheCrystalPickedForTheTarget();
    void eachEntryKeepsItsOwnSpacing_data();
    void eachEntryKeepsItsOwnSpacing();
    void edgeFollowsTheElementUntilChosen_data();
    void edgeFollowsTheElementUntilChosen();
    void edgeWithoutEnergyIsAnError_data();
    void edgeWithoutEnergyIsAnError();
    void stdTypeOnlyForStandardBlocks_data();
    void stdTypeOnlyForStandardBlocks();
    void blockErrors_data();
    void blockErrors();
    void crystalWithoutSpacing_data();
    void crystalWithoutSpacing();
    void blockFileWithoutTimes_data();
    void blockFileWithoutTimes();
    void handWrittenLineWithExtraToken();
    void unreachableNodeIsAnError_data();
    void unreachableNodeIsAnError();
    void saveRefusedWithoutAngles_data();
    void saveRefusedWithoutAngles();
    void blockFileAngleWithoutEnergyKeepsNode();
    void emptyLastDeltaReadsBack_data();
    void emptyLastDeltaReadsBack();
    void japaneseMessages_data();
    void japaneseMessages();

private:
    // One directory serves all the tests and is removed with the test object. Files stay there
    // between tests and rows, so a test that checks for a missing file needs a name that no other
    // one writes.
    QTemporaryDir m_dir;
};

void tst_ScheduleEdit::initTestCase()
{
    // The order matters: the tables are built from the configuration just read, and entries take
    // their crystal list from the tables. The check for two crystals below fixes the selector
    // indices used throughout: 0 is "-", 1 Si(111), 2 Si(311).
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("entry.cfg"))));
    SetupTables::instance().build();
    XrayDataBase::load(TestData::path(QStringLiteral("elements.txt")));
    QCOMPARE(SetupTables::instance().crystals.size(), 2);
    QVERIFY(m_dir.isValid());
}

void tst_ScheduleEdit::newEntry()
{
    // No field is touched in this test, so all it compares are the defaults and the effect of the
    // validation done during construction.
    ScheduleEdit se;
    QCOMPARE(se.windowTitle(), QStringLiteral("Schedule Editor"));
    // The selector has one item more than the crystal list, for "-", so a crystal's selector index
    // is its list index plus one.
    QCOMPARE(se.ui->MonoCrystal->count(), 3);
    QCOMPARE(se.ui->MonoCrystal->itemText(0), QStringLiteral("-"));
    QCOMPARE(se.ui->MonoCrystal->itemText(2), QStringLiteral("Si(311)"));
    QCOMPARE(se.ui->BlockUnit->count(), 4);
    QCOMPARE(se.ui->BlockUnit->itemText(2), QStringLiteral("A"));
    QCOMPARE(se.ui->ScanType->currentText(), QStringLiteral("Quick"));

    // Quick scan: one block and the quick time; the step scan's values are kept aside.
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("300"));
    QCOMPARE(se.savedStepBlockCount(), 4);
    QCOMPARE(se.savedStepMeasTimes(), QStringLiteral("1,1,1,1"));
    QVERIFY(!se.ui->MeasMode->isEnabled());
    QCOMPARE(se.activeBlocks(), se.quickBlocks());
    QVERIFY(!se.quickBlocks()->isHidden());
    // isHidden() tells whether a widget was hidden itself. isVisible() would be false for both
    // layouts here, because the entry as a whole is never shown.
    QVERIFY(se.stepBlocks()->isHidden());

    // Standard XAFS quick block on the copper K edge.
    QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("R-300"));
    QCOMPARE(startText(se.quickBlocks(), 1), QStringLiteral("R1100"));
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("4665"));
    // The delta is the width over the points: from -300 to 1100 eV is 1400, and 1400 / 4665 =
    // 0.300107 in six digits.
    QCOMPARE(deltaText(se.quickBlocks(), 0), QStringLiteral("0.300107"));

    // Standard type: the file frame is hidden and the user frame disabled.
    QVERIFY(se.ui->BlockDefFileFrame->isHidden());
    QVERIFY(!se.ui->BlockDefUserFrame->isEnabled());

    // The construction already validated: the blank edge became K and counts as
    // given, only the holder is missing.
    QCOMPARE(se.ui->TargetCore->text(), QStringLiteral("K"));
    QCOMPARE(se.ui->TargetCore->styleSheet(), Fine);
    QCOMPARE(se.errorList(), QStringList { QStringLiteral("Holder No. must be specified.") });
    QCOMPARE(se.warningList(), QStringList());
    QVERIFY(se.hasErrors());
    QCOMPARE(se.ui->HolderNo->styleSheet(), Error);
    QCOMPARE(se.ui->Errors->styleSheet(), ProblemButton);
    QCOMPARE(se.ui->Warns->styleSheet(), QString());
    // The crystal selector stands on "-", so the spacing was picked for the default copper K edge:
    // that of Si(111).
    QCOMPARE(Units::d(), 3.13551);
}

void tst_ScheduleEdit::validate_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QStringList>("warnings");
    // The numbers are those of levelStyle(): 0 fine, 1 warning, 2 error. Their order must match
    // the list of widgets that validate() builds.
    QTest::addColumn<QList<int>>("levels"); // HolderNo, SampleId, TargetElm, TargetCore, DataFile
    // What the edge field holds after validation, which replaces an empty or unknown edge. Where a
    // valid edge was given, it is that edge.
    QTest::addColumn<QString>("edgeAfter");

    const QString holderMsg = QStringLiteral("Holder No. must be specified.");
    const QString elementMsg = QStringLiteral("Target Element must be specified.");
    const QString sampleMsg = QStringLiteral("Sample ID is not specified.");
    const QString edgeMsg = QStringLiteral("Target Edge is not specified.");
    const QString fileMsg = QStringLiteral("Data File Nmae is not specified.");
    const QString s = QStringLiteral("S001");
    const QString f = QStringLiteral("a.dat");
    const QString cu = QStringLiteral("Cu");
    const QString k = QStringLiteral("K");

    QTest::newRow("holder 12 with all fields is fine")
        << "12" << s << cu << k << f << QStringList() << QStringList() << QList<int> { 0, 0, 0, 0, 0 } << k;
    QTest::newRow("empty holder is an error")
        << "" << s << cu << k << f << QStringList { holderMsg } << QStringList() << QList<int> { 2, 0, 0, 0, 0 } << k;
    QTest::newRow("holder 0 is an error")
        << "0" << s << cu << k << f << QStringList { holderMsg } << QStringList() << QList<int> { 2, 0, 0, 0, 0 } << k;
    QTest::newRow("holder -3 is an error")
        << "-3" << s << cu << k << f << QStringList { holderMsg } << QStringList() << QList<int> { 2, 0, 0, 0, 0 } << k;
    QTest::newRow("holder abc is an error") << "abc" << s << cu << k << f << QStringList { holderMsg } << QStringList()
                                            << QList<int> { 2, 0, 0, 0, 0 } << k;
    QTest::newRow("sample id of blanks is a warning")
        << "1"
        << "   " << cu << k << f << QStringList() << QStringList { sampleMsg } << QList<int> { 0, 1, 0, 0, 0 } << k;
    QTest::newRow("element 29 is copper")
        << "1" << s << "29" << k << f << QStringList() << QStringList() << QList<int> { 0, 0, 0, 0, 0 } << k;
    QTest::newRow("lower-case cu is an error") << "1" << s << "cu" << k << f << QStringList { elementMsg }
                                               << QStringList() << QList<int> { 0, 0, 2, 0, 0 } << k;
    QTest::newRow("empty element is an error")
        << "1" << s << "" << k << f << QStringList { elementMsg } << QStringList() << QList<int> { 0, 0, 2, 0, 0 } << k;
    QTest::newRow("unknown symbol Xx is an error") << "1" << s << "Xx" << k << f << QStringList { elementMsg }
                                                   << QStringList() << QList<int> { 0, 0, 2, 0, 0 } << k;
    QTest::newRow("atomic number without element is an error")
        << "1" << s << "200" << k << f << QStringList { elementMsg } << QStringList() << QList<int> { 0, 0, 2, 0, 0 }
        << k;
    // Edge names are case-sensitive, so k counts as no edge. The field is filled with K but keeps
    // the warning colour for this one validation.
    QTest::newRow("lower-case edge k becomes K with a warning")
        << "1" << s << cu << "k" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("edge 0 is no edge name")
        << "1" << s << cu << "0" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("blank edge of lead is its highest reachable L edge")
        << "1" << s << "Pb"
        << "" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << "L2";
    // Two warnings come together here: the edge was missing, and the K edge filled in lies beyond
    // all the crystals. Both belong to the edge field, whose level stays 1.
    QTest::newRow("blank edge of uranium is K when nothing is reachable")
        << "1" << s << "U"
        << "" << f << QStringList()
        << QStringList { edgeMsg,
               QStringLiteral("Target Edge energy (115606.1 eV) is out of the range of the crystals.") }
        << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("given L3 edge of lead is kept")
        << "1" << s << "Pb"
        << "L3" << f << QStringList() << QStringList() << QList<int> { 0, 0, 0, 0, 0 } << "L3";
    QTest::newRow("blank data file is a warning")
        << "1" << s << cu << k << " " << QStringList() << QStringList { fileMsg } << QList<int> { 0, 0, 0, 0, 1 } << k;
    // Errors and warnings go into separate lists, each in the order of the fields. Without an
    // element there is no atom to choose an edge for, and the edge field falls back to K.
    QTest::newRow("everything missing lists errors and warnings in order")
        << ""
        << ""
        << ""
        << ""
        << "" << QStringList { holderMsg, elementMsg } << QStringList { sampleMsg, edgeMsg, fileMsg }
        << QList<int> { 2, 1, 2, 1, 1 } << k;
}

void tst_ScheduleEdit::validate()
{
    QFETCH(QString, holder);
    QFETCH(QString, sample);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, file);
    QFETCH(QStringList, errors);
    QFETCH(QStringList, warnings);
    QFETCH(QList<int>, levels);
    QFETCH(QString, edgeAfter);

    ScheduleEdit se;
    // Plain setText() leaves the fields unchecked until the one validate() call below. typeInto()
    // would validate after each field and could replace a missing edge before the row is complete,
    // and its warning would then be gone.
    se.ui->HolderNo->setText(holder);
    se.ui->SampleId->setText(sample);
    se.ui->TargetElm->setText(element);
    se.ui->TargetCore->setText(edge);
    se.ui->DataFile->setText(file);

    // validate() returns true only when both lists are empty, whereas hasErrors() ignores
    // warnings. An entry with warnings alone is therefore not valid in the first sense but has no
    // errors in the second.
    QCOMPARE(se.validate(), errors.isEmpty() && warnings.isEmpty());
    QCOMPARE(se.errorList(), errors);
    QCOMPARE(se.warningList(), warnings);
    QCOMPARE(se.hasErrors(), !errors.isEmpty());
    QCOMPARE(se.ui->TargetCore->text(), edgeAfter);

    const QList<QWidget *> fields { se.ui->HolderNo, se.ui->SampleId, se.ui->TargetElm, se.ui->TargetCore,
        se.ui->DataFile };
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i]->styleSheet(), levelStyle(levels[i]));
    // None of the rows gives these two fields a problem, so both must stay in the fine colour even
    // where other fields are marked.
    QCOMPARE(se.ui->Comment->styleSheet(), Fine);
    QCOMPARE(se.ui->Blocks->styleSheet(), Fine);

    QCOMPARE(se.ui->Errors->styleSheet(), errors.isEmpty() ? QString() : ProblemButton);
    QCOMPARE(se.ui->Warns->styleSheet(), warnings.isEmpty() ? QString() : ProblemButton);
    QCOMPARE(se.errorBox()->text(), errors.isEmpty() ? QStringLiteral("No. Erros") : errors.join(QLatin1Char('\n')));
    QCOMPARE(se.warningBox()->text(),
        warnings.isEmpty() ? QStringLiteral("No. Warnings") : warnings.join(QLatin1Char('\n')));
}

void tst_ScheduleEdit::invalidEdgeIsReplacedThenAccepted()
{
    ScheduleEdit se;
    // Gives the one value a new entry lacks, so that the second validate() further down can return
    // true.
    se.ui->HolderNo->setText(QStringLiteral("3"));
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
    typeInto(se.ui->TargetCore, QStringLiteral("l3"));

    // editingFinished ran validate() before newTargetSelected(): the blocks follow the replaced edge.
    QCOMPARE(se.ui->TargetCore->text(), QStringLiteral("L2"));
    QCOMPARE(se.warningList(), QStringList { QStringLiteral("Target Edge is not specified.") });
    QCOMPARE(se.ui->TargetCore->styleSheet(), Warning);
    // Index 2 is L2, the edge filled in, and not the L3 that the typed text resembles: a wrong
    // case is treated like an empty field.
    QCOMPARE(se.edgeIndex(), 2);
    QCOMPARE(se.edgeEnergy(), edgeEV("Pb", 2));

    // The second validation finds a proper edge name in the field, so the warning lasts for one
    // validation only. Code that needs to know about a replaced edge has to look at the warnings
    // before validating again.
    QVERIFY(se.validate());
    QCOMPARE(se.warningList(), QStringList());
    QCOMPARE(se.ui->TargetCore->styleSheet(), Fine);
    QCOMPARE(se.ui->Warns->styleSheet(), QString());
}

void tst_ScheduleEdit::problemBoxes()
{
    ScheduleEdit se;
    // The other fields of a new entry are filled by default, so a holder number is enough for an
    // entry without errors or warnings.
    se.ui->HolderNo->setText(QStringLiteral("1"));
    QVERIFY(se.validate());
    QCOMPARE(se.errorBox()->text(), QStringLiteral("No. Erros"));
    QCOMPARE(se.warningBox()->text(), QStringLiteral("No. Warnings"));
    QCOMPARE(se.ui->Errors->styleSheet(), QString());

    typeInto(se.ui->HolderNo, QString());
    // A new error colours the button but opens nothing; the box appears on a click.
    QVERIFY(!se.errorBox()->isVisible());
    QTest::mouseClick(se.ui->Errors, Qt::LeftButton);
    QVERIFY(se.errorBox()->isVisible());
    QCOMPARE(se.errorBox()->windowModality(), Qt::NonModal);
    // Without a parent the box is a window of its own. Together with the non-modal setting this
    // lets the user correct the entry while the list stays open.
    QCOMPARE(se.errorBox()->parent(), nullptr);
    QCOMPARE(se.errorBox()->text(), QStringLiteral("Holder No. must be specified."));

    QVERIFY(!se.warningBox()->isVisible());
    QTest::mouseClick(se.ui->Warns, Qt::LeftButton);
    QVERIFY(se.warningBox()->isVisible());
    QCOMPARE(se.warningBox()->windowModality(), Qt::NonModal);
}

void tst_ScheduleEdit::entryButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("signal"); // 0 insertUp, 1 copy, 2 cut, 3 insertDown

    QTest::newRow("In.U. asks to insert above") << "InsertUp" << 0;
    QTest::newRow("Copy asks to copy") << "Copy" << 1;
    QTest::newRow("Cut asks to cut") << "Cut" << 2;
    QTest::newRow("In.D. asks to insert below") << "InsertDown" << 3;
}

void tst_ScheduleEdit::entryButtons()
{
    QFETCH(QString, button);
    QFETCH(int, signal);

    ScheduleEdit se;
    // All four signals are watched for each button, so a button wired to the wrong signal, or to a
    // second one, fails as well as one wired to none.
    QSignalSpy insertUp(&se, &ScheduleEdit::insertUp);
    QSignalSpy copy(&se, &ScheduleEdit::copy);
    QSignalSpy cut(&se, &ScheduleEdit::cut);
    QSignalSpy insertDown(&se, &ScheduleEdit::insertDown);
    auto *b = se.findChild<QPushButton *>(button);
    // findChild() gives null if the button's object name changes; the check stops the test before
    // the click would use it.
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    const QList<int> counts { int(insertUp.count()), int(copy.count()), int(cut.count()), int(insertDown.count()) };
    QList<int> expected { 0, 0, 0, 0 };
    expected[signal] = 1;
    QCOMPARE(counts, expected);
}

void tst_ScheduleEdit::element_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("z");
    QTest::addColumn<QString>("symbol");

    QTest::newRow("symbol Fe") << "Fe" << 26 << "Fe";
    QTest::newRow("number 26 is iron") << "26" << 26 << "Fe";
    // There are two kinds of failure: text that is no known symbol gives 0, and a number without
    // an element gives -1. Both have an empty symbol, so callers can test the name instead of the
    // number.
    QTest::newRow("lower-case fe matches nothing") << "fe" << 0 << "";
    QTest::newRow("empty text matches nothing") << "" << 0 << "";
    QTest::newRow("unknown number 200") << "200" << -1 << "";
}

void tst_ScheduleEdit::element()
{
    QFETCH(QString, text);
    QFETCH(int, z);
    QFETCH(QString, symbol);

    ScheduleEdit se;
    // The lookups follow the text of the field as it stands; the edit does not have to be finished
    // first.
    se.ui->TargetElm->setText(text);
    QCOMPARE(se.targetAtomicNumber(), z);
    QCOMPARE(se.targetElementName(), symbol);
    QCOMPARE(se.targetAtom().symbol, symbol);
}

void tst_ScheduleEdit::measTime_data()
{
    QTest::addColumn<QString>("times");
    QTest::addColumn<QList<double>>("expected"); // blocks 0 to 3

    QTest::newRow("one number applies to every block") << "2" << QList<double> { 2, 2, 2, 2 };
    // Block 0 takes 1, block 1 takes 3, and blocks 2 and 3 have no item of their own and repeat
    // the last one.
    QTest::newRow("the last number fills the rest") << "1,3" << QList<double> { 1, 3, 3, 3 };
    QTest::newRow("commas with blanks") << "1, 1, 5, 10" << QList<double> { 1, 1, 5, 10 };
    QTest::newRow("empty text gives 1 s") << "" << QList<double> { 1, 1, 1, 1 };
    QTest::newRow("blanks and commas only give 1 s") << " , ," << QList<double> { 1, 1, 1, 1 };
    // Unlike an empty item, which is dropped, a text that is no number keeps its place and counts
    // as 0. Here x is block 0 and 2.5 fills blocks 1 to 3.
    QTest::newRow("a non-numeric item gives 0") << "x 2.5" << QList<double> { 0, 2.5, 2.5, 2.5 };
}

void tst_ScheduleEdit::measTime()
{
    QFETCH(QString, times);
    QFETCH(QList<double>, expected);

    ScheduleEdit se;
    se.ui->MeasTimes->setText(times);
    for (int i = 0; i < expected.size(); ++i)
        QCOMPARE(se.measTime(i), expected[i]);
}

void tst_ScheduleEdit::scanTypeSwitchKeepsEachScansCountAndTimes()
{
    ScheduleEdit se;
    // A value that differs from the default, so that finding it again after two switches shows
    // that it was kept and not set anew.
    se.ui->MeasTimes->setText(QStringLiteral("200"));

    se.ui->ScanType->setCurrentIndex(1);
    QCOMPARE(se.ui->Blocks->value(), 4);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("1,1,1,1"));
    QVERIFY(se.ui->MeasMode->isEnabled());
    QCOMPARE(se.activeBlocks(), se.stepBlocks());
    QVERIFY(se.quickBlocks()->isHidden());
    QVERIFY(!se.stepBlocks()->isHidden());
    QCOMPARE(se.stepBlocks()->blockCount(), 4);

    // These three edits belong to the step scan. The switch back to quick must put the count and
    // times aside and bring back 1 and 200.
    se.ui->MeasMode->setCurrentIndex(1);
    se.ui->Blocks->setValue(6);
    se.ui->MeasTimes->setText(QStringLiteral("2,5"));

    se.ui->ScanType->setCurrentIndex(0);
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("200"));
    // The quick scan has no choice of mode, so the selector goes back to 0 and is locked. The
    // count and the times, in contrast, are restored per scan type.
    QCOMPARE(se.ui->MeasMode->currentIndex(), 0);
    QVERIFY(!se.ui->MeasMode->isEnabled());
    QCOMPARE(se.quickBlocks()->blockCount(), 1);

    se.ui->ScanType->setCurrentIndex(1);
    QCOMPARE(se.ui->Blocks->value(), 6);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("2,5"));
    QCOMPARE(se.stepBlocks()->blockCount(), 6);
}

void tst_ScheduleEdit::scanNotShownFollowsUnit()
{
    ScheduleEdit se;
    se.ui->BlockUnit->setCurrentIndex(1); // keV, while the quick scan is shown
    se.ui->ScanType->setCurrentIndex(1);
    // Fetched after the switch, yet its nodes took over keV while they were hidden. A layout that
    // kept eV would now show numbers 1000 times too large.
    OneBlocks *step = se.stepBlocks();
    QCOMPARE(step->blockCount(), 4);
    const QStringList deltas { deltaText(step, 0), deltaText(step, 1), deltaText(step, 2), deltaText(step, 3) };
    // The widths over the points, in keV: 260 eV / 40 = 0.0065, 90 eV / 300 = 0.0003, 450 eV / 180
    // = 0.0025 and 600 eV / 100 = 0.006. The points themselves do not depend on the unit.
    QCOMPARE(deltas, (QStringList { "0.0065", "0.0003", "0.0025", "0.006" }));
    QCOMPARE(pointsText(step, 1), QStringLiteral("300"));
}

void tst_ScheduleEdit::maximumBlockCount()
{
    ScheduleEdit se;
    se.ui->BlockDefType->setCurrentIndex(2); // user defined: the block editors take input
    se.ui->ScanType->setCurrentIndex(1);
    se.ui->Blocks->setValue(10);
    OneBlocks *b = se.stepBlocks();
    QCOMPARE(b->blockCount(), 10);
    // Ten blocks use eleven nodes. The last one marks the end, so it is shown but takes no points,
    // while node 9 begins the last block and does.
    QVERIFY(!b->node(10)->isHidden());
    QVERIFY(!nodeField(b, 10, "Points")->isEnabled());
    QVERIFY(nodeField(b, 9, "Points")->isEnabled());

    // Values above the maximum are ignored; values below the minimum follow the spin box.
    se.newRequestedBlocks(11);
    QCOMPARE(b->blockCount(), 10);
    // 0 is below the selector's minimum of 1, so the selector stays at 1 and the layout follows it
    // instead of the number asked for.
    se.newRequestedBlocks(0);
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(b->blockCount(), 1);
}

void tst_ScheduleEdit::blockDefTypeFrames_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("stdEnabled");
    QTest::addColumn<bool>("fileShown");
    QTest::addColumn<bool>("userEnabled");

    QTest::newRow("standard") << 0 << true << false << false;
    QTest::newRow("definition file") << 1 << false << true << false;
    // The standard frame stays enabled although its table is not used; the StdBlockType selector
    // itself is switched off for this type, which stdTypeOnlyForStandardBlocks() checks.
    QTest::newRow("user defined") << 2 << true << false << true;
}

void tst_ScheduleEdit::blockDefTypeFrames()
{
    QFETCH(int, type);
    QFETCH(bool, stdEnabled);
    QFETCH(bool, fileShown);
    QFETCH(bool, userEnabled);

    ScheduleEdit se;
    se.ui->BlockDefType->setCurrentIndex(type);
    QCOMPARE(se.ui->BlockDefStdFrame->isEnabled(), stdEnabled);
    // isHidden() is used because the entry is never shown in this test: isVisible() would be false
    // for all three types and prove nothing.
    QCOMPARE(!se.ui->BlockDefFileFrame->isHidden(), fileShown);
    QCOMPARE(se.ui->BlockDefUserFrame->isEnabled(), userEnabled);
}

void tst_ScheduleEdit::standardTables()
{
    ScheduleEdit se;
    se.ui->ScanType->setCurrentIndex(1);
    OneBlocks *step = se.stepBlocks();
    const QStringList points { pointsText(step, 0), pointsText(step, 1), pointsText(step, 2), pointsText(step, 3) };
    QCOMPARE(points, (QStringList { "40", "300", "180", "100" }));
    QCOMPARE(startText(step, 4), QStringLiteral("R1100"));

    // The Blocks selector follows the table of the shown scan type; the other keeps the table's count.
    se.ui->StdBlockType->setCurrentIndex(1); // XANES
    QCOMPARE(se.ui->Blocks->value(), 3);
    QCOMPARE(step->blockCount(), 3);
    QCOMPARE(startText(step, 3), QStringLiteral("R500"));
    QCOMPARE(pointsText(step, 2), QStringLiteral("45"));
    // The table sets the counts of both scan types at once. The quick one is not on display, so
    // its count is found in the kept value.
    QCOMPARE(se.savedQuickBlockCount(), 1);

    se.ui->ScanType->setCurrentIndex(0);
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(startText(se.quickBlocks(), 1), QStringLiteral("R500"));
    se.ui->StdBlockType->setCurrentIndex(2); // EXAFS
    QCOMPARE(se.ui->Blocks->value(), 1);
    // EXAFS was chosen while the quick scan was shown, and the step scan's kept count still went
    // from 3 to 4. The switch below then brings that 4 into the selector.
    QCOMPARE(se.savedStepBlockCount(), 4);
    se.ui->ScanType->setCurrentIndex(1);
    QCOMPARE(se.ui->Blocks->value(), 4);
    QCOMPARE(pointsText(step, 1), QStringLiteral("90"));
}

void tst_ScheduleEdit::crystalFollowsTarget()
{
    ScheduleEdit se;
    OneBlocks *quick = se.quickBlocks();
    const double cuEdge = edgeEV("Cu", 0);
    // In eV, the default unit, valueInUnit() is the energy itself. The node is stored relative to
    // the edge, so it follows when the edge moves.
    QCOMPARE(quick->node(0)->valueInUnit(), cuEdge - 300);
    QCOMPARE(Units::d(), 3.13551);

    // On "-", a new target moves every node with the edge and picks the crystal again.
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
    typeInto(se.ui->TargetCore, QStringLiteral("L2"));
    const double pbEdge = edgeEV("Pb", 2);
    QCOMPARE(se.edgeEnergy(), pbEdge);
    QCOMPARE(quick->node(0)->valueInUnit(), pbEdge - 300);
    QCOMPARE(quick->node(1)->valueInUnit(), pbEdge + 1100);
    // The step layout is not on display here and has moved with the edge too.
    QCOMPARE(se.stepBlocks()->node(2)->valueInUnit(), pbEdge + 50);
    // The L2 edge of lead is picked for Si(311), so the spacing changes as a side effect of
    // finishing the edge field.
    QCOMPARE(Units::d(), 1.63747);

    // A chosen crystal keeps its spacing whatever the target.
    se.ui->MonoCrystal->setCurrentIndex(1);
    QCOMPARE(Units::d(), 3.13551);
    typeInto(se.ui->TargetElm, QStringLiteral("Fe"));
    typeInto(se.ui->TargetCore, QStringLiteral("K"));
    // Even the process-wide spacing stays with the crystal chosen by hand, although iron would be
    // given Si(111) on "-"; that is the same crystal here, so the row for index 2 below tells the
    // two cases apart.
    QCOMPARE(Units::d(), 3.13551);
    QCOMPARE(quick->node(0)->valueInUnit(), edgeEV("Fe", 0) - 300);

    se.ui->MonoCrystal->setCurrentIndex(0);
    // Going back to "-" picks for the present edge at once, without a new target being typed: iron
    // K gets Si(111).
    QCOMPARE(Units::d(), 3.13551);
    se.ui->MonoCrystal->setCurrentIndex(2);
    QCOMPARE(Units::d(), 1.63747);
}

void tst_ScheduleEdit::noCrystalKeepsLatticeSpacing()
{
    SetupTables &tables = SetupTables::instance();
    // Copied before the list is cleared and assigned back at the end, because the tests that
    // follow build entries from the same tables.
    const QList<Crystal> crystals = tables.crystals;
    const double maxEnergy = tables.crystalMaxEnergy;
    tables.crystals.clear();
    tables.crystalMaxEnergy = 0;
    // A spacing that neither configured crystal has. Finding it unchanged at the end shows that an
    // entry with no crystal to pick leaves the process-wide value alone.
    Units::setLatticeSpacing(2.5);

    ScheduleEdit se;
    QCOMPARE(se.ui->MonoCrystal->count(), 1);
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
    // The null text empties the edge field, so the default edge is worked out afresh. With a limit
    // of 0 no edge is in reach and K is taken, where lead otherwise gets L2.
    typeInto(se.ui->TargetCore, QString());
    QCOMPARE(Units::d(), 2.5);
    QCOMPARE(se.ui->TargetCore->text(), QStringLiteral("K")); // no edge is reachable
    QVERIFY(!se.selectCrystalByName(QStringLiteral("Si111")));

    tables.crystals = crystals;
    tables.crystalMaxEnergy = maxEnergy;
}

void tst_ScheduleEdit::selectCrystalByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("index");

    QTest::newRow("crystal name") << "Si(311)" << true << 2;
    // An alias selects the crystal just as its full name does; the result is the selector index,
    // one above the position in the table.
    QTest::newRow("alias") << "111" << true << 1;
    QTest::newRow("aliases are case-sensitive") << "si111" << false << 0;
    QTest::newRow("dash is no crystal") << "-" << false << 0;
}

void tst_ScheduleEdit::selectCrystalByName()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    QFETCH(int, index);

    ScheduleEdit se;
    // Starts from a crystal other than the expected result of the failing rows, so index 0
    // afterwards shows that an unknown name resets the selector to "-" and does not leave the old
    // choice in place.
    se.ui->MonoCrystal->setCurrentIndex(1);
    QCOMPARE(se.selectCrystalByName(name), found);
    QCOMPARE(se.ui->MonoCrystal->currentIndex(), index);
}

void tst_ScheduleEdit::unitsAndRelativeDisplay()
{
    ScheduleEdit se;
    OneBlocks *quick = se.quickBlocks();
    const double edge = edgeEV("Cu", 0);

    se.ui->BlockUnit->setCurrentIndex(1); // keV
    QCOMPARE(quick->unit(), 1);
    QCOMPARE(se.stepBlocks()->unit(), 1);
    // A text without R makes this one node absolute. The end node keeps its relative form, so one
    // layout can hold both kinds, as the two checks after the unit change show.
    typeInto(nodeField(quick, 0, "StartPos"), QStringLiteral("8.9"));
    se.ui->BlockUnit->setCurrentIndex(0);
    QCOMPARE(startText(quick, 0), QStringLiteral("8900"));
    QCOMPARE(startText(quick, 1), QStringLiteral("R1100"));

    se.toRel();
    QCOMPARE(startText(quick, 0), QStringLiteral("R%1").arg(8900 - edge, 0, 'g', 6));
    // toRel() and toAbs() work on both layouts; this one is not on display.
    QCOMPARE(startText(se.stepBlocks(), 0), QStringLiteral("R-300"));
    se.toAbs();
    QCOMPARE(startText(quick, 0), QStringLiteral("8900"));
    QCOMPARE(startText(quick, 1), QString::number(edge + 1100, 'g', 6));

    // Below the reach of the chosen crystal an angle shows as -1.
    se.ui->MonoCrystal->setCurrentIndex(2); // Si(311): hc / 2d is about 3.79 keV
    se.ui->BlockUnit->setCurrentIndex(3);
    // 30 deg is in reach: sin 30 is 0.5, so the energy is twice 3.79 keV, about 7.6 keV.
    typeInto(nodeField(quick, 0, "StartPos"), QStringLiteral("30"));
    QVERIFY(startText(quick, 0) != QStringLiteral("-1"));
    se.ui->BlockUnit->setCurrentIndex(0);
    // Typed in eV, because an energy without an angle cannot be entered in deg. For 3000 eV the
    // sine would be 3.79 / 3, above 1, so no angle exists and the node shows -1 after the switch.
    typeInto(nodeField(quick, 0, "StartPos"), QStringLiteral("3000"));
    se.ui->BlockUnit->setCurrentIndex(3);
    QCOMPARE(startText(quick, 0), QStringLiteral("-1"));
}

void tst_ScheduleEdit::setEntryNumber()
{
    ScheduleEdit se;
    QCOMPARE(se.ui->No->text(), QString());
    se.setEntryNumber(12);
    QCOMPARE(se.ui->No->text(), QStringLiteral("12"));
}

// Destroying a shown entry takes the focus from the field being edited; the
// finished edit must be validated by an entry that is still whole.
void tst_ScheduleEdit::destroyedWhileEditing()
{
    // Made on the heap so that it can be destroyed at a chosen point, while one of its fields
    // still has the focus.
    auto *se = new ScheduleEdit;
    se->show();
    // The focus is real only in an active window on the screen, and it arrives some time after the
    // request. That is why the window is awaited here and hasFocus() is polled further down.
    QVERIFY(QTest::qWaitForWindowExposed(se));
    se->activateWindow();
    QLineEdit *holder = se->ui->HolderNo;
    holder->setFocus();
    QTRY_VERIFY(holder->hasFocus());
    // The holder number is all that a new entry lacks, so after this edit a complete validation
    // must end without errors.
    QTest::keyClicks(holder, QStringLiteral("5"));

    QList<bool> valid; // per finished edit, after validation: the entry's result
    // Connected after the form's own slots, so it runs after them and sees the result of the
    // validation. Once the ScheduleEdit part has been destroyed the object is a plain widget and
    // qobject_cast gives null, which would put false into the list.
    connect(holder, &QLineEdit::editingFinished, this,
        [&] { valid << (qobject_cast<ScheduleEdit *>(se) && !se->hasErrors() && se->errorList().isEmpty()); });
    delete se;
    // A single true means that the edit was finished once, and while the entry could still
    // validate itself.
    QCOMPARE(valid, QList<bool> { true });
}

void tst_ScheduleEdit::rowLayout()
{
    ScheduleEdit se;
    QStringList row = se.toStringList();
    // A row has 18 fixed fields and 3 for each block: 18 + 3 * 1 = 21. The step row below has 18 +
    // 3 * 4 = 30.
    QCOMPARE(row.size(), 21);
    QCOMPARE(row.mid(0, 18),
        (QStringList { "", "S001", "Cu Reference", "", "Cu-0001.dat", "Cu", "K", "-", "-", "-", "Quick", "Trans",
            "Standard", "XAFS", "MyBlock.prm", "300", "1", "eV" }));
    // Start, points and delta of the one block. The end position has no field; reading a row works
    // it out from these three.
    QCOMPARE(row.mid(18), (QStringList { "R-300", "4665", "0.300107" }));

    // A number is written as the symbol; a blank edge as the edge actually used.
    se.ui->TargetElm->setText(QStringLiteral("82"));
    // The edit is not finished, so the field is still blank when the row is made: toStringList()
    // works out the edge itself and writes L2.
    se.ui->TargetCore->clear();
    se.ui->ScanType->setCurrentIndex(1);
    row = se.toStringList();
    QCOMPARE(row.size(), 30);
    QCOMPARE(row[5], QStringLiteral("Pb"));
    QCOMPARE(row[6], QStringLiteral("L2"));
    QCOMPARE(row[10], QStringLiteral("Step"));
    QCOMPARE(row[16], QStringLiteral("4"));
    QCOMPARE(row.mid(18, 3), (QStringList { "R-300", "40", "6.5" }));
    // The last block starts at index 18 + 3 * 3 = 27. Its 100 steps of 6 eV lead from R500 to the
    // end at R1100, which the row does not name.
    QCOMPARE(row.mid(27), (QStringList { "R500", "100", "6" }));

    se.ui->TargetElm->setText(QStringLiteral("Xx"));
    QCOMPARE(se.toStringList()[5], QString());
}

void tst_ScheduleEdit::rowRoundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds, each with its own tag, so that a failing entry can be run again alone and looks
    // the same every time.
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::addRow("entry from seed %u", seed) << seed;
}

void tst_ScheduleEdit::rowRoundTrip()
{
    QFETCH(quint32, seed);

    ScheduleEdit a;
    randomEntry(a, seed);
    const QStringList row = a.toStringList();
    // The draws include standard tables, which set their own count, so the length is checked
    // against the selector and not against a number drawn.
    QCOMPARE(row.size(), 18 + 3 * a.ui->Blocks->value());

    // Through the file's field codec, into a new entry and back.
    ScheduleEdit b;
    // fromStringList() returns the outcome of validating what it read. An edge that the first
    // entry had to replace is already in the row by name, so neither side warns of a missing edge
    // and the two results agree.
    QCOMPARE(b.fromStringList(Csv::decodeRow(Csv::encodeRow(row))), a.validate());
    QCOMPARE(b.toStringList(), row);
    QCOMPARE(b.hasErrors(), a.hasErrors());
    QCOMPARE(b.edgeEnergy(), a.edgeEnergy());
}

void tst_ScheduleEdit::shortRowKeepsDefaults()
{
    ScheduleEdit fresh;
    ScheduleEdit se;
    // The row ends after the data file. Reading stops there without failing, and the remaining
    // fields keep what the entry had.
    QVERIFY(se.fromStringList({ "7", "S9", "thin film", "Cu foil", "x.dat" }));
    const QStringList row = se.toStringList();
    QCOMPARE(row.mid(0, 5), (QStringList { "7", "S9", "thin film", "Cu foil", "x.dat" }));
    // Compared with an untouched entry, so the test holds if the defaults change.
    QCOMPARE(row.mid(5), fresh.toStringList().mid(5));
}

void tst_ScheduleEdit::rowTextsMatchingNoOption()
{
    ScheduleEdit se;
    // Moved off both 0 and the expected 1, so the result below can only come from the alias in the
    // row.
    se.ui->MeasDark->setCurrentIndex(2);
    QStringList row = se.toStringList();
    row[7] = QStringLiteral("yes"); // an alias, in any case
    // A crystal not in the table. The selector falls back to "-", and the entry then picks a
    // crystal by its edge.
    row[9] = QStringLiteral("Si(999)");
    row[10] = QStringLiteral("s");
    row[11] = QStringLiteral("Absorption");
    row[17] = QStringLiteral("furlong");
    se.fromStringList(row);
    QCOMPARE(se.ui->MeasDark->currentIndex(), 1);
    QCOMPARE(se.ui->MonoCrystal->currentIndex(), 0);
    QCOMPARE(se.ui->ScanType->currentIndex(), 1);
    // Texts that match no option select the first one; the row is not refused, and the fields
    // after them are still read.
    QCOMPARE(se.ui->MeasMode->currentIndex(), 0);
    QCOMPARE(se.ui->BlockUnit->currentIndex(), 0);
}

void tst_ScheduleEdit::standardRowTakesCurrentTables()
{
    ScheduleEdit se;
    // The row is of the Standard type but carries two blocks of its own, unlike those in the
    // table, as a row written under other tables would.
    const QStringList row { "1", "S1", "", "", "a.dat", "Cu", "K", "-", "-", "-", "Step", "Trans", "Standard", "XANES",
        "", "1", "2", "eV", "R-10", "5", "2", "R0", "5", "2" };
    se.fromStringList(row);
    QCOMPARE(se.ui->Blocks->value(), 3);
    const QStringList written = se.toStringList();
    // The XANES table has three blocks, so the row grows from 24 fields to 18 + 3 * 3 = 27, and
    // the values read are gone when it is written again.
    QCOMPARE(written.size(), 27);
    QCOMPARE(written.mid(18, 6), (QStringList { "R-300", "40", "6.5", "R-40", "300", "0.3" }));
}

void tst_ScheduleEdit::relativeNodesReferToTheRowsEdge()
{
    ScheduleEdit se;
    const QStringList row { "1", "S1", "", "", "a.dat", "Fe", "K", "-", "-", "-", "Quick", "Trans", "Def. User", "XAFS",
        "", "1", "1", "eV", "R-100", "100", "2" };
    QVERIFY(se.fromStringList(row));
    const double edge = edgeEV("Fe", 0);
    // The edge must be iron's from the row and not the copper a new entry starts with. So the
    // target has to be in place before relative positions are turned into energies.
    QCOMPARE(se.quickBlocks()->edgeEnergy(), edge);
    QCOMPARE(se.quickBlocks()->node(0)->energy(), edge - 100);
    // The end node is derived from the block's start, points and delta.
    QCOMPARE(se.quickBlocks()->node(1)->energy(), edge + 100);
}

void tst_ScheduleEdit::copyFrom()
{
    ScheduleEdit a;
    // A seed outside the range of the round trips, so the copy is tried on an entry they do not
    // cover.
    randomEntry(a, 4242);
    ScheduleEdit b;
    b.copyFrom(a);
    // Compared by rows, so the check reaches as far as a row does: the scan type not shown is not
    // looked at.
    QCOMPARE(b.toStringList(), a.toStringList());
}

void tst_ScheduleEdit::blockFileSuffix_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::newRow("no suffix gets .prm") << "MyBlock"
                                         << "MyBlock.prm";
    QTest::newRow("own suffix stays") << "MyBlock.txt"
                                      << "MyBlock.txt";
}

void tst_ScheduleEdit::blockFileSuffix()
{
    QFETCH(QString, given);
    QFETCH(QString, written);

    ScheduleEdit se;
    // A directory for each row, so the listing below holds what this one save made.
    const QString dir = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(se.saveBlockFile(dir + QLatin1Char('/') + given));
    // The whole listing is compared, so a temporary file left beside the saved one would fail the
    // test too.
    QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList { written });
}

void tst_ScheduleEdit::blockFileLines()
{
    ScheduleEdit se;
    se.ui->ScanType->setCurrentIndex(1);
    const QString path = m_dir.filePath(QStringLiteral("lines.prm"));
    QVERIFY(se.saveBlockFile(path));
    QStringList tags;
    for (const QString &line : readLines(path))
        tags << line.section(QLatin1Char(' '), 0, 1);
    // The file first gives the layout on display (N, U, B), then both scan types (QN and QB, SN
    // and SB). Each group has one position line more than blocks, the last being the end.
    QCOMPARE(tags,
        (QStringList { "N 4", "U 0", "B 0", "B 1", "B 2", "B 3", "B 4", "QN 1", "QB 0", "QB 1", "SN 4", "SB 0", "SB 1",
            "SB 2", "SB 3", "SB 4" }));
    const QStringList lines = readLines(path);
    QCOMPARE(lines[6].section(QLatin1Char(' '), 3), QStringLiteral("0 0"));
    QCOMPARE(lines[2].section(QLatin1Char(' '), 3), QStringLiteral("40 1"));
}

void tst_ScheduleEdit::failedBlockFileSave()
{
    // A target that cannot be created or replaced: a directory in place of the file,
    // and a file below a regular file.
    const QString dirInTheWay = m_dir.filePath(QStringLiteral("taken.prm"));
    QVERIFY(QDir().mkpath(dirInTheWay));
    const QString plain = m_dir.filePath(QStringLiteral("plain"));
    QVERIFY(writeFile(plain, "N 1\n"));

    ScheduleEdit se;
    // Must come before the call that prints the message. It covers one message and fails the test
    // if none arrives, so it is repeated for the second save.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't .*block-file")));
    QVERIFY(!se.saveBlockFile(dirInTheWay));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't .*block-file")));
    QVERIFY(!se.saveBlockFile(plain + QStringLiteral("/MyBlock")));
    // The regular file in the way must keep its content: a failed save leaves what was there
    // before.
    QCOMPARE(readLines(plain), QStringList { "N 1" });
    QVERIFY(QFileInfo(dirInTheWay).isDir());
}

void tst_ScheduleEdit::blockFileRoundTrip_data()
{
    // The same seeds as the row test, so an entry that fails here can be compared with its outcome
    // there.
    rowRoundTrip_data();
}

void tst_ScheduleEdit::blockFileRoundTrip()
{
    QFETCH(quint32, seed);

    ScheduleEdit a;
    randomEntry(a, seed);
    a.toAbs(); // the file holds absolute positions
    const QString path = m_dir.filePath(QStringLiteral("trip-%1.prm").arg(seed));
    // A layout in deg with a position shown as -1 (no angle) is not saved.
    if (!everyFileNodeHasAnAngle(a)) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("not saved")));
        // Refusal means both a false result and no file on disk; the row ends here, as there is
        // nothing to read back.
        QVERIFY(!a.saveBlockFile(path));
        QVERIFY(!QFile::exists(path));
        return;
    }
    QVERIFY(a.saveBlockFile(path));
    // A layout with a node the display unit cannot hold is saved in eV: compare in the file's unit.
    const QStringList saved = readLines(path);
    // The second line is "U n", with n the unit index in which the positions are written.
    const int fileUnit = saved.value(1).section(QLatin1Char(' '), 1).toInt();
    if (fileUnit != a.ui->BlockUnit->currentIndex()) {
        // eV is the only unit a save may fall back to. The first entry is then switched to it,
        // because the texts compared below depend on the unit on display.
        QCOMPARE(fileUnit, 0);
        a.ui->BlockUnit->setCurrentIndex(fileUnit);
    }

    ScheduleEdit b;
    // Scan type, target and crystal are set before reading: relative positions need the edge,
    // angles need the spacing, and the file holds neither the element nor the crystal.
    b.ui->ScanType->setCurrentIndex(a.ui->ScanType->currentIndex());
    b.ui->TargetElm->setText(a.ui->TargetElm->text());
    b.ui->TargetCore->setText(a.ui->TargetCore->text());
    // The two fields were filled with setText(), so the entry has to be told of the new target.
    b.newTargetSelected();
    b.ui->MonoCrystal->setCurrentIndex(a.ui->MonoCrystal->currentIndex());
    b.loadBlockFile(path);

    // From field 16 on stand the count, the unit and the blocks. Earlier fields are not in the
    // file, and the times in field 15 may be worded differently, so they are compared block by
    // block as numbers.
    QCOMPARE(b.toStringList().mid(16), a.toStringList().mid(16));
    for (int i = 0; i < a.ui->Blocks->value(); ++i)
        QCOMPARE(b.measTime(i), a.measTime(i));
    const bool quick = a.activeBlocks() == a.quickBlocks();
    // Adds the end position, which the rows compared above do not have.
    QCOMPARE(nodeTexts(b.activeBlocks(), a.ui->Blocks->value()), nodeTexts(a.activeBlocks(), a.ui->Blocks->value()));
    // The scan type not shown keeps its own blocks, count and times.
    OneBlocks *aOther = quick ? a.stepBlocks() : a.quickBlocks();
    OneBlocks *bOther = quick ? b.stepBlocks() : b.quickBlocks();
    const int otherCount = quick ? a.savedStepBlockCount() : a.savedQuickBlockCount();
    // The hidden layout is checked with the kept values, since the selector shows the other count.
    // The file must carry it even though it was not on display when saved.
    QCOMPARE(quick ? b.savedStepBlockCount() : b.savedQuickBlockCount(), otherCount);
    QCOMPARE(nodeTexts(bOther, otherCount), nodeTexts(aOther, otherCount));
    const QString aTimes = quick ? a.savedStepMeasTimes() : a.savedQuickMeasTimes();
    const QString bTimes = quick ? b.savedStepMeasTimes() : b.savedQuickMeasTimes();
    // The static form works on a text, so the kept times can be compared without switching either
    // entry to the other scan type.
    for (int i = 0; i < otherCount; ++i)
        QCOMPARE(ScheduleEdit::measTimeOf(bTimes, i), ScheduleEdit::measTimeOf(aTimes, i));
}

void tst_ScheduleEdit::handWrittenBlockFile()
{
    // Tag, position in eV ("R" relative to the edge), points, time; counts above 10 are limited.
    const QString path = m_dir.filePath(QStringLiteral("hand.prm"));
    // Here the lines have no block index, and the positions are in eV although U 1 sets the
    // display to keV. QN stands without a number and SN asks for more blocks than an entry can
    // have.
    QVERIFY(writeFile(path, "U 1\nQN\nQB R-200 100 2\nQB R200 0 0\nSN 12\nSB 8800 10 1\nSB 8900 20 3\nSB 9000 0 0\n"));
    ScheduleEdit se;
    se.ui->ScanType->setCurrentIndex(1);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("limited to 10")));
    se.loadBlockFile(path);

    QCOMPARE(se.savedQuickBlockCount(), 1);
    QCOMPARE(se.savedStepBlockCount(), 10);
    // The step scan is on display, so its limited count reaches the selector, while the quick
    // count of 1 is found among the kept values.
    QCOMPARE(se.ui->Blocks->value(), 10);
    QCOMPARE(se.ui->BlockUnit->currentIndex(), 1);
    QCOMPARE(se.savedQuickMeasTimes(), QStringLiteral("2"));
    // Blocks 3 to 9 have no lines: they keep the entry's own times (1 s).
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("1, 3, 0, 1, 1, 1, 1, 1, 1, 1"));
    // -200 eV is -0.2 in the display unit. The file's R stays: the node is relative to the edge of
    // this entry.
    QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("R-0.2"));
    QCOMPARE(se.quickBlocks()->node(1)->energy(), se.edgeEnergy() + 200);
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("100"));
    // 400 eV from start to end over 100 points is 4 eV, or 0.004 keV. In the step block below,
    // 8900 to 9000 over 20 points gives 0.005.
    QCOMPARE(deltaText(se.quickBlocks(), 0), QStringLiteral("0.004"));
    QCOMPARE(startText(se.stepBlocks(), 1), QStringLiteral("8.9"));
    QCOMPARE(pointsText(se.stepBlocks(), 1), QStringLiteral("20"));
    QCOMPARE(deltaText(se.stepBlocks(), 1), QStringLiteral("0.005"));
}

void tst_ScheduleEdit::blockFileSelected_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<bool>("blocksChange");

    QTest::newRow("block file is read") << QByteArray("QN 1\nQB 8000 10 5\nQB 9000 0 0\n") << true;
    // The second line alone would be a valid block line, so it is the first line that must keep
    // the file from being read.
    QTest::newRow("9809 data file is not read") << QByteArray("9809 QB 8000 10 5\nQB 8000 10 5\n") << false;
    QTest::newRow("missing file changes nothing") << QByteArray() << false;
}

void tst_ScheduleEdit::blockFileSelected()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, blocksChange);

    // The first letter of the tag tells the files apart: b, 9 and m. A new row needs another
    // letter, or the row with the missing file could find one that an earlier row wrote.
    const QString path = m_dir.filePath(QStringLiteral("sel-%1.prm").arg(QTest::currentDataTag()[0]));
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    ScheduleEdit se;
    const QStringList before = se.toStringList();
    se.blockFileSelected(path);
    // The path goes into the field in all three cases, even if nothing is read from it.
    QCOMPARE(se.ui->BlockDefFile->text(), path);
    QStringList after = se.toStringList();
    // That field differs by itself, so it is put back before the rows are compared for a change in
    // the blocks.
    after[14] = before[14];
    QCOMPARE(after != before, blocksChange);
    if (blocksChange) {
        QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("8000"));
        QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("5"));
    }
}

void tst_ScheduleEdit::blockFileDialog_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<QString>("root");

    QTest::newRow("home without -root or ROOT_DIR") << QStringList() << QByteArray() << QDir::homePath();
    QTest::newRow("ROOT_DIR of the configuration") << QStringList() << QByteArray("ROOT_DIR @tmp\n") << "@tmp";
    // The text @tmp is replaced by the temporary directory inside the test. The configuration
    // names another directory here, so the result shows which of the two is used.
    QTest::newRow("-root wins over ROOT_DIR")
        << QStringList { "prog", "-root", "@tmp" } << QByteArray("ROOT_DIR /\n") << "@tmp";
}

void tst_ScheduleEdit::blockFileDialog()
{
    QFETCH(QStringList, args);
    QFETCH(QByteArray, config);
    QFETCH(QString, root);
    root.replace(QStringLiteral("@tmp"), m_dir.path());
    args.replaceInStrings(QStringLiteral("@tmp"), m_dir.path());
    config.replace("@tmp", m_dir.path().toUtf8());

    // The settings of entry.cfg are dropped first, so the row's arguments and file are the only
    // sources. The arguments are parsed before the file, and a ROOT_DIR read later must still not
    // replace -root.
    Config::clear();
    Config::parseArgs(args);
    const QString cfg = m_dir.filePath(QStringLiteral("root.cfg"));
    QVERIFY(writeFile(cfg, config));
    QVERIFY(Config::readFile(cfg));
    ScheduleEdit se;
    // The dialog is made on first use, so there is none yet; the second click further down must
    // use the same one again.
    QCOMPARE(se.blockFileDialog(), nullptr);
    QCOMPARE(ScheduleEdit::blockFileRootDir(), root);

    // The button is in the frame that is hidden for the other types, so the type has to be chosen
    // before the click.
    se.ui->BlockDefType->setCurrentIndex(1);
    QTest::mouseClick(se.ui->BlockDefFileSelect, Qt::LeftButton);
    FileSelectDialog *dialog = se.blockFileDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->nameFilters(), (QStringList { "Block Def (*.prm)", "9809 (*.dat)", "any (*, *.*)" }));
    // Canonical paths, because the temporary or home directory may be reached through a symbolic
    // link and be named differently by the dialog.
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(root).canonicalPath());
    QVERIFY(!se.blockFileSaveMode());
    dialog->hide();

    QTest::mouseClick(se.ui->BlockDefFileSave, Qt::LeftButton);
    QCOMPARE(se.blockFileDialog(), dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // Saving must accept a name that does not exist yet, so the file mode changes along with the
    // accept mode.
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QVERIFY(se.blockFileSaveMode());

    // Saving through the dialog writes the file and names it with its suffix in the field.
    const QString chosen = m_dir.filePath(QStringLiteral("dialog-%1").arg(QTest::currentDataTag()[0]));
    // Emitted in place of a choice by the user. The entry is in save mode now, so the same signal
    // that would read a file writes one.
    emit dialog->fileSelected(chosen);
    QCOMPARE(se.ui->BlockDefFile->text(), chosen + QStringLiteral(".prm"));
    QVERIFY(QFile::exists(chosen + QStringLiteral(".prm")));
    dialog->hide();

    // The later tests rely on entry.cfg, so it is read again after this row's settings are
    // dropped.
    Config::clear();
    QVERIFY(Config::readFile(TestData::path(QStringLiteral("entry.cfg"))));
}

void tst_ScheduleEdit::anglesFollowTheCrystalPickedForTheTarget_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("fromElement");
    QTest::addColumn<QString>("toElement");
    QTest::addColumn<QString>("toEdge");
    QTest::addColumn<double>("d"); // Å, the crystal picked for the new target

    QTest::newRow("deg: Cu to Pb L2 picks Si(311)") << 3 << "Cu"
                                                    << "Pb"
                                                    << "L2" << Si311;
    // Starts from lead so that the entry is on Si(311) before iron calls for the other crystal;
    // starting from copper the spacing would not change and nothing would be shown.
    QTest::newRow("deg: Pb to Fe K picks Si(111)") << 3 << "Pb"
                                                   << "Fe"
                                                   << "K" << Si111;
    QTest::newRow("A: Cu to Pb L2") << 2 << "Cu"
                                    << "Pb"
                                    << "L2" << Si311;
    QTest::newRow("keV: Cu to Pb L2") << 1 << "Cu"
                                      << "Pb"
                                      << "L2" << Si311;
    QTest::newRow("eV: Pb to Fe K") << 0 << "Pb"
                                    << "Fe"
                                    << "K" << Si111;
}

// With the crystal on "-", a new target picks a crystal after moving the
// nodes: they are shown again with its spacing, and a row saved then reads
// back to the same energies.
void tst_ScheduleEdit::anglesFollowTheCrystalPickedForTheTarget()
{
    QFETCH(int, unit);
    QFETCH(QString, fromElement);
    QFETCH(QString, toElement);
    QFETCH(QString, toEdge);
    QFETCH(double, d);

    ScheduleEdit se;
    se.ui->HolderNo->setText(QStringLiteral("1"));
    // Set before the targets are typed, so the texts already exist in this unit when the crystal
    // changes. Setting it afterwards would build them anew and hide a text left over from the old
    // spacing.
    se.ui->BlockUnit->setCurrentIndex(unit);
    setTarget(se, fromElement);
    setTarget(se, toElement); // the edge follows the element
    QCOMPARE(se.ui->TargetCore->text(), toEdge);
    QCOMPARE(se.latticeSpacing(), d);
    // Both layouts are checked, since the one not on display has to be shown anew too.
    for (OneBlocks *blocks : { se.quickBlocks(), se.stepBlocks() }) {
        for (int i = 0; i <= blocks->blockCount(); ++i)
            QCOMPARE(blocks->node(i)->startText(), shownText(blocks->node(i), unit, d));
    }

    // A row holds one scan type, so each is saved and read back in its turn.
    for (int scan : { 0, 1 }) {
        se.ui->ScanType->setCurrentIndex(scan);
        const int n = se.ui->Blocks->value();
        ScheduleEdit back;
        back.fromStringList(se.toStringList());
        QCOMPARE(back.latticeSpacing(), d);
        // The texts hold 6 digits; a stale spacing puts a node 100 eV and more off.
        const QList<double> was = energies(se.activeBlocks(), n);
        const QList<double> read = energies(back.activeBlocks(), n);
        // The allowance covers the six digits of the texts and is far below the error that a wrong
        // spacing would bring.
        QVERIFY2(closeTo(read, was, 0.01), qPrintable(listText(read) + " for " + listText(was)));
    }
}

void tst_ScheduleEdit::eachEntryKeepsItsOwnSpacing_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QStringList>("aTexts"); // start and end of Cu's block, Si(111)
    QTest::addColumn<QString>("bElement");
    QTest::addColumn<QString>("bEdge");
    QTest::addColumn<int>("bCrystal"); // MonoCrystal index; 0: picked for the edge
    QTest::addColumn<QStringList>("bTexts"); // Si(311)

    QTest::newRow("eV, then Pb L2") << 0 << QStringList { "8700", "9900" } << "Pb"
                                    << "L2" << 0 << QStringList { "15000", "16000" };
    QTest::newRow("keV, then Pb L2") << 1 << QStringList { "8.7", "9.9" } << "Pb"
                                     << "L2" << 0 << QStringList { "15", "16" };
    QTest::newRow("A, then Pb L2") << 2 << QStringList { "1.425", "1.252" } << "Pb"
                                   << "L2" << 0 << QStringList { "0.826", "0.775" };
    // On Si(111), 13.1 deg is about 8.72 keV; read with the spacing of Si(311) it would be about
    // 16.7 keV, larger by 3.13551 / 1.63747 = 1.915. A mix-up of the two entries cannot pass
    // unnoticed.
    QTest::newRow("deg, then Pb L2") << 3 << QStringList { "13.1", "11.5" } << "Pb"
                                     << "L2" << 0 << QStringList { "14.6", "13.7" };
    QTest::newRow("deg, then Ag K on Si(311) chosen") << 3 << QStringList { "13.1", "11.5" } << "Ag"
                                                      << "K" << 2 << QStringList { "8.6", "8.2" };
    // The crystal is chosen by hand here, so the rows cover both ways in which an entry comes to
    // its spacing.
    QTest::newRow("A, then Ag K on Si(311) chosen") << 2 << QStringList { "1.425", "1.252" } << "Ag"
                                                    << "K" << 2 << QStringList { "0.49", "0.468" };
}

// Entry A is Cu on Si(111); entry B, made later, is on Si(311). A's angles,
// what the engine reads from its nodes, its row and its block file keep
// Si(111) whatever B did to the process-wide spacing.
void tst_ScheduleEdit::eachEntryKeepsItsOwnSpacing()
{
    QFETCH(int, unit);
    QFETCH(QStringList, aTexts);
    QFETCH(QString, bElement);
    QFETCH(QString, bEdge);
    QFETCH(int, bCrystal);
    QFETCH(QStringList, bTexts);

    const auto typeNodes = [](ScheduleEdit &se, const QStringList &texts) {
        for (int i = 0; i < texts.size(); ++i)
            typeInto(nodeField(se.quickBlocks(), i, "StartPos"), texts[i]);
        // The points come last, after both positions, so that the block's width is settled before
        // it is divided.
        typeInto(nodeField(se.quickBlocks(), 0, "Points"), QStringLiteral("200"));
    };
    // The energies the typed texts mean with the spacing d.
    const auto meant = [unit](const QStringList &texts, double d) {
        QList<double> e;
        // toKeV() returns keV and the nodes hold eV. The spacing is passed in, so the expected
        // values do not depend on which entry was used last.
        for (const QString &t : texts)
            e << Units::toKeV(unit, t.toDouble(), d) * 1000;
        return e;
    };

    ScheduleEdit a;
    userBlocks(a, unit, false);
    typeNodes(a, aTexts);
    // The second entry must be made and typed after the first: its crystal then replaces the
    // process-wide spacing, which is the condition under which the first one is checked.
    ScheduleEdit b;
    setTarget(b, bElement, bEdge);
    b.ui->MonoCrystal->setCurrentIndex(bCrystal);
    userBlocks(b, unit, false);
    typeNodes(b, bTexts);

    QCOMPARE(Units::d(), Si311); // the process-wide spacing is B's
    QCOMPARE(a.latticeSpacing(), Si111);
    QCOMPARE(b.latticeSpacing(), Si311);
    const QList<double> aEnergies = meant(aTexts, Si111);
    const QList<double> bEnergies = meant(bTexts, Si311);
    QVERIFY2(
        closeTo(energies(a.quickBlocks(), 2), aEnergies, 1e-6), qPrintable(listText(energies(a.quickBlocks(), 2))));
    QVERIFY2(
        closeTo(energies(b.quickBlocks(), 2), bEnergies, 1e-6), qPrintable(listText(energies(b.quickBlocks(), 2))));
    // The value in the unit must still be the number typed, almost to the last digit, and not one
    // converted with the other entry's spacing.
    for (int i = 0; i < 2; ++i)
        QVERIFY(std::abs(a.quickBlocks()->node(i)->valueInUnit() - aTexts[i].toDouble()) < 1e-9);

    // Saved as a schedule and read back: the same energies.
    const QString path = m_dir.filePath(QStringLiteral("mixed.csv"));
    Csv csv;
    QVERIFY(csv.writeCsv(path, { &a, &b }));
    // readCsv() fills the list with entries that belong to the caller, hence the qDeleteAll()
    // after the checks.
    QList<ScheduleEdit *> read;
    QVERIFY(csv.readCsv(path, read));
    QCOMPARE(read.size(), 2);
    QCOMPARE(read[0]->latticeSpacing(), Si111);
    QCOMPARE(read[1]->latticeSpacing(), Si311);
    // The narrow tolerance holds because the typed texts are short and go into the row unrounded;
    // each entry read must use the crystal of its own row.
    QVERIFY2(closeTo(energies(read[0]->quickBlocks(), 2), aEnergies, 1e-6),
        qPrintable(listText(energies(read[0]->quickBlocks(), 2))));
    QVERIFY2(closeTo(energies(read[1]->quickBlocks(), 2), bEnergies, 1e-6),
        qPrintable(listText(energies(read[1]->quickBlocks(), 2))));
    qDeleteAll(read);

    // A's block file holds A's own values and reads back with A's spacing,
    // while the process-wide spacing is another entry's.
    const QString file = m_dir.filePath(QStringLiteral("mixed-a.prm"));
    QVERIFY(a.saveBlockFile(file));
    // Picks the first quick position out of the file. In "QB 0 position points time" the position
    // is field 2.
    const QString quickStart = readLines(file).filter(QRegularExpression(QStringLiteral("^QB 0 "))).value(0);
    QVERIFY(std::abs(quickStart.section(QLatin1Char(' '), 2, 2).toDouble() - aTexts[0].toDouble()) < 1e-9);
    // A further entry puts the process-wide spacing on Si(311) again just before the first one
    // reads its file, so reading has to use the entry's own spacing.
    ScheduleEdit other;
    setTarget(other, QStringLiteral("Pb"));
    QCOMPARE(Units::d(), Si311);
    a.loadBlockFile(file);
    QVERIFY2(
        closeTo(energies(a.quickBlocks(), 2), aEnergies, 1e-6), qPrintable(listText(energies(a.quickBlocks(), 2))));

    // A switched to deg after B shows Si(111) angles, and its row reads back.
    a.ui->BlockUnit->setCurrentIndex(3);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(startText(a.quickBlocks(), i), shownText(a.quickBlocks()->node(i), 3, Si111));
    ScheduleEdit back;
    back.fromStringList(a.toStringList());
    // Six digits of an absolute angle hold the energy to some 0.03 eV.
    QVERIFY2(closeTo(energies(back.quickBlocks(), 2), aEnergies, 0.05),
        qPrintable(listText(energies(back.quickBlocks(), 2))));
}

void tst_ScheduleEdit::edgeFollowsTheElementUntilChosen_data()
{
    // Null and empty differ here: with null the field is not touched, with an empty text it is
    // cleared and finished by hand, and the edge goes on following the element.
    QTest::addColumn<QString>("edgeTyped"); // null: none typed
    QTest::addColumn<bool>("loaded"); // the entry read from a row first
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<bool>("outOfRange");

    QTest::newRow("Pb follows to L2") << QString() << false << "Pb"
                                      << "L2" << false;
    QTest::newRow("W follows to L1") << QString() << false << "W"
                                     << "L1" << false;
    QTest::newRow("Pt follows to L1") << QString() << false << "Pt"
                                      << "L1" << false;
    QTest::newRow("82 follows to L2") << QString() << false << "82"
                                      << "L2" << false;
    QTest::newRow("U follows to K, beyond every crystal") << QString() << false << "U"
                                                          << "K" << true;
    // A chosen edge is not replaced even if no crystal reaches it; the entry only warns. Without
    // the typing, lead would move on to L2.
    QTest::newRow("typed K stays for Pb, beyond every crystal") << "K" << false << "Pb"
                                                                << "K" << true;
    QTest::newRow("typed L3 stays for Pt") << "L3" << false << "Pt"
                                           << "L3" << false;
    QTest::newRow("a cleared edge follows again") << "" << false << "Pb"
                                                  << "L2" << false;
    QTest::newRow("an edge that is no name follows again") << "k" << false << "W"
                                                           << "L1" << false;
    // The row read first holds the same K that a new entry shows, but having been read it counts
    // as chosen and stays.
    QTest::newRow("a loaded edge stays") << QString() << true << "Pb"
                                         << "K" << true;
}

void tst_ScheduleEdit::edgeFollowsTheElementUntilChosen()
{
    QFETCH(QString, edgeTyped);
    QFETCH(bool, loaded);
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(bool, outOfRange);

    ScheduleEdit se;
    if (loaded) {
        ScheduleEdit fresh;
        // A row of an untouched entry, so the one thing that changes is how the edge got into the
        // field.
        se.fromStringList(fresh.toStringList());
    }
    se.ui->HolderNo->setText(QStringLiteral("1"));
    if (!edgeTyped.isNull()) {
        // Typed key by key, as the same text as the filled-in one may be typed.
        QLineEdit *core = se.ui->TargetCore;
        core->clear();
        QTest::keyClicks(core, edgeTyped);
        // The Return key finishes the edit. Real key events are what separates typing from
        // setText(), which matters when the text typed equals the one already there.
        QTest::keyClick(core, Qt::Key_Return);
    }
    setTarget(se, element);

    QCOMPARE(se.ui->TargetCore->text(), edge);
    const aAtom atom = se.targetAtom();
    const double edgeEv = atom.edges[se.edgeIndex()].energy * 1000;
    QCOMPARE(se.edgeEnergy(), edgeEv);
    // The standard quick block starts at R-300, so this shows that the nodes moved with the edge
    // and not just the text in the field.
    QCOMPARE(se.quickBlocks()->node(0)->energy(), edgeEv - 300);
    QCOMPARE(se.warningList().contains(rangeWarning(edgeEv)), outOfRange);
    QCOMPARE(se.ui->TargetCore->styleSheet(), outOfRange ? Warning : Fine);
    QVERIFY(!se.hasErrors());

    // Read back, the edge is the one saved, whatever the element's default.
    ScheduleEdit back;
    back.fromStringList(se.toStringList());
    QCOMPARE(back.ui->TargetCore->text(), edge);
    // Saving fixes the edge: after reading back it no longer follows the element, even if it had
    // been filled in by default before.
    QVERIFY(back.edgeChosen());
}

void tst_ScheduleEdit::edgeWithoutEnergyIsAnError_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<QString>("error"); // empty: none
    QTest::addColumn<bool>("outOfRange");

    // Number 0 is found in the element table, so there is no element error; what the atom lacks is
    // an energy for its edge.
    QTest::newRow("the table's column-number row 0") << "0"
                                                     << "K"
                                                     << "Target Edge K of 0 has no energy." << false;
    QTest::newRow("Li L3 has no energy") << "Li"
                                         << "L3"
                                         << "Target Edge L3 of Li has no energy." << false;
    QTest::newRow("H has no edge energies") << "H"
                                            << "K"
                                            << "Target Edge K of H has no energy." << false;
    // This edge has an energy, though a very low one, so it falls under the range warning and not
    // the error.
    QTest::newRow("Li K is far below the crystals") << "Li"
                                                    << "K"
                                                    << "" << true;
    QTest::newRow("Cu K is fine") << "Cu"
                                  << "K"
                                  << "" << false;
}

void tst_ScheduleEdit::edgeWithoutEnergyIsAnError()
{
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(QString, error);
    QFETCH(bool, outOfRange);

    ScheduleEdit se;
    se.ui->HolderNo->setText(QStringLiteral("1"));
    setTarget(se, element, edge);
    QCOMPARE(se.errorList(), error.isEmpty() ? QStringList() : QStringList { error });
    QCOMPARE(se.hasErrors(), !error.isEmpty());
    // An error takes the field's colour before a warning does. The next check shows that an edge
    // without energy gets no range warning on top.
    QCOMPARE(se.ui->TargetCore->styleSheet(), !error.isEmpty() ? Error : outOfRange ? Warning : Fine);
    QCOMPARE(se.warningList().contains(rangeWarning(se.edgeEnergy())), outOfRange);
    QCOMPARE(se.validate(), error.isEmpty() && !outOfRange);
}

void tst_ScheduleEdit::stdTypeOnlyForStandardBlocks_data()
{
    QTest::addColumn<int>("blockDefType");
    QTest::addColumn<bool>("tableApplies");

    QTest::newRow("standard takes the table") << 0 << true;
    QTest::newRow("definition file keeps the file's blocks") << 1 << false;
    QTest::newRow("user defined keeps the typed blocks") << 2 << false;
}

void tst_ScheduleEdit::stdTypeOnlyForStandardBlocks()
{
    QFETCH(int, blockDefType);
    QFETCH(bool, tableApplies);

    ScheduleEdit se;
    se.ui->ScanType->setCurrentIndex(1);
    se.ui->BlockDefType->setCurrentIndex(blockDefType);
    QCOMPARE(se.ui->StdBlockType->isEnabled(), tableApplies);
    if (blockDefType == 1) {
        // The file gives two blocks, a count that neither the step default of 4 nor the XANES
        // table with 3 has, so a table that took over would show.
        const QString path = m_dir.filePath(QStringLiteral("std-type.prm"));
        QVERIFY(writeFile(path, "SN 2\nSB R-100 10 1\nSB R0 20 2\nSB R100 0 0\n"));
        se.loadBlockFile(path);
    } else if (blockDefType == 2) {
        se.ui->Blocks->setValue(6);
        // Node 5 begins the sixth block. Its start is typed before its points, so that the points
        // divide the new width.
        typeInto(nodeField(se.stepBlocks(), 5, "StartPos"), QStringLiteral("R1500"));
        typeInto(nodeField(se.stepBlocks(), 5, "Points"), QStringLiteral("50"));
    }
    const QStringList before = se.toStringList();

    se.ui->StdBlockType->setCurrentIndex(1); // XANES, as a program or a row would set it
    QStringList after = se.toStringList();
    // The selector's own text changes for all three types; whether the blocks change is the
    // question.
    QCOMPARE(after[13], QStringLiteral("XANES"));
    if (tableApplies) {
        QCOMPARE(se.ui->Blocks->value(), 3);
        QCOMPARE(startText(se.stepBlocks(), 3), QStringLiteral("R500"));
    } else {
        // Field 13 is the table's name, which has just been seen to differ. With it put back, the
        // rest of the row must be the same.
        after[13] = before[13];
        QCOMPARE(after, before);
    }

    // Back to the standard set, the selector takes input again.
    se.ui->BlockDefType->setCurrentIndex(0);
    QVERIFY(se.ui->StdBlockType->isEnabled());
}

void tst_ScheduleEdit::blockErrors_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("block"); // 1 to 4 of the step scan
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: none

    const QString points = QStringLiteral("Block %1: Points must be a positive whole number.");
    const QString delta = QStringLiteral("Block %1: Delta must be a number.");
    // In A and deg the values fall as the energy rises, so a rising block needs a negative delta.
    // A positive one gives a negative number of points, and the message is about the points, not
    // the delta.
    QTest::newRow("positive delta in A gives negative points") << 2 << 2 << "Delta"
                                                               << "0.001" << points.arg(2);
    QTest::newRow("positive delta in deg gives negative points") << 3 << 1 << "Delta"
                                                                 << "0.01" << points.arg(1);
    QTest::newRow("negative delta in eV gives negative points") << 0 << 3 << "Delta"
                                                                << "-2" << points.arg(3);
    QTest::newRow("negative delta in keV gives negative points") << 1 << 4 << "Delta"
                                                                 << "-0.002" << points.arg(4);
    // The matching case for deg: the sign that is wrong in eV is the right one here, and there is
    // no error.
    QTest::newRow("negative delta in deg is the rising direction") << 3 << 1 << "Delta"
                                                                   << "-0.01"
                                                                   << "";
    QTest::newRow("points that are no number") << 0 << 2 << "Points"
                                               << "abc" << points.arg(2);
    QTest::newRow("points 0") << 0 << 1 << "Points"
                              << "0" << points.arg(1);
    QTest::newRow("points 2.5") << 1 << 1 << "Points"
                                << "2.5" << points.arg(1);
    QTest::newRow("points 50 in deg") << 3 << 2 << "Points"
                                      << "50"
                                      << "";
    const QString tooMany = QStringLiteral("Block %1: Points must not be more than 1000000.");
    // The limit itself is allowed; the row after it, one higher, is the first that is refused.
    QTest::newRow("points 1000000 are the most") << 0 << 4 << "Points"
                                                 << "1000000"
                                                 << "";
    QTest::newRow("points 1000001 are too many") << 0 << 4 << "Points"
                                                 << "1000001" << tooMany.arg(4);
    QTest::newRow("points 2000000000 are too many") << 1 << 2 << "Points"
                                                    << "2000000000" << tooMany.arg(2);
    QTest::newRow("delta that is no number") << 0 << 4 << "Delta"
                                             << "x" << delta.arg(4);
    QTest::newRow("empty delta in A") << 2 << 3 << "Delta"
                                      << "" << delta.arg(3);
}

// A block the engine would send with points that are no positive whole number,
// or with a delta that is no number, is an error of the entry.
void tst_ScheduleEdit::blockErrors()
{
    QFETCH(int, unit);
    QFETCH(int, block);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(QString, error);

    ScheduleEdit se;
    userBlocks(se, unit, true);
    // The entry is valid before the edit, so the error found afterwards comes from this one field.
    QVERIFY(se.validate());
    // Blocks are numbered from 1 in the messages and nodes from 0, hence the - 1. The Latin-1 copy
    // of the name lives until the end of this statement, long enough for the call.
    QLineEdit *edit = nodeField(se.stepBlocks(), block - 1, field.toLatin1().constData());
    typeInto(edit, text);
    // Finishing the field checks the entry again.
    QCOMPARE(se.errorList(), error.isEmpty() ? QStringList() : QStringList { error });
    QCOMPARE(se.hasErrors(), !error.isEmpty());
    QCOMPARE(se.ui->Errors->styleSheet(), error.isEmpty() ? QString() : ProblemButton);
    if (field == QLatin1String("Points") && !error.isEmpty())
        QCOMPARE(edit->text(), text); // kept as typed: the user sees what is wrong
}

void tst_ScheduleEdit::crystalWithoutSpacing_data()
{
    QTest::addColumn<int>("crystal"); // MonoCrystal index; 0: picked for the edge
    QTest::addColumn<bool>("relative");

    QTest::newRow("picked for the edge, relative nodes") << 0 << true;
    QTest::newRow("picked for the edge, absolute nodes") << 0 << false;
    QTest::newRow("chosen by hand, relative nodes") << 1 << true;
}

// A crystal configured by name only has no angles: in deg every node shows -1
// and is an error, typed angles move nothing, and the energies stay.
void tst_ScheduleEdit::crystalWithoutSpacing()
{
    QFETCH(int, crystal);
    QFETCH(bool, relative);

    // Made before the table is changed, so it keeps the list without the extra crystal.
    const CrystalsKept kept;
    // No spacing is set, which is what a crystal configured by name alone comes down to; the entry
    // then reports 0.
    Crystal nameOnly;
    nameOnly.name = QStringLiteral("Ge(111)");
    nameOnly.minEnergy = 2000;
    nameOnly.maxEnergy = 10000;
    nameOnly.aliases = QStringList { nameOnly.name };
    // Put in front, it is the first whose range holds the copper K edge, so "-" picks it, and it
    // is also index 1 of the selector for the row chosen by hand.
    SetupTables::instance().crystals.prepend(nameOnly);

    ScheduleEdit se;
    se.ui->HolderNo->setText(QStringLiteral("1"));
    se.ui->MonoCrystal->setCurrentIndex(crystal);
    QCOMPARE(se.latticeSpacing(), 0.0);
    if (!relative)
        se.toAbs();
    // Taken in eV before the switch to deg. The same texts must be there after switching back,
    // which shows that -1 was only displayed and never stored.
    const QStringList evTexts = nodeTexts(se.quickBlocks(), 1);
    const QList<double> evEnergies = energies(se.quickBlocks(), 2);

    se.ui->BlockUnit->setCurrentIndex(3);
    QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("-1"));
    QCOMPARE(startText(se.quickBlocks(), 1), QStringLiteral("-1"));
    typeInto(nodeField(se.quickBlocks(), 0, "StartPos"), QStringLiteral("12.5"));
    // The angle 12.5 cannot be turned into an energy without a spacing, so the node keeps the one
    // it had.
    QCOMPARE(energies(se.quickBlocks(), 2), evEnergies);
    QCOMPARE(se.errorList(),
        (QStringList { "Block 1: the start cannot be reached by the crystal.",
            "Block 1: the end cannot be reached by the crystal." }));

    se.ui->BlockUnit->setCurrentIndex(0);
    QCOMPARE(nodeTexts(se.quickBlocks(), 1), evTexts);
    // In eV the positions need no angle, so the errors go with the unit and the entry is valid
    // again.
    QVERIFY(se.validate());
}

void tst_ScheduleEdit::blockFileWithoutTimes_data()
{
    QTest::addColumn<bool>("step");
    QTest::addColumn<int>("blocks"); // Blocks before reading, and after
    QTest::addColumn<QString>("typed"); // MeasTimes before reading
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("times"); // MeasTimes after

    QTest::newRow("quick block lines without times")
        << false << 1 << "120" << QByteArray("QN 1\nQB R-300 4000\nQB R1100\n") << "120";
    QTest::newRow("empty file") << false << 1 << "120" << QByteArray() << "120";
    QTest::newRow("a file of other lines only") << true << 4 << "2, 4" << QByteArray("N 4\nU 0\n") << "2, 4";
    // The first line gives 5 and replaces 2; blocks 1 to 3 keep 4, 6 and 8. Each block is decided
    // on its own, not the whole list.
    QTest::newRow("step: a time for the first block only")
        << true << 4 << "2, 4, 6, 8"
        << QByteArray("SN 4\nSB R-300 40 5\nSB R-40 300\nSB R50 180\nSB R500 100\nSB R1100\n") << "5, 4, 6, 8";
    QTest::newRow("quick: the file's time replaces the typed one")
        << false << 1 << "120" << QByteArray("QN 1\nQB R-300 4000 7\nQB R1100 0 0\n") << "7";
    // There is no QN line, so the three blocks stay. The one typed number stood for all of them,
    // and blocks 1 and 2 keep its 120 while block 0 takes the 1 from the file.
    QTest::newRow("quick of 3 blocks, a file without count or later times")
        << false << 3 << "120" << QByteArray("QB R-300 10 1\nQB R0 10\nQB R100 10\nQB R200\n") << "1, 120, 120";
}

// Times that a block file does not give leave the entry's times as they were;
// a file without a count line keeps the entry's block count.
void tst_ScheduleEdit::blockFileWithoutTimes()
{
    QFETCH(bool, step);
    QFETCH(int, blocks);
    QFETCH(QString, typed);
    QFETCH(QByteArray, content);
    QFETCH(QString, times);

    const QString path = m_dir.filePath(QStringLiteral("times.prm"));
    QVERIFY(writeFile(path, content));
    ScheduleEdit se;
    userBlocks(se, UnitEV, step);
    se.ui->Blocks->setValue(blocks);
    typeInto(se.ui->MeasTimes, typed);
    // Kept to show that times given or missing for one scan type do not touch those of the other.
    const QString otherTimes = step ? se.savedQuickMeasTimes() : se.savedStepMeasTimes();
    se.loadBlockFile(path);
    QCOMPARE(se.ui->Blocks->value(), blocks);
    QCOMPARE(se.ui->MeasTimes->text(), times);
    QCOMPARE(step ? se.savedQuickMeasTimes() : se.savedStepMeasTimes(), otherTimes);
}

// A hand-written line with a unit after the time is still read, not taken for the written layout.
void tst_ScheduleEdit::handWrittenLineWithExtraToken()
{
    const QString path = m_dir.filePath(QStringLiteral("extra-token.prm"));
    // The first line has five items, as many as a written line with tag, index, position, points
    // and time. The count cannot tell the two layouts apart; the second item can, since R-200 is
    // no block index.
    QVERIFY(writeFile(path, "QN 1\nQB R-200 100 2 s\nQB R200 0 0\n"));
    ScheduleEdit se;
    se.loadBlockFile(path);
    QCOMPARE(se.quickBlocks()->node(0)->energy(), se.edgeEnergy() - 200);
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("100"));
    // The time is the fourth item, 2, and the s after it is ignored. Taken as a written line, the
    // items would shift by one and the position would be 100.
    QCOMPARE(se.measTime(0), 2.0);
}

void tst_ScheduleEdit::unreachableNodeIsAnError_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("error");

    QTest::newRow("eV shows the energy") << 0 << false;
    QTest::newRow("keV shows the energy") << 1 << false;
    QTest::newRow("A shows the wavelength") << 2 << false;
    QTest::newRow("deg has no angle for it") << 3 << true;
}

// P K with the standard quick block on Si(111): R-300 is below the crystal's reach.
void tst_ScheduleEdit::unreachableNodeIsAnError()
{
    QFETCH(int, unit);
    QFETCH(bool, error);

    ScheduleEdit se;
    se.ui->HolderNo->setText(QStringLiteral("1"));
    // The reach of Si(111) ends at hc / 2d, about 1977 eV. The phosphorus K edge is near 2145 eV,
    // so R-300 lies near 1845 eV and has no angle, while the end at R1100 has one and brings no
    // second error.
    setTarget(se, QStringLiteral("P"), QStringLiteral("K"));
    se.ui->BlockUnit->setCurrentIndex(unit);
    QCOMPARE(se.latticeSpacing(), Si111);
    // -1 stands for "no angle" in the value as it does in the text. In the other three units the
    // same node has an ordinary value and is no error.
    QCOMPARE(se.quickBlocks()->node(0)->valueInUnit() == -1, error);
    QCOMPARE(
        se.errorList(), error ? QStringList { "Block 1: the start cannot be reached by the crystal." } : QStringList());
}

void tst_ScheduleEdit::saveRefusedWithoutAngles_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("step"); // the shown scan type
    QTest::addColumn<bool>("saved");

    QTest::newRow("deg, quick scan shown") << 3 << false << false;
    QTest::newRow("deg, step scan shown") << 3 << true << false;
    QTest::newRow("eV is saved") << 0 << false << true;
}

// A layout with a node the crystal cannot reach is not written in deg, where
// the node would be saved as the angle -1.
void tst_ScheduleEdit::saveRefusedWithoutAngles()
{
    QFETCH(int, unit);
    QFETCH(bool, step);
    QFETCH(bool, saved);

    ScheduleEdit se;
    setTarget(se, QStringLiteral("P"), QStringLiteral("K"));
    se.ui->ScanType->setCurrentIndex(step ? 1 : 0);
    se.ui->BlockUnit->setCurrentIndex(unit);
    // Kept so that the check after a refused save can tell that the field was not changed.
    const QString field = se.ui->BlockDefFile->text();
    // Character 5 of the tag is q, s or a blank, which gives each row a file of its own. Otherwise
    // exists() could find the file of another row.
    const QString path = m_dir.filePath(QStringLiteral("refused-%1.prm").arg(QTest::currentDataTag()[5]));

    se.saveBlockDefFile(); // the dialog in save mode
    // Only the save mode is needed, not the dialog itself; the choice is passed in directly below.
    se.blockFileDialog()->hide();
    if (!saved)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Block-file .* not saved")));
    se.blockFileSelected(path);
    QCOMPARE(QFile::exists(path), saved);
    // The field names the file only after it has been written.
    QCOMPARE(se.ui->BlockDefFile->text(), saved ? path : field);
    if (!saved) {
        // The refusal reaches the user through a box that does not block the form, besides the
        // debug message.
        QVERIFY(se.noticeBox()->isVisible());
        QCOMPARE(se.noticeBox()->windowModality(), Qt::NonModal);
        QCOMPARE(se.noticeBox()->text(),
            QStringLiteral("Block file \"%1\" is not saved: a position cannot be reached by the crystal and has no "
                           "angle in deg.")
                .arg(path));
        se.noticeBox()->hide();
    }
}

// A file's angle outside 0 to 90 degrees names no energy: the node stays.
void tst_ScheduleEdit::blockFileAngleWithoutEnergyKeepsNode()
{
    const QString path = m_dir.filePath(QStringLiteral("angles.prm"));
    // U 3 makes the positions angles, and the lines are in the written layout with a block index.
    // The first angle is the -1 that marks a missing angle, the second a normal one.
    QVERIFY(writeFile(path, "U 3\nQN 1\nQB 0 -1 100 2\nQB 1 11.5 0 0\n"));
    ScheduleEdit se;
    // Absolute nodes, so the first position is a plain energy that can be compared before and
    // after reading.
    se.toAbs();
    const double start = se.quickBlocks()->node(0)->energy();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Block-file angle \"-1\"")));
    se.loadBlockFile(path);
    QCOMPARE(se.quickBlocks()->node(0)->energy(), start);
    // The next line is still read, and with the entry's own Si(111) spacing. One angle that cannot
    // be used leaves out that position, not the rest of the file.
    QVERIFY(std::abs(se.quickBlocks()->node(1)->energy() - Units::toKeV(3, 11.5, Si111) * 1000) < 1e-6);
    // The points on the line with the refused angle are taken all the same.
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("100"));
    QCOMPARE(se.ui->BlockUnit->currentIndex(), 3);
}

void tst_ScheduleEdit::emptyLastDeltaReadsBack_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<bool>("step");
    QTest::newRow("eV, step scan") << 0 << true;
    QTest::newRow("keV, quick scan") << 1 << false;
    QTest::newRow("A, step scan") << 2 << true;
    QTest::newRow("deg, step scan") << 3 << true;
}

// The file drops an empty last field; the row still reads back as saved.
void tst_ScheduleEdit::emptyLastDeltaReadsBack()
{
    QFETCH(int, unit);
    QFETCH(bool, step);

    ScheduleEdit se;
    userBlocks(se, unit, step);
    const int n = se.ui->Blocks->value();
    // The delta of the last block is the last field of the row, the one place where an empty text
    // meets the end of the line.
    typeInto(nodeField(se.activeBlocks(), n - 1, "Delta"), QString());
    const QStringList row = se.toStringList();
    QCOMPARE(row.last(), QString());

    const QString path = m_dir.filePath(QStringLiteral("empty-delta.csv"));
    Csv csv;
    QVERIFY(csv.writeCsv(path, { &se }));
    QList<ScheduleEdit *> read;
    QVERIFY(csv.readCsv(path, read));
    QCOMPARE(read.size(), 1);
    // Comparing whole rows also checks the length: a field lost in the file has to be there again,
    // empty, after reading.
    QCOMPARE(read[0]->toStringList(), row);
    // An empty delta is an error of the block, so it must be reported again by the entry that was
    // read.
    QCOMPARE(read[0]->errorList(), se.errorList());
    const QList<double> back = energies(read[0]->activeBlocks(), n);
    QVERIFY2(closeTo(back, energies(se.activeBlocks(), n), 0.01), qPrintable(listText(back)));
    qDeleteAll(read);
}

void tst_ScheduleEdit::japaneseMessages_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("edge");
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("endEv"); // typed into the end node in eV first; null: none
    QTest::addColumn<QString>("points"); // typed into block 1; null: none
    QTest::addColumn<QString>("delta");
    QTest::addColumn<QStringList>("messages"); // errors, then warnings
    QTest::addColumn<bool>("save"); // the block file save is refused with a notice

    // A null text marks "do not type"; an empty one would clear the field instead.
    const QString none;
    QTest::newRow("edge without energy") << "Li"
                                         << "L3" << 0 << none << none << none
                                         << QStringList { "Li の吸収端 L3 にはエネルギーがありません。" } << false;
    QTest::newRow("edge beyond the crystals")
        << "U"
        << "K" << 0 << none << none << none
        << QStringList { "吸収端のエネルギー (115606.1 eV) はどの分光結晶の範囲にもありません。" } << false;
    // One block with two faults gives two messages, points before delta, both with the block's
    // number filled in.
    QTest::newRow("points and delta") << "Cu"
                                      << "K" << 0 << none << "abc"
                                      << "x"
                                      << QStringList { "ブロック 1: 点数は正の整数でなければなりません。",
                                             "ブロック 1: 刻み幅は数値でなければなりません。" }
                                      << false;
    // 1500 eV is below the reach of Si(111), about 1977 eV, so the end has no angle. The start
    // near the iron edge has one, which leaves a single message.
    QTest::newRow("positions without angles")
        << "Fe"
        << "K" << 3 << "1500" << none << none << QStringList { "ブロック 1: 終了位置には分光結晶で到達できません。" }
        << true;
    QTest::newRow("start without angle") << "P"
                                         << "K" << 3 << none << none << none
                                         << QStringList { "ブロック 1: 開始位置には分光結晶で到達できません。" }
                                         << true;
}

// Every message the entry adds reads in Japanese under the catalogue.
void tst_ScheduleEdit::japaneseMessages()
{
    QFETCH(QString, element);
    QFETCH(QString, edge);
    QFETCH(int, unit);
    QFETCH(QString, endEv);
    QFETCH(QString, points);
    QFETCH(QString, delta);
    QFETCH(QStringList, messages);
    QFETCH(bool, save);

    QTranslator ja;
    // The catalogue comes from the resources built into the program, so the check fails here if it
    // is not compiled in, and not later with English texts.
    QVERIFY(ja.load(QStringLiteral(":/Zentrel_ja_JP.qm")));
    // Installed before the entry is made, so that its messages are put together in Japanese from
    // the start.
    QCoreApplication::installTranslator(&ja);
    ScheduleEdit se;
    userBlocks(se, UnitEV, false);
    setTarget(se, element, edge);
    // Typed while the unit is still eV: a position without an angle cannot be entered in deg, and
    // the unit is changed right after.
    if (!endEv.isNull())
        typeInto(nodeField(se.quickBlocks(), 1, "StartPos"), endEv);
    se.ui->BlockUnit->setCurrentIndex(unit);
    if (!points.isNull())
        typeInto(nodeField(se.quickBlocks(), 0, "Points"), points);
    if (!delta.isNull())
        typeInto(nodeField(se.quickBlocks(), 0, "Delta"), delta);
    const QStringList shown = se.errorList() + se.warningList();
    QString notice;
    if (save) {
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("not saved")));
        se.saveBlockFile(m_dir.filePath(QStringLiteral("ja.prm")));
        // Copied before the box is hidden and the translator removed; the comparison comes later.
        notice = se.noticeBox()->text();
        se.noticeBox()->hide();
    }
    // All texts have been collected by now, so the comparisons below no longer depend on the
    // catalogue.
    QCoreApplication::removeTranslator(&ja);

    QCOMPARE(shown, messages);
    if (save)
        QCOMPARE(notice,
            QStringLiteral("ブロック定義ファイル \"%1\" は保存されませんでした: 分光結晶で到達できない位置があり、deg "
                           "で表せません。")
                .arg(m_dir.filePath(QStringLiteral("ja.prm"))));
}

// Provides main() with the application object that widgets need and runs the slots of the class.
// The moc output is included below because the class with Q_OBJECT is declared in a source file
// and not in a header.
QTEST_MAIN(tst_ScheduleEdit)
#include "tst_scheduleedit.moc"
