#pragma once

#include <QFrame>
#include <QString>

class QLabel;

namespace Ui {
class ExecCtrl;
}

// Status panel of the execution engine: holds the engine's twelve status flags,
// one coloured label each, the two error-message labels, and a note while set-up
// prompts wait. Every write of a flag goes through setFlag, which repaints its label.
class ExecCtrl : public QFrame
{
    Q_OBJECT

public:
    enum Flag {
        TargetReady,
        SHolderMoving,
        MainThMoving,
        ICGasesChanging,
        HOCMChanging,
        MonoChanging,
        DarkMeasuring,
        InXafsMeas,
        ErrStartingXafsMeas,
        ErrRemote,
        ErrSHolderMove,
        BusyAskingBlockNum,
        FlagCount
    };
    Q_ENUM(Flag)

    explicit ExecCtrl(QWidget *parent = nullptr);
    ~ExecCtrl() override;

    bool flag(Flag f) const { return m_flags & bit(f); }
    void setFlag(Flag f, bool on);
    // True while one of the eight flags that hold the engine back is set.
    bool holdsBack() const { return m_flags & WaitFlags; }
    // True while a set-up prompt is open: the panel then says that the run waits on it.
    bool waitsOnPrompt() const;
    // What the panel says about open prompts; empty while none is open.
    QString promptNote() const;

    void setErrMsg(const QString &msg);
    void setErrRemoteMsg(const QString &msg);
    QString errMsg() const;
    QString errRemoteMsg() const;
    // Where a run of several passes or scans is ("pass 2 of 5, scan 1 of 3"); empty hides it.
    void setStepText(const QString &text);
    QString stepText() const;

    QLabel *label(Flag f) const { return m_labels[f]; }

Q_SIGNALS:
    // Flag f was set (on) or cleared; only a real change is told.
    void flagChanged(ExecCtrl::Flag f, bool on);

private Q_SLOTS:
    void setStat(QWidget *p, bool f);

private:
    static constexpr unsigned bit(Flag f) { return 1u << f; }
    static const unsigned WaitFlags;
    static const unsigned PromptFlags;
    void showPromptNote();

    Ui::ExecCtrl *ui = nullptr;
    unsigned m_flags = 0; // bit(f) set while flag f is set
    QLabel *m_labels[FlagCount] = {};
};
