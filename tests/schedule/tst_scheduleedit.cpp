#include "app/config.h"
#include "app/setuptables.h"
#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"

#include "ui_scheduleedit.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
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
    void maximumBlockCount();
    void blockDefTypeFrames_data();
    void blockDefTypeFrames();
    void standardTables();
    void crystalFollowsTarget();
    void selectCrystalByName_data();
    void selectCrystalByName();
    void unitsAndRelativeDisplay();
    void setEntryNumber();
};

void tst_ScheduleEdit::initTestCase()
{
    const QString data = qEnvironmentVariable("ZENTREL_TEST_DATA");
    Config::clear();
    QVERIFY(Config::readFile(data + QStringLiteral("/entry.cfg")));
    SetupTables::instance().build();
    XrayDataBase::load(data + QStringLiteral("/elements.txt"));
    QCOMPARE(SetupTables::instance().crystals.size(), 2);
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

    // The construction already validated: the blank edge became K, only the holder is missing.
    QCOMPARE(se.ui->TargetCore->text(), QStringLiteral("K"));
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

QTEST_MAIN(tst_ScheduleEdit)
#include "tst_scheduleedit.moc"
