#pragma once

// The link between a Stars client and the engine, as far as a run needs it, for tests
// and benchmarks that drive the engine through a real server: it greets the server,
// asks for the target's connection events, sends "RemoteOn" when the target is there,
// and turns the target's events and answers into calls of the engine's flag slots.
// An event counts only when its sender is the target's node exactly.

#include "exec/exec.h"
#include "exec/targetevents.h"
#include "stars/amsg.h"
#include "stars/msgtable.h"
#include "stars/stars.h"
#include "stars/starsprotocol.h"

#include <QObject>
#include <QString>
#include <QStringList>

class EngineLink : public QObject
{
public:
    EngineLink(Stars &stars, Exec &exec, const QString &targetName = QStringLiteral("Dravik"))
        : m_stars(stars)
        , m_exec(exec)
        , m_targetName(targetName)
    {
        connect(&stars, &Stars::starsIsReady, this, &EngineLink::starsIsReady);
        connect(&stars, &Stars::anyAns, this, &EngineLink::anyAns);
        connect(&stars, &Stars::anyEvent, this, &EngineLink::anyEvent);
    }

    const QString &targetName() const { return m_targetName; }
    // The target's channel that takes the commands.
    QString remoteName() const
    {
        return m_targetName + QLatin1Char(StarsProtocol::ChannelSep) + QStringLiteral("remote");
    }

    QStringList refused; // events that failed the sender check, as "FROM EVENT"
    int readyCount = 0; // how often the target-ready steps ran

private:
    void starsIsReady()
    {
        using namespace StarsProtocol;
        m_stars.sendCmd(QString(), QLatin1String(SystemNode), QLatin1String(ListNodes));
        m_stars.sendCmd(QString(), QLatin1String(SystemNode), QLatin1String(FlgOn) + QLatin1Char(' ') + m_targetName);
    }

    void targetIsReady()
    {
        ++readyCount;
        m_stars.sendCmd(QString(), remoteName(), QLatin1String(StarsProtocol::RemoteOn));
        m_exec.setTargetIsReady(true);
    }

    // Answers are taken from any sender.
    void anyAns(const AMsg &m)
    {
        switch (m.id) {
        case MsgId::GetBlockNum: {
            bool isNumber = false;
            const int n = m.firstParam.toInt(&isNumber, 10);
            m_exec.setReceivedBlockNum(isNumber ? n : 0);
            break;
        }
        case MsgId::listnodes:
            for (const QString &node : m.params) {
                if (node == m_targetName)
                    targetIsReady();
            }
            break;
        default:
            break;
        }
    }

    void anyEvent(const AMsg &m)
    {
        if (m.from != m_targetName) {
            refused << m.from + QLatin1Char(' ') + m.msg;
            return;
        }
        if (m.id == MsgId::Connected)
            targetIsReady();
        else
            TargetEvents::apply(m_exec, m);
    }

    Stars &m_stars;
    Exec &m_exec;
    QString m_targetName;
};
