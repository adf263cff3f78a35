/*
 * Adds the rehearse button beside Start; a click waits for any load to complete, hands the current
 * model, checks and series to a window built on demand, and starts the rehearsal there.
 */
#include "rehearsallauncher.h"

#include "exec/exec.h"
#include "history/runrecorder.h"
#include "rehearsal/rehearsalwindow.h"
#include "schedule/body.h"

#include <QPushButton>

RehearsalLauncher::RehearsalLauncher(Body &body, const RunRecorder &recorder)
    : QObject(&body)
    , m_body(body)
    , m_recorder(recorder)
{
    m_button = new QPushButton(RehearsalWindow::rehearseButtonText());
    m_button->setObjectName(QStringLiteral("Rehearse"));
    m_button->setToolTip(RehearsalWindow::rehearseButtonToolTip());
    body.addBesideStart(m_button);
    connect(m_button, &QPushButton::clicked, this, &RehearsalLauncher::rehearse);
}

// Defined here, where RehearsalWindow is a complete type, since the header only declares it and
// unique_ptr must delete it.
RehearsalLauncher::~RehearsalLauncher() = default;

RehearsalWindow *RehearsalLauncher::window()
{
    if (!m_window)
        m_window = std::make_unique<RehearsalWindow>();
    return m_window.get();
}

void RehearsalLauncher::rehearse()
{
    // The copies are taken once every entry of a load is there.
    m_body.whenLoaded([this] {
        // Set anew before each start, because the window and its Rehearsal outlive a single run.
        window()->rehearsal().setDurationModel(m_recorder.model());
        window()->rehearsal().setOutsideChecks(m_outsideChecks);
        // Without a repeat plan the default setting is still passed on, replacing the series of an
        // earlier rehearsal.
        SeriesSetting series;
        if (const RepeatPlan *plan = m_body.engine().repeatPlan())
            series = SeriesSetting { plan->passes(), plan->scans() }.bounded();
        window()->rehearsal().setSeries(series);
        window()->rehearse(m_body.entries(), m_body.scheduleFileName());
    });
}
