#pragma once

#include "rehearsal/rehearsal.h"

#include <QObject>

#include <memory>

class Body;
class QPushButton;
class RehearsalWindow;
class RunRecorder;

// The rehearsal in the main window: the "Rehearse" button beside "Start", and the
// window that shows the rehearsal and its report. The estimate uses the costs the
// recorder has learnt from the recorded runs.
class RehearsalLauncher : public QObject
{
    Q_OBJECT

public:
    RehearsalLauncher(Body &body, const RunRecorder &recorder);
    ~RehearsalLauncher() override;

    // Built on first use.
    RehearsalWindow *window();
    QPushButton *button() const { return m_button; }
    // Handed to every rehearsal this window starts.
    void setOutsideChecks(Rehearsal::OutsideChecks checks) { m_outsideChecks = std::move(checks); }

public Q_SLOTS:
    // Rehearses the schedule as it is now, once a load under way is complete.
    void rehearse();

private:
    Body &m_body;
    const RunRecorder &m_recorder;
    QPushButton *m_button = nullptr;
    Rehearsal::OutsideChecks m_outsideChecks;
    std::unique_ptr<RehearsalWindow> m_window;
};
