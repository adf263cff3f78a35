/*
 * Keeps the engine's status as one bit per flag in m_flags and mirrors each bit in the background
 * colour of a label. A write stores the bit, repaints the label, refreshes the prompt note and
 * only then emits flagChanged, so a listener already finds the panel up to date. The message and
 * step texts live in their labels alone and are read back from there.
 */
#include "execctrl.h"

#include "ui_execctrl.h"

namespace {
const QString SetStyle = QStringLiteral("background-color: rgb(211, 255, 241);");
const QString ClearedStyle = QStringLiteral("background-color: rgb(176, 192, 192);");
} // namespace

// TargetReady and the three error flags are left out: they are shown but hold nothing back.
const unsigned ExecCtrl::WaitFlags = bit(SHolderMoving) | bit(MainThMoving) | bit(ICGasesChanging) | bit(HOCMChanging)
    | bit(MonoChanging) | bit(DarkMeasuring) | bit(InXafsMeas) | bit(BusyAskingBlockNum);
// A subset of WaitFlags, so an open prompt also makes holdsBack() true. The bits are 3, 4 and 5: 8
// + 16 + 32 = 56.
const unsigned ExecCtrl::PromptFlags = bit(ICGasesChanging) | bit(HOCMChanging) | bit(MonoChanging);

ExecCtrl::ExecCtrl(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::ExecCtrl)
{
    ui->setupUi(this);
    // Each flag below FlagCount needs its label here, because the loop below and setFlag use the
    // pointers without a null check.
    m_labels[TargetReady] = ui->TargetReady;
    m_labels[SHolderMoving] = ui->SHolderMoving;
    m_labels[MainThMoving] = ui->MainThMoving;
    m_labels[ICGasesChanging] = ui->ICGasesChanging;
    m_labels[HOCMChanging] = ui->HOCMChanging;
    m_labels[MonoChanging] = ui->MonoChanging;
    m_labels[DarkMeasuring] = ui->DarkMeasuring;
    m_labels[InXafsMeas] = ui->InXAFSMeas;
    m_labels[ErrStartingXafsMeas] = ui->ErrStartingXafsMeas;
    m_labels[ErrRemote] = ui->ErrRemote;
    m_labels[ErrSHolderMove] = ui->ErrSHolderMove;
    m_labels[BusyAskingBlockNum] = ui->BusyAskingBlockNum;
    for (QLabel *l : m_labels)
        setStat(l, false);
    ui->ErrMsg->setText(QString());
    ui->ErrRemoteMsg->setText(QString());
    ui->Step->hide();
    showPromptNote();
}

ExecCtrl::~ExecCtrl()
{
    delete ui;
}

void ExecCtrl::setFlag(Flag f, bool on)
{
    Q_ASSERT(f >= 0 && f < FlagCount);
    // Read before the write, so that setting a flag twice emits flagChanged once.
    const bool was = flag(f);
    if (on)
        m_flags |= bit(f);
    else
        m_flags &= ~bit(f);
    setStat(m_labels[f], on);
    if (was != on) {
        showPromptNote();
        emit flagChanged(f, on);
    }
}

bool ExecCtrl::waitsOnPrompt() const
{
    return m_flags & PromptFlags;
}

QString ExecCtrl::promptNote() const
{
    // isHidden() tells whether the note itself was hidden, so the text is also returned while the
    // whole panel is off screen.
    return ui->PromptNote->isHidden() ? QString() : ui->PromptNote->text();
}

// Shown only while the run waits on the user: the prompt window may be behind another one.
void ExecCtrl::showPromptNote()
{
    const bool waits = waitsOnPrompt();
    ui->PromptNote->setText(waits ? tr("The run waits until the set-up prompts are answered with OK in the "
                                       "prompt window.")
                                  : QString());
    ui->PromptNote->setVisible(waits);
}

void ExecCtrl::setErrMsg(const QString &msg)
{
    ui->ErrMsg->setText(msg);
}

void ExecCtrl::setErrRemoteMsg(const QString &msg)
{
    ui->ErrRemoteMsg->setText(msg);
}

QString ExecCtrl::errMsg() const
{
    return ui->ErrMsg->text();
}

QString ExecCtrl::errRemoteMsg() const
{
    return ui->ErrRemoteMsg->text();
}

void ExecCtrl::setStepText(const QString &text)
{
    ui->Step->setText(text);
    ui->Step->setVisible(!text.isEmpty());
}

QString ExecCtrl::stepText() const
{
    return ui->Step->text();
}

// Writing a style sheet re-polishes the label even when the text is the same.
void ExecCtrl::setStat(QWidget *p, bool f)
{
    const QString &style = f ? SetStyle : ClearedStyle;
    if (p->styleSheet() != style)
        p->setStyleSheet(style);
}
