#pragma once

#include "exec/prompttype.h"

#include <QFrame>
#include <QList>
#include <QString>

class Prompt;

namespace Ui {
class Prompter;
}

// The prompt window: a top-level window stacking the open set-up-change prompts,
// shown with the first and hidden when the last is answered. It cannot be closed
// while prompts are open: the run waits on their answers.
class Prompter : public QFrame
{
    Q_OBJECT

public:
    explicit Prompter(QWidget *parent = nullptr);
    ~Prompter() override;

    // The open prompts, oldest first; they are children of this window.
    const QList<Prompt *> &prompts() const { return m_prompts; }

Q_SIGNALS:
    // Declared for connections made by callers; no state of this window emits it.
    void allClear();
    void changedMsgs();
    void stat(int count);
    void ok(PromptType pType);

public Q_SLOTS:
    void addPrompt(const QString &msg, PromptType pType);
    // The window shows itself with each new prompt; this changes nothing visible.
    void activate();
    void askStat();

protected:
    void closeEvent(QCloseEvent *event) override;

private Q_SLOTS:
    void noticedOk();
    void checkMsgs();

private:
    Ui::Prompter *ui = nullptr;
    QList<Prompt *> m_prompts;
};
