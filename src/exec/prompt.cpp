/*
 * Fills the form with its message and passes a click on the button on as ok().
 */
#include "prompt.h"

#include "ui_prompt.h"

Prompt::Prompt(const QString &msg, PromptType pType, QWidget *parent)
    : QFrame(parent)
    , pType(pType)
    , ui(new Ui::Prompt)
{
    ui->setupUi(this);
    ui->PromptMsg->setText(msg);
    connect(ui->PromptOk, &QPushButton::clicked, this, &Prompt::ok);
}

Prompt::~Prompt()
{
    delete ui;
}
