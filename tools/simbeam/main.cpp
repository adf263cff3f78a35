// simbeam: a simulated storage-ring node on Stars, for the tests and the demo. It reports
// a ring current that decays, is topped up, and is dumped at given times, or when another
// node's event has come a given number of times (the demo dumps during a measurement).
#include "simtarget/journal.h"
#include "simtarget/targetlink.h"
#include "simtarget/standinrun.h"

#include "common/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int BadOptionStatus = 2;
constexpr char AnsMark = '@';
constexpr char EventMark = '_';
constexpr char HeaderSep = '>';
constexpr char SystemNode[] = "System";
constexpr char GetValue[] = "GetValue";
constexpr char FlgOn[] = "flgon";
constexpr char ErUnknownCommand[] = "Er: Command [%1] not found.";

[[noreturn]] void badOption(const QString &what, const QString &value)
{
    std::fprintf(stderr, "simbeam: bad %s [%s]\n", qPrintable(what), qPrintable(value));
    std::exit(BadOptionStatus);
}

double nonNegative(const QString &text, const QString &what)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= 0) || !std::isfinite(v))
        badOption(what, text);
    return v;
}

// The ring: a current that decays with a lifetime, is topped up to full when it falls below a
// level, and is lost at each dump time for a while (times in ms of the node's own clock).
class Ring : public QObject
{
public:
    struct Options
    {
        double fullMa = 400;
        double lifetimeMs = 20 * 3600 * 1000.0;
        double refillBelowMa = 0; // 0: no top-up
        QList<double> dumpAtMs;
        double dumpForMs = 10000;
        int periodMs = 1000;
        QString event = QStringLiteral("ChangedValue");
        // Events of other nodes ("NODE EVENT", the event without its mark) that count
        // towards a dump; the dumpOnCount-th of them dumps the beam, once.
        QList<QPair<QString, QString>> dumpOn;
        int dumpOnCount = 1;
    };

    Ring(const Options &o, TargetLink *link, Journal *journal)
        : m_o(o)
        , m_link(link)
        , m_journal(journal)
    {
        std::sort(m_o.dumpAtMs.begin(), m_o.dumpAtMs.end());
        m_clock.start();
        m_current = m_o.fullMa;
        m_timer.setTimerType(Qt::PreciseTimer);
        connect(&m_timer, &QTimer::timeout, this, [this] { step(true); });
        m_timer.start(std::max(1, m_o.periodMs));
        connect(m_link, &TargetLink::lineReceived, this, &Ring::lineReceived);
        connect(m_link, &TargetLink::loggedIn, this, [this] {
            m_journal->note(QStringLiteral("logged in as %1 at %2").arg(m_link->node(), m_link->server()));
            QStringList followed;
            for (const auto &on : std::as_const(m_o.dumpOn)) {
                if (followed.contains(on.first))
                    continue;
                followed << on.first;
                sendLine(QStringLiteral("%1%2%3 %4 %5")
                             .arg(m_link->node(), QChar::fromLatin1(HeaderSep), QLatin1String(SystemNode),
                                 QLatin1String(FlgOn), on.first));
            }
            report();
        });
        planDumpEdge();
    }

private:
    bool dumped(double t) const
    {
        for (double at : m_o.dumpAtMs) {
            if (t >= at && t < at + m_o.dumpForMs)
                return true;
        }
        return false;
    }

    // The next time a dump begins or ends, so that the node reports it at once.
    void planDumpEdge()
    {
        const double t = double(m_clock.elapsed());
        double next = -1;
        for (double at : m_o.dumpAtMs) {
            for (double edge : { at, at + m_o.dumpForMs }) {
                if (edge > t && (next < 0 || edge < next))
                    next = edge;
            }
        }
        if (next >= 0)
            QTimer::singleShot(int(std::ceil(next - t)), Qt::PreciseTimer, this, [this] {
                step(true);
                planDumpEdge();
            });
    }

    void step(bool send)
    {
        const double t = double(m_clock.elapsed());
        const bool nowDumped = dumped(t);
        if (nowDumped && !m_dumped) {
            m_journal->note(QStringLiteral("beam dumped at %1 mA").arg(number(m_current)));
            m_current = 0;
        } else if (!nowDumped && m_dumped) {
            m_current = m_o.fullMa;
            m_journal->note(QStringLiteral("beam back at %1 mA").arg(number(m_current)));
        } else if (!nowDumped) {
            m_current *= std::exp(-(t - m_lastT) / m_o.lifetimeMs);
            if (m_o.refillBelowMa > 0 && m_current < m_o.refillBelowMa) {
                m_current = m_o.fullMa;
                m_journal->note(QStringLiteral("topped up to %1 mA").arg(number(m_current)));
            }
        }
        m_dumped = nowDumped;
        m_lastT = t;
        if (send)
            report();
    }

    void report()
    {
        sendLine(QStringLiteral("%1%2%3 %4%5 %6")
                     .arg(m_link->node(), QChar::fromLatin1(HeaderSep), QLatin1String(SystemNode),
                         QChar::fromLatin1(EventMark), m_o.event, number(m_current)));
    }

    // One more of the counted events: the count-th dumps the beam from now on.
    void countEvent(const QString &from, const QString &event)
    {
        if (m_counted >= m_o.dumpOnCount
            || !m_o.dumpOn.contains(qMakePair(from, event.mid(1))))
            return;
        if (++m_counted < m_o.dumpOnCount)
            return;
        m_journal->note(QStringLiteral("%1 from %2 (number %3): the beam is dumped").arg(event, from).arg(m_counted));
        step(false);
        m_o.dumpAtMs << double(m_clock.elapsed());
        step(true);
        planDumpEdge();
    }

    void lineReceived(const QByteArray &raw)
    {
        const QString line = QString::fromLatin1(raw);
        m_journal->received(line);
        static const QRegularExpression re(QStringLiteral("^(\\S+)>(\\S+)\\s+(\\S+)"));
        const QRegularExpressionMatch m = re.match(line);
        if (!m.hasMatch())
            return;
        const QString from = m.captured(1), to = m.captured(2), cmd = m.captured(3);
        if (cmd.startsWith(QLatin1Char(EventMark)))
            countEvent(from, cmd);
        if (cmd.startsWith(QLatin1Char(AnsMark)) || cmd.startsWith(QLatin1Char(EventMark)))
            return;
        QString text;
        if (cmd == QLatin1String(GetValue)) {
            step(false);
            text = number(m_current);
        } else {
            text = QString::fromLatin1(ErUnknownCommand).arg(cmd);
        }
        sendLine(QStringLiteral("%1%2%3 %4%5 %6")
                     .arg(to, QChar::fromLatin1(HeaderSep), from, QChar::fromLatin1(AnsMark), cmd, text));
    }

    void sendLine(const QString &line)
    {
        if (m_link->send(line.toLatin1()))
            m_journal->sent(line);
    }

    static QString number(double v) { return QString::number(v, 'f', 1); }

    Options m_o;
    TargetLink *m_link;
    Journal *m_journal;
    QElapsedTimer m_clock;
    QTimer m_timer;
    double m_current = 0; // mA
    double m_lastT = 0;
    bool m_dumped = false;
    int m_counted = 0; // counted events so far
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simbeam"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated storage ring on Stars: reports its current (mA) with an event to System every period, "
        "answers GetValue with it, decays, is topped up, and is dumped at the given times."));
    parser.addHelpOption();
    const QCommandLineOption hostOpt({ "H", "host" }, "Stars server host (default localhost).", "host", "localhost");
    const QCommandLineOption portOpt({ "p", "port" }, "Stars server port (default 6057).", "port", "6057");
    const QCommandLineOption nameOpt({ "n", "name" }, "Node name on Stars (default Ring).", "node", "Ring");
    const QCommandLineOption keyOpt({ "k", "key-file" }, "Key file (default NODE.key).", "file");
    const QCommandLineOption journalOpt({ "j", "journal" }, "Append the journal to this file.", "file");
    const QCommandLineOption eventOpt(
        "event", "Event name, without its mark (default ChangedValue).", "name", "ChangedValue");
    const QCommandLineOption periodOpt("period", "Report every this many ms (default 1000).", "ms", "1000");
    const QCommandLineOption fullOpt("full", "Full current, mA (default 400).", "mA", "400");
    const QCommandLineOption lifetimeOpt("lifetime", "Beam lifetime, s (default 72000).", "s", "72000");
    const QCommandLineOption refillOpt(
        "refill-below", "Top up to full below this current, mA (default: never).", "mA", "0");
    const QCommandLineOption dumpOpt("dump-at", "Dump the beam this many s after start (repeatable).", "s");
    const QCommandLineOption dumpForOpt("dump-for", "A dump lasts this many s (default 10).", "s", "10");
    const QCommandLineOption dumpOnOpt("dump-on-event",
        "Count this event of another node towards a dump, NODE.EVENT without the mark (repeatable).", "event");
    const QCommandLineOption dumpOnCountOpt(
        "dump-on-count", "Dump the beam at the N-th counted event, once (default 1).", "N", "1");
    const QCommandLineOption scaleOpt("time-scale", "Multiply every time by F (default 1).", "F", "1");
    const QCommandLineOption stdinOpt("exit-with-stdin", "Exit when standard input is closed.");
    parser.addOptions({ hostOpt, portOpt, nameOpt, keyOpt, journalOpt, eventOpt, periodOpt, fullOpt, lifetimeOpt,
        refillOpt, dumpOpt, dumpForOpt, dumpOnOpt, dumpOnCountOpt, scaleOpt, stdinOpt });
    parser.process(app);

    TargetLink::Options link;
    link.host = parser.value(hostOpt);
    bool ok = false;
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        badOption("port", parser.value(portOpt));
    link.port = quint16(port);
    link.node = parser.value(nameOpt);
    if (link.node.isEmpty() || link.node.contains(QRegularExpression(QStringLiteral("[\\s>.]"))))
        badOption("node name", link.node);
    link.keyFile = parser.isSet(keyOpt) ? parser.value(keyOpt) : link.node + QStringLiteral(".key");

    const double scale = nonNegative(parser.value(scaleOpt), "time scale");
    Ring::Options ring;
    ring.event = parser.value(eventOpt);
    if (ring.event.isEmpty() || ring.event.contains(QRegularExpression(QStringLiteral("\\s"))))
        badOption("event", ring.event);
    ring.periodMs = int(std::clamp(nonNegative(parser.value(periodOpt), "period") * scale, 1.0, 3600000.0));
    ring.fullMa = nonNegative(parser.value(fullOpt), "full current");
    ring.lifetimeMs = std::max(1.0, nonNegative(parser.value(lifetimeOpt), "lifetime") * 1000 * scale);
    ring.refillBelowMa = nonNegative(parser.value(refillOpt), "refill level");
    for (const QString &d : parser.values(dumpOpt))
        ring.dumpAtMs << nonNegative(d, "dump time") * 1000 * scale;
    ring.dumpForMs = nonNegative(parser.value(dumpForOpt), "dump length") * 1000 * scale;
    for (const QString &e : parser.values(dumpOnOpt)) {
        const int dot = int(e.indexOf(QLatin1Char('.')));
        if (dot <= 0 || dot == e.size() - 1 || e.contains(QRegularExpression(QStringLiteral("\\s"))))
            badOption("event to count", e);
        ring.dumpOn << qMakePair(e.left(dot), e.mid(dot + 1));
    }
    ring.dumpOnCount = parser.value(dumpOnCountOpt).toInt(&ok);
    if (!ok || ring.dumpOnCount < 1)
        badOption("count", parser.value(dumpOnCountOpt));
    link.reconnectDelayMs = std::max(1, int(500 * scale));

    Journal journal;
    if (!openJournal(journal, parser.value(journalOpt), "simbeam"))
        return 1;
    journal.note(QStringLiteral("simbeam started as %1").arg(link.node));

    TargetLink beamLink(link);
    Ring r(ring, &beamLink, &journal);
    if (parser.isSet(stdinOpt))
        quitWhenStdinCloses(app);
    return runLink(app, beamLink, journal, "simbeam");
}
