#include "prompter.h"

#include "exec/prompt.h"

#include "ui_prompter.h"

#include <QCloseEvent>

Prompter::Prompter(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui::Prompter)
{
    ui->setupUi(this);
    connect(this, &Prompter::changedMsgs, this, &Prompter::checkMsgs);
}

Prompter::~Prompter()
{
    delete ui;
}

void Prompter::addPrompt(const QString &msg, PromptType pType)
{
    auto *p = new Prompt(msg, pType);
    m_prompts.append(p);
    // Rows of answered prompts stay empty; a new row is always below the others.
    ui->PrompterLayout->addWidget(p, ui->PrompterLayout->rowCount(), 0);
    connect(p, &Prompt::ok, this, &Prompter::noticedOk);
    show();
    // Shown now rather than when the event loop comes round, so that it counts
    // in the size the window takes below.
    p->show();
    emit changedMsgs();
}

void Prompter::activate() { }

void Prompter::closeEvent(QCloseEvent *event)
{
    if (m_prompts.isEmpty()) {
        QFrame::closeEvent(event);
        return;
    }
    event->ignore();
    raise();
    activateWindow();
}

void Prompter::askStat()
{
    emit stat(int(m_prompts.size()));
}

void Prompter::noticedOk()
{
    auto *p = qobject_cast<Prompt *>(sender());
    if (m_prompts.removeOne(p)) {
        emit ok(p->pType);
        // Out of the layout now, so that the window can shrink before the
        // prompt is deleted.
        ui->PrompterLayout->removeWidget(p);
        p->hide();
        p->deleteLater();
    }
    emit changedMsgs();
}

void Prompter::checkMsgs()
{
    if (m_prompts.isEmpty())
        hide();
    emit stat(int(m_prompts.size()));
    layout()->activate();
    resize(minimumSizeHint());
}
