/*
 * Ties the link hold and the beam watches to a window's Stars client, engine, log and status area.
 * The constructor builds the link hold first, if its settings are on, and returns early when the
 * configuration gives no watch. Stars signals feed the watch set, its commands go back to Stars,
 * and the set drives the beam hold. Both holds report to holdChanged, which joins them into one
 * heldChanged signal.
 */
#include "beamwatchlink.h"

#include "exec/lostlinkwatch.h"
#include "schedule/body.h"
#include "stars/stars.h"
#include "watch/beamhold.h"
#include "watch/beamwatchset.h"
#include "watch/linkhold.h"
#include "widgets/logarea.h"

#include <QLabel>

namespace {

const QColor ProblemColor(255, 0, 0);
const QString NoteStyle
    = QStringLiteral("background-color: rgb(255, 224, 160); color: rgb(96, 48, 0); font-weight: bold; padding: 4px;");

} // namespace

BeamWatchLink::BeamWatchLink(Body &body, bool scripted, QObject *parent)
    : QObject(parent)
{
    Exec *exec = &body.engine();
    const LinkHold::Settings linkSettings = LinkHold::fromConfig(scripted);
    if (linkSettings.on) {
        m_linkHold = new LinkHold(*exec, *body.lostLinkWatch(), body.targetNode(), linkSettings, this);
        connect(body.stars(), &Stars::starsIsNotReady, m_linkHold, &LinkHold::starsLost);
        connect(&body, &Body::setTargetIsReady, m_linkHold, &LinkHold::targetReadyChanged);
        connect(m_linkHold, &LinkHold::log, body.logWindow(), &LogArea::log);
        connect(m_linkHold, &LinkHold::stopRun, exec,
            [exec](const QString &reason) { exec->setErrStartingXAFSMeas(true, reason); });
        connect(m_linkHold, &LinkHold::holdChanged, this, &BeamWatchLink::holdChanged);
    }

    const QList<BeamWatch::Settings> settings = BeamWatchSet::fromConfig(&m_problems);
    // Told before the early return below, so that a configuration with nothing but unreadable
    // lines still shows up in the log.
    for (const QString &p : std::as_const(m_problems))
        body.logWindow()->log(p, ProblemColor);
    if (settings.isEmpty())
        return;

    m_watches = new BeamWatchSet(settings, this);
    Stars *s = body.stars();
    connect(s, &Stars::starsIsReady, m_watches, &BeamWatchSet::starsReady);
    connect(s, &Stars::starsIsNotReady, m_watches, &BeamWatchSet::starsLost);
    connect(s, &Stars::anyEvent, m_watches, &BeamWatchSet::anyEvent);
    connect(s, &Stars::anyAns, m_watches, &BeamWatchSet::anyAns);
    connect(m_watches, &BeamWatchSet::sendCmd, s, &Stars::sendCmd);

    m_hold = new BeamHold(body.engine(), *m_watches, BeamHold::fromConfig(), this);
    connect(m_hold, &BeamHold::log, body.logWindow(), &LogArea::log);
    connect(m_hold, &BeamHold::holdChanged, this, &BeamWatchLink::holdChanged);
    connect(m_hold, &BeamHold::stopRun, exec,
        [exec](const QString &reason) { exec->setErrStartingXAFSMeas(true, reason); });

    // Made without a parent; the window's layout takes it over through addStatusWidget.
    m_note = new QLabel;
    m_note->setObjectName(QStringLiteral("BeamHoldNote"));
    m_note->setWordWrap(true);
    m_note->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_note->setStyleSheet(NoteStyle);
    m_note->hide();
    body.addStatusWidget(m_note);
    // With the label as context the connection ends when the window destroys it, so the lambda
    // never reaches a dead label.
    connect(m_hold, &BeamHold::noteChanged, m_note, [this](const QString &note) {
        m_note->setText(note);
        m_note->setVisible(!note.isEmpty());
    });

    // Stars may have become ready before the connections above were made, and that signal does not
    // come again for us. This stays last so that the commands and state changes it sets off find
    // their receivers.
    if (s->isConnected())
        m_watches->starsReady();
}

BeamWatchLink::~BeamWatchLink() = default;

bool BeamWatchLink::held() const
{
    return (m_hold && m_hold->holding()) || (m_linkHold && m_linkHold->holding());
}

QString BeamWatchLink::heldReason() const
{
    QStringList why;
    if (m_hold && m_hold->holding())
        why << m_hold->reason();
    if (m_linkHold && m_linkHold->holding())
        why << m_linkHold->reason();
    return why.join(QStringLiteral("; "));
}

void BeamWatchLink::holdChanged()
{
    const bool h = held();
    const QString r = heldReason();
    // The reason is compared too: when a second hold joins the first, held stays true but the text
    // grows from one reason to two, joined by "; ".
    if (h == m_held && r == m_reason)
        return;
    // Stored before the signal, so a slot that leads back here compares with the new state.
    m_held = h;
    m_reason = r;
    emit heldChanged(h, r);
}
