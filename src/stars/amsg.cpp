/*
 * Takes a received line apart: the header gives sender and receiver, the content gives the command
 * word and its parameters, and the first character of the word gives the kind. A line without a
 * header separator or without content stays invalid with type NoType, so valid must be tested
 * before the parts are used.
 */
#include "amsg.h"

#include "starsprotocol.h"
#include "text/linecodec.h"

namespace {

// Splits "node.channel" at the first dot.
void splitNode(const QString &name, QString &node, QString &ch)
{
    const int dot = name.indexOf(QLatin1Char(StarsProtocol::ChannelSep));
    if (dot < 0) {
        node = name;
        ch.clear();
    } else {
        node = name.left(dot);
        ch = name.mid(dot + 1);
    }
}

QString fullName(const QString &node, const QString &ch)
{
    return ch.isEmpty() ? node : node + QLatin1Char(StarsProtocol::ChannelSep) + ch;
}

} // namespace

bool AMsg::parse(const QString &text)
{
    valid = false;
    line = text;
    line.remove(QLatin1Char('\n'));
    line.remove(QLatin1Char('\r'));

    content = splitFirstItem(line, header);
    const int gt = header.indexOf(QLatin1Char(StarsProtocol::HeaderSep));
    if (!content.isEmpty() && gt >= 0) {
        from = header.left(gt);
        to = header.mid(gt + 1);
        // With "dev.m1.x" the node is "dev" and the channel "m1.x"; later dots belong to the
        // channel.
        splitNode(from, fromNode, fromCh);
        splitNode(to, toNode, toCh);

        paramText = splitFirstItem(content, msg);
        QString rest = paramText;
        while (!rest.isEmpty()) {
            QString item;
            rest = splitFirstItem(rest, item);
            params << item;
        }
        if (!params.isEmpty())
            firstParam = params.first();

        // Without its mark msg is the same for a request and its answer, and type tells them
        // apart.
        if (msg.startsWith(QLatin1Char(StarsProtocol::AnsMark))) {
            msg.remove(0, 1);
            type = AMsgType::Ans;
        } else if (msg.startsWith(QLatin1Char(StarsProtocol::EventMark))) {
            msg.remove(0, 1);
            type = AMsgType::Event;
        } else {
            type = AMsgType::Ask;
        }
        valid = true;
    }
    fromFull = fullName(fromNode, fromCh);
    toFull = fullName(toNode, toCh);
    return valid;
}
