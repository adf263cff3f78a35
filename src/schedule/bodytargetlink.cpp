// The target link of the main window: the Stars and target settings, and what
// passes between the Stars client, the target and the engine.

#include "body.h"

#include "app/config.h"
#include "stars/stars.h"
#include "widgets/logarea.h"

#include "ui_body.h"

#include <QLabel>

namespace {

// Configuration keys of the link, with their defaults.
const QString StarsIpKey = QStringLiteral("STARS_IP");
const QString StarsIpDefault = QStringLiteral("localhost");
const QString StarsPortKey = QStringLiteral("STARS_PORT");
const QString StarsPortDefault = QStringLiteral("6057");
const QString NameKey = QStringLiteral("NAME_ON_STARS");
const QString NameDefault = QStringLiteral("Pelnor");
const QString KeyFileKey = QStringLiteral("KEY_ON_STARS");
const QString KeyFileDefault = QStringLiteral("Pelnor.key");
const QString TargetNameKey = QStringLiteral("TARGET_NAME_ON_STARS");
const QString TargetNameDefault = QStringLiteral("Dravik");
const QString InitCmdsOnStarsKey = QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_STARS");
const QString InitCmdsOnTargetKey = QStringLiteral("INIT_CMDS_ON_CONNECTED_TO_TARGET");
const QString ConnectKey = QStringLiteral("CONNECT_TO_STARS");
const QString ConnectDefault = QStringLiteral("1");

// Node of the target that takes its commands.
const QString RemoteNodeFormat = QStringLiteral("%1.remote");

} // namespace

void Body::setupTargetLink()
{
    Stars *s = stars();
    s->setHost(Config::value(StarsIpKey, StarsIpDefault));
    s->setPort(Config::value(StarsPortKey, StarsPortDefault));
    s->setNameOnStars(Config::value(NameKey, NameDefault));
    s->setKeyFile(Config::value(KeyFileKey, KeyFileDefault));
    for (QLabel *l : std::as_const(s->captionLabels))
        l->hide();
    s->setLogSendingMsg(true);
    connect(s, &Stars::log, m_logWindow.get(), &LogArea::log);
    connect(s, &Stars::vlog, m_logWindow.get(), &LogArea::vlog);

    targetName = Config::value(TargetNameKey, TargetNameDefault);
    remoteName = RemoteNodeFormat.arg(targetName);
    initCmdsOnStars = Config::values(InitCmdsOnStarsKey);
    initCmdsOnTarget = Config::values(InitCmdsOnTargetKey);

    bool isNumber = false;
    if (Config::value(ConnectKey, ConnectDefault).trimmed().toInt(&isNumber) == 1 && isNumber)
        s->connectToStars();
}
