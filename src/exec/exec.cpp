#include "exec.h"

#include "app/setuptables.h"
#include "exec/execctrl.h"
#include "exec/targetprotocol.h"
#include "physics/xraydatabase.h"
#include "schedule/blockfile.h"
#include "schedule/oneblock.h"
#include "schedule/oneblocks.h"
#include "schedule/scheduleedit.h"
#include "stars/stars.h"

#include "ui_scheduleedit.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <iterator>
#include <utility>

Q_LOGGING_CATEGORY(lcExec, "zentrel.exec")

namespace {

const QColor StageLogColor(255, 0, 0);

// Combo-box indices of an entry, as the configured option lists order them.
constexpr int QuickScan = 0; // ScanType
constexpr int StandardSet = 0, FileSet = 1, UserSet = 2; // BlockDefType
constexpr int DarkAlways = 1, DarkModeOnly = 2; // MeasDark
constexpr int MeasTypeCodes[] = { 0, 3, 2 }; // SelectXafsMeasType by StdBlockType

QString num(int v)
{
    return QString::number(v);
}

QString num(double v)
{
    return TargetProtocol::number(v);
}

const OneBlock *startNode(const ScheduleEdit *se)
{
    const OneBlock *n = se->activeBlocks()->node(0);
    Q_ASSERT(n); // every block editor has at least its end node
    return n;
}

QString edgeName(int k)
{
    return XrayDataBase::edgeNames().value(k);
}

} // namespace

// The stage table: which stage follows which, and what the target reports before
// the following stage may run. A stage that sets wait flags ends the tick; every
// later tick does nothing until the target (or the user, for prompts) has cleared
// them all. Where "same" is true, the following stage runs in the same tick, unheld.
const Exec::StageRow &Exec::stageRow(int stage)
{
    // clang-format off
    static const StageRow table[] = {
    //    name                                                        work                       follows             or else             same     the following stage waits for
        { QT_TRANSLATE_NOOP("Exec", "Initialize"),                    &Exec::initialize,         SelectingEdge,      SelectingMode,      true  }, // - (a scan that follows one of the same entry goes on with the mode)
        { QT_TRANSLATE_NOOP("Exec", "Selecting Edge"),                &Exec::selectEdge,         MoveMonoAndSHolder, MoveMonoAndSHolder, false }, // OK of the prompts of stage 0: icGasesChanging, hocmChanging, monoChanging
        { QT_TRANSLATE_NOOP("Exec", "Move Mono. and S. Holder"),      &Exec::moveMonoAndSHolder, SelectingMode,      SelectingMode,      false }, // mainThMoving ("EvMovingCurTh"), sHolderMoving ("EvChangerMoving")
        { QT_TRANSLATE_NOOP("Exec", "Selecting Quick/Step Mode"),     &Exec::selectMode,         SettingFileName,    SettingFileName,    true  }, // -
        { QT_TRANSLATE_NOOP("Exec", "Setting File-Name / Comments"),  &Exec::setFileName,        SettingBlockParams, SettingBlockParams, true  }, // -
        { QT_TRANSLATE_NOOP("Exec", "Setting Block Params"),          &Exec::setBlockParams,     SettingMeasTime,    MeasuringDark,      false }, // standard set: busyAskingBlockNum ("GetBlockNum" answer); other sets skip stage 6
        { QT_TRANSLATE_NOOP("Exec", "Setting Meas. Time"),            &Exec::setMeasTimes,       MeasuringDark,      MeasuringDark,      false }, // -
        { QT_TRANSLATE_NOOP("Exec", "Measuring Dark"),                &Exec::measureDark,        InMeas,             InMeas,             false }, // darkMeasuring ("EvEndDarkMeas")
        { QT_TRANSLATE_NOOP("Exec", "In Meas."),                      &Exec::startMeas,          OneMeasEnd,         OneMeasEnd,         false }, // inXafsMeas ("EvEndMeas", "EvEndQMeas")
        { QT_TRANSLATE_NOOP("Exec", "One Meas. End"),                 &Exec::endOneMeas,         Initialize,         OneMeasEnd,         false }, // the next entry starts at stage 0; past the last one the run ends
        { QT_TRANSLATE_NOOP("Exec", "Not In Exec"),                   nullptr,                   NotInExec,          NotInExec,          false }, // never runs: the name of the idle engine
    };
    // clang-format on
    Q_ASSERT(stage >= Initialize && stage <= NotInExec);
    return table[stage];
}

Exec::Exec(QObject *parent)
    : QObject(parent)
    , m_timer(this)
    , m_ctrl(new ExecCtrl)
{
    qRegisterMetaType<Exec::ResumeMode>();
    qRegisterMetaType<PromptType>();
    qRegisterMetaType<QList<ScheduleEdit *>>();
    qRegisterMetaType<aAtom>();
    m_timer.setInterval(m_tickInterval);
}

Exec::~Exec()
{
    delete m_ctrl.data();
}

ExecCtrl *Exec::ctrl() const
{
    return m_ctrl;
}

int Exec::hocmModeOf(const ScheduleEdit *se)
{
    const SetupTables &t = SetupTables::instance();
    return SetupTables::modeIndexFor(t.hocModes, t.defaultHocMode, se->edgeEnergy());
}

int Exec::monoModeOf(const ScheduleEdit *se)
{
    const SetupTables &t = SetupTables::instance();
    return SetupTables::modeIndexFor(t.monoModes, t.defaultMonoMode, se->edgeEnergy());
}

void Exec::setTickInterval(int ms)
{
    m_tickInterval = ms;
    m_timer.setInterval(ms);
}

QString Exec::stageName(int stage) const
{
    return m_stageNames.value(stage, m_stageNames.value(NotInExec));
}

void Exec::setup(Stars *s, const QString &targetCh)
{
    m_targetCh = targetCh;
    m_stageNames.clear();
    for (int i = Initialize; i <= NotInExec; ++i)
        m_stageNames.insert(i, tr(stageRow(i).name));

    if (s) {
        connect(this, &Exec::sendOk, s, &Stars::sendOk, Qt::UniqueConnection);
        connect(this, &Exec::sendAns, s, &Stars::sendAns, Qt::UniqueConnection);
        connect(this, &Exec::sendEvent, s, &Stars::sendEvent, Qt::UniqueConnection);
        connect(this, &Exec::sendCmdV, s, &Stars::sendCmdV, Qt::UniqueConnection);
        connect(this, &Exec::sendCmd, s, &Stars::sendCmd, Qt::UniqueConnection);
    }

    m_running = false;
    m_execP = 0;
    m_stage = Initialize;
    // Skipped entries and stage 9 start the next entry synchronously.
    connect(this, &Exec::execNext, this, &Exec::startOneSchedule,
        Qt::ConnectionType(Qt::DirectConnection | Qt::UniqueConnection));

    m_ctrl->setFlag(ExecCtrl::TargetReady, false);
    m_ctrl->setFlag(ExecCtrl::SHolderMoving, false);
    m_ctrl->setFlag(ExecCtrl::MainThMoving, false);
    m_ctrl->setFlag(ExecCtrl::InXafsMeas, false);
    m_ctrl->setFlag(ExecCtrl::ErrStartingXafsMeas, false);
    m_ctrl->setErrMsg(QString());
    m_ctrl->setFlag(ExecCtrl::BusyAskingBlockNum, false);

    m_blockNum = 1;
    m_timer.stop();
    m_timer.setInterval(m_tickInterval);
    connect(&m_timer, &QTimer::timeout, this, &Exec::ticExec, Qt::UniqueConnection);
    m_prompterCount = 0;
}

void Exec::start(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss)
{
    if (m_running)
        return;
    const Place at = startPlace(mode, ss);
    if (at.entry < 0) {
        // Nothing is sent: the user chooses where the run goes on.
        m_ctrl->setFlag(ExecCtrl::ErrStartingXafsMeas, true);
        m_ctrl->setErrMsg(tr("The entry the run stopped at is no longer in the schedule: Resume does nothing. "
                             "Put it back, or press Start to run the schedule from its beginning."));
        return;
    }
    switch (mode) {
    case FromInit:
        // A new run: nothing is known of the beamline's set-up.
        m_beam = {};
        m_askedGases.reset();
        m_askedHocm.reset();
        m_askedMono.reset();
        m_stage = Initialize;
        break;
    case FromHere:
    case FromNext:
        m_stage = Initialize;
        break;
    default: // other values keep the stage
        break;
    }
    m_execP = at.entry;
    m_pass = at.pass;
    m_scan = at.scan;
    m_running = true;
    m_movesOwed = true;
    m_entries = ss;
    m_scanGoesOn = false;
    m_passes = plannedPasses();
    m_scans = plannedScans();
    if (m_plan)
        m_plan->runStarts(m_entries, mode == FromInit, m_execP, m_pass, m_scan);
    // Resumed after the setting was lowered: a pass it no longer holds is over.
    if (m_passes > 0 && m_pass > m_passes)
        m_execP = int(m_entries.size());
    sendToTarget(TargetProtocol::command(TargetProtocol::SetZentrel, { num(TargetProtocol::ZentrelOn) }));
    emit execNext();
}

ScheduleEdit *Exec::current() const
{
    return m_current;
}

QString Exec::stepText() const
{
    return RepeatPlan::progressText(m_pass, m_passes, m_scan, m_scans);
}

int Exec::plannedPasses() const
{
    return m_plan ? qMax(0, m_plan->passes()) : 1;
}

int Exec::plannedScans() const
{
    return m_plan ? qMax(1, m_plan->scans()) : 1;
}

Exec::Place Exec::startPlace(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss) const
{
    if (mode == FromInit)
        return {};
    const int scans = plannedScans();
    Place here { m_execP, m_pass, m_scan };
    if (m_hasCurrent) {
        const int at = m_current ? int(ss.indexOf(m_current.data())) : -1;
        if (at < 0)
            return { -1, m_pass, m_scan };
        here = { at, m_currentPass, m_currentScan };
        // A measured scan is followed by the entry's next one, or by the next entry.
        if (m_currentMeasured)
            ++here.scan;
    }
    // Past the entry's last scan (also where the setting was lowered since): the next entry.
    if (here.scan > scans) {
        here.scan = 1;
        ++here.entry;
    }
    // Next skips the rest of the entry that would run.
    if (mode == FromNext) {
        here.scan = 1;
        ++here.entry;
    }
    return here;
}

int Exec::startIndex(Exec::ResumeMode mode, const QList<ScheduleEdit *> &ss) const
{
    return startPlace(mode, ss).entry;
}

void Exec::setExecP(int p)
{
    if (m_running)
        return;
    m_execP = qMax(0, p);
    m_stoppedInMeas = false;
    m_current = nullptr;
    m_hasCurrent = false;
    m_currentMeasured = false;
}

void Exec::setPassAndScan(int pass, int scan)
{
    if (m_running)
        return;
    m_pass = qMax(1, pass);
    m_scan = qMax(1, scan);
}

void Exec::stop(bool ok)
{
    if (!m_running)
        return;
    m_running = false;
    m_startStopped = false;
    m_timer.stop();
    // The end of the measurement came, stage 9 did not: the entry is measured all the same.
    if (m_stage == OneMeasEnd && m_measEnded && !m_currentMeasured && !m_spoiled)
        finishMeasured();
    // Its end may be on its way: the target may have ended the scan before the Stop reached it.
    m_stoppedInMeas
        = m_stage == OneMeasEnd && m_ctrl->flag(ExecCtrl::InXafsMeas) && !m_spoiled && !m_currentMeasured;
    for (const QString &cmd : TargetProtocol::stopCommands())
        sendToTarget(cmd);
    emit currentStage(stageName(NotInExec));
    emit finished(ok);
}

void Exec::finishMeasured()
{
    m_measEnded = false;
    m_currentMeasured = true;
    emit entryMeasured(m_execP);
}

void Exec::showExecStat(bool f)
{
    m_ctrl->setVisible(f);
}

void Exec::startOneSchedule()
{
    if (m_execP >= m_entries.size() && !beginNextPass()) {
        stop(true);
        return;
    }
    // The scans of an entry in a row belong to its turn: its box is read when the turn comes.
    if (!m_scanGoesOn && !m_entries[m_execP]->ui->Exec->isChecked()) {
        ++m_execP;
        m_scan = 1;
        emit execNext();
        return;
    }
    m_current = m_entries[m_execP];
    m_currentPass = m_pass;
    m_currentScan = m_scan;
    m_hasCurrent = true;
    m_currentMeasured = false;
    m_measEnded = false;
    m_ctrl->setFlag(ExecCtrl::ErrStartingXafsMeas, false);
    m_ctrl->setErrMsg(QString());
    m_ctrl->setFlag(ExecCtrl::ErrSHolderMove, false);
    m_stage = Initialize;
    // A resumed entry keeps its repeat count: its next measurement must not take a spoiled file's name.
    // Each scan of a series counts its own.
    if (m_repeatOf != m_entries[m_execP] || m_repeatPass != m_pass || m_repeatScan != m_scan) {
        m_repeatOf = m_entries[m_execP];
        m_repeatPass = m_pass;
        m_repeatScan = m_scan;
        m_repeat = 0;
    }
    m_spoiled = false;
    m_again = false;
    // The tick is counted from here, not from the end of the window's restyling of the
    // entries (several ms), which would otherwise be added to the first stage's wait.
    m_timer.start();
    m_ctrl->setStepText(stepText());
    emit executing(m_execP);
}

void Exec::oneScheduleFinished()
{
    if (m_scan < m_scans) {
        ++m_scan;
        m_scanGoesOn = true;
    } else {
        m_scan = 1;
        ++m_execP;
    }
    emit execNext();
}

bool Exec::beginNextPass()
{
    if (m_passes > 0 && m_pass >= m_passes)
        return false;
    // A pass that would measure nothing ends the run rather than go round for ever.
    if (std::none_of(
            m_entries.cbegin(), m_entries.cend(), [](const ScheduleEdit *e) { return e->ui->Exec->isChecked(); }))
        return false;
    ++m_pass;
    m_execP = 0;
    m_scan = 1;
    emit log(m_passes > 0 ? tr("Pass %1 of %2 begins.").arg(m_pass).arg(m_passes)
                          : tr("Pass %1 begins (until stopped).").arg(m_pass),
        StageLogColor);
    return true;
}

bool Exec::stageMayFollow(int from, int to)
{
    if (from < Initialize || from >= NotInExec)
        return false;
    const StageRow &row = stageRow(from);
    return to == row.follows || to == row.orElse;
}

void Exec::ticExec()
{
    if (m_ctrl->holdsBack())
        return;
    if (m_heldBy && (m_stage == Initialize || m_stage == InMeas))
        return;
    Q_ASSERT(m_execP >= 0 && m_execP < m_entries.size());
    ScheduleEdit *cur = m_entries[m_execP];
    emit currentStage(stageName(m_stage));
    for (;;) {
        const int stage = m_stage;
        const StageRow &row = stageRow(stage);
        Q_ASSERT(row.work);
        emit stageStarted(m_execP, stage);
        const Stage next = (this->*row.work)(cur);
        if (!stageMayFollow(stage, next)) {
            // A fault of this program: a run that goes on past it sends what no table says.
            qCCritical(lcExec) << "stage" << stage << "went on to" << next << "against the stage table";
            setErrStartingXAFSMeas(true, tr("Internal error: stage %1 went on to stage %2.").arg(stage).arg(next));
            return;
        }
        m_stage = next;
        if (!row.sameTick || !m_running)
            return;
    }
}

void Exec::sendToTarget(const QString &cmd)
{
    emit sendCmd(QString(), m_targetCh, cmd);
}

// The set-up by hand is compared with what the user last confirmed in this run; what is
// asked for becomes the set-up when its prompt is answered. Unknown (a new run), every
// prompt is raised, naming the entry's own set-up as the old one too.
Exec::Stage Exec::initialize(ScheduleEdit *cur)
{
    // A scan that follows the one before of the same entry finds the edge, the set-up by hand
    // and the positions as that one left them: it goes on with the mode, moves nothing and
    // raises no prompt.
    if (m_scanGoesOn) {
        m_scanGoesOn = false;
        return SelectingMode;
    }
    // Begun again, the entry keeps the set-up confirmed for it.
    if (m_again) {
        m_again = false;
        return SelectingEdge;
    }
    const Gases gases { cur->targetAtom(), cur->targetAtomicNumber(), cur->edgeIndex() };
    if (!m_beam.gases || gases != *m_beam.gases) {
        const Gases was = m_beam.gases.value_or(gases);
        m_askedGases = gases;
        changeSetupICGases(gases.atom, was.atom, gases.edge, was.edge);
    }
    const int hocm = hocmModeOf(cur);
    if (!m_beam.hocmMode || hocm != *m_beam.hocmMode) {
        const int was = m_beam.hocmMode.value_or(hocm);
        m_askedHocm = hocm;
        changeSetupHOCMMode(hocm, was);
    }
    const int mono = monoModeOf(cur);
    if (!m_beam.monoMode || mono != *m_beam.monoMode) {
        const int was = m_beam.monoMode.value_or(mono);
        m_askedMono = mono;
        changeSetupMonoMode(mono, was);
    }
    return SelectingEdge;
}

Exec::Stage Exec::selectEdge(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    sendToTarget(command(SelectAtom, { num(cur->targetAtomicNumber()) }));
    sendToTarget(command(SelectEdge, { num(cur->edgeIndex()) }));
    return MoveMonoAndSHolder;
}

// Compared with what was last sent in this run. After a start or resume the positions
// are not known (a move may have been cut off or may have failed): both are sent.
Exec::Stage Exec::moveMonoAndSHolder(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    const bool owed = m_movesOwed;
    m_movesOwed = false;
    const OneBlock *start = startNode(cur);
    const QString startText = num(start->valueInUnit());
    emit log(tr("ExecP = %1, new Start = %2, old Start = %3")
                 .arg(m_execP)
                 .arg(startText, m_beam.startText.isEmpty() ? startText : m_beam.startText),
        StageLogColor);
    m_beam.startText = startText;
    // Compared as the keV values sent, whatever unit each entry shows its blocks in: the
    // eV values of one energy typed in eV and in keV may differ in their last bit.
    const double keV = start->energy() / 1000;
    if (owed || !m_beam.startKeV || keV != *m_beam.startKeV) {
        m_ctrl->setFlag(ExecCtrl::MainThMoving, true);
        m_beam.startKeV = keV;
        sendToTarget(command(SetCurrentEnergy, { num(keV) }));
    }

    const QString holder = cur->ui->HolderNo->text();
    emit log(tr("ExecP = %1, new Holder = %2, old Holder = %3")
                 .arg(m_execP)
                 .arg(holder, m_beam.holderText.isNull() ? holder : m_beam.holderText),
        StageLogColor);
    m_beam.holderText = holder;
    if (owed || !m_beam.holder || holder != *m_beam.holder) {
        m_ctrl->setFlag(ExecCtrl::SHolderMoving, true);
        m_beam.holder = holder;
        sendToTarget(command(MoveSHolderTo, { holder }));
    }
    return SelectingMode;
}

Exec::Stage Exec::selectMode(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    const int scan = cur->ui->ScanType->currentIndex();
    sendToTarget(command(SetXafsMode, { num(scan == QuickScan ? QuickXafsMode : StepXafsMode) }));
    const int code = SetupTables::instance().measModeCodeFor(scan, cur->ui->MeasMode->currentIndex());
    sendToTarget(command(SelectXafsMeasMode, { num(code) }));
    return SettingFileName;
}

Exec::Stage Exec::setFileName(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    m_dataFile = dataFileName(cur);
    qCDebug(lcExec) << "sending file name" << m_dataFile;
    sendToTarget(command(SetXafsFileName, { m_dataFile }));
    sendToTarget(command(SetXafsMeasComment, { cur->ui->Comment->text() }));
    return SettingBlockParams;
}

Exec::Stage Exec::setBlockParams(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    switch (cur->ui->BlockDefType->currentIndex()) {
    case StandardSet: {
        const int std = cur->ui->StdBlockType->currentIndex();
        const int code = std >= 0 && std < int(std::size(MeasTypeCodes)) ? MeasTypeCodes[std] : 0;
        sendToTarget(command(SelectXafsMeasType, { num(code) }));
        m_ctrl->setFlag(ExecCtrl::BusyAskingBlockNum, true);
        sendToTarget(command(GetBlockNum));
        return SettingMeasTime;
    }
    case FileSet: {
        const QString file = cur->ui->BlockDefFile->text();
        const int kind = ScheduleEdit::isFile9809(file);
        if (kind == 2) { // cannot be opened
            // The shown blocks may be another layout's: measuring with them would be a wrong scan.
            // A relative name is resolved against the working directory: say which one.
            setErrStartingXAFSMeas(true,
                QFileInfo(file).isRelative()
                    ? tr("Block file [%1] cannot be read: a relative name is taken from the working directory [%2].")
                          .arg(file, QDir::currentPath())
                    : tr("Block file [%1] cannot be read.").arg(file));
            return MeasuringDark;
        }
        if (kind == 1) {
            emit log(tr("ExecP = %1, %2: block file [%3] is a 9809 data file: no blocks are read from it; the "
                        "blocks shown are sent.")
                         .arg(m_execP)
                         .arg(cur->ui->DataFile->text(), file),
                StageLogColor);
        }
        cur->loadBlockFile(file);
        sendUserBlocks(cur);
        return MeasuringDark;
    }
    case UserSet:
        sendUserBlocks(cur);
        return MeasuringDark;
    default:
        // No commands exist for further configured types: say so and measure
        // with whatever blocks the target holds.
        emit log(tr("ExecP = %1, %2: Block Def. Type \"%3\" has no block commands; its blocks were not sent.")
                     .arg(m_execP)
                     .arg(m_dataFile, cur->ui->BlockDefType->currentText()),
            StageLogColor);
        return MeasuringDark;
    }
}

void Exec::sendUserBlocks(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    const OneBlocks *blocks = cur->activeBlocks();
    const int n = cur->ui->Blocks->value();
    Q_ASSERT(n < blocks->nodeCount()); // the count is bounded by the editor's nodes
    sendToTarget(command(SetBlockUnit, { num(cur->ui->BlockUnit->currentIndex()) }));
    sendToTarget(command(SetBlockNum, { num(n) }));
    for (int i = 0; i < n; ++i) {
        const OneBlock *from = blocks->node(i);
        const OneBlock *to = blocks->node(i + 1);
        sendToTarget(command(SetBlock,
            { num(i), num(from->valueInUnit()), num(to->valueInUnit()), num(BlockReserved), num(cur->measTime(i)),
                num(double(from->points())) }));
    }
    sendToTarget(command(SetXafsFileName, { m_dataFile }));
}

Exec::Stage Exec::setMeasTimes(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    for (int i = 0; i < m_blockNum; ++i)
        sendToTarget(command(SetMeasTime, { num(i), num(cur->measTime(i)) }));
    return MeasuringDark;
}

Exec::Stage Exec::measureDark(ScheduleEdit *cur)
{
    using namespace TargetProtocol;
    switch (cur->ui->MeasDark->currentIndex()) {
    case DarkAlways:
        m_ctrl->setFlag(ExecCtrl::DarkMeasuring, true);
        sendToTarget(command(SetMeasDarkTime, { num(DarkTime) }));
        sendToTarget(command(MeasDark));
        sendToTarget(command(SetMeasDarkMode, { num(DarkModeOn) }));
        break;
    case DarkModeOnly:
        sendToTarget(command(SetMeasDarkMode, { num(DarkModeOn) }));
        break;
    default:
        break;
    }
    return InMeas;
}

Exec::Stage Exec::startMeas(ScheduleEdit *)
{
    m_startStopped = false;
    sendToTarget(TargetProtocol::command(TargetProtocol::Start));
    m_ctrl->setFlag(ExecCtrl::InXafsMeas, true);
    return OneMeasEnd;
}

Exec::Stage Exec::endOneMeas(ScheduleEdit *)
{
    if (m_spoiled) {
        beginAgain();
        return Initialize;
    }
    finishMeasured();
    oneScheduleFinished();
    // The next entry has begun at Initialize, unless the run ended past the last one.
    return Stage(m_stage);
}

void Exec::setTargetIsReady(bool f)
{
    m_ctrl->setFlag(ExecCtrl::TargetReady, f);
}

void Exec::setMainThIsMoving(bool f)
{
    m_ctrl->setFlag(ExecCtrl::MainThMoving, f);
}

void Exec::setSHolderIsMoving(bool f)
{
    m_ctrl->setFlag(ExecCtrl::SHolderMoving, f);
}

void Exec::setICGasesChanging(bool f)
{
    if (!f)
        confirmPrompt(PromptICGases);
    m_ctrl->setFlag(ExecCtrl::ICGasesChanging, f);
}

void Exec::setHOCMModeChanging(bool f)
{
    if (!f)
        confirmPrompt(PromptHOCMMode);
    m_ctrl->setFlag(ExecCtrl::HOCMChanging, f);
}

void Exec::setMonoModeChanging(bool f)
{
    if (!f)
        confirmPrompt(PromptMonoMode);
    m_ctrl->setFlag(ExecCtrl::MonoChanging, f);
}

void Exec::setInDarkMeas(bool f)
{
    m_ctrl->setFlag(ExecCtrl::DarkMeasuring, f);
}

void Exec::setInXafsMeas(bool f)
{
    // The start event of a measurement stopped to be measured again may come after its Stop;
    // so may that of one the user stopped, after the resume: neither is a measurement awaited.
    if (f && (m_startStopped || (m_running && m_stage != OneMeasEnd)))
        return;
    if (!f && m_running && m_stage == OneMeasEnd && m_ctrl->flag(ExecCtrl::InXafsMeas))
        m_measEnded = true;
    m_ctrl->setFlag(ExecCtrl::InXafsMeas, f);
}

void Exec::setBusyAskingBlockNum(bool f)
{
    m_ctrl->setFlag(ExecCtrl::BusyAskingBlockNum, f);
}

void Exec::setErrStartingXAFSMeas(bool f, const QString &msg)
{
    m_ctrl->setFlag(ExecCtrl::ErrStartingXafsMeas, f);
    m_ctrl->setErrMsg(msg);
    if (f) {
        m_ctrl->setFlag(ExecCtrl::InXafsMeas, false);
        stop(false);
    }
}

void Exec::setErrRemote(bool f, const QString &msg)
{
    m_ctrl->setFlag(ExecCtrl::ErrRemote, f);
    m_ctrl->setErrRemoteMsg(msg);
}

void Exec::setErrSHolderMove(bool f, const QString &)
{
    m_ctrl->setFlag(ExecCtrl::ErrSHolderMove, f);
    if (f) {
        m_beam.holder.reset();
        m_ctrl->setFlag(ExecCtrl::SHolderMoving, false);
        stop(false);
    }
}

static_assert(Exec::MaxBlockCount == BlockFile::MaxBlocks, "the editors' largest block count");

QString Exec::blockCountError(const QString &count)
{
    return tr("The target answered GetBlockNum with %1: an entry has at most %2 blocks.")
        .arg(count, QString::number(MaxBlockCount));
}

void Exec::setReceivedBlockNum(int blockNum)
{
    m_ctrl->setFlag(ExecCtrl::BusyAskingBlockNum, false);
    if (blockNum < 0 || blockNum > MaxBlockCount) {
        // Idle, it drives nothing: the next question is answered anew.
        if (m_running)
            setErrStartingXAFSMeas(true, blockCountError(QString::number(blockNum)));
        return;
    }
    m_blockNum = blockNum;
}

void Exec::setErrAnswer(const QString &command, const QString &answer)
{
    using namespace TargetProtocol;
    if (!m_running)
        return;
    ExecCtrl::Flag wait;
    if (command == QLatin1String(MoveSHolderTo))
        wait = ExecCtrl::SHolderMoving;
    else if (command == QLatin1String(SetCurrentEnergy))
        wait = ExecCtrl::MainThMoving;
    else if (command == QLatin1String(MeasDark))
        wait = ExecCtrl::DarkMeasuring;
    else if (command == QLatin1String(Start))
        wait = ExecCtrl::InXafsMeas;
    else
        return;
    if (!m_ctrl->flag(wait))
        return; // no wait of the run: an answer to a command of another time
    // No event will end the wait; nor is the position known that the command asked for.
    m_ctrl->setFlag(wait, false);
    if (wait == ExecCtrl::SHolderMoving)
        m_beam.holder.reset();
    else if (wait == ExecCtrl::MainThMoving)
        m_beam.startKeV.reset();
    setErrStartingXAFSMeas(true, tr("The target refused %1: %2").arg(command, answer));
}

void Exec::measurementEndedAfterStop()
{
    if (m_running || !m_stoppedInMeas)
        return;
    m_stoppedInMeas = false;
    finishMeasured();
}

void Exec::noticedPrompterStat(int count)
{
    m_prompterCount = count;
}

void Exec::noticedPromptOk(PromptType pType)
{
    switch (pType) {
    case PromptICGases:
        ICGasesChanged();
        break;
    case PromptHOCMMode:
        HOCMModeChanged();
        break;
    case PromptMonoMode:
        MonoModeChanged();
        break;
    default:
        break;
    }
}

void Exec::setHeld(bool f, int source)
{
    Q_ASSERT(source >= 0 && source < 32);
    const unsigned b = 1u << source;
    m_heldBy = f ? m_heldBy | b : m_heldBy & ~b;
}

void Exec::beginEntryAgain()
{
    if (!m_running || m_stage == Initialize)
        return;
    const bool started = m_stage == OneMeasEnd;
    sendToTarget(TargetProtocol::command(TargetProtocol::Stop));
    for (ExecCtrl::Flag f : { ExecCtrl::SHolderMoving, ExecCtrl::MainThMoving, ExecCtrl::DarkMeasuring,
             ExecCtrl::InXafsMeas, ExecCtrl::BusyAskingBlockNum })
        m_ctrl->setFlag(f, false);
    if (started && !m_spoiled)
        ++m_repeat;
    m_startStopped = started;
    beginAgain();
}

bool Exec::measurementUnderWay() const
{
    return m_running && m_stage == OneMeasEnd && m_ctrl->flag(ExecCtrl::InXafsMeas);
}

bool Exec::measureAgain(bool stopNow)
{
    if (!measurementUnderWay() || m_spoiled)
        return false;
    ++m_repeat;
    if (!stopNow) {
        m_spoiled = true;
        return true;
    }
    // As Stop does, without ending the run: the target ends the scan and sends no end event.
    sendToTarget(TargetProtocol::command(TargetProtocol::Stop));
    m_ctrl->setFlag(ExecCtrl::InXafsMeas, false);
    m_startStopped = true;
    beginAgain();
    return true;
}

// The current entry from its first stage: moves again, since the target's positions after
// a Stop are not known, and into the next repeat name.
void Exec::beginAgain()
{
    m_spoiled = false;
    m_measEnded = false;
    m_again = true;
    m_movesOwed = true;
    m_stage = Initialize;
    emit measuringAgain(m_execP, m_repeat, dataFileName(m_entries[m_execP]));
}

// The entry's own name for the first scan of the first pass, else the plan's; then the repeat's suffix.
QString Exec::dataFileName(const ScheduleEdit *se)
{
    const QString own = se->ui->DataFile->text();
    const bool firstScan = m_pass == 1 && m_scan == 1;
    const QString file = firstScan || !m_plan ? own : m_plan->dataFileName(se, own, m_pass, m_scan);
    return se == m_repeatOf ? repeatFileName(file, m_repeat) : file;
}

// "Cu-K.dat" becomes "Cu-K_r1.dat"; a name without an extension gets the suffix at its end.
QString Exec::repeatFileName(const QString &file, int repeat)
{
    if (repeat <= 0)
        return file;
    const QString suffix = QStringLiteral("_r%1").arg(repeat);
    const int dot = int(file.lastIndexOf(QLatin1Char('.')));
    const int slash = int(qMax(file.lastIndexOf(QLatin1Char('/')), file.lastIndexOf(QLatin1Char('\\'))));
    if (dot <= slash + 1)
        return file + suffix;
    return file.left(dot) + suffix + file.mid(dot);
}

void Exec::changeSetupICGases(const aAtom &na, const aAtom &oa, int nCore, int oCore)
{
    m_ctrl->setFlag(ExecCtrl::ICGasesChanging, true);
    emit newPrompt(tr("ICGases Changing.\nThe Target Edge is changing (from %1-%2 to %3-%4).\nDo any action for "
                      "that.\nThen Click Ok.")
                       .arg(oa.symbol, edgeName(oCore), na.symbol, edgeName(nCore)),
        PromptICGases);
}

void Exec::ICGasesChanged()
{
    confirmPrompt(PromptICGases);
    m_ctrl->setFlag(ExecCtrl::ICGasesChanging, false);
}

void Exec::changeSetupHOCMMode(int nMode, int oMode)
{
    m_ctrl->setFlag(ExecCtrl::HOCMChanging, true);
    emit newPrompt(modeMessage(tr("Higher Order Cut Mirror Mode Should Change\nfrom Mode %1(%2[eV]-%3[eV]) to Mode "
                                  "%4(%5[eV]-%6[eV]).\nDo any action for that.\nThen Click Ok."),
                       SetupTables::instance().hocModes, nMode, oMode),
        PromptHOCMMode);
}

void Exec::HOCMModeChanged()
{
    confirmPrompt(PromptHOCMMode);
    m_ctrl->setFlag(ExecCtrl::HOCMChanging, false);
}

void Exec::changeSetupMonoMode(int nMode, int oMode)
{
    m_ctrl->setFlag(ExecCtrl::MonoChanging, true);
    emit newPrompt(modeMessage(tr("Monochromator Mode Should Change\nfrom Mode %1(%2[eV]-%3[eV]) to Mode "
                                  "%4(%5[eV]-%6[eV]).\nDo any action for that.\nThen Click Ok."),
                       SetupTables::instance().monoModes, nMode, oMode),
        PromptMonoMode);
}

void Exec::MonoModeChanged()
{
    confirmPrompt(PromptMonoMode);
    m_ctrl->setFlag(ExecCtrl::MonoChanging, false);
}

// The OK of a prompt: the beamline is now set up as its kind was last asked for.
void Exec::confirmPrompt(PromptType pType)
{
    switch (pType) {
    case PromptICGases:
        if (m_askedGases)
            m_beam.gases = std::exchange(m_askedGases, std::nullopt);
        break;
    case PromptHOCMMode:
        if (m_askedHocm)
            m_beam.hocmMode = std::exchange(m_askedHocm, std::nullopt);
        break;
    case PromptMonoMode:
        if (m_askedMono)
            m_beam.monoMode = std::exchange(m_askedMono, std::nullopt);
        break;
    }
}

// A mode number without a row in its table shows "-" for both limits.
QString Exec::modeMessage(const QString &text, const QList<EnergyMode> &table, int nMode, int oMode)
{
    const auto limits = [&table](int mode) -> QStringList {
        if (mode < 0 || mode >= table.size())
            return { QStringLiteral("-"), QStringLiteral("-") };
        return { num(table[mode].lowEnergy), num(table[mode].highEnergy) };
    };
    const QStringList o = limits(oMode), n = limits(nMode);
    return text.arg(QString::number(oMode), o[0], o[1], QString::number(nMode), n[0], n[1]);
}
