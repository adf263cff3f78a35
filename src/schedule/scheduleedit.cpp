#include "scheduleedit.h"

#include "app/config.h"
#include "app/setuptables.h"
#include "physics/units.h"
#include "physics/xraydatabase.h"
#include "schedule/blockfile.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "widgets/fieldtail.h"
#include "widgets/fileselectdialog.h"

#include "ui_scheduleedit.h"

#include <QApplication>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QMessageBox>

#include <cmath>

namespace {

const QString FineStyle = QStringLiteral("background-color: rgb(240, 240, 240);");
const QString WarningStyle = QStringLiteral("background-color: rgb(255, 251, 135);");
const QString ErrorStyle = QStringLiteral("background-color: rgb(255, 175, 175);");
const QString ProblemButtonStyle = QStringLiteral("background-color: rgb(255, 192, 192);");

constexpr int QuickScan = 0;
constexpr int StepScan = 1;
constexpr int StandardBlocks = 0, BlockFileDefType = 1; // BlockDefType indices
// As wide as a name given before a run: date, time, number, element, edge.
const QString GeneratedNameShape = QStringLiteral("000000-000000-00000-Mm-L3");
constexpr int DataFileTextMargins = 14; // px, the line edit's frame and text margins

// Fields of the schedule CSV row, 0-based; block i starts at BlockFields + 3 i.
enum RowField {
    FieldHolder,
    FieldSample,
    FieldComment,
    FieldRefSample,
    FieldDataFile,
    FieldElement,
    FieldEdge,
    FieldDark,
    FieldTuning,
    FieldCrystal,
    FieldScanType,
    FieldMeasMode,
    FieldBlockDefType,
    FieldStdType,
    FieldBlockFile,
    FieldMeasTimes,
    FieldBlocks,
    FieldUnit,
    BlockFields
};
constexpr int FieldsPerBlock = 3;

// Configuration keys and filters of the block-file dialog.
const QString RootOption = QStringLiteral("-root");
const QString RootKey = QStringLiteral("ROOT_DIR");
const QStringList BlockFileFilters { QStringLiteral("Block Def (*.prm)"), QStringLiteral("9809 (*.dat)"),
    QStringLiteral("any (*, *.*)") };

void selectByOption(QComboBox *box, const OptionList &options, const QString &text)
{
    box->setCurrentIndex(options.indexOf(text));
}

// A delta text as the engine would read it: a finite number.
bool isNumber(const QString &text)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    return ok && std::isfinite(v);
}

// A node's position as a text in eV that reads back to its energy, "R" when it is relative.
QString evText(const OneBlock &node)
{
    const double e = node.isRelative() ? node.energy() - node.edgeEnergy() : node.energy();
    const QString number = QString::number(e, 'g', QLocale::FloatingPointShortest);
    return node.isRelative() ? QLatin1Char(OneBlock::RelativeMark) + number : number;
}

// The times of the first `count` blocks: the file's where it gives one, the
// entry's own (`old`, by the MeasTimes rule) where it does not; `old` itself
// when the file gives none.
QString mergedTimes(const BlockFile::ReadScan &read, int count, const QString &old)
{
    QStringList items;
    bool given = false;
    for (int i = 0; i < count; ++i) {
        const QString t = read.times.value(i);
        given = given || !t.isEmpty();
        items << (t.isEmpty() ? QString::number(ScheduleEdit::measTimeOf(old, i)) : t);
    }
    return given ? items.join(QStringLiteral(", ")) : old;
}

} // namespace

// While one is alive, recheck() only notes that the checks are due; the
// outermost one runs them once when it ends.
class ScheduleEdit::ChangeScope
{
public:
    explicit ChangeScope(ScheduleEdit *se)
        : m_se(se)
    {
        ++m_se->m_changeDepth;
    }
    ~ChangeScope()
    {
        if (--m_se->m_changeDepth == 0 && m_se->m_recheckWanted)
            m_se->recheck();
    }
    ChangeScope(const ChangeScope &) = delete;
    ChangeScope &operator=(const ChangeScope &) = delete;

private:
    ScheduleEdit *m_se;
};

ScheduleEdit::ScheduleEdit(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_ScheduleEdit)
{
    // The order matters: filling selectors and setting values fires signals that
    // reach the slots connected so far. Validation waits for the end.
    m_quickBlocks = new OneBlocks(this);
    m_stepBlocks = new OneBlocks(this);

    ui->setupUi(this);
    // An entry paints its own background, in the window's colour until a run colours it:
    // the list's repaints then need not look through each entry for what covers the list.
    setAutoFillBackground(true);
    // A generated data file name shows whole; longer names show their end, all in the tool tip.
    ui->DataFile->setMinimumWidth(
        ui->DataFile->fontMetrics().horizontalAdvance(GeneratedNameShape) + DataFileTextMargins);
    new FieldTail(ui->DataFile);
    new FieldTail(ui->BlockDefFile);

    // Before validation, which fills in an edge that is no edge name.
    connect(ui->TargetCore, &QLineEdit::textEdited, this, [this] { m_edgeChosen = true; });
    connect(ui->TargetCore, &QLineEdit::editingFinished, this, &ScheduleEdit::edgeEditingFinished);
    connectValidation();
    connect(ui->Copy, &QPushButton::clicked, this, &ScheduleEdit::copy);
    connect(ui->InsertUp, &QPushButton::clicked, this, &ScheduleEdit::insertUp);
    connect(ui->Cut, &QPushButton::clicked, this, &ScheduleEdit::cut);
    connect(ui->InsertDown, &QPushButton::clicked, this, &ScheduleEdit::insertDown);

    setProblemLists({}, {});
    connect(ui->Errors, &QPushButton::clicked, this, [this] { errorBox()->show(); });
    connect(ui->Warns, &QPushButton::clicked, this, [this] { warningBox()->show(); });

    const SetupTables &tables = SetupTables::instance();
    tables.darkOptions.fillComboBox(ui->MeasDark);
    tables.tuneOptions.fillComboBox(ui->Tuning);
    tables.scanTypeOptions.fillComboBox(ui->ScanType);
    tables.measModeOptions.fillComboBox(ui->MeasMode);
    tables.blockSetupOptions.fillComboBox(ui->BlockDefType);
    tables.stdTypeOptions.fillComboBox(ui->StdBlockType);

    ui->MonoCrystal->addItem(QStringLiteral("-"));
    for (const Crystal &c : tables.crystals)
        ui->MonoCrystal->addItem(c.name);
    newMonoCrystalSelected(0);
    connect(
        ui->MonoCrystal, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::newMonoCrystalSelected);

    m_savedStepMeasTimes = QStringLiteral("1,1,1,1");
    m_savedQuickMeasTimes = QStringLiteral("300");
    m_savedStepBlockCount = 4;
    m_savedQuickBlockCount = 1;

    m_quickBlocks->setupNodes(ui->Blocks->maximum());
    m_stepBlocks->setupNodes(ui->Blocks->maximum());
    connect(m_quickBlocks, &OneBlocks::nodeEdited, this, &ScheduleEdit::recheck);
    connect(m_stepBlocks, &OneBlocks::nodeEdited, this, &ScheduleEdit::recheck);
    ui->OneBlocksLayout->addWidget(m_quickBlocks, 0, 0);
    ui->OneBlocksLayout->addWidget(m_stepBlocks, 0, 1);

    for (const UnitDef &u : Units::unitTable())
        ui->BlockUnit->addItem(u.name);

    connect(ui->BlockDefFileSelect, &QPushButton::clicked, this, &ScheduleEdit::selectBlockDefFile);
    connect(ui->BlockDefFileSave, &QPushButton::clicked, this, &ScheduleEdit::saveBlockDefFile);

    newTargetSelected();
    connect(ui->TargetElm, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);
    connect(ui->TargetCore, &QLineEdit::editingFinished, this, &ScheduleEdit::newTargetSelected);

    newScanTypeSelected(ui->ScanType->currentIndex());
    connect(ui->ScanType, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::newScanTypeSelected);

    connect(ui->MeasMode, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::newMeasModeSelected);

    newBlockDefTypeSelected(ui->BlockDefType->currentIndex());
    connect(ui->BlockDefType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ScheduleEdit::newBlockDefTypeSelected);

    newStdBlockTypeSelected(ui->StdBlockType->currentIndex());
    connect(ui->StdBlockType, qOverload<int>(&QComboBox::currentIndexChanged), this,
        &ScheduleEdit::newStdBlockTypeSelected);

    m_quickBlocks->setUnit(ui->BlockUnit->currentIndex());
    m_stepBlocks->setUnit(ui->BlockUnit->currentIndex());
    connect(ui->BlockUnit, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::newBlockUnitSelected);

    newRequestedBlocks(ui->Blocks->value());
    connect(ui->Blocks, qOverload<int>(&QSpinBox::valueChanged), this, &ScheduleEdit::newRequestedBlocks);

    connect(ui->ToRel, &QPushButton::clicked, this, &ScheduleEdit::toRel);
    connect(ui->ToAbs, &QPushButton::clicked, this, &ScheduleEdit::toAbs);
    connectContentChanged();

    // The steps above fire the validation signals many times; the first
    // validation would fill in a blank edge and every later one find it filled.
    // One validation on the filled edge leaves the entry as they would.
    m_building = false;
    fillInEdge();
    // Field colours are style sheets. On a widget not yet polished, a style
    // sheet's rules are worked out for the style change and again when the
    // widget is polished; polished first, they are worked out once.
    ensurePolished();
    validate();
}

ScheduleEdit::~ScheduleEdit()
{
    // Destroying a shown window takes the focus from its field, which finishes
    // the edit into this entry: let that happen while it is intact.
    if (QWidget *f = QApplication::focusWidget(); f && isAncestorOf(f))
        f->clearFocus();
    delete ui;
}

void ScheduleEdit::connectValidation()
{
    for (QLineEdit *e : { ui->HolderNo, ui->SampleId, ui->TargetElm, ui->TargetCore, ui->DataFile, ui->Comment,
             ui->RefSample, ui->BlockDefFile, ui->MeasTimes })
        connect(e, &QLineEdit::editingFinished, this, &ScheduleEdit::inputChanged);
    for (QComboBox *c : { ui->MeasDark, ui->Tuning, ui->MonoCrystal, ui->ScanType, ui->MeasMode, ui->BlockDefType,
             ui->StdBlockType, ui->BlockUnit })
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::inputChanged);
    connect(ui->Blocks, qOverload<int>(&QSpinBox::valueChanged), this, &ScheduleEdit::inputChanged);
}

void ScheduleEdit::connectContentChanged()
{
    for (QLineEdit *e : { ui->HolderNo, ui->SampleId, ui->TargetElm, ui->TargetCore, ui->DataFile, ui->Comment,
             ui->RefSample, ui->BlockDefFile, ui->MeasTimes })
        connect(e, &QLineEdit::textChanged, this, &ScheduleEdit::contentChanged);
    for (QComboBox *c : { ui->MeasDark, ui->Tuning, ui->MonoCrystal, ui->ScanType, ui->MeasMode, ui->BlockDefType,
             ui->StdBlockType, ui->BlockUnit })
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, &ScheduleEdit::contentChanged);
    connect(ui->Blocks, qOverload<int>(&QSpinBox::valueChanged), this, &ScheduleEdit::contentChanged);
    connect(ui->Exec, &QCheckBox::toggled, this, &ScheduleEdit::contentChanged);
    for (OneBlocks *b : { m_quickBlocks, m_stepBlocks })
        connect(b, &OneBlocks::nodeEdited, this, &ScheduleEdit::contentChanged);
}

void ScheduleEdit::inputChanged()
{
    if (m_building)
        return;
    if (m_changeDepth > 0) {
        // Within a larger change the checks wait for its end; the edge is filled in now.
        takeEdgeForValidation();
        m_recheckWanted = true;
        return;
    }
    validate();
}

void ScheduleEdit::recheck()
{
    if (m_building)
        return;
    if (m_changeDepth > 0) {
        m_recheckWanted = true;
        return;
    }
    check();
}

// An edge name other than the one filled in counts as chosen, however it was entered.
void ScheduleEdit::edgeEditingFinished()
{
    const QString t = ui->TargetCore->text();
    if (XrayDataBase::edgeNames().contains(t) && t != m_filledEdge)
        m_edgeChosen = true;
}

aAtom ScheduleEdit::targetAtom() const
{
    return XrayDataBase::atom(ui->TargetElm->text());
}

int ScheduleEdit::targetAtomicNumber() const
{
    const int z = targetAtom().z;
    if (z > 0)
        return z;
    return XrayDataBase::atomByNumber(ui->TargetElm->text().toInt(), aAtom()).z;
}

QString ScheduleEdit::targetElementName() const
{
    return targetAtom().symbol;
}

int ScheduleEdit::edgeIndex() const
{
    const int k = XrayDataBase::edgeNames().indexOf(ui->TargetCore->text());
    return k >= 0 ? k : defaultEdgeIndex();
}

int ScheduleEdit::defaultEdgeIndex() const
{
    const aAtom atom = targetAtom();
    const double limit = SetupTables::instance().crystalMaxEnergy; // eV
    double best = 0; // eV
    int result = 0;
    for (int j = 0; j < atom.edges.size(); ++j) {
        const double e = atom.edges[j].energy * 1000;
        if (best < e && e < limit) {
            result = j;
            best = e;
        }
    }
    return result;
}

double ScheduleEdit::edgeEnergy() const
{
    const aAtom atom = targetAtom();
    const int k = edgeIndex();
    return k < atom.edges.size() ? atom.edges[k].energy * 1000 : 0;
}

double ScheduleEdit::latticeSpacing() const
{
    return m_quickBlocks->latticeSpacing();
}

void ScheduleEdit::autoSelectCrystal()
{
    const SetupTables &tables = SetupTables::instance();
    const int i = tables.crystalIndexFor(edgeEnergy());
    if (i >= 0 && i < tables.crystals.size())
        setLatticeSpacing(tables.crystals[i].d);
}

// The entry's angles use its own spacing, whatever another entry chose since.
// The process-wide spacing still follows the latest choice.
void ScheduleEdit::setLatticeSpacing(double d)
{
    Units::setLatticeSpacing(d);
    m_quickBlocks->setLatticeSpacing(d);
    m_stepBlocks->setLatticeSpacing(d);
}

void ScheduleEdit::newMonoCrystalSelected(int idx)
{
    const QList<Crystal> &crystals = SetupTables::instance().crystals;
    if (idx > 0 && idx <= crystals.size())
        setLatticeSpacing(crystals[idx - 1].d);
    else if (idx == 0)
        autoSelectCrystal();
    showAllNodes();
    recheck();
}

void ScheduleEdit::newTargetSelected()
{
    const ChangeScope scope(this);
    if (!m_edgeChosen)
        setDefaultEdge();
    const double e = edgeEnergy();
    m_quickBlocks->setEdgeEnergy(e);
    m_stepBlocks->setEdgeEnergy(e);
    // Shows the nodes again in the new crystal's angles.
    if (ui->MonoCrystal->currentIndex() == 0)
        autoSelectCrystal();
    recheck();
}

void ScheduleEdit::newScanTypeSelected(int idx)
{
    const ChangeScope scope(this);
    if (idx == StepScan) {
        ui->MeasMode->setEnabled(true);
        m_savedQuickBlockCount = ui->Blocks->value();
        newRequestedBlocks(m_savedStepBlockCount);
        m_savedQuickMeasTimes = ui->MeasTimes->text();
        ui->MeasTimes->setText(m_savedStepMeasTimes);
    } else if (idx == QuickScan) {
        ui->MeasMode->setCurrentIndex(0);
        ui->MeasMode->setEnabled(false);
        m_savedStepBlockCount = ui->Blocks->value();
        newRequestedBlocks(1);
        m_savedStepMeasTimes = ui->MeasTimes->text();
        ui->MeasTimes->setText(m_savedQuickMeasTimes);
    }
    recheck(); // the other editor's blocks are the entry's now
}

void ScheduleEdit::newMeasModeSelected(int) { }

void ScheduleEdit::newRequestedBlocks(int val)
{
    if (val > ui->Blocks->maximum())
        return;
    ui->Blocks->setValue(val);
    // The spin box clamps below its minimum; the editors follow what it shows.
    const int n = ui->Blocks->value();
    // The editor not in use keeps its own scan type's count, so that a change of
    // unit recomputes all of its blocks and nothing of it is cut off.
    const int scan = ui->ScanType->currentIndex();
    const bool stepActive = scan == StepScan;
    // Counts before visibility: showing an editor lays out, and so builds, the nodes it shows.
    m_quickBlocks->setBlockCount(stepActive ? m_savedQuickBlockCount : n);
    m_stepBlocks->setBlockCount(stepActive ? n : m_savedStepBlockCount);
    m_quickBlocks->setVisible(scan == QuickScan);
    m_stepBlocks->setVisible(stepActive);
    recheck();
}

void ScheduleEdit::newBlockDefTypeSelected(int idx)
{
    // Std. Type picks among the standard tables; it must not replace typed or read blocks.
    if (idx >= 0 && idx <= 2)
        ui->StdBlockType->setEnabled(idx == StandardBlocks);
    switch (idx) {
    case 0: // standard
        ui->BlockDefStdFrame->setEnabled(true);
        ui->BlockDefFileFrame->hide();
        ui->BlockDefUserFrame->setEnabled(false);
        break;
    case 1: // definition file
        ui->BlockDefStdFrame->setEnabled(false);
        ui->BlockDefFileFrame->show();
        ui->BlockDefUserFrame->setEnabled(false);
        break;
    case 2: // user defined
        ui->BlockDefStdFrame->setEnabled(true);
        ui->BlockDefFileFrame->hide();
        ui->BlockDefUserFrame->setEnabled(true);
        break;
    default:
        break;
    }
}

void ScheduleEdit::newStdBlockTypeSelected(int idx)
{
    // User and file blocks stay as they are, whatever Std. Type shows.
    if (ui->BlockDefType->currentIndex() != StandardBlocks)
        return;
    const ChangeScope scope(this);
    if (!m_quickBlocks->applyStandardTable(idx, false))
        return;
    m_stepBlocks->applyStandardTable(idx, true);

    // The Blocks selector shows the shown scan type's table count and the other
    // scan type keeps its own, so the CSV row and the engine use what is shown.
    const int quickCount = OneBlocks::standardTable(idx, false).blocks;
    const int stepCount = OneBlocks::standardTable(idx, true).blocks;
    const bool step = ui->ScanType->currentIndex() == StepScan;
    m_savedQuickBlockCount = quickCount;
    m_savedStepBlockCount = stepCount;
    newRequestedBlocks(step ? stepCount : quickCount);
    recheck();
}

void ScheduleEdit::toRel()
{
    setAllRelative(true);
}

void ScheduleEdit::toAbs()
{
    setAllRelative(false);
}

void ScheduleEdit::setAllRelative(bool relative)
{
    m_quickBlocks->setNodesRelative(relative);
    m_stepBlocks->setNodesRelative(relative);
}

void ScheduleEdit::showAllNodes()
{
    m_quickBlocks->showNodes();
    m_stepBlocks->showNodes();
}

void ScheduleEdit::newBlockUnitSelected(int idx)
{
    m_quickBlocks->setUnit(idx);
    m_stepBlocks->setUnit(idx);
    recheck();
}

double ScheduleEdit::measTime(int i) const
{
    return measTimeOf(ui->MeasTimes->text(), i);
}

double ScheduleEdit::measTimeOf(const QString &times, int i)
{
    QString text = times;
    text.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList items = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (items.isEmpty())
        return 1.0;
    return items.at(qBound(0, i, int(items.size()) - 1)).toDouble();
}

OneBlocks *ScheduleEdit::activeBlocks() const
{
    return ui->ScanType->currentIndex() == StepScan ? m_stepBlocks : m_quickBlocks;
}

bool ScheduleEdit::selectCrystalByName(const QString &name)
{
    const int i = SetupTables::instance().crystalIndexByAlias(name);
    ui->MonoCrystal->setCurrentIndex(i >= 0 ? i + 1 : 0);
    return i >= 0;
}

void ScheduleEdit::setEntryNumber(int n)
{
    const QString no = QString::number(n);
    if (ui->No->text() == no)
        return;
    ui->No->setText(no);
    emit contentChanged();
}

void ScheduleEdit::setRunColour(const QColor &c)
{
    if (c == m_runColour)
        return;
    m_runColour = c;
    if (!c.isValid()) {
        setPalette(QPalette());
        return;
    }
    // The roles a background-color rule paints: the frame and labels, buttons and selectors,
    // and the fields that have no colour of their own.
    QPalette p;
    for (QPalette::ColorRole role : { QPalette::Window, QPalette::Button, QPalette::Base })
        p.setColor(role, c);
    setPalette(p);
    setAutoFillBackground(true);
}

void ScheduleEdit::markField(QWidget *w, int level)
{
    static const QString styles[] = { FineStyle, WarningStyle, ErrorStyle };
    if (level < 0 || level > 2)
        return;
    // Selectors are only ever fine, and their own background is the fine grey:
    // a style sheet would build each box's popup list at once, in every entry.
    if (level == 0 && w->styleSheet().isEmpty() && qobject_cast<QComboBox *>(w))
        return;
    setStyleIfChanged(w, styles[level]);
}

// Replacing a style sheet re-polishes the widget; skip it when nothing changes.
void ScheduleEdit::setStyleIfChanged(QWidget *w, const QString &style)
{
    if (w->styleSheet() != style)
        w->setStyleSheet(style);
}

bool ScheduleEdit::validate()
{
    takeEdgeForValidation();
    return check();
}

void ScheduleEdit::takeEdgeForValidation()
{
    m_edgeFilledIn = !XrayDataBase::edgeNames().contains(ui->TargetCore->text());
    if (m_edgeFilledIn)
        setDefaultEdge();
}

bool ScheduleEdit::check()
{
    m_recheckWanted = false; // this check is the one that was due
    bool holderOk = false;
    const int holder = ui->HolderNo->text().toInt(&holderOk);
    const bool holderError = !holderOk || holder <= 0;
    markField(ui->HolderNo, holderError ? 2 : 0);

    const bool sampleWarning = ui->SampleId->text().simplified().isEmpty();
    markField(ui->SampleId, sampleWarning ? 1 : 0);

    const aAtom atom = targetAtom();
    const bool elementError = atom.z <= 0;
    markField(ui->TargetElm, elementError ? 2 : 0);

    // An edge without energy cannot be measured; one that no crystal covers
    // may be a slip (an edge kept from another element).
    const double edgeEv = edgeEnergy();
    const bool edgeError = !elementError && !(edgeEv > 0);
    const bool rangeWarning = !elementError && !edgeError && !edgeInCrystalRange(edgeEv);
    markField(ui->TargetCore, edgeError ? 2 : (m_edgeFilledIn || rangeWarning) ? 1 : 0);

    const bool fileWarning = ui->DataFile->text().simplified().isEmpty();
    markField(ui->DataFile, fileWarning ? 1 : 0);

    for (QWidget *w : std::initializer_list<QWidget *> { ui->Comment, ui->RefSample, ui->MeasDark, ui->Tuning,
             ui->MonoCrystal, ui->ScanType, ui->MeasMode, ui->BlockDefType, ui->StdBlockType, ui->BlockDefFile,
             ui->MeasTimes, ui->Blocks, ui->BlockUnit })
        markField(w, 0);

    QStringList errors;
    if (holderError)
        errors << tr("Holder No. must be specified.");
    if (elementError)
        errors << tr("Target Element must be specified.");
    if (edgeError)
        errors
            << tr("Target Edge %1 of %2 has no energy.").arg(XrayDataBase::edgeNames().value(edgeIndex()), atom.symbol);
    checkBlocks(errors);
    m_hasErrors = !errors.isEmpty();

    QStringList warnings;
    if (sampleWarning)
        warnings << tr("Sample ID is not specified.");
    if (m_edgeFilledIn)
        warnings << tr("Target Edge is not specified.");
    if (rangeWarning)
        warnings << tr("Target Edge energy (%1 eV) is out of the range of the crystals.")
                        .arg(QString::number(edgeEv, 'f', 1));
    if (fileWarning)
        warnings << tr("Data File Nmae is not specified.");
    if (ui->BlockDefType->currentIndex() == BlockFileDefType && isFile9809(ui->BlockDefFile->text()) == 1) {
        warnings << tr("Block file [%1] is a 9809 data file: no blocks are read from it, so the entry measures the "
                       "blocks it shows.")
                        .arg(ui->BlockDefFile->text());
    }

    setProblemLists(errors, warnings);
    return errors.isEmpty() && warnings.isEmpty();
}

// What the engine would send for each block: the points, the delta, and in
// degrees the angles of its start and end.
void ScheduleEdit::checkBlocks(QStringList &errors) const
{
    const OneBlocks *blocks = activeBlocks();
    const int n = qMin(ui->Blocks->value(), blocks->nodeCount() - 1);
    for (int i = 0; i < n; ++i) {
        const OneBlock *node = blocks->node(i);
        if (node->points() <= 0)
            errors << tr("Block %1: Points must be a positive whole number.").arg(i + 1);
        else if (node->points() > MaxPoints)
            errors << tr("Block %1: Points must not be more than %2.").arg(i + 1).arg(MaxPoints);
        if (!isNumber(node->deltaText()))
            errors << tr("Block %1: Delta must be a number.").arg(i + 1);
        if (!node->isReachable())
            errors << tr("Block %1: the start cannot be reached by the crystal.").arg(i + 1);
    }
    if (n > 0 && !blocks->node(n)->isReachable())
        errors << tr("Block %1: the end cannot be reached by the crystal.").arg(n);
}

bool ScheduleEdit::edgeInCrystalRange(double ev) const
{
    const QList<Crystal> &crystals = SetupTables::instance().crystals;
    if (crystals.isEmpty())
        return true; // nothing to compare with
    for (const Crystal &c : crystals) {
        if (c.minEnergy < ev && ev <= c.maxEnergy)
            return true;
    }
    return false;
}

// A blank edge, or one that is no edge name, becomes the default edge's name.
void ScheduleEdit::fillInEdge()
{
    if (!XrayDataBase::edgeNames().contains(ui->TargetCore->text()))
        setDefaultEdge();
}

// An edge the entry fills in follows the element until one is typed or loaded.
void ScheduleEdit::setDefaultEdge()
{
    m_filledEdge = XrayDataBase::edgeNames().value(defaultEdgeIndex());
    m_edgeChosen = false;
    ui->TargetCore->setText(m_filledEdge);
}

void ScheduleEdit::setProblemLists(const QStringList &errors, const QStringList &warnings)
{
    m_errorList = errors;
    m_warningList = warnings;
    m_errorText = errors.isEmpty() ? tr("No. Erros") : errors.join(QLatin1Char('\n'));
    m_warningText = warnings.isEmpty() ? tr("No. Warnings") : warnings.join(QLatin1Char('\n'));
    // Validation runs on every edit; a box relays itself out only on a new text.
    const auto retext = [](QMessageBox *box, const QString &text) {
        if (box && box->text() != text)
            box->setText(text);
    };
    retext(m_errorBox.get(), m_errorText);
    retext(m_warningBox.get(), m_warningText);
    setStyleIfChanged(ui->Errors, errors.isEmpty() ? QString() : ProblemButtonStyle);
    setStyleIfChanged(ui->Warns, warnings.isEmpty() ? QString() : ProblemButtonStyle);
}

QMessageBox *ScheduleEdit::errorBox() const
{
    return problemBox(m_errorBox, m_errorText);
}

QMessageBox *ScheduleEdit::warningBox() const
{
    return problemBox(m_warningBox, m_warningText);
}

QMessageBox *ScheduleEdit::noticeBox() const
{
    return problemBox(m_noticeBox, m_noticeText);
}

// Most entries never show their problem boxes, and a message box is a window
// of its own: each is built when first asked for.
QMessageBox *ScheduleEdit::problemBox(std::unique_ptr<QMessageBox> &box, const QString &text)
{
    if (!box) {
        box = std::make_unique<QMessageBox>();
        box->setWindowModality(Qt::NonModal);
        box->setText(text);
    }
    return box.get();
}

QStringList ScheduleEdit::toStringList() const
{
    QStringList row;
    row << ui->HolderNo->text() << ui->SampleId->text() << ui->Comment->text() << ui->RefSample->text()
        << ui->DataFile->text() << targetElementName() << XrayDataBase::edgeNames().value(edgeIndex())
        << ui->MeasDark->currentText() << ui->Tuning->currentText() << ui->MonoCrystal->currentText()
        << ui->ScanType->currentText() << ui->MeasMode->currentText() << ui->BlockDefType->currentText()
        << ui->StdBlockType->currentText() << ui->BlockDefFile->text() << ui->MeasTimes->text()
        << QString::number(ui->Blocks->value()) << ui->BlockUnit->currentText();
    const OneBlocks *blocks = activeBlocks();
    for (int i = 0; i < ui->Blocks->value() && i < blocks->nodeCount(); ++i) {
        const OneBlock *node = blocks->node(i);
        row << node->startText() << node->pointsText() << node->deltaText();
    }
    return row;
}

bool ScheduleEdit::fromStringList(const QStringList &list)
{
    const ChangeScope scope(this);
    const auto has = [&list](int field) { return field < list.size(); };
    const SetupTables &tables = SetupTables::instance();

    QLineEdit *const texts[] = { ui->HolderNo, ui->SampleId, ui->Comment, ui->RefSample, ui->DataFile };
    for (int f = FieldHolder; f <= FieldDataFile && has(f); ++f)
        texts[f]->setText(list[f]);
    if (has(FieldElement))
        ui->TargetElm->setText(XrayDataBase::atom(list[FieldElement]).symbol);
    if (has(FieldEdge)) {
        ui->TargetCore->setText(list[FieldEdge]);
        m_edgeChosen = true; // a loaded edge stays when the element changes
    }
    // Relative block positions below refer to this entry's own edge.
    if (has(FieldElement) || has(FieldEdge))
        newTargetSelected();

    if (has(FieldDark))
        selectByOption(ui->MeasDark, tables.darkOptions, list[FieldDark]);
    if (has(FieldTuning))
        selectByOption(ui->Tuning, tables.tuneOptions, list[FieldTuning]);
    if (has(FieldCrystal))
        selectCrystalByName(list[FieldCrystal]);
    if (has(FieldScanType))
        selectByOption(ui->ScanType, tables.scanTypeOptions, list[FieldScanType]);
    if (has(FieldMeasMode))
        selectByOption(ui->MeasMode, tables.measModeOptions, list[FieldMeasMode]);
    if (has(FieldBlockDefType))
        selectByOption(ui->BlockDefType, tables.blockSetupOptions, list[FieldBlockDefType]);
    if (has(FieldStdType))
        selectByOption(ui->StdBlockType, tables.stdTypeOptions, list[FieldStdType]);
    if (has(FieldBlockFile))
        ui->BlockDefFile->setText(list[FieldBlockFile]);
    if (has(FieldMeasTimes))
        ui->MeasTimes->setText(list[FieldMeasTimes]);
    if (has(FieldBlocks))
        newRequestedBlocks(list[FieldBlocks].toInt());
    if (has(FieldUnit)) {
        const int u = ui->BlockUnit->findText(list[FieldUnit], Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (u >= 0)
            ui->BlockUnit->setCurrentIndex(u);
    }

    // Saved texts go back as they were, without recomputation; the end of the
    // last block follows from its start, points and delta.
    QStringList starts, points, deltas;
    const int blocks = ui->Blocks->value();
    for (int i = 0; i < blocks; ++i) {
        const int f = BlockFields + FieldsPerBlock * i;
        if (!has(f))
            break;
        starts << list[f];
        if (has(f + 1))
            points << list[f + 1];
        if (has(f + 2))
            deltas << list[f + 2];
    }
    // The file drops an empty last field: a row one short of its blocks ended
    // in an empty delta, which comes back empty.
    if (list.size() == BlockFields + FieldsPerBlock * blocks - 1)
        deltas << QString();
    if (!starts.isEmpty())
        activeBlocks()->restoreBlocks(ui->Blocks->value(), starts, points, deltas);

    if (ui->BlockDefType->currentIndex() == StandardBlocks)
        newStdBlockTypeSelected(ui->StdBlockType->currentIndex());
    emit contentChanged(); // the blocks, which have no signal of their own
    return validate();
}

void ScheduleEdit::copyFrom(const ScheduleEdit &other)
{
    fromStringList(other.toStringList());
}

QString ScheduleEdit::blockFileRootDir()
{
    return Config::value(RootOption, Config::value(RootKey, QDir::homePath()));
}

FileSelectDialog *ScheduleEdit::preparedBlockFileDialog()
{
    // Built on first use: a file dialog per entry would cost every entry of a
    // long schedule a file-system model it may never open.
    if (!m_blockFileDialog) {
        m_blockFileDialog = new FileSelectDialog(this);
        m_blockFileDialog->setNameFilters(BlockFileFilters);
        m_blockFileDialog->setAcceptMode(QFileDialog::AcceptOpen);
        m_blockFileDialog->setFileMode(QFileDialog::ExistingFile);
        m_blockFileDialog->setStartDirectory(blockFileRootDir());
        m_blockFileDialog->selectFile(ui->BlockDefFile->text());
        connect(m_blockFileDialog, &QFileDialog::fileSelected, this, &ScheduleEdit::blockFileSelected);
    }
    return m_blockFileDialog;
}

void ScheduleEdit::selectBlockDefFile()
{
    FileSelectDialog *dialog = preparedBlockFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->show();
    m_blockFileSaveMode = false;
}

void ScheduleEdit::saveBlockDefFile()
{
    FileSelectDialog *dialog = preparedBlockFileDialog();
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->show();
    m_blockFileSaveMode = true;
}

void ScheduleEdit::blockFileSelected(const QString &fname)
{
    if (m_blockFileSaveMode) {
        // The field names the file actually written, suffix included, so that
        // executing the entry reads it back; a file not written is not named.
        if (saveBlockFile(fname))
            ui->BlockDefFile->setText(BlockFile::filePath(fname));
        return;
    }
    ui->BlockDefFile->setText(fname);
    if (isFile9809(fname) == 0)
        readBlockFromNormal(fname);
}

int ScheduleEdit::isFile9809(const QString &fname)
{
    return BlockFile::isFile9809(fname);
}

void ScheduleEdit::loadBlockFile(const QString &fname)
{
    if (isFile9809(fname) == 0)
        readBlockFromNormal(fname);
}

void ScheduleEdit::readBlockFrom9809(const QString &) { }

bool ScheduleEdit::saveBlockFile(const QString &fname)
{
    if (!savedAnglesReachable()) {
        // Written as -1, such a position would read back far from any edge.
        m_noticeText = tr("Block file \"%1\" is not saved: a position cannot be reached by the crystal and has "
                          "no angle in deg.")
                           .arg(BlockFile::filePath(fname));
        qDebug() << "Block-file" << BlockFile::filePath(fname) << "not saved: a position has no angle";
        QMessageBox *box = noticeBox();
        box->setText(m_noticeText);
        box->show();
        return false;
    }
    const bool quickShown = activeBlocks() == m_quickBlocks;
    // Each scan type is written with its own count and times: the shown one's are
    // in the selectors, the other's in the saved values.
    const auto scan = [](const OneBlocks *blocks, int count, const QString &times) {
        BlockFile::Scan s;
        s.count = count;
        for (int i = 0; i <= count && i < blocks->nodeCount(); ++i) {
            const OneBlock *node = blocks->node(i);
            s.nodes.append(BlockFile::Node { node->valueInUnit(), node->points(), measTimeOf(times, i) });
        }
        return s;
    };
    const int shownCount = ui->Blocks->value();
    const QString shownTimes = ui->MeasTimes->text();

    BlockFile::Layout layout;
    layout.blocks = shownCount;
    layout.unit = ui->BlockUnit->currentIndex();
    layout.shown = scan(activeBlocks(), activeBlocks()->blockCount(), shownTimes);
    layout.quick = quickShown ? scan(m_quickBlocks, shownCount, shownTimes)
                              : scan(m_quickBlocks, m_savedQuickBlockCount, m_savedQuickMeasTimes);
    layout.step = quickShown ? scan(m_stepBlocks, m_savedStepBlockCount, m_savedStepMeasTimes)
                             : scan(m_stepBlocks, shownCount, shownTimes);
    return BlockFile::save(fname, layout);
}

bool ScheduleEdit::savedAnglesReachable() const
{
    if (ui->BlockUnit->currentIndex() != UnitDegree)
        return true;
    const bool quickShown = activeBlocks() == m_quickBlocks;
    const int shownCount = ui->Blocks->value();
    const auto reachable = [](const OneBlocks *blocks, int count) {
        for (int i = 0; i <= count && i < blocks->nodeCount(); ++i) {
            if (!blocks->node(i)->isReachable())
                return false;
        }
        return true;
    };
    return reachable(m_quickBlocks, quickShown ? shownCount : m_savedQuickBlockCount)
        && reachable(m_stepBlocks, quickShown ? m_savedStepBlockCount : shownCount);
}

void ScheduleEdit::readBlockFromNormal(const QString &fname)
{
    BlockFile::Contents contents;
    if (!BlockFile::load(fname, contents, latticeSpacing()))
        return;
    const ChangeScope scope(this);

    // Positions come as eV texts: restore them in eV, then show the file's unit.
    // A position the file gives no energy for stays where the node is.
    const auto restore = [](OneBlocks *blocks, int count, const BlockFile::ReadScan &read) {
        if (read.positions.isEmpty())
            return; // no lines for this scan type: its nodes stay as they are
        QStringList positions = read.positions.mid(0, count + 1);
        for (int i = 0; i < positions.size() && i < blocks->nodeCount(); ++i) {
            if (positions[i].isEmpty())
                positions[i] = evText(*blocks->node(i));
        }
        QStringList points;
        for (int i = 0; i < count && i < read.points.size(); ++i)
            points << QString::number(read.points[i]);
        blocks->setUnit(UnitEV);
        blocks->restoreBlocks(count, positions, points, {});
    };
    // The shown scan type's count and times are in the selectors, the other's in the saved values.
    const bool quickShown = activeBlocks() == m_quickBlocks;
    const int quickCount = quickShown ? ui->Blocks->value() : m_savedQuickBlockCount;
    const int stepCount = quickShown ? m_savedStepBlockCount : ui->Blocks->value();
    const QString quickTimes = quickShown ? ui->MeasTimes->text() : m_savedQuickMeasTimes;
    const QString stepTimes = quickShown ? m_savedStepMeasTimes : ui->MeasTimes->text();
    m_savedQuickBlockCount = contents.quick.count.value_or(quickCount);
    m_savedStepBlockCount = contents.step.count.value_or(stepCount);
    restore(m_quickBlocks, m_savedQuickBlockCount, contents.quick);
    restore(m_stepBlocks, m_savedStepBlockCount, contents.step);
    m_savedQuickMeasTimes = mergedTimes(contents.quick, m_savedQuickBlockCount, quickTimes);
    m_savedStepMeasTimes = mergedTimes(contents.step, m_savedStepBlockCount, stepTimes);

    // The selectors and the visible times show what was read, as the engine sends them.
    const int unit = contents.unit.value_or(ui->BlockUnit->currentIndex());
    ui->BlockUnit->setCurrentIndex(unit);
    newBlockUnitSelected(unit);
    newRequestedBlocks(quickShown ? m_savedQuickBlockCount : m_savedStepBlockCount);
    ui->MeasTimes->setText(quickShown ? m_savedQuickMeasTimes : m_savedStepMeasTimes);
    emit contentChanged(); // the blocks, which have no signal of their own
    recheck();
}
