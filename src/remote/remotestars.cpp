/*
 * Speaks the run's status over Stars as lines of KEY=VALUE items. Requests enter through handle(),
 * pass the rate limit in admit() and are answered from the status builder; the builder's signals
 * go the other way and leave as events. The static line functions only format what they are given,
 * and statusLine() serves both the answer and the event, so the two read alike. A new request word
 * has to be registered in the constructor and known to both handle() and answer().
 */
#include "remotestars.h"

#include "remote/runstatusbuilder.h"
#include "stars/amsg.h"
#include "stars/stars.h"
#include "text/linecodec.h"

#include <QMetaEnum>

#include "exec/exec.h"

namespace {

// Descriptions listed by "Help NAME".
const QString StatusDesc = QStringLiteral("Answer the run's status as KEY=VALUE items");
// The 50 is written out here, so it has to be changed together with MaxEntriesPerAnswer.
const QString EntriesDesc = QStringLiteral("Answer the states of entries FIRST [COUNT] (at most 50)");
const QString EntryDesc = QStringLiteral("Answer entry N of the schedule");

const QString TooMany = QStringLiteral("Er: Too many requests; at most %1 a second.");
const QString BadNumber = QStringLiteral("Er: [%1] is no entry number.");
const QString NoSuchEntry = QStringLiteral("Er: No entry [%1]; the schedule has %2.");

constexpr int WindowMs = 1000;

// Key and value are quoted together, so the pair forms one item of the line.
QString item(const QString &key, const QString &value)
{
    return quoteItem(key + QLatin1Char('=') + value);
}

// An unset time gives an empty value. Qt's ISO format writes no offset for a plain local time, so
// the time is first converted to its own fixed offset and ends like "12:00:00+09:00", which a
// reader in another zone can place.
QString isoTime(const QDateTime &t)
{
    if (!t.isValid())
        return QString();
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODate);
}

// A negative stage means there is none. The word is the enumerator's own name, so renaming one in
// Exec::Stage changes what goes over the wire.
QString stageWord(int stage)
{
    if (stage < 0)
        return QString();
    return QLatin1String(QMetaEnum::fromType<Exec::Stage>().valueToKey(stage));
}

// A decimal number from 1 up; 0 when the text is none.
int entryNumber(const QString &text)
{
    bool ok = false;
    const int n = text.toInt(&ok, 10);
    return ok && n > 0 ? n : 0;
}

} // namespace

RemoteStars::RemoteStars(Stars &stars, RunStatusBuilder &status, QObject *parent)
    : QObject(parent)
    , m_stars(stars)
    , m_status(status)
{
    stars.addRequest(StatusRequest, StatusDesc);
    stars.addRequest(EntriesRequest, EntriesDesc);
    stars.addRequest(EntryRequest, EntryDesc);
    connect(&status, &RunStatusBuilder::stateChanged, this, &RemoteStars::stateChanged);
    connect(&status, &RunStatusBuilder::alertChanged, this, &RemoteStars::alertChanged);
    // The timer has to run before the first request, because admit() reads its elapsed time.
    m_window.start();
}

QString RemoteStars::statusLine(const RunStatus &s)
{
    QStringList alerts;
    for (const RunStatus::Alert &a : s.alerts)
        alerts << a.cause;
    const RunStatus::Entry &e = s.current;
    // Positions are 1-based, so 0 means no current entry. The keys of the entry are still sent,
    // with empty values, and every status line has the same items in the same order.
    const bool hasEntry = e.position > 0;
    QStringList items {
        item(QStringLiteral("state"), RunStatus::word(s.state)),
        item(QStringLiteral("entry"), QString::number(e.position)),
        item(QStringLiteral("entries"), QString::number(s.count)),
        item(QStringLiteral("holder"), hasEntry ? e.holder : QString()),
        item(QStringLiteral("sample"), hasEntry ? e.sample : QString()),
        item(QStringLiteral("element"), hasEntry ? e.element : QString()),
        item(QStringLiteral("edge"), hasEntry ? e.edge : QString()),
        item(QStringLiteral("file"), hasEntry ? e.dataFile : QString()),
        item(QStringLiteral("stage"), stageWord(s.stage)),
        item(QStringLiteral("waits"), s.waits.join(QLatin1Char(','))),
        item(QStringLiteral("progress"), QString::number(qRound(100 * s.runFraction))),
        item(QStringLiteral("ends"), isoTime(s.ends)),
        item(QStringLiteral("alerts"), alerts.join(QLatin1Char(','))),
        item(QStringLiteral("reason"), s.reason),
    };
    return items.join(QLatin1Char(' '));
}

// Asked for 50 entries from 41 in a schedule of 60, it takes last as 60 and reports count=20. With
// first at 70 the count is held at 0 and no entry items follow.
QString RemoteStars::entriesLine(const RunStatus &s, int first, int count)
{
    const int last = std::min<int>(first + count - 1, s.count);
    QStringList items { item(QStringLiteral("entries"), QString::number(s.count)),
        item(QStringLiteral("first"), QString::number(first)),
        item(QStringLiteral("count"), QString::number(std::max(0, last - first + 1))) };
    // Numbers are 1-based and the list is 0-based. The loop runs up to s.count, so s.entries has
    // to hold that many.
    for (int i = first; i <= last; ++i)
        items << item(QString::number(i), RunStatus::word(s.entries[i - 1].state));
    return items.join(QLatin1Char(' '));
}

QString RemoteStars::entryLine(const RunStatus::Entry &e)
{
    return QStringList { item(QStringLiteral("entry"), QString::number(e.position)),
        item(QStringLiteral("state"), RunStatus::word(e.state)), item(QStringLiteral("holder"), e.holder),
        item(QStringLiteral("sample"), e.sample), item(QStringLiteral("element"), e.element),
        item(QStringLiteral("edge"), e.edge), item(QStringLiteral("file"), e.dataFile),
        item(QStringLiteral("seconds"), QString::number(qRound(e.seconds))) }
        .join(QLatin1Char(' '));
}

QString RemoteStars::alertLine(bool raised, const QString &cause, const QString &text, int entry)
{
    return QStringList { item(QStringLiteral("on"), raised ? QStringLiteral("1") : QStringLiteral("0")),
        item(QStringLiteral("cause"), cause), item(QStringLiteral("entry"), QString::number(entry)),
        item(QStringLiteral("text"), text) }
        .join(QLatin1Char(' '));
}

// Counts within a window that starts anew with the first request after a full second. The 100th
// request in a window passes and the 101st does not; refused ones are counted too but do not
// prolong the window.
bool RemoteStars::admit()
{
    if (m_window.elapsed() >= WindowMs) {
        m_window.restart();
        m_inWindow = 0;
    }
    return ++m_inWindow <= RequestsPerSecond;
}

// Other requests are turned away before admit(), so they use up nothing of the limit. A refused
// status request still returns true, since it has had its reply.
bool RemoteStars::handle(const AMsg &msg)
{
    if (msg.msg != StatusRequest && msg.msg != EntriesRequest && msg.msg != EntryRequest)
        return false;
    // answer() runs only for an admitted request, so a refusal never asks the builder for a
    // status.
    m_stars.sendAns(msg, admit() ? answer(msg) : TooMany.arg(RequestsPerSecond));
    return true;
}

QString RemoteStars::answer(const AMsg &msg)
{
    const RunStatus &s = m_status.status();
    if (msg.msg == StatusRequest)
        return statusLine(s);
    if (msg.msg == EntriesRequest) {
        // Missing parameters take defaults: the bare request means entries 1 to 50, and "11" alone
        // means 11 to 60.
        const QString firstText = msg.params.value(0, QStringLiteral("1"));
        const QString countText = msg.params.value(1, QString::number(MaxEntriesPerAnswer));
        const int first = entryNumber(firstText);
        // 0 is entryNumber()'s sign for text that is no positive number. The sender's text goes
        // back through bounded(), because nothing limits its length before this.
        if (first == 0)
            return BadNumber.arg(RunStatusBuilder::bounded(firstText, 32));
        const int count = entryNumber(countText);
        if (count == 0)
            return BadNumber.arg(RunStatusBuilder::bounded(countText, 32));
        // A larger count is cut down, not refused: 500 becomes 50.
        return entriesLine(s, first, std::min(count, MaxEntriesPerAnswer));
    }
    // There is no default here; a request without a number yields empty text and gets the
    // BadNumber reply.
    const QString noText = msg.params.value(0);
    const int no = entryNumber(noText);
    if (no == 0)
        return BadNumber.arg(RunStatusBuilder::bounded(noText, 32));
    // Has to come before the list is indexed with no - 1.
    if (no > s.entries.size())
        return NoSuchEntry.arg(no).arg(s.entries.size());
    return entryLine(s.entries[no - 1]);
}

void RemoteStars::stateChanged(const RunStatus &s)
{
    // With the link down the event cannot go; it would only count as a lost command.
    if (m_stars.isConnected())
        m_stars.sendEvent(QString(), StatusEvent + QLatin1Char(' ') + statusLine(s));
}

// Alerts follow the same rule as state events: while the link is down they are dropped, not kept
// for later.
void RemoteStars::alertChanged(bool raised, const QString &cause, const QString &text, int entry)
{
    if (m_stars.isConnected())
        m_stars.sendEvent(QString(), AlertEvent + QLatin1Char(' ') + alertLine(raised, cause, text, entry));
}
