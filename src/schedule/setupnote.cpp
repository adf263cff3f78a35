/*
 * Builds the label's text from two independent problems, an unread configuration file and a failed
 * Stars link, one line for each. refresh() composes everything anew from the current state, so the
 * constructor, the setter and the linkChanged signal need only call it. With no line left the
 * label hides itself.
 */
#include "setupnote.h"

#include "stars/stars.h"

#include <QFileInfo>
#include <QStringList>

namespace {

const QString NoteStyle
    = QStringLiteral("background-color: rgb(255, 192, 192); color: rgb(128, 0, 0); font-weight: bold; padding: 4px;");

} // namespace

SetupNote::SetupNote(Stars *stars, QWidget *parent)
    : QLabel(parent)
    , m_stars(stars)
{
    setObjectName(QStringLiteral("SetupNote"));
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setStyleSheet(NoteStyle);
    connect(m_stars, &Stars::linkChanged, this, &SetupNote::refresh);
    refresh();
}

void SetupNote::setUnreadConfiguration(const QString &fileName)
{
    m_unreadConfiguration = fileName;
    refresh();
}

void SetupNote::refresh()
{
    QStringList lines;
    if (!m_unreadConfiguration.isEmpty()) {
        // The absolute path shows which directory a relative name was resolved against.
        lines << tr("The configuration file [%1] could not be read: every setting has its default.")
                     .arg(QFileInfo(m_unreadConfiguration).absoluteFilePath());
    }
    const QString failure = m_stars->failure();
    // Both conditions count: a reason that failure() still returns is not shown while the link is
    // up.
    if (!failure.isEmpty() && m_stars->stat() != ConnectStat::Connected) {
        const QString server = m_stars->host() + QLatin1Char(':') + m_stars->port();
        lines << (m_stars->isReconnecting()
                ? tr("No connection to Stars at %1: %2. It is tried again by itself.").arg(server, failure)
                : tr("No connection to Stars at %1: %2. Press Connect in the Stars panel (Show Stars Stat) once "
                     "it is mended.")
                      .arg(server, failure));
    }
    setText(lines.join(QLatin1Char('\n')));
    setVisible(!lines.isEmpty());
}
