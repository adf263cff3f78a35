// The target link of the main window: the Stars and target settings, and what
// passes between the Stars client, the target and the engine; Start, Resume and
// Stop, and the run's progress in the list.

#include "body.h"

#include "app/config.h"
#include "exec/execctrl.h"
#include "exec/lostlinkwatch.h"
#include "exec/prompter.h"
#include "exec/targetevents.h"
#include "exec/targetprotocol.h"
#include "schedule/scheduleedit.h"
#include "schedule/setupnote.h"
#include "stars/stars.h"
#include "stars/starsprotocol.h"
#include "text/linecodec.h"
#include "text/logexcerpt.h"
#include "widgets/logarea.h"
#include "widgets/windowplace.h"

#include "ui_body.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QUndoStack>

namespace {

// Configuration keys of the link, with their defaults.
const QString StarsIpKey = QStringLiteral("STARS_IP");
const QString StarsIpDefault = QStringLiteral("localhost");
const QString StarsPortKey = QStringLiteral("STARS_PORT");
const QString StarsPortDefault = QStringLiteral("6057");
const QString NameKey = QStringLiteral("NAME_ON_STARS");
const QString NameDefault = QStringLiteral("Pelnor");
const QString KeyFileKey = QStringLiteral("KEY_ON_STARS");
const QString KeyFileDefault = QStringLiteral("Pelnor.key");
const QString TargetNameKey = QStringLiteral("TARGET_NAME_ON_STARS");
const QString TargetNameDefault = QStringLiteral("Dravik");
const QString InitCmdsOnStarsKey = QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_STARS");
const QString InitCmdsOnTargetKey = QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET");
const QString ConnectKey = QStringLiteral("CONNECT_TO_STARS");
const QString ConnectDefault = QStringLiteral("1");

// The wire words of the link.
const QString FlgOnFormat = QStringLiteral("%1 %2"); // "flgon NODE"
const QString UnknownCommandAnswer = QStringLiteral("Er: Unknown Command");

const QString RunningGoStyle = QStringLiteral("background-color: rgb(255, 255, 128);");
// The backgrounds of "background-color: rgb(211, 255, 241);", "background-color: rgb(176, 192, 192);"
// and "background-color: rgb(255, 192, 192);".
const QColor RunningEntryColour(211, 255, 241);
const QColor DoneEntryColour(176, 192, 192);
const QColor FailedEntryColour(255, 192, 192);
// Stopped before its measurement ended: neither done nor failed, measured again by "This(here)".
const QColor StoppedEntryColour(255, 224, 160);
const QString NoEntry = QStringLiteral("-"); // CurrentNo while no entry runs
const QColor DroppedColor(255, 0, 0);
const QColor ForeignAnswerColor(255, 0, 0);
const QString LostLinkNoteStyle
    = QStringLiteral("background-color: rgb(255, 192, 192); color: rgb(128, 0, 0); font-weight: bold; padding: 4px;");

// The commands whose wait ends with an event, which an error answer never brings.
bool awaitsAnEvent(const QString &word)
{
    using namespace TargetProtocol;
    for (const char *w : { MoveSHolderTo, SetCurrentEnergy, MeasDark, Start }) {
        if (word == QLatin1String(w))
            return true;
    }
    return false;
}

// A decimal integer of any size, as a count too large for an int still is one.
bool isDecimalInteger(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(text).hasMatch();
}

qint64 monotonicMs()
{
    static QElapsedTimer clock;
    if (!clock.isValid())
        clock.start();
    return clock.elapsed();
}

} // namespace

void Body::setupTargetLink()
{
    Stars *s = stars();
    s->setHost(Config::value(StarsIpKey, StarsIpDefault));
    s->setPort(Config::value(StarsPortKey, StarsPortDefault));
    s->setNameOnStars(Config::value(NameKey, NameDefault));
    s->setKeyFile(Config::value(KeyFileKey, KeyFileDefault));
    for (QLabel *l : std::as_const(s->captionLabels))
        l->hide();
    s->setLogSendingMsg(true);
    connect(s, &Stars::log, m_logWindow.get(), &LogArea::log);
    connect(s, &Stars::vlog, m_logWindow.get(), &LogArea::vlog);
    connect(s, &Stars::starsIsReady, this, &Body::starsIsReady);
    connect(s, &Stars::anyAsk, this, &Body::anyAsk);
    connect(s, &Stars::anyAns, this, &Body::anyAns);
    connect(s, &Stars::anyEvent, this, &Body::anyEvent);
    connect(s, &Stars::sendingAskToStars, this, &Body::noticedSendingAsk);

    targetName = Config::value(TargetNameKey, TargetNameDefault);
    remoteName = targetName + QLatin1Char(StarsProtocol::ChannelSep) + QLatin1String(TargetProtocol::RemoteChannel);
    initCmdsOnStars = Config::values(InitCmdsOnStarsKey);
    initCmdsOnTarget = Config::values(InitCmdsOnTargetKey);

    setupEngine();
    setupLostLinkWatch();
    m_setupNote = new SetupNote(s, this);
    ui->InfoLayout->addWidget(m_setupNote, ui->InfoLayout->rowCount(), 0, 1, -1);

    bool isNumber = false;
    if (Config::value(ConnectKey, ConnectDefault).trimmed().toInt(&isNumber) == 1 && isNumber)
        s->connectAndRetry();
}

void Body::setupEngine()
{
    ui->InfoLayout->addWidget(exec.ctrl());
    connect(ui->ShowExecStat, &QCheckBox::toggled, &exec, &Exec::showExecStat);
    exec.showExecStat(ui->ShowExecStat->isChecked());

    connect(this, &Body::setupExec, &exec, &Exec::setup);
    connect(this, &Body::startExec, &exec, &Exec::start);
    connect(this, &Body::stopExec, &exec, &Exec::stop);
    connect(this, &Body::setTargetIsReady, &exec, &Exec::setTargetIsReady);
    connect(this, &Body::setSHolderIsMoving, &exec, &Exec::setSHolderIsMoving);
    connect(this, &Body::setMainThIsMoving, &exec, &Exec::setMainThIsMoving);
    connect(this, &Body::setInDarkMeas, &exec, &Exec::setInDarkMeas);
    connect(this, &Body::setInXafsMeas, &exec, &Exec::setInXafsMeas);
    connect(this, &Body::setBusyAskingBlockNum, &exec, &Exec::setBusyAskingBlockNum);
    connect(this, &Body::setReceivedBlockNum, &exec, &Exec::setReceivedBlockNum);
    connect(this, &Body::setErrAnswer, &exec, &Exec::setErrAnswer);
    connect(this, &Body::setErrStartingXAFSMeas, &exec, &Exec::setErrStartingXAFSMeas);
    connect(this, &Body::setErrRemote, &exec, &Exec::setErrRemote);
    connect(this, &Body::setErrSHolderMove, &exec, &Exec::setErrSHolderMove);

    connect(&exec, &Exec::finished, this, &Body::noticedExecFinished);
    connect(&exec, &Exec::executing, this, &Body::noticedExecuting);
    // The number beside Start follows the running entry through every change of the list.
    connect(undoStack(), &QUndoStack::indexChanged, this, &Body::showCurrentNo);
    connect(this, &Body::measurementEndedAfterStop, &exec, &Exec::measurementEndedAfterStop);
    connect(&exec, &Exec::entryMeasured, this, [this](int step) {
        ScheduleEdit *e = exec.entries().value(step);
        if (m_runEntry && e == m_runEntry)
            m_runEntryMeasured = true;
        else if (!exec.running() && e && entryState(e) == EntryState::Stopped)
            markRunEntry(e, EntryState::Done); // its end came after the Stop
    });
    // Due just after the engine's first tick of the entry.
    m_followTimer.setSingleShot(true);
    m_followTimer.setTimerType(Qt::PreciseTimer);
    m_followTimer.setInterval(Exec::TickInterval + 2);
    connect(&m_followTimer, &QTimer::timeout, this, [this] { followRunningEntry(m_runEntry); });
    connect(&exec, &Exec::currentStage, this, &Body::noticedCurrentExecStage);
    connect(&exec, &Exec::log, m_logWindow.get(), &LogArea::log);

    m_prompter = std::make_unique<Prompter>();
    new WindowPlace(m_prompter.get(), QStringLiteral("prompter"), this, WindowPlace::Side::Left);
    connect(&exec, &Exec::newPrompt, m_prompter.get(), &Prompter::addPrompt);
    connect(m_prompter.get(), &Prompter::ok, &exec, &Exec::noticedPromptOk);
    connect(m_prompter.get(), &Prompter::stat, &exec, &Exec::noticedPrompterStat);
    m_prompter->askStat();

    connect(ui->Go, &QPushButton::clicked, this, &Body::startMeas);
    connect(ui->Resume, &QPushButton::clicked, this, &Body::resumeMeas);
    connect(ui->Stop, &QPushButton::clicked, this, &Body::stopMeas);

    emit setupExec(stars(), remoteName);
}

void Body::setupLostLinkWatch()
{
    m_lostLink = new LostLinkWatch(exec, targetName, remoteName, this);
    Stars *s = stars();
    connect(s, &Stars::starsIsNotReady, m_lostLink, &LostLinkWatch::starsLost);
    connect(this, &Body::setTargetIsReady, m_lostLink, &LostLinkWatch::targetReadyChanged);
    connect(m_lostLink, &LostLinkWatch::sendCmd, s, &Stars::sendCmd);
    connect(m_lostLink, &LostLinkWatch::log, m_logWindow.get(), &LogArea::log);
    connect(m_lostLink, &LostLinkWatch::stopRun, this,
        [this](const QString &reason) { emit setErrStartingXAFSMeas(true, reason); });
    connect(m_lostLink, &LostLinkWatch::waitingChanged, this, &Body::runWaitingOnLostLink);

    // Below the status panel, which the user may hide: the note must stay in view.
    m_lostLinkNote = addStatusNote(QStringLiteral("LostLinkNote"), LostLinkNoteStyle);
    connect(m_lostLink, &LostLinkWatch::noteChanged, m_lostLinkNote, [this](const QString &note) {
        m_lostLinkNote->setText(note);
        m_lostLinkNote->setVisible(!note.isEmpty());
    });
}

void Body::addStatusWidget(QWidget *w)
{
    ui->InfoLayout->addWidget(w, ui->InfoLayout->rowCount(), 0, 1, -1);
}

// Each line: the receiving node, then the command text.
void Body::sendLines(const QStringList &lines)
{
    for (const QString &line : lines) {
        QString node;
        const QString cmd = splitFirstItem(line, node);
        stars()->sendCmd(QString(), node, cmd.trimmed());
    }
}

void Body::starsIsReady()
{
    if (m_droppedCommands > 0) {
        m_logWindow->log(tr("Connected to Stars again: %n command(s) were not sent while the connection was down.",
                             nullptr, m_droppedCommands),
            DroppedColor);
        m_droppedCommands = 0;
    }
    Stars *s = stars();
    const QString system = QLatin1String(StarsProtocol::SystemNode);
    s->sendCmd(QString(), system, QLatin1String(StarsProtocol::ListNodes));
    s->sendCmd(QString(), system, FlgOnFormat.arg(QLatin1String(StarsProtocol::FlgOn), targetName));
    sendLines(initCmdsOnStars);
}

void Body::targetIsReady()
{
    stars()->sendCmd(QString(), remoteName, QLatin1String(StarsProtocol::RemoteOn));
    sendLines(initCmdsOnTarget);
    emit setTargetIsReady(true);
}

void Body::noticedSendingAsk(const QString &result)
{
    const QString line = Stars::unsentLine(result);
    if (line.isEmpty())
        return;
    // The first command lost in an outage is named; the count follows when the connection returns.
    if (m_droppedCommands++ == 0) {
        m_logWindow->log(
            tr("Not connected to Stars: [%1] was not sent; no command is sent until the connection returns.").arg(line),
            DroppedColor);
    }
}

void Body::anyAsk(const AMsg &msg)
{
    for (const RequestHandler &handler : std::as_const(m_requestHandlers)) {
        if (handler(msg))
            return;
    }
    stars()->sendAns(msg, UnknownCommandAnswer);
    if (!stars()->requestUnlogged())
        m_logWindow->log(tr("**** Er: %1").arg(msg.msg));
}

void Body::anyAns(const AMsg &msg)
{
    switch (msg.id) {
    case MsgId::GetBlockNum:
        ansGetBlockNum(msg);
        break;
    case MsgId::listnodes:
        ansListNodes(msg);
        break;
    default:
        // An error answer to a command the run waits on: no event will end the wait.
        if (fromTarget(msg) && awaitsAnEvent(msg.msg)) {
            const QString text = msg.paramText.trimmed();
            if (text.startsWith(QLatin1String(StarsProtocol::ErrWord)))
                emit setErrAnswer(msg.msg, text);
        }
        break;
    }
}

// The target's own node, or its channel that takes the commands.
bool Body::fromTarget(const AMsg &msg) const
{
    return msg.from == targetName || msg.from == remoteName;
}

void Body::anyEvent(const AMsg &msg)
{
    if (msg.id == MsgId::EvErrChangerMove)
        qDebug() << "Err Changer Move";
    // Only the target's own node; the same node with a channel is another sender.
    if (msg.from != targetName)
        return;
    if (msg.id == MsgId::Connected) {
        evConnected(msg);
        return;
    }
    // The end of a measurement that a Stop may have crossed on its way.
    if ((msg.id == MsgId::EvEndMeas || msg.id == MsgId::EvEndQMeas) && !exec.running())
        emit measurementEndedAfterStop();
    TargetEvents::apply(*this, msg);
}

void Body::evConnected(const AMsg &)
{
    targetIsReady();
}

// Each event reaches the engine through the signal of the same name as its flag slot.
void Body::evDisconnected(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evChangerMoving(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evMovingCurTh(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evStartMeas(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evEndDarkMeas(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evEndMeas(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evErrStartXAFSMeas(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evErrRemote(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::evErrChangerMove(const AMsg &msg)
{
    TargetEvents::apply(*this, msg);
}

void Body::ansListNodes(const AMsg &msg)
{
    for (const QString &node : msg.params) {
        if (node == targetName)
            targetIsReady();
    }
}

void Body::ansGetBlockNum(const AMsg &msg)
{
    // Any node can send this answer; only the target's own (from the channel the question
    // went to, or from its node) is the block count. The Stars server vouches for the node.
    if (msg.from != remoteName && msg.from != targetName) {
        int skipped = 0;
        if (m_foreignAnswerLog.admit(monotonicMs(), &skipped)) {
            QString line = tr("An answer to GetBlockNum from %1, not the target, was ignored: %2")
                               .arg(logExcerpt(msg.from, 256), logExcerpt(msg.paramText.trimmed(), 256));
            if (skipped > 0)
                line += QLatin1Char(' ')
                    + tr("(%n more such answer(s) ignored before, without lines)", nullptr, skipped);
            m_logWindow->log(line, ForeignAnswerColor);
        }
        return;
    }
    // An error answer (the target is gone, or has no such set) is no block count: the
    // run stops as on a failed start, rather than measure with times never sent.
    const QString text = msg.paramText.trimmed();
    if (text.startsWith(QLatin1String(StarsProtocol::ErrWord))) {
        emit setBusyAskingBlockNum(false);
        emit setErrStartingXAFSMeas(true, text);
        return;
    }
    // A count too large for an int is still a count, and far beyond any entry's blocks.
    bool isInt = false;
    const int count = msg.firstParam.toInt(&isInt, 10);
    if (!isInt && isDecimalInteger(msg.firstParam) && exec.running()) {
        emit setBusyAskingBlockNum(false);
        emit setErrStartingXAFSMeas(true, Exec::blockCountError(logExcerpt(msg.firstParam, 64)));
        return;
    }
    emit setReceivedBlockNum(isInt ? count : 0);
}

bool Body::failStart(const QString &msg)
{
    // Clears inXafsMeas and stops the engine, which does nothing while it is idle.
    emit setErrStartingXAFSMeas(true, msg);
    return false;
}

bool Body::checkBeforeStart()
{
    if (exec.running())
        return false;
    if (!stars()->isConnected())
        return failStart(tr("Not connected to Stars."));
    // A fixed text: it names the usual target whatever TARGET_NAME_ON_STARS says.
    if (!exec.ctrl()->flag(ExecCtrl::TargetReady))
        return failStart(tr("Dravik is not connected."));
    // Set before a lost Stars connection, the flag does not say that the target is there now.
    if (!m_lostLink->linkUp())
        return failStart(tr("Dravik is not connected."));
    for (ScheduleEdit *e : entries()) {
        e->validate();
        if (e->hasErrors())
            return failStart(tr("Some invalid values are in the Schedule."));
    }
    return true;
}

void Body::startRun(bool resume)
{
    if (!checkBeforeStart())
        return;
    Exec::ResumeMode mode = Exec::FromInit;
    if (resume) {
        if (ui->ResumeFromHere->isChecked())
            mode = Exec::FromHere;
        else if (ui->ResumeFromInit->isChecked())
            mode = Exec::FromInit;
        else if (ui->ResumeFromNext->isChecked())
            mode = Exec::FromNext;
        else
            mode = Exec::FromHere;
    }
    if (exec.startIndex(mode, entries()) < 0) {
        // The entry the run stopped at was cut: the engine says so and does nothing.
        emit startExec(mode, entries());
        return;
    }
    // Before prepareEntries, which clears the measuring flag: that is no event that came.
    m_lostLink->releaseLostWaits();
    prepareEntries();
    setStyleIfChanged(ui->Go, RunningGoStyle);
    emit runStarting(mode, entries());
    emit startExec(mode, entries());
}

void Body::startMeas()
{
    whenLoaded([this] { startRun(false); });
}

void Body::resumeMeas()
{
    whenLoaded([this] { startRun(true); });
}

void Body::stopMeas()
{
    setStyleIfChanged(ui->Go, IdleGoStyle);
    emit stopExec(true);
}

void Body::noticedExecuting(int idx)
{
    m_runEntry = idx < 0 ? nullptr : exec.entries().value(idx);
    m_runEntryMeasured = false;
    showCurrentNo();
    if (!m_runEntry || !exec.running()) {
        m_followTimer.stop();
        followRunningEntry(m_runEntry);
    } else {
        m_followTimer.start();
    }
}

int Body::runEntryNo() const
{
    return m_runEntry ? int(entries().indexOf(m_runEntry.data())) + 1 : 0;
}

void Body::showCurrentNo()
{
    const int no = runEntryNo();
    ui->CurrentNo->setText(no <= 0 ? NoEntry : QString::number(no));
}

void Body::showEntryState(ScheduleEdit *e, EntryState s)
{
    QColor c;
    switch (s) {
    case EntryState::Running:
        c = RunningEntryColour;
        break;
    case EntryState::Done:
        c = DoneEntryColour;
        break;
    case EntryState::Stopped:
        c = StoppedEntryColour;
        break;
    case EntryState::Failed:
        c = FailedEntryColour;
        break;
    case EntryState::Plain:
        break;
    }
    e->setRunColour(c);
}

void Body::followRunningEntry(ScheduleEdit *e)
{
    markRunEntry(e, e ? EntryState::Running : EntryState::Plain);
    if (e && entries().contains(e))
        bringIntoViewDownwards(e);
}

void Body::bringIntoViewDownwards(ScheduleEdit *e)
{
    // An entry is wider than the list: it is brought into view downwards only, and the
    // list stays where the user scrolled it sideways (its number stays in view). Only the
    // upright bar moves, and only when the entry with its margin is not in view already:
    // the list is repainted when it scrolls, not at every entry.
    QScrollArea *scroll = ui->MainScroll;
    QScrollBar *upright = scroll->verticalScrollBar();
    const QRect place(e->mapTo(scroll->widget(), QPoint(0, 0)), e->size());
    if (QRect(-scroll->widget()->pos(), scroll->viewport()->size()).contains(place))
        return;
    const int top = place.top() - EnsureVisibleMargin;
    const int bottom = place.bottom() + EnsureVisibleMargin;
    const int shownTop = -scroll->widget()->y();
    const int shown = scroll->viewport()->height();
    if (bottom - top + 1 > shown)
        upright->setValue((top + bottom) / 2 - shown / 2);
    else if (bottom > shownTop + shown - 1)
        upright->setValue(bottom - shown + 1);
    else if (top < shownTop)
        upright->setValue(top);
}

Body::EntryState Body::entryState(const ScheduleEdit *e) const
{
    return e && e == m_markedEntry.data() ? m_mark : EntryState::Plain;
}

void Body::markRunEntry(ScheduleEdit *e, EntryState s)
{
    m_markedEntry = s == EntryState::Plain ? nullptr : e;
    m_mark = m_markedEntry ? s : EntryState::Plain;
    // Wherever the entries are: one cut while it ran keeps its colour in the cut window.
    for (const QList<ScheduleEdit *> *place : { &entries(), &cutEntries() }) {
        for (ScheduleEdit *x : *place)
            showEntryState(x, x == m_markedEntry ? m_mark : EntryState::Plain);
    }
}

void Body::noticedExecFinished(bool ok)
{
    m_followTimer.stop();
    if (m_runEntry) {
        // A measured entry is done even when the run then failed; one cut off is stopped, or failed.
        markRunEntry(m_runEntry, m_runEntryMeasured ? EntryState::Done : ok ? EntryState::Stopped : EntryState::Failed);
    }
    m_runEntry = nullptr;
    ui->CurrentNo->setText(NoEntry);
}

void Body::noticedCurrentExecStage(const QString &stage)
{
    // Each tick names its stage: the field is repainted only when the name changes.
    if (ui->StageName->text() != stage)
        ui->StageName->setText(stage);
}
