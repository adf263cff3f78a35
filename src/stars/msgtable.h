#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Ids of the message table; NotFound for a name that is not in it (no id 18).
enum class MsgId : qint32 {
    Hello = 0,
    Help = 1,
    IsBusy = 2,
    Connected = 3,
    Disconnected = 4,
    EvChangerMoving = 5,
    EvMovingCurTh = 6,
    EvStartMeas = 7,
    EvEndDarkMeas = 8,
    EvEndMeas = 9,
    EvStartQMeas = 10,
    EvEndQMeas = 11,
    EvErrStartXAFSMeas = 12,
    EvErrRemote = 13,
    EvErrChangerMove = 14,
    listnodes = 15,
    RemoteOn = 16,
    GetBlockNum = 17,
    NotFound = 19,
};

// Ordered table of the requests, events and answers the client knows by name.
class MsgTable
{
public:
    struct Entry
    {
        MsgId id = MsgId::NotFound;
        QString name;
        QString desc;
    };

    // Refuses (with a debug line) an entry whose id or name is already present.
    void add(MsgId id, const QString &name, const QString &desc = QString());
    // Case-sensitive lookups by name.
    MsgId idOf(const QString &name) const;
    QString descOf(const QString &name) const;
    // Names in table order, without empty names and names marked '@' or '_', joined by blanks.
    QString helpList() const;

    const QList<Entry> &entries() const { return m_entries; }

    // The client's table: built-in requests, known events and answers.
    static MsgTable standard();

private:
    QList<Entry> m_entries;
};
