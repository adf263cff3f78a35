/*
 * Plays the target's side of a line protocol. Each line from the link is journalled and parsed,
 * and a command for the remote channel is counted and passed through a table to its handler. The
 * handler checks the parameters, answers, and then changes a setting or starts a single-shot timer
 * whose timeout sends the ending event. Settings last from one command to the next, so the length
 * of a measurement can depend on the block commands before it. Answers and events leave through
 * one function, which journals them or notes that there is no connection.
 */
#include "simtarget.h"

#include "journal.h"
#include "targetlink.h"
#include "targetprotocol.h"

#include <QRegularExpression>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

using namespace TargetProtocol;

// Seconds per point of a standard-set block that no "SetMeasTime" has reached.
constexpr double DefaultBlockTimeS = 1.0;
// Most blocks "SetBlockNum" and "SetMeasTime" take.
constexpr int MaxBlocks = 1000;
// Parameter kinds of the checked commands: one letter per parameter; "*" takes any text.
//   i integer, u integer >= 0, d number, n number >= 0
constexpr char AnyText[] = "*";

} // namespace

// Index into the standard block tables for a "SelectXafsMeasType" type; -1 for no table.
int SimTarget::tableIndex(int type) const
{
    // Tested first, so a type named in the options loses its table even when it is one of the
    // three below.
    if (m_options.noTableTypes.contains(type))
        return -1;
    // The tables are stored in the order 0, 3, 2, so type 3 has index 1 and type 2 has index 2.
    switch (type) {
    case 0:
        return 0;
    case 3:
        return 1;
    case 2:
        return 2;
    default:
        return -1;
    }
}

// These are the commands whose handlers call sendStray. A command added here needs that call in
// its handler too, since the option check accepts whatever this list holds.
QStringList SimTarget::strayCommands()
{
    return { Start, MoveSHolderTo, SetCurrentEnergy, MeasDark };
}

// The link and the journal are not owned and must outlive this object. The drop counts become a
// set, so a count given twice acts once.
SimTarget::SimTarget(const Options &options, TargetLink *link, Journal *journal, QObject *parent)
    : QObject(parent)
    , m_options(options)
    , m_link(link)
    , m_journal(journal)
    , m_remote(link->node() + QLatin1Char(ChannelSep) + QLatin1String(RemoteChannel))
    , m_random(options.seed)
    , m_dropAt(options.dropAfter.cbegin(), options.dropAfter.cend())
    , m_moveTimer(new QTimer(this))
    , m_energyTimer(new QTimer(this))
    , m_darkTimer(new QTimer(this))
    , m_measTimer(new QTimer(this))
{
    if (m_options.straySender.isEmpty())
        m_options.straySender = link->node() + QLatin1Char(ChannelSep) + QLatin1String(StrayChannel);

    // Commands whose values are checked but not stored. An empty string means that no parameter is
    // allowed, which is different from "*".
    m_settingKinds = {
        { RemoteOn, "" },
        { SetZentrel, "i" },
        { SelectAtom, "i" },
        { SelectEdge, "i" },
        { SelectXafsMeasMode, "i" },
        { SetXafsMeasComment, AnyText },
        { SetBlockUnit, "i" },
        { SetMeasDarkMode, "i" },
    };
    // Registers the keys of the table above, so plainSetting finds a kind string for each command
    // that reaches it.
    for (auto it = m_settingKinds.cbegin(); it != m_settingKinds.cend(); ++it)
        m_handlers.insert(it.key(), &SimTarget::plainSetting);
    m_handlers.insert(SetCurrentEnergy, &SimTarget::setCurrentEnergy);
    m_handlers.insert(MoveSHolderTo, &SimTarget::moveSHolderTo);
    m_handlers.insert(SetXafsMode, &SimTarget::setXafsMode);
    m_handlers.insert(SetXafsFileName, &SimTarget::setXafsFileName);
    m_handlers.insert(SelectXafsMeasType, &SimTarget::selectXafsMeasType);
    m_handlers.insert(GetBlockNum, &SimTarget::getBlockNum);
    m_handlers.insert(SetBlockNum, &SimTarget::setBlockNum);
    m_handlers.insert(SetBlock, &SimTarget::setBlock);
    m_handlers.insert(SetMeasTime, &SimTarget::setMeasTime);
    m_handlers.insert(SetMeasDarkTime, &SimTarget::setMeasDarkTime);
    m_handlers.insert(MeasDark, &SimTarget::measDark);
    m_handlers.insert(Start, &SimTarget::start);
    m_handlers.insert(Stop, &SimTarget::stop);

    // Each start gives one ending event at most. Starting a timer that still runs begins its delay
    // anew, and the earlier end is never reported.
    for (QTimer *t : { m_moveTimer, m_energyTimer, m_darkTimer, m_measTimer })
        t->setSingleShot(true);
    // A move reports 1 when it begins and 0 when it ends; the 1 is sent by the command's handler.
    connect(m_moveTimer, &QTimer::timeout, this, [this] { sendEvent(QStringLiteral("%1 0").arg(EvChangerMoving)); });
    connect(m_energyTimer, &QTimer::timeout, this, [this] { sendEvent(QStringLiteral("%1 0").arg(EvMovingCurTh)); });
    connect(m_darkTimer, &QTimer::timeout, this, [this] { sendEvent(EvEndDarkMeas); });
    connect(m_measTimer, &QTimer::timeout, this, [this] {
        m_journal->note(QStringLiteral("measurement into [%1] ended").arg(m_measFile));
        sendEvent(endEvent());
    });

    connect(m_link, &TargetLink::lineReceived, this, &SimTarget::lineReceived);
    connect(m_link, &TargetLink::loggedIn, this,
        [this] { m_journal->note(QStringLiteral("logged in as %1 at %2").arg(m_link->node(), m_link->server())); });
    // Only noted: the timers run on while the connection is away. An event that falls due in that
    // time is noted as not sent and is not repeated after the next login.
    connect(m_link, &TargetLink::connectionLost, this, [this](bool comingBack) {
        m_journal->note(comingBack ? QStringLiteral("connection lost; coming back")
                                   : QStringLiteral("connection lost; staying away"));
    });
}

void SimTarget::lineReceived(const QByteArray &raw)
{
    // The client writes Latin-1.
    const QString line = QString::fromLatin1(raw);
    // Journalled before parsing, so lines that are dropped below are on record too.
    m_journal->received(line);
    Request r;
    // A line without a readable header has no sender to answer, so it is passed over in silence.
    if (!parse(line, &r))
        return;
    if (r.cmd.startsWith(QLatin1Char(AnsMark)) || r.cmd.startsWith(QLatin1Char(EventMark)))
        return; // answers and events ask nothing of the target
    // A command for another address gets an error but does not count towards the drops.
    if (r.to != m_remote) {
        answer(r, QString::fromLatin1(ErNotRemote).arg(m_remote));
        return;
    }

    // Unknown commands and those with bad parameters count as well. The count runs on over
    // reconnects: with drops at 3 and 5, the second comes two commands into the next connection.
    ++m_commands;
    if (const Handler h = m_handlers.value(r.cmd))
        (this->*h)(r);
    else
        answer(r, QString::fromLatin1(ErUnknownCommand).arg(r.cmd));

    // Comes after the handler, so an answer given at once is already written when the link is
    // dropped.
    if (m_dropAt.contains(m_commands)) {
        m_journal->note(QStringLiteral("dropping the connection after %1 commands").arg(m_commands));
        m_link->drop();
    }
}

bool SimTarget::parse(const QString &line, Request *r)
{
    // HEADER CMD ARGS; the header is FROM>TO. Arguments keep their blanks: the client quotes nothing.
    static const QRegularExpression re(QStringLiteral("^\\s*([^\\s>]*)>(\\S*)\\s+(\\S+)(?:[ \\t]+(.*))?$"));
    const QRegularExpressionMatch m = re.match(line);
    if (!m.hasMatch())
        return false;
    r->from = m.captured(1);
    r->to = m.captured(2);
    r->cmd = m.captured(3);
    r->args = m.captured(4);
    r->params = r->args.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    return true;
}

// On failure this has already sent the error answer, so the caller just returns; a second answer
// would be one too many. On success there is one value for each letter in kinds, and first() or
// at() can be used without a test.
bool SimTarget::numbers(const Request &r, const char *kinds, QList<double> *values)
{
    // Integers must be written as integers ("300", not "3e+05"), as a target that reads counts expects.
    values->clear();
    const int n = int(qstrlen(kinds));
    if (r.params.size() != n) {
        badParameters(r);
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const QString &p = r.params.at(i);
        bool ok = false;
        double v = 0;
        // toInt also refuses what does not fit an int. An int is held exactly by a double, so the
        // handlers can cast it back without loss.
        if (kinds[i] == 'i' || kinds[i] == 'u')
            v = double(p.toInt(&ok));
        else
            v = p.toDouble(&ok);
        // NaN is not below zero, so only isfinite keeps it out.
        ok = ok && std::isfinite(v) && !((kinds[i] == 'u' || kinds[i] == 'n') && v < 0);
        if (!ok) {
            badParameters(r);
            return false;
        }
        values->append(v);
    }
    return true;
}

void SimTarget::plainSetting(const Request &r)
{
    const char *kinds = m_settingKinds.value(r.cmd);
    QList<double> v;
    if (qstrcmp(kinds, AnyText) == 0 || numbers(r, kinds, &v))
        answer(r, Ok);
}

// The order is the answer, the beginning event, then the timer for the end. A second command
// during a move sends another 1 and restarts the timer, so a single 0 closes both.
void SimTarget::setCurrentEnergy(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "d", &v))
        return;
    answer(r, Ok);
    const int ms = drawMs(m_options.energyTime);
    m_journal->note(QStringLiteral("energy move to [%1] keV: %2 ms").arg(r.params.first()).arg(ms));
    sendEvent(QStringLiteral("%1 1").arg(EvMovingCurTh));
    m_energyTimer->start(ms);
    // The stray event leaves the timer alone: the true end still follows when the delay is over.
    if (m_options.strayAfter.contains(SetCurrentEnergy))
        sendStray(r, QStringLiteral("%1 0").arg(EvMovingCurTh));
}

void SimTarget::moveSHolderTo(const Request &r)
{
    // The holder is the whole argument text: "01" is not "1", and blanks belong to it.
    if (r.args.isEmpty()) {
        badParameters(r);
        return;
    }
    answer(r, Ok);
    // The command is accepted first and the failure follows as an event. The timer is not touched,
    // so an earlier move still under way reports its end.
    if (m_options.failHolders.contains(r.args)) {
        m_journal->note(QStringLiteral("holder move to [%1] fails").arg(r.args));
        sendEvent(QStringLiteral("%1 %2").arg(EvErrChangerMove, QString::fromLatin1(TxtHolderFails).arg(r.args)));
        return;
    }
    const int ms = drawMs(m_options.moveTime);
    m_journal->note(QStringLiteral("holder move to [%1]: %2 ms").arg(r.args).arg(ms));
    sendEvent(QStringLiteral("%1 1").arg(EvChangerMoving));
    m_moveTimer->start(ms); // a move under way is taken over by the new one
    if (m_options.strayAfter.contains(MoveSHolderTo))
        sendStray(r, QStringLiteral("%1 0").arg(EvChangerMoving));
}

void SimTarget::setXafsMode(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "i", &v))
        return;
    // 1 selects quick, any other integer step. It takes effect at the next start.
    m_quick = v.first() == 1;
    answer(r, Ok);
}

void SimTarget::setXafsFileName(const Request &r)
{
    // Any text is taken, even none; it is later compared exactly with the names that are to fail.
    m_fileName = r.args;
    answer(r, Ok);
}

void SimTarget::selectXafsMeasType(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "i", &v))
        return;
    m_stdType = int(v.first());
    // From here on durations come from the standard tables, and blocks set by hand are ignored
    // until the next SetBlockNum replaces them.
    m_stdBlocks = true;
    answer(r, Ok);
}

void SimTarget::getBlockNum(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "", &v))
        return;
    const int idx = tableIndex(m_stdType);
    // The text is settled now, so a type selected while a late answer is pending does not change
    // it.
    const QString text = idx < 0 ? QString::fromLatin1(ErNoBlockTable).arg(m_stdType)
                                 : QString::number(m_options.blockCounts.at(size_t(idx)));
    const int ms = scaledMs(m_options.blockNumDelayMs);
    if (ms <= 0) {
        answer(r, text);
        return;
    }
    m_journal->note(QStringLiteral("GetBlockNum answered in %1 ms").arg(ms));
    // The request and the text are captured by copy, as the reference is no longer valid when the
    // timer fires. With this object as context, the call is dropped if the object is destroyed
    // first.
    QTimer::singleShot(ms, this, [this, r, text] { answer(r, text); });
}

void SimTarget::setBlockNum(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "u", &v))
        return;
    // Tested before the list is allocated: 1000 blocks pass, 1001 do not.
    if (v.first() > MaxBlocks) {
        badParameters(r);
        return;
    }
    // The new blocks have 0 points and 0 seconds, so one that SetBlock never fills adds nothing to
    // the duration.
    m_blocks = QList<Block>(int(v.first()));
    m_stdBlocks = false;
    answer(r, Ok);
}

void SimTarget::setBlock(const Request &r)
{
    // index, start, end, 0, seconds per point, points
    QList<double> v;
    // Start, end and the fourth value are only checked. "0 10 20 0 1.5 40" stores 40 points of 1.5
    // s in block 0, which adds 60 s.
    if (!numbers(r, "uddinu", &v))
        return;
    const int i = int(v.at(0));
    // After SetBlockNum 4 the valid indices are 0 to 3; before any SetBlockNum there are none.
    if (i >= m_blocks.size()) {
        answer(r, QString::fromLatin1(ErBlockIndex).arg(i).arg(m_blocks.size()));
        return;
    }
    m_blocks[i] = Block { int(v.at(5)), v.at(4) };
    answer(r, Ok);
}

void SimTarget::setMeasTime(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "un", &v))
        return;
    // An index from zero, hence >= where SetBlockNum, which takes a count, has >: 999 is the
    // highest.
    if (v.first() >= MaxBlocks) {
        badParameters(r);
        return;
    }
    // Kept by block index, not by type, so the times still apply after another type is selected.
    m_stdTimesS.insert(int(v.at(0)), v.at(1));
    answer(r, Ok);
}

void SimTarget::setMeasDarkTime(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "n", &v))
        return;
    m_darkTimeS = v.first();
    answer(r, Ok);
}

void SimTarget::measDark(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "", &v))
        return;
    answer(r, Ok);
    // A range from the options wins over the commanded time. Otherwise the seconds become
    // milliseconds: the initial 10 s give 10000 ms before scaling.
    const int ms = m_options.darkTime ? drawMs(*m_options.darkTime) : scaledMs(m_darkTimeS * 1000);
    m_journal->note(QStringLiteral("dark measurement: %1 ms").arg(ms));
    m_darkTimer->start(ms);
    if (m_options.strayAfter.contains(MeasDark))
        sendStray(r, EvEndDarkMeas);
}

void SimTarget::start(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "", &v))
        return;
    answer(r, Ok);
    // A second start is answered Ok and then refused by an event; the running measurement keeps
    // its timer, file and kind.
    if (m_measTimer->isActive()) {
        sendEvent(QStringLiteral("%1 %2").arg(EvErrStartXAFSMeas, TxtAlreadyMeasuring));
        return;
    }
    if (m_options.failFiles.contains(m_fileName)) {
        m_journal->note(QStringLiteral("measurement into [%1] fails").arg(m_fileName));
        sendEvent(QStringLiteral("%1 %2").arg(EvErrStartXAFSMeas, QString::fromLatin1(TxtFileFails).arg(m_fileName)));
        return;
    }
    // Mode and file name are copied because both can be set anew during the measurement, while the
    // end must match the kind that was started.
    m_measQuick = m_quick;
    m_measFile = m_fileName;
    const QString kind = m_measQuick ? QStringLiteral("quick") : QStringLiteral("step");
    int ms = 0;
    if (m_options.measTime) {
        ms = drawMs(*m_options.measTime);
        m_journal->note(QStringLiteral("%1 measurement into [%2]: %3 ms").arg(kind, m_fileName).arg(ms));
    } else {
        int blocks = 0;
        // With the defaults, type 0 has 40 + 300 + 180 + 100 = 620 points of 1 s, so 620000 ms; a
        // time scale of 0.01 makes it 6200 ms.
        const double seconds = blockSeconds(&blocks);
        ms = scaledMs(seconds * 1000 * m_options.measFactor);
        m_journal->note(
            QStringLiteral("%1 measurement into [%2] of %3 blocks: %4 ms").arg(kind, m_fileName).arg(blocks).arg(ms));
    }
    sendEvent(m_measQuick ? EvStartQMeas : EvStartMeas);
    // Even with 0 ms the timeout comes from the event loop, so the end cannot overtake the start
    // event.
    m_measTimer->start(ms);
    if (m_options.strayAfter.contains(Start))
        sendStray(r, endEvent());
}

void SimTarget::stop(const Request &r)
{
    QList<double> v;
    if (!numbers(r, "", &v))
        return;
    answer(r, Ok);
    // The scan ends unfinished: no end event, which would read as a completed measurement. Moves and
    // a dark measurement under way run to their end and report it, as the engine waits for them.
    if (m_measTimer->isActive()) {
        m_measTimer->stop();
        m_journal->note(QStringLiteral("measurement into [%1] stopped").arg(m_measFile));
    }
}

// Using the address the request was sent to means that an error for a wrong address also comes
// back under that address.
void SimTarget::answer(const Request &r, const QString &text)
{
    // In the name of the request's receiver, back to its sender.
    sendLine(QStringLiteral("%1%2%3 %4%5 %6")
                 .arg(r.to, QChar::fromLatin1(HeaderSep), r.from, QChar::fromLatin1(AnsMark), r.cmd, text));
}

void SimTarget::badParameters(const Request &r)
{
    answer(r, QString::fromLatin1(ErBadParameters).arg(r.args));
}

void SimTarget::sendEvent(const QString &event)
{
    sendLine(QStringLiteral("%1%2%3 %4%5")
                 .arg(m_link->node(), QChar::fromLatin1(HeaderSep), QLatin1String(SystemNode),
                     QChar::fromLatin1(EventMark), event));
}

// The text is that of the true event; the sender, and with strayDirect the receiver, set it apart.
void SimTarget::sendStray(const Request &r, const QString &event)
{
    const QString to = m_options.strayDirect ? r.from : QString::fromLatin1(SystemNode);
    sendLine(QStringLiteral("%1%2%3 %4%5")
                 .arg(m_options.straySender, QChar::fromLatin1(HeaderSep), to, QChar::fromLatin1(EventMark), event));
}

void SimTarget::sendLine(const QString &line)
{
    // Journalled before it leaves, so that whoever receives it finds it in the journal.
    if (!m_link->isLoggedIn()) {
        m_journal->note(QStringLiteral("not connected, not sent: %1").arg(line));
        return;
    }
    m_journal->sent(line);
    m_link->send(line.toLatin1());
}

// A range of 500 to 1500 with a random value of 0.25 gives 750 ms, then scaled. A fixed range
// takes no number from the generator, so it does not shift the later draws.
int SimTarget::drawMs(const Range &range)
{
    const double ms = range.maxMs > range.minMs ? range.minMs + (range.maxMs - range.minMs) * m_random.generateDouble()
                                                : range.minMs;
    return scaledMs(ms);
}

int SimTarget::scaledMs(double ms) const
{
    const double scaled = std::round(ms * m_options.timeScale);
    // Limited while still a double, so that the conversion to int stays in range.
    return int(std::clamp(scaled, 0.0, double(INT_MAX)));
}

double SimTarget::blockSeconds(int *blockCount) const
{
    double seconds = 0;
    if (!m_stdBlocks) {
        *blockCount = m_blocks.size();
        for (const Block &b : m_blocks)
            seconds += b.points * b.timeS;
        return seconds;
    }
    // Without a table the block count is 0, so the loop does not run and the index -1 is never
    // used; the duration is 0.
    const int idx = tableIndex(m_stdType);
    *blockCount = idx < 0 ? 0 : m_options.blockCounts.at(size_t(idx));
    for (int i = 0; i < *blockCount; ++i) {
        const QList<int> &points = m_options.blockPoints.at(size_t(idx));
        // Blocks beyond the list repeat its last entry: 40, 300, 45 with four blocks counts as 40,
        // 300, 45, 45.
        const int p = points.isEmpty() ? 0 : points.at(std::min(i, int(points.size()) - 1));
        seconds += p * m_stdTimesS.value(i, DefaultBlockTimeS);
    }
    return seconds;
}

// Goes by the kind copied at the start, so the true and the stray end agree even if the mode has
// changed since.
QString SimTarget::endEvent() const
{
    return m_measQuick ? QString::fromLatin1(EvEndQMeas) : QString::fromLatin1(EvEndMeas);
}
