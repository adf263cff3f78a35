#pragma once

#include "msgtable.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Kind of a received message, from the mark of its command word.
enum class AMsgType : qint32 {
    Ans = 0, // '@'
    Event = 1, // '_'
    Ask = 2, // unmarked
    NoType = 3 // no line parsed
};

// One received Stars line, parsed ("from>to command params...").
struct AMsg
{
    bool valid = false;
    QString line; // the received line without CR and LF
    QString header; // first item of line
    QString content; // line after the header, from the white space that follows it
    QString from;
    QString to;
    QString fromNode;
    QString fromCh;
    QString fromFull;
    QString toNode;
    QString toCh;
    QString toFull;
    QString msg; // command word without its mark
    QString firstParam;
    QStringList params;
    QString paramText; // content after the command word, from the white space that follows it
    AMsgType type = AMsgType::NoType;
    MsgId id = MsgId::Hello; // set by the dispatcher

    // Fills a fresh record from one received line; returns valid.
    bool parse(const QString &text);
};

Q_DECLARE_METATYPE(AMsg)
