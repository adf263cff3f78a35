/*
 * Reads the watches from the configuration and runs them on Stars messages and one single-shot
 * timer. anyEvent and anyAns pick the watches a message concerns, feed them with one common time
 * and pass each result to apply. apply keeps the count of watches down, tells when the set as a
 * whole changes, and plans the timer anew. The timer calls tick, so settle times and silences end
 * without any traffic.
 */
#include "beamwatchset.h"

#include "app/config.h"
#include "stars/amsg.h"
#include "stars/starsprotocol.h"
#include "text/linecodec.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(lcWatch, "zentrel.watch")

namespace {

// The relay's answer to a request for a node that is not there.
const QRegularExpression NotConnectedAnswer(QStringLiteral("^Er:.*\\[([^\\]]+)\\].*not connected"));
constexpr int MinTickMs = 1;

QStringList items(const QString &line)
{
    QStringList out;
    QString rest = line;
    for (;;) {
        QString item;
        rest = splitFirstItem(rest, item);
        // The first empty item ends the list.
        if (item.isEmpty())
            return out;
        out << item;
    }
}

} // namespace

bool BeamWatchSet::readValue(const QString &text, double *v)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return false;
    *v = d;
    return true;
}

bool BeamWatchSet::parseWatch(const QString &rest, BeamWatch::Settings *s, QString *problem)
{
    const QStringList f = items(rest);
    if (f.size() < 6 || f.size() > 7) {
        *problem = tr("it needs NAME NODE EVENT LOW RESUME SETTLE and may have a UNIT");
        return false;
    }
    BeamWatch::Settings w;
    w.name = f[0];
    w.node = f[1];
    // The event may be written with or without its mark; it is kept without, as anyEvent compares
    // it with the message's name.
    w.event = f[2].startsWith(QLatin1Char(StarsProtocol::EventMark)) ? f[2].mid(1) : f[2];
    double settle = 0;
    if (w.node.isEmpty() || w.event.isEmpty() || !readValue(f[3], &w.low) || !readValue(f[4], &w.resume)
        || !readValue(f[5], &settle) || settle < 0 || settle > MaxSilenceS) {
        *problem = tr("LOW, RESUME and SETTLE must be numbers, SETTLE in seconds");
        return false;
    }
    // The gap between the limits keeps a wavering value from switching the watch back and forth.
    // With LOW 250 and RESUME 300, a value of 270 leaves an up watch up and a down watch down.
    // Equal limits are allowed, which is how a 1 or 0 can be watched.
    if (w.resume < w.low) {
        *problem = tr("RESUME must not be below LOW");
        return false;
    }
    w.settleMs = qint64(std::llround(settle * 1000));
    // value() gives an empty unit when the seventh field is absent, where f[6] would be out of
    // range.
    w.unit = f.value(6);
    *s = w;
    return true;
}

QList<BeamWatch::Settings> BeamWatchSet::fromConfig(QStringList *problems)
{
    // Requests and silences are collected before the watch lines, so the order of the three keys
    // in the configuration does not matter. Both belong to a node: all watches on it share them,
    // and a later line for the same node replaces an earlier one.
    QMap<QString, QString> asks;
    for (const QString &line : Config::values(QLatin1String(AskKey))) {
        const QStringList f = items(line);
        // A request may have several words; they are joined again with single spaces.
        if (f.size() >= 2)
            asks.insert(f[0], QStringList(f.mid(1)).join(QLatin1Char(' ')));
        else if (problems)
            *problems << tr("%1 %2: it needs NODE REQUEST.").arg(QLatin1String(AskKey), line.trimmed());
    }
    QMap<QString, qint64> silences;
    for (const QString &line : Config::values(QLatin1String(SilenceKey))) {
        const QStringList f = items(line);
        double s = 0;
        if (f.size() == 2 && readValue(f[1], &s) && s >= 0 && s <= MaxSilenceS)
            silences.insert(f[0], qint64(std::llround(s * 1000)));
        else if (problems)
            *problems << tr("%1 %2: it needs NODE SECONDS.").arg(QLatin1String(SilenceKey), line.trimmed());
    }
    QList<BeamWatch::Settings> out;
    for (const QString &line : Config::values(QLatin1String(WatchKey))) {
        BeamWatch::Settings s;
        QString problem;
        if (!parseWatch(line, &s, &problem)) {
            if (problems)
                *problems
                    << tr("%1 %2: %3; no watch is kept for it.").arg(QLatin1String(WatchKey), line.trimmed(), problem);
            continue;
        }
        s.ask = asks.value(s.node, QLatin1String(DefaultAsk));
        s.silenceMs = silences.value(s.node, 0);
        out << s;
    }
    return out;
}

BeamWatchSet::BeamWatchSet(const QList<BeamWatch::Settings> &watches, QObject *parent)
    : QObject(parent)
    , m_timer(this)
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch(); })
{
    for (const BeamWatch::Settings &s : watches)
        m_watches << BeamWatch(s);
    // A new BeamWatch is not connected and so counts as down; the set is up from the start only
    // when it is empty.
    m_downCount = int(m_watches.size());
    m_downSince = m_downCount > 0 ? now() : 0;
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &BeamWatchSet::tick);
}

QStringList BeamWatchSet::nodes() const
{
    QStringList out;
    for (const BeamWatch &w : m_watches) {
        // Two watches on one node need just one subscription.
        if (!out.contains(w.settings().node))
            out << w.settings().node;
    }
    return out;
}

int BeamWatchSet::firstDown() const
{
    for (int i = 0; i < m_watches.size(); ++i) {
        if (!m_watches[i].up())
            return i;
    }
    return -1;
}

QString BeamWatchSet::downText() const
{
    const int i = firstDown();
    return i < 0 ? QString() : m_watches[i].stateText();
}

void BeamWatchSet::starsReady()
{
    const QString system = QLatin1String(StarsProtocol::SystemNode);
    // Subscribing comes before asking: a change between an early answer and a late subscription
    // would go unnoticed.
    for (const QString &node : nodes())
        emit sendCmd(QString(), system, QStringLiteral("%1 %2").arg(QLatin1String(StarsProtocol::FlgOn), node));
    for (const BeamWatch &w : std::as_const(m_watches))
        ask(w);
}

void BeamWatchSet::ask(const BeamWatch &w)
{
    if (!w.settings().ask.isEmpty())
        emit sendCmd(QString(), w.settings().node, w.settings().ask);
}

void BeamWatchSet::starsLost()
{
    const qint64 t = now();
    for (int i = 0; i < m_watches.size(); ++i)
        apply(i, m_watches[i].setConnected(false, t));
}

void BeamWatchSet::anyEvent(const AMsg &msg)
{
    const qint64 t = now();
    for (int i = 0; i < m_watches.size(); ++i) {
        BeamWatch &w = m_watches[i];
        if (msg.from != w.settings().node)
            continue;
        if (msg.id == MsgId::Connected) {
            // Whatever the node reported before it went away no longer counts, so its value is
            // asked for anew.
            ask(w);
            apply(i, w.setConnected(true, t));
        } else if (msg.id == MsgId::Disconnected) {
            apply(i, w.setConnected(false, t));
        } else if (msg.msg == w.settings().event) {
            double v = 0;
            // An event without a readable number leaves the watch as it was; it does not count as
            // a sign of life either.
            if (readValue(msg.firstParam, &v))
                apply(i, w.feed(v, t));
            else
                qCDebug(lcWatch) << "not a value:" << msg.line;
        }
    }
}

void BeamWatchSet::anyAns(const AMsg &msg)
{
    const qint64 t = now();
    // Only the server tells that a node is not there: another node saying so is ignored.
    const bool fromServer = msg.from == QLatin1String(StarsProtocol::SystemNode);
    const QRegularExpressionMatch gone = NotConnectedAnswer.match(msg.paramText.trimmed());
    for (int i = 0; i < m_watches.size(); ++i) {
        BeamWatch &w = m_watches[i];
        // Answers are recognised by the request they repeat, so an answer to another command sent
        // to the same node is not taken for its value.
        if (msg.msg != w.settings().ask)
            continue;
        if (msg.from == w.settings().node) {
            double v = 0;
            // Several nodes may be asked with the same request, so for an error from the server
            // the name in its brackets decides which watch is meant.
            if (readValue(msg.firstParam, &v))
                apply(i, w.feed(v, t));
        } else if (fromServer && gone.hasMatch() && gone.captured(1) == w.settings().node) {
            apply(i, w.setConnected(false, t));
        }
    }
}

void BeamWatchSet::tick()
{
    const qint64 t = now();
    for (int i = 0; i < m_watches.size(); ++i)
        apply(i, m_watches[i].tick(t));
    planTick();
}

// Expects watch i to be changed already, with upChanged telling whether its up() flipped; a wrong
// flag would put m_downCount out of step. Of two watches down, the first to recover takes the
// count from 2 to 1 and nothing is told; the second takes it to 0 and allUpChanged(true) goes out.
void BeamWatchSet::apply(int i, bool upChanged)
{
    if (upChanged) {
        const bool wasAllUp = m_downCount == 0;
        m_downCount += m_watches[i].up() ? -1 : 1;
        Q_ASSERT(m_downCount >= 0 && m_downCount <= m_watches.size());
        if (wasAllUp != (m_downCount == 0)) {
            // The watch that just went down is the one that ended the all-up state, so its time is
            // the set's.
            m_downSince = m_downCount == 0 ? 0 : m_watches[i].downSince();
            emit allUpChanged(m_downCount == 0);
        }
    }
    // Sent after allUpChanged and even when up() stayed the same, since the value shown may be
    // new.
    emit changed();
    planTick();
}

void BeamWatchSet::planTick()
{
    qint64 due = 0;
    for (const BeamWatch &w : std::as_const(m_watches)) {
        const qint64 d = w.nextDue();
        if (d > 0)
            due = due == 0 ? d : qMin(due, d);
    }
    // No watch is settling or can fall silent, so only a message can change the set.
    if (due == 0) {
        m_timer.stop();
        return;
    }
    // A due time already past gives the minimum of 1 ms, and a wait too long for an int is cut to
    // the largest one; tick then plans the rest.
    m_timer.start(int(qBound(qint64(MinTickMs), due - now(), qint64(std::numeric_limits<int>::max()))));
}
