/*
 * Holds names, ids and descriptions in a list searched from the front, whose order is also that of
 * the help text. add() keeps ids and names unique, so the first match of a lookup is the only one.
 * standard() fills a new table with the built-in names, and its owner can add more.
 */
#include "msgtable.h"

#include "starsprotocol.h"

#include <QDebug>
#include <QStringList>

void MsgTable::add(MsgId id, const QString &name, const QString &desc)
{
    // The whole list is checked before anything is appended. The entry already present stays as it
    // was, and the caller gets no result that tells of the refusal.
    for (const Entry &e : m_entries) {
        if (e.id == id) {
            qDebug() << "Duplicated id" << qint32(id) << name << desc;
            return;
        }
        if (e.name == name) {
            qDebug() << "Duplicated msg" << qint32(id) << name << desc;
            return;
        }
    }
    m_entries.append(Entry { id, name, desc });
}

MsgId MsgTable::idOf(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.name == name)
            return e.id;
    }
    return MsgId::NotFound;
}

// Empty for an unknown name and also for an entry without description; idOf() tells the two apart.
QString MsgTable::descOf(const QString &name) const
{
    for (const Entry &e : m_entries) {
        if (e.name == name)
            return e.desc;
    }
    return QString();
}

QString MsgTable::helpList() const
{
    QStringList names;
    for (const Entry &e : m_entries) {
        // The mark alone decides: an unmarked name is listed whatever the client uses it for.
        if (e.name.isEmpty() || e.name.startsWith(QLatin1Char(StarsProtocol::AnsMark))
            || e.name.startsWith(QLatin1Char(StarsProtocol::EventMark)))
            continue;
        names << e.name;
    }
    return names.join(QLatin1Char(' '));
}

MsgTable MsgTable::standard()
{
    using namespace StarsProtocol;
    MsgTable t;
    // The order of entry is the order of the Help listing, not the order of the ids.
    t.add(MsgId::Hello, Hello, HelloDesc);
    t.add(MsgId::Help, Help, HelpDesc);
    t.add(MsgId::IsBusy, IsBusy, IsBusyDesc);
    t.add(MsgId::Connected, Connected);
    t.add(MsgId::Disconnected, Disconnected);
    t.add(MsgId::EvChangerMoving, EvChangerMoving);
    t.add(MsgId::EvMovingCurTh, EvMovingCurTh);
    t.add(MsgId::EvEndDarkMeas, EvEndDarkMeas);
    t.add(MsgId::EvStartMeas, EvStartMeas);
    t.add(MsgId::EvEndMeas, EvEndMeas);
    t.add(MsgId::EvStartQMeas, EvStartQMeas);
    t.add(MsgId::EvEndQMeas, EvEndQMeas);
    t.add(MsgId::EvErrStartXAFSMeas, EvErrStartXAFSMeas);
    t.add(MsgId::EvErrRemote, EvErrRemote);
    t.add(MsgId::EvErrChangerMove, EvErrChangerMove);
    t.add(MsgId::RemoteOn, RemoteOn);
    t.add(MsgId::listnodes, ListNodes);
    t.add(MsgId::GetBlockNum, GetBlockNum);
    return t;
}
