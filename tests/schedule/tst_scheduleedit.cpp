#include "app/config.h"
#include "app/setuptables.h"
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

namespace {

const QString Fine = QStringLiteral("background-color: rgb(240, 240, 240);");
const QString Warning = QStringLiteral("background-color: rgb(255, 251, 135);");
const QString Error = QStringLiteral("background-color: rgb(255, 175, 175);");
const QString ProblemButton = QStringLiteral("background-color: rgb(255, 192, 192);");

QString levelStyle(int level)
{
    return level == 2 ? Error : level == 1 ? Warning : Fine;
}

QLineEdit *nodeField(OneBlocks *blocks, int i, const char *name)
{
    blocks->node(i)->ensureForm(); // built when first laid out; these entries never are
    return blocks->node(i)->findChild<QLineEdit *>(QLatin1String(name));
}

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
    e->setText(text);
    emit e->editingFinished();
}

double edgeEV(const char *symbol, int edge)
{
    return XrayDataBase::atom(QLatin1String(symbol)).edges[edge].energy * 1000;
}

QString pick(QRandomGenerator &rng, const QStringList &choices)
{
    return choices.at(rng.bounded(int(choices.size())));
}

// Drives an entry as a user would, from a seed: every field, both scan types, all
// units, absolute and relative nodes, standard, file and user block types.
void randomEntry(ScheduleEdit &se, quint32 seed)
{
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
    if (ui->ScanType->currentIndex() == 1)
        ui->MeasMode->setCurrentIndex(rng.bounded(ui->MeasMode->count()));
    ui->StdBlockType->setCurrentIndex(rng.bounded(ui->StdBlockType->count()));
    ui->BlockDefType->setCurrentIndex(rng.bounded(3));
    typeInto(ui->BlockDefFile, pick(rng, { "MyBlock.prm", "a,b.prm", "" }));
    typeInto(ui->MeasTimes, pick(rng, { "300", "1,1,1,1", "2, 5", "", "1 2 3", "x" }));
    ui->BlockUnit->setCurrentIndex(rng.bounded(4));
    if (ui->BlockDefType->currentIndex() == 0)
        return; // standard tables: the block fields follow them

    ui->Blocks->setValue(1 + rng.bounded(10));
    OneBlocks *blocks = se.activeBlocks();
    const int unit = ui->BlockUnit->currentIndex();
    const double edge = se.edgeEnergy();
    // Positions within the reach of every crystal, rising.
    double ev = qMax(edge, 4000.0) - 300 + rng.bounded(100.0);
    for (int i = 0; i <= blocks->blockCount(); ++i) {
        const double v = Units::toUnit(ev, unit);
        const QString text = rng.bounded(2) ? QStringLiteral("R%1").arg(v - Units::toUnit(edge, unit), 0, 'g', 8)
                                            : QString::number(v, 'g', 8);
        typeInto(nodeField(blocks, i, "StartPos"), text);
        ev += 5 + rng.bounded(400.0);
    }
    for (int i = 0; i < blocks->blockCount(); ++i) {
        if (rng.bounded(2))
            typeInto(nodeField(blocks, i, "Points"), QString::number(1 + rng.bounded(900)));
        else
            typeInto(nodeField(blocks, i, "Delta"),
                QString::number(blocks->blockWidth(i) / (1 + rng.bounded(900.0)), 'g', 4));
    }
    if (rng.bounded(3) == 0)
        se.toRel();
    else if (rng.bounded(2) == 0)
        se.toAbs();
}

// Start, points and delta texts of blocks 0 to count - 1, then the end position.
QStringList nodeTexts(OneBlocks *blocks, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << startText(blocks, i) << pointsText(blocks, i) << deltaText(blocks, i);
    return texts << startText(blocks, count);
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size();
}

} // namespace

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
    void blockFileOutsideTheAngleRange();
    void handWrittenBlockFile();
    void blockFileSelected_data();
    void blockFileSelected();
    void blockFileDialog_data();
    void blockFileDialog();

private:
    QTemporaryDir m_dir;
};

void tst_ScheduleEdit::initTestCase()
{
    const QString data = qEnvironmentVariable("ZENTREL_TEST_DATA");
    Config::clear();
    QVERIFY(Config::readFile(data + QStringLiteral("/entry.cfg")));
    SetupTables::instance().build();
    XrayDataBase::load(data + QStringLiteral("/elements.txt"));
    QCOMPARE(SetupTables::instance().crystals.size(), 2);
    QVERIFY(m_dir.isValid());
}

void tst_ScheduleEdit::newEntry()
{
    ScheduleEdit se;
    QCOMPARE(se.windowTitle(), QStringLiteral("Schedule Editor"));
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
    QVERIFY(se.stepBlocks()->isHidden());

    // Standard XAFS quick block on the copper K edge.
    QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("R-300"));
    QCOMPARE(startText(se.quickBlocks(), 1), QStringLiteral("R1100"));
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("4665"));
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
    QTest::addColumn<QList<int>>("levels"); // HolderNo, SampleId, TargetElm, TargetCore, DataFile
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
    QTest::newRow("lower-case edge k becomes K with a warning")
        << "1" << s << cu << "k" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("edge 0 is no edge name")
        << "1" << s << cu << "0" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("blank edge of lead is its highest reachable L edge")
        << "1" << s << "Pb"
        << "" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << "L2";
    QTest::newRow("blank edge of uranium is K when nothing is reachable")
        << "1" << s << "U"
        << "" << f << QStringList() << QStringList { edgeMsg } << QList<int> { 0, 0, 0, 1, 0 } << k;
    QTest::newRow("given L3 edge of lead is kept")
        << "1" << s << "Pb"
        << "L3" << f << QStringList() << QStringList() << QList<int> { 0, 0, 0, 0, 0 } << "L3";
    QTest::newRow("blank data file is a warning")
        << "1" << s << cu << k << " " << QStringList() << QStringList { fileMsg } << QList<int> { 0, 0, 0, 0, 1 } << k;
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
    se.ui->HolderNo->setText(holder);
    se.ui->SampleId->setText(sample);
    se.ui->TargetElm->setText(element);
    se.ui->TargetCore->setText(edge);
    se.ui->DataFile->setText(file);

    QCOMPARE(se.validate(), errors.isEmpty() && warnings.isEmpty());
    QCOMPARE(se.errorList(), errors);
    QCOMPARE(se.warningList(), warnings);
    QCOMPARE(se.hasErrors(), !errors.isEmpty());
    QCOMPARE(se.ui->TargetCore->text(), edgeAfter);

    const QList<QWidget *> fields { se.ui->HolderNo, se.ui->SampleId, se.ui->TargetElm, se.ui->TargetCore,
        se.ui->DataFile };
    for (int i = 0; i < fields.size(); ++i)
        QCOMPARE(fields[i]->styleSheet(), levelStyle(levels[i]));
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
    se.ui->HolderNo->setText(QStringLiteral("3"));
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
    typeInto(se.ui->TargetCore, QStringLiteral("l3"));

    // editingFinished ran validate() before newTargetSelected(): the blocks follow the replaced edge.
    QCOMPARE(se.ui->TargetCore->text(), QStringLiteral("L2"));
    QCOMPARE(se.warningList(), QStringList { QStringLiteral("Target Edge is not specified.") });
    QCOMPARE(se.ui->TargetCore->styleSheet(), Warning);
    QCOMPARE(se.edgeIndex(), 2);
    QCOMPARE(se.edgeEnergy(), edgeEV("Pb", 2));

    QVERIFY(se.validate());
    QCOMPARE(se.warningList(), QStringList());
    QCOMPARE(se.ui->TargetCore->styleSheet(), Fine);
    QCOMPARE(se.ui->Warns->styleSheet(), QString());
}

void tst_ScheduleEdit::problemBoxes()
{
    ScheduleEdit se;
    se.ui->HolderNo->setText(QStringLiteral("1"));
    QVERIFY(se.validate());
    QCOMPARE(se.errorBox()->text(), QStringLiteral("No. Erros"));
    QCOMPARE(se.warningBox()->text(), QStringLiteral("No. Warnings"));
    QCOMPARE(se.ui->Errors->styleSheet(), QString());

    typeInto(se.ui->HolderNo, QString());
    QVERIFY(!se.errorBox()->isVisible());
    QTest::mouseClick(se.ui->Errors, Qt::LeftButton);
    QVERIFY(se.errorBox()->isVisible());
    QCOMPARE(se.errorBox()->windowModality(), Qt::NonModal);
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
    QSignalSpy insertUp(&se, &ScheduleEdit::insertUp);
    QSignalSpy copy(&se, &ScheduleEdit::copy);
    QSignalSpy cut(&se, &ScheduleEdit::cut);
    QSignalSpy insertDown(&se, &ScheduleEdit::insertDown);
    auto *b = se.findChild<QPushButton *>(button);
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
    QTest::newRow("the last number fills the rest") << "1,3" << QList<double> { 1, 3, 3, 3 };
    QTest::newRow("commas with blanks") << "1, 1, 5, 10" << QList<double> { 1, 1, 5, 10 };
    QTest::newRow("empty text gives 1 s") << "" << QList<double> { 1, 1, 1, 1 };
    QTest::newRow("blanks and commas only give 1 s") << " , ," << QList<double> { 1, 1, 1, 1 };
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
    se.ui->MeasTimes->setText(QStringLiteral("200"));

    se.ui->ScanType->setCurrentIndex(1);
    QCOMPARE(se.ui->Blocks->value(), 4);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("1,1,1,1"));
    QVERIFY(se.ui->MeasMode->isEnabled());
    QCOMPARE(se.activeBlocks(), se.stepBlocks());
    QVERIFY(se.quickBlocks()->isHidden());
    QVERIFY(!se.stepBlocks()->isHidden());
    QCOMPARE(se.stepBlocks()->blockCount(), 4);

    se.ui->MeasMode->setCurrentIndex(1);
    se.ui->Blocks->setValue(6);
    se.ui->MeasTimes->setText(QStringLiteral("2,5"));

    se.ui->ScanType->setCurrentIndex(0);
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("200"));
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
    OneBlocks *step = se.stepBlocks();
    QCOMPARE(step->blockCount(), 4);
    const QStringList deltas { deltaText(step, 0), deltaText(step, 1), deltaText(step, 2), deltaText(step, 3) };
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
    QVERIFY(!b->node(10)->isHidden());
    QVERIFY(!nodeField(b, 10, "Points")->isEnabled());
    QVERIFY(nodeField(b, 9, "Points")->isEnabled());

    // Values above the maximum are ignored; values below the minimum follow the spin box.
    se.newRequestedBlocks(11);
    QCOMPARE(b->blockCount(), 10);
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
    QCOMPARE(se.savedQuickBlockCount(), 1);

    se.ui->ScanType->setCurrentIndex(0);
    QCOMPARE(se.ui->Blocks->value(), 1);
    QCOMPARE(startText(se.quickBlocks(), 1), QStringLiteral("R500"));
    se.ui->StdBlockType->setCurrentIndex(2); // EXAFS
    QCOMPARE(se.ui->Blocks->value(), 1);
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
    QCOMPARE(quick->node(0)->valueInUnit(), cuEdge - 300);
    QCOMPARE(Units::d(), 3.13551);

    // On "-", a new target moves every node with the edge and picks the crystal again.
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
    typeInto(se.ui->TargetCore, QStringLiteral("L2"));
    const double pbEdge = edgeEV("Pb", 2);
    QCOMPARE(se.edgeEnergy(), pbEdge);
    QCOMPARE(quick->node(0)->valueInUnit(), pbEdge - 300);
    QCOMPARE(quick->node(1)->valueInUnit(), pbEdge + 1100);
    QCOMPARE(se.stepBlocks()->node(2)->valueInUnit(), pbEdge + 50);
    QCOMPARE(Units::d(), 1.63747);

    // A chosen crystal keeps its spacing whatever the target.
    se.ui->MonoCrystal->setCurrentIndex(1);
    QCOMPARE(Units::d(), 3.13551);
    typeInto(se.ui->TargetElm, QStringLiteral("Fe"));
    typeInto(se.ui->TargetCore, QStringLiteral("K"));
    QCOMPARE(Units::d(), 3.13551);
    QCOMPARE(quick->node(0)->valueInUnit(), edgeEV("Fe", 0) - 300);

    se.ui->MonoCrystal->setCurrentIndex(0);
    QCOMPARE(Units::d(), 3.13551);
    se.ui->MonoCrystal->setCurrentIndex(2);
    QCOMPARE(Units::d(), 1.63747);
}

void tst_ScheduleEdit::noCrystalKeepsLatticeSpacing()
{
    SetupTables &tables = SetupTables::instance();
    const QList<Crystal> crystals = tables.crystals;
    const double maxEnergy = tables.crystalMaxEnergy;
    tables.crystals.clear();
    tables.crystalMaxEnergy = 0;
    Units::setLatticeSpacing(2.5);

    ScheduleEdit se;
    QCOMPARE(se.ui->MonoCrystal->count(), 1);
    typeInto(se.ui->TargetElm, QStringLiteral("Pb"));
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
    typeInto(nodeField(quick, 0, "StartPos"), QStringLiteral("8.9"));
    se.ui->BlockUnit->setCurrentIndex(0);
    QCOMPARE(startText(quick, 0), QStringLiteral("8900"));
    QCOMPARE(startText(quick, 1), QStringLiteral("R1100"));

    se.toRel();
    QCOMPARE(startText(quick, 0), QStringLiteral("R%1").arg(8900 - edge, 0, 'g', 6));
    QCOMPARE(startText(se.stepBlocks(), 0), QStringLiteral("R-300"));
    se.toAbs();
    QCOMPARE(startText(quick, 0), QStringLiteral("8900"));
    QCOMPARE(startText(quick, 1), QString::number(edge + 1100, 'g', 6));

    // Below the reach of the chosen crystal an angle shows as -1.
    se.ui->MonoCrystal->setCurrentIndex(2); // Si(311): hc / 2d is about 3.79 keV
    se.ui->BlockUnit->setCurrentIndex(3);
    typeInto(nodeField(quick, 0, "StartPos"), QStringLiteral("30"));
    QVERIFY(startText(quick, 0) != QStringLiteral("-1"));
    se.ui->BlockUnit->setCurrentIndex(0);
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
    auto *se = new ScheduleEdit;
    se->show();
    QVERIFY(QTest::qWaitForWindowExposed(se));
    se->activateWindow();
    QLineEdit *holder = se->ui->HolderNo;
    holder->setFocus();
    QTRY_VERIFY(holder->hasFocus());
    QTest::keyClicks(holder, QStringLiteral("5"));

    QList<bool> valid; // per finished edit, after validation: the entry's result
    connect(holder, &QLineEdit::editingFinished, this,
        [&] { valid << (qobject_cast<ScheduleEdit *>(se) && !se->hasErrors() && se->errorList().isEmpty()); });
    delete se;
    QCOMPARE(valid, QList<bool> { true });
}

void tst_ScheduleEdit::rowLayout()
{
    ScheduleEdit se;
    QStringList row = se.toStringList();
    QCOMPARE(row.size(), 21);
    QCOMPARE(row.mid(0, 18),
        (QStringList { "", "S001", "Cu Reference", "", "Cu-0001.dat", "Cu", "K", "-", "-", "-", "Quick", "Trans",
            "Standard", "XAFS", "MyBlock.prm", "300", "1", "eV" }));
    QCOMPARE(row.mid(18), (QStringList { "R-300", "4665", "0.300107" }));

    // A number is written as the symbol; a blank edge as the edge actually used.
    se.ui->TargetElm->setText(QStringLiteral("82"));
    se.ui->TargetCore->clear();
    se.ui->ScanType->setCurrentIndex(1);
    row = se.toStringList();
    QCOMPARE(row.size(), 30);
    QCOMPARE(row[5], QStringLiteral("Pb"));
    QCOMPARE(row[6], QStringLiteral("L2"));
    QCOMPARE(row[10], QStringLiteral("Step"));
    QCOMPARE(row[16], QStringLiteral("4"));
    QCOMPARE(row.mid(18, 3), (QStringList { "R-300", "40", "6.5" }));
    QCOMPARE(row.mid(27), (QStringList { "R500", "100", "6" }));

    se.ui->TargetElm->setText(QStringLiteral("Xx"));
    QCOMPARE(se.toStringList()[5], QString());
}

void tst_ScheduleEdit::rowRoundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 60; ++seed)
        QTest::addRow("entry from seed %u", seed) << seed;
}

void tst_ScheduleEdit::rowRoundTrip()
{
    QFETCH(quint32, seed);

    ScheduleEdit a;
    randomEntry(a, seed);
    const QStringList row = a.toStringList();
    QCOMPARE(row.size(), 18 + 3 * a.ui->Blocks->value());

    // Through the file's field codec, into a new entry and back.
    ScheduleEdit b;
    QCOMPARE(b.fromStringList(Csv::decodeRow(Csv::encodeRow(row))), a.validate());
    QCOMPARE(b.toStringList(), row);
    QCOMPARE(b.hasErrors(), a.hasErrors());
    QCOMPARE(b.edgeEnergy(), a.edgeEnergy());
}

void tst_ScheduleEdit::shortRowKeepsDefaults()
{
    ScheduleEdit fresh;
    ScheduleEdit se;
    QVERIFY(se.fromStringList({ "7", "S9", "thin film", "Cu foil", "x.dat" }));
    const QStringList row = se.toStringList();
    QCOMPARE(row.mid(0, 5), (QStringList { "7", "S9", "thin film", "Cu foil", "x.dat" }));
    QCOMPARE(row.mid(5), fresh.toStringList().mid(5));
}

void tst_ScheduleEdit::rowTextsMatchingNoOption()
{
    ScheduleEdit se;
    se.ui->MeasDark->setCurrentIndex(2);
    QStringList row = se.toStringList();
    row[7] = QStringLiteral("yes"); // an alias, in any case
    row[9] = QStringLiteral("Si(999)");
    row[10] = QStringLiteral("s");
    row[11] = QStringLiteral("Absorption");
    row[17] = QStringLiteral("furlong");
    se.fromStringList(row);
    QCOMPARE(se.ui->MeasDark->currentIndex(), 1);
    QCOMPARE(se.ui->MonoCrystal->currentIndex(), 0);
    QCOMPARE(se.ui->ScanType->currentIndex(), 1);
    QCOMPARE(se.ui->MeasMode->currentIndex(), 0);
    QCOMPARE(se.ui->BlockUnit->currentIndex(), 0);
}

void tst_ScheduleEdit::standardRowTakesCurrentTables()
{
    ScheduleEdit se;
    const QStringList row { "1", "S1", "", "", "a.dat", "Cu", "K", "-", "-", "-", "Step", "Trans", "Standard", "XANES",
        "", "1", "2", "eV", "R-10", "5", "2", "R0", "5", "2" };
    se.fromStringList(row);
    QCOMPARE(se.ui->Blocks->value(), 3);
    const QStringList written = se.toStringList();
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
    QCOMPARE(se.quickBlocks()->edgeEnergy(), edge);
    QCOMPARE(se.quickBlocks()->node(0)->energy(), edge - 100);
    // The end node is derived from the block's start, points and delta.
    QCOMPARE(se.quickBlocks()->node(1)->energy(), edge + 100);
}

void tst_ScheduleEdit::copyFrom()
{
    ScheduleEdit a;
    randomEntry(a, 4242);
    ScheduleEdit b;
    b.copyFrom(a);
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
    const QString dir = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(se.saveBlockFile(dir + QLatin1Char('/') + given));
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
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't .*block-file")));
    QVERIFY(!se.saveBlockFile(dirInTheWay));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^Can't .*block-file")));
    QVERIFY(!se.saveBlockFile(plain + QStringLiteral("/MyBlock")));
    QCOMPARE(readLines(plain), QStringList { "N 1" });
    QVERIFY(QFileInfo(dirInTheWay).isDir());
}

void tst_ScheduleEdit::blockFileRoundTrip_data()
{
    rowRoundTrip_data();
}

void tst_ScheduleEdit::blockFileRoundTrip()
{
    QFETCH(quint32, seed);

    ScheduleEdit a;
    randomEntry(a, seed);
    a.toAbs(); // the file holds absolute positions
    const QString path = m_dir.filePath(QStringLiteral("trip-%1.prm").arg(seed));
    QVERIFY(a.saveBlockFile(path));
    // A layout with a node the display unit cannot hold is saved in eV: compare in the file's unit.
    const QStringList saved = readLines(path);
    const int fileUnit = saved.value(1).section(QLatin1Char(' '), 1).toInt();
    if (fileUnit != a.ui->BlockUnit->currentIndex()) {
        QCOMPARE(fileUnit, 0);
        a.ui->BlockUnit->setCurrentIndex(fileUnit);
    }

    ScheduleEdit b;
    b.ui->ScanType->setCurrentIndex(a.ui->ScanType->currentIndex());
    b.ui->TargetElm->setText(a.ui->TargetElm->text());
    b.ui->TargetCore->setText(a.ui->TargetCore->text());
    b.newTargetSelected();
    b.ui->MonoCrystal->setCurrentIndex(a.ui->MonoCrystal->currentIndex());
    b.loadBlockFile(path);

    QCOMPARE(b.toStringList().mid(16), a.toStringList().mid(16));
    for (int i = 0; i < a.ui->Blocks->value(); ++i)
        QCOMPARE(b.measTime(i), a.measTime(i));
    const bool quick = a.activeBlocks() == a.quickBlocks();
    QCOMPARE(nodeTexts(b.activeBlocks(), a.ui->Blocks->value()), nodeTexts(a.activeBlocks(), a.ui->Blocks->value()));
    // The scan type not shown keeps its own blocks, count and times.
    OneBlocks *aOther = quick ? a.stepBlocks() : a.quickBlocks();
    OneBlocks *bOther = quick ? b.stepBlocks() : b.quickBlocks();
    const int otherCount = quick ? a.savedStepBlockCount() : a.savedQuickBlockCount();
    QCOMPARE(quick ? b.savedStepBlockCount() : b.savedQuickBlockCount(), otherCount);
    QCOMPARE(nodeTexts(bOther, otherCount), nodeTexts(aOther, otherCount));
    const QString aTimes = quick ? a.savedStepMeasTimes() : a.savedQuickMeasTimes();
    const QString bTimes = quick ? b.savedStepMeasTimes() : b.savedQuickMeasTimes();
    for (int i = 0; i < otherCount; ++i)
        QCOMPARE(ScheduleEdit::measTimeOf(bTimes, i), ScheduleEdit::measTimeOf(aTimes, i));
}

void tst_ScheduleEdit::blockFileOutsideTheAngleRange()
{
    // 2 eV is beyond the angles of any crystal: in degrees the node shows as -1, which
    // read back would be another energy. The layout is saved in eV instead.
    const QString hand = m_dir.filePath(QStringLiteral("low.prm"));
    QVERIFY(writeFile(hand, "U 3\nSN 2\nSB 9000 10 1\nSB 9100 10 1\nSB 2 0 0\n"));
    ScheduleEdit a;
    a.ui->ScanType->setCurrentIndex(1);
    a.loadBlockFile(hand);
    QCOMPARE(a.ui->BlockUnit->currentIndex(), 3);
    QCOMPARE(a.stepBlocks()->node(2)->energy(), 2.0);

    const QString saved = m_dir.filePath(QStringLiteral("low-saved.prm"));
    QVERIFY(a.saveBlockFile(saved));
    const QStringList lines = readLines(saved);
    QVERIFY(lines.contains(QStringLiteral("U 0")));
    QVERIFY(lines.contains(QStringLiteral("SB 2 2 0 0")));

    ScheduleEdit b;
    b.ui->ScanType->setCurrentIndex(1);
    b.loadBlockFile(saved);
    for (int i = 0; i <= 2; ++i)
        QCOMPARE(b.stepBlocks()->node(i)->energy(), a.stepBlocks()->node(i)->energy());
}

void tst_ScheduleEdit::handWrittenBlockFile()
{
    // Tag, position in eV ("R" relative to the edge), points, time; counts above 10 are limited.
    const QString path = m_dir.filePath(QStringLiteral("hand.prm"));
    QVERIFY(writeFile(path, "U 1\nQN\nQB R-200 100 2\nQB R200 0 0\nSN 12\nSB 8800 10 1\nSB 8900 20 3\nSB 9000 0 0\n"));
    ScheduleEdit se;
    se.ui->ScanType->setCurrentIndex(1);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("limited to 10")));
    se.loadBlockFile(path);

    QCOMPARE(se.savedQuickBlockCount(), 1);
    QCOMPARE(se.savedStepBlockCount(), 10);
    QCOMPARE(se.ui->Blocks->value(), 10);
    QCOMPARE(se.ui->BlockUnit->currentIndex(), 1);
    QCOMPARE(se.savedQuickMeasTimes(), QStringLiteral("2"));
    QCOMPARE(se.ui->MeasTimes->text(), QStringLiteral("1, 3, 0"));
    QCOMPARE(startText(se.quickBlocks(), 0), QStringLiteral("R-0.2"));
    QCOMPARE(se.quickBlocks()->node(1)->energy(), se.edgeEnergy() + 200);
    QCOMPARE(pointsText(se.quickBlocks(), 0), QStringLiteral("100"));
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
    QTest::newRow("9809 data file is not read") << QByteArray("9809 QB 8000 10 5\nQB 8000 10 5\n") << false;
    QTest::newRow("missing file changes nothing") << QByteArray() << false;
}

void tst_ScheduleEdit::blockFileSelected()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, blocksChange);

    const QString path = m_dir.filePath(QStringLiteral("sel-%1.prm").arg(QTest::currentDataTag()[0]));
    if (!content.isEmpty())
        QVERIFY(writeFile(path, content));
    ScheduleEdit se;
    const QStringList before = se.toStringList();
    se.blockFileSelected(path);
    QCOMPARE(se.ui->BlockDefFile->text(), path);
    QStringList after = se.toStringList();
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

    Config::clear();
    Config::parseArgs(args);
    const QString cfg = m_dir.filePath(QStringLiteral("root.cfg"));
    QVERIFY(writeFile(cfg, config));
    QVERIFY(Config::readFile(cfg));
    ScheduleEdit se;
    QCOMPARE(se.blockFileDialog(), nullptr);
    QCOMPARE(ScheduleEdit::blockFileRootDir(), root);

    se.ui->BlockDefType->setCurrentIndex(1);
    QTest::mouseClick(se.ui->BlockDefFileSelect, Qt::LeftButton);
    FileSelectDialog *dialog = se.blockFileDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(!dialog->isModal());
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptOpen);
    QCOMPARE(dialog->fileMode(), QFileDialog::ExistingFile);
    QCOMPARE(dialog->nameFilters(), (QStringList { "Block Def (*.prm)", "9809 (*.dat)", "any (*, *.*)" }));
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(root).canonicalPath());
    QVERIFY(!se.blockFileSaveMode());
    dialog->hide();

    QTest::mouseClick(se.ui->BlockDefFileSave, Qt::LeftButton);
    QCOMPARE(se.blockFileDialog(), dialog);
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
    QVERIFY(se.blockFileSaveMode());

    // Saving through the dialog writes the file and names it with its suffix in the field.
    const QString chosen = m_dir.filePath(QStringLiteral("dialog-%1").arg(QTest::currentDataTag()[0]));
    emit dialog->fileSelected(chosen);
    QCOMPARE(se.ui->BlockDefFile->text(), chosen + QStringLiteral(".prm"));
    QVERIFY(QFile::exists(chosen + QStringLiteral(".prm")));
    dialog->hide();

    Config::clear();
    QVERIFY(Config::readFile(qEnvironmentVariable("ZENTREL_TEST_DATA") + QStringLiteral("/entry.cfg")));
}

QTEST_MAIN(tst_ScheduleEdit)
#include "tst_scheduleedit.moc"
