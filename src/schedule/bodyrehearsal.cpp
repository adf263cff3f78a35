// The rehearsal in the main window: the "Rehearse" button beside "Start", and the
// window that shows the rehearsal and its report.

#include "body.h"

#include "history/runrecorder.h"
#include "rehearsal/rehearsalwindow.h"
#include "monitor/runmonitor.h"

#include "ui_body.h"

#include <QHBoxLayout>
#include <QPushButton>

void Body::setupRehearsal()
{
    // The bar of the run has room to spare; the bars of the list have none.
    QWidget *bar = ui->Go->parentWidget();
    m_rehearseButton = new QPushButton(RehearsalWindow::rehearseButtonText(), bar);
    m_rehearseButton->setObjectName(QStringLiteral("Rehearse"));
    m_rehearseButton->setToolTip(RehearsalWindow::rehearseButtonToolTip());
    if (auto *layout = qobject_cast<QHBoxLayout *>(bar->layout()))
        layout->insertWidget(layout->indexOf(ui->Go), m_rehearseButton);
    connect(m_rehearseButton, &QPushButton::clicked, this, &Body::rehearse);
}

RehearsalWindow *Body::rehearsalWindow()
{
    if (!m_rehearsalWindow)
        m_rehearsalWindow = std::make_unique<RehearsalWindow>();
    return m_rehearsalWindow.get();
}

void Body::rehearse()
{
    // The copies are taken once every entry of a load is there; the estimate uses the
    // costs learnt from the recorded runs.
    whenLoaded([this] {
        rehearsalWindow()->rehearsal().setDurationModel(m_runMonitor->recorder().model());
        rehearsalWindow()->rehearse(entriesList, ui->ScheduleFile->text());
    });
}
