/*
 * Exposes a form's grid and scroll area for callers to fill, and signals once a close is accepted.
 */
#include "layoutframe.h"

#include "ui_layoutframe.h"

#include <QCloseEvent>

LayoutFrame::LayoutFrame(QWidget *parent)
    : QFrame(parent)
    , ui(new Ui_LayoutFrame)
{
    ui->setupUi(this);
    ui->Layout->setAlignment(Qt::AlignTop);
}

LayoutFrame::~LayoutFrame()
{
    delete ui;
}

QGridLayout *LayoutFrame::entryLayout() const
{
    return ui->Layout;
}

QScrollArea *LayoutFrame::scrollArea() const
{
    return ui->scrollArea;
}

void LayoutFrame::closeEvent(QCloseEvent *event)
{
    QFrame::closeEvent(event);
    // An ignored event leaves the window open, so nothing is emitted.
    if (event->isAccepted())
        emit closed();
}
