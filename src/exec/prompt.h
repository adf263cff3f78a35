#pragma once

#include "exec/prompttype.h"

#include <QFrame>
#include <QString>

namespace Ui {
class Prompt;
}

// One set-up-change prompt: its message and an OK button.
class Prompt : public QFrame
{
    Q_OBJECT

public:
    Prompt(const QString &msg, PromptType pType, QWidget *parent = nullptr);
    ~Prompt() override;

    const PromptType pType;

Q_SIGNALS:
    void ok();

private:
    Ui::Prompt *ui = nullptr;
};
