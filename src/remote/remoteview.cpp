/*
 * Joins the run's status to its two outlets, Stars and the status page. The constructor sets up
 * the Stars side at once; startServer() adds the page later, fed by the same status object.
 */
#include "remoteview.h"

#include "schedule/body.h"
#include "stars/amsg.h"
#include "stars/stars.h"
#include "widgets/logarea.h"

#include <QColor>
#include <QPointer>

namespace {
const QColor RefusedColor(255, 0, 0);
} // namespace

// m_stars keeps a reference to m_status, so m_status has to stay declared before it.
RemoteView::RemoteView(Body &body, RunMonitor &monitor, QObject *parent)
    : QObject(parent)
    , m_body(body)
    , m_status(body, monitor)
    , m_stars(*body.stars(), m_status)
{
    // The window may outlive this view.
    body.addRequestHandler(
        [stars = QPointer<RemoteStars>(&m_stars)](const AMsg &msg) { return stars && stars->handle(msg); });
}

RemoteView::~RemoteView() = default;

bool RemoteView::startServer(const StatusServer::Settings &settings)
{
    m_note.clear();
    // A page that was not asked for counts as success and leaves the note empty.
    if (!settings.enabled)
        return true;
    m_server = std::make_unique<StatusServer>(m_status);
    if (!m_server->start(settings)) {
        // The reason is copied first, because reset() destroys the server that holds it.
        m_note = m_server->errorString();
        m_server.reset();
        m_body.logWindow()->log(m_note, RefusedColor);
        return false;
    }
    m_note = m_server->needsToken()
        ? tr("Status page at %1 (requests carry the token of its token file)").arg(m_server->url().toString())
        : tr("Status page at %1").arg(m_server->url().toString());
    m_body.logWindow()->log(m_note);
    return true;
}
