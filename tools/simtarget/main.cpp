// simtarget: a simulated measurement program on Stars, for the tests and the demo.
#include "journal.h"
#include "simtarget.h"
#include "standinrun.h"
#include "targetlink.h"

#include "common/stdinwatch.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Bad option: status 2, as the relay.
constexpr int BadOptionStatus = 2;

// Prints the refused text in brackets, so that an empty or blank value still shows, and ends the
// process at once. As it never returns, the code after each check can rely on a good value and
// needs no error path of its own.
[[noreturn]] void badOption(const QString &what, const QString &value)
{
    std::fprintf(stderr, "simtarget: bad %s [%s]\n", qPrintable(what), qPrintable(value));
    std::exit(BadOptionStatus);
}

// The whole text must be one number: "12ms" and an empty text are refused, "1e3" is taken as 1000.
double nonNegative(const QString &text, const QString &what)
{
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v >= 0) || !std::isfinite(v))
        badOption(what, text);
    return v;
}

// "MS" or "MIN-MAX", in milliseconds.
SimTarget::Range range(const QString &text, const QString &what)
{
    // Only digits and dots may stand around the dash. "500-1500" matches and gives two bounds;
    // "1e-3" does not match, because of its "e", and is read below as the single number 0.001.
    // "-5" has nothing before the dash, so it also goes to the single number, where it is refused.
    static const QRegularExpression re(QStringLiteral("^([0-9.]+)-([0-9.]+)$"));
    const QRegularExpressionMatch m = re.match(text);
    SimTarget::Range r;
    if (m.hasMatch()) {
        r.minMs = nonNegative(m.captured(1), what);
        r.maxMs = nonNegative(m.captured(2), what);
        // Keeps minMs <= maxMs for the later draw: "1500-500" ends the program, while "500-500" is
        // a fixed delay.
        if (r.maxMs < r.minMs)
            badOption(what, text);
    } else {
        // One number sets both bounds, which makes the delay fixed.
        r.minMs = r.maxMs = nonNegative(text, what);
    }
    return r;
}

// Zero passes here, so a caller that needs at least one must test for it itself, as the drop
// counts do. "3.0" and "-1" are refused.
int count(const QString &text, const QString &what)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < 0)
        badOption(what, text);
    return v;
}

// Three values for the standard types 0, 3, 2.
QStringList threeParts(const QString &text, QChar sep, const QString &what)
{
    // Empty parts are kept by the split: "4,3" fails here with two parts, while "4,,4" has three
    // and fails later, when its empty middle part is read as a count.
    const QStringList parts = text.split(sep);
    if (parts.size() != 3)
        badOption(what, text);
    return parts;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("simtarget"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated measurement program: logs in to a Stars server and answers the commands sent to "
                       "NODE.remote with the answers and events of a measurement program."));
    parser.addHelpOption();
    const QCommandLineOption hostOpt({ "H", "host" }, "Stars server host (default localhost).", "host", "localhost");
    const QCommandLineOption portOpt({ "p", "port" }, "Stars server port (default 6057).", "port", "6057");
    const QCommandLineOption nameOpt({ "n", "name" }, "Node name on Stars (default Dravik).", "node", "Dravik");
    const QCommandLineOption keyOpt({ "k", "key-file" }, "Key file (default NODE.key).", "file");
    const QCommandLineOption journalOpt({ "j", "journal" }, "Append the journal to this file.", "file");
    const QCommandLineOption moveOpt("move-time", "Sample holder move, ms or MIN-MAX (default 2000).", "ms", "2000");
    const QCommandLineOption energyOpt(
        "energy-time", "Monochromator move, ms or MIN-MAX (default 1000).", "ms", "1000");
    // This option and the next have no default value: whether they are set decides below if the
    // optional ranges in SimTarget::Options are filled or stay empty.
    const QCommandLineOption darkOpt(
        "dark-time", "Dark measurement, ms or MIN-MAX (default: the last SetMeasDarkTime).", "ms");
    const QCommandLineOption measOpt("meas-time", "Measurement, ms or MIN-MAX (default: from the blocks).", "ms");
    const QCommandLineOption factorOpt(
        "meas-factor", "Measurement from the blocks: F x sum of points x time (default 1).", "F", "1");
    const QCommandLineOption scaleOpt("time-scale", "Multiply every delay by F (default 1).", "F", "1");
    const QCommandLineOption seedOpt("seed", "Seed of the random delays (default 1).", "n", "1");
    const QCommandLineOption countsOpt(
        "block-counts", "GetBlockNum for types 0, 3, 2 (default 4,3,4).", "a,b,c", "4,3,4");
    const QCommandLineOption pointsOpt("block-points",
        "Points of the standard blocks for types 0, 3, 2 (default 40,300,180,100/40,300,45/40,90,180,100).",
        "p,p.../p.../p...", "40,300,180,100/40,300,45/40,90,180,100");
    const QCommandLineOption noTableOpt(
        "no-block-table", "No standard block set for this type: GetBlockNum is an error (repeatable).", "type");
    const QCommandLineOption failHolderOpt("fail-holder", "MoveSHolderTo this holder fails (repeatable).", "holder");
    const QCommandLineOption failFileOpt("fail-file", "Start into this data file fails (repeatable).", "name");
    const QCommandLineOption dropOpt("drop-after", "Drop the connection after the Nth command (repeatable).", "n");
    const QCommandLineOption reconnectOpt(
        "reconnect-delay", "Come back this long after a lost connection (default 1000).", "ms", "1000");
    const QCommandLineOption stayAwayOpt("stay-away", "Do not come back after a lost connection.");
    const QCommandLineOption strayOpt("stray-after",
        "After this command also send its ending event at once from the stray sender (repeatable; "
        "Start, MoveSHolderTo, SetCurrentEnergy, MeasDark).",
        "cmd");
    const QCommandLineOption straySenderOpt("stray-sender", "Sender of stray events (default NODE.stray).", "name");
    const QCommandLineOption strayDirectOpt(
        "stray-direct", "Send stray events to the command's sender, not to System.");
    const QCommandLineOption blockNumDelayOpt("blocknum-delay", "Answer GetBlockNum this late (default 0).", "ms", "0");
    const QCommandLineOption stdinOpt("exit-with-stdin", "Exit when standard input is closed.");
    parser.addOptions({ hostOpt, portOpt, nameOpt, keyOpt, journalOpt, moveOpt, energyOpt, darkOpt, measOpt, factorOpt,
        scaleOpt, seedOpt, countsOpt, pointsOpt, noTableOpt, failHolderOpt, failFileOpt, dropOpt, reconnectOpt,
        stayAwayOpt, strayOpt, straySenderOpt, strayDirectOpt, blockNumDelayOpt, stdinOpt });
    // Answers --help and reports unknown options by ending the process itself, so the code below
    // sees only options that were declared.
    parser.process(app);

    TargetLink::Options link;
    link.host = parser.value(hostOpt);
    bool ok = false;
    // The range is tested on the wide value, before the cast to 16 bits; otherwise 65537 would
    // wrap round to port 1.
    const uint port = parser.value(portOpt).toUInt(&ok);
    if (!ok || port == 0 || port > 65535)
        badOption("port", parser.value(portOpt));
    link.port = quint16(port);
    link.node = parser.value(nameOpt);
    // The name becomes part of the FROM>TO header and of NODE.remote. A blank, a ">" or a "."
    // inside it would move the places where those texts are split.
    if (link.node.isEmpty() || link.node.contains(QRegularExpression(QStringLiteral("[\\s>.]"))))
        badOption("node name", link.node);
    // The default is built from the node name, so it must come after the name is settled.
    link.keyFile = parser.isSet(keyOpt) ? parser.value(keyOpt) : link.node + QStringLiteral(".key");
    link.stayAway = parser.isSet(stayAwayOpt);

    SimTarget::Options sim;
    // Read before the reconnect delay, which is scaled right here: 1000 ms with a factor of 0.1
    // becomes 100 ms. The other delays go to SimTarget unscaled and are multiplied there, so
    // scaling them here would count the factor twice.
    sim.timeScale = nonNegative(parser.value(scaleOpt), "time scale");
    // The cap comes before the conversion, since turning a double beyond the range of int into an
    // int is undefined.
    link.reconnectDelayMs = int(std::min(
        std::round(nonNegative(parser.value(reconnectOpt), "reconnect delay") * sim.timeScale), double(INT_MAX)));
    sim.moveTime = range(parser.value(moveOpt), "move time");
    sim.energyTime = range(parser.value(energyOpt), "energy time");
    if (parser.isSet(darkOpt))
        sim.darkTime = range(parser.value(darkOpt), "dark time");
    if (parser.isSet(measOpt))
        sim.measTime = range(parser.value(measOpt), "measurement time");
    sim.measFactor = nonNegative(parser.value(factorOpt), "measurement factor");
    // Refuses a negative seed and one beyond 32 bits. The same seed and the same commands give the
    // same delays.
    sim.seed = parser.value(seedOpt).toUInt(&ok);
    if (!ok)
        badOption("seed", parser.value(seedOpt));
    const QStringList counts = threeParts(parser.value(countsOpt), QLatin1Char(','), "block counts");
    const QStringList points = threeParts(parser.value(pointsOpt), QLatin1Char('/'), "block points");
    // Index i stands for types 0, 3, 2 in this order, which has to agree with
    // SimTarget::tableIndex.
    for (size_t i = 0; i < 3; ++i) {
        sim.blockCounts[i] = count(counts.at(int(i)), "block counts");
        // The options start out with the default points, so without this the given ones would be
        // appended to them.
        sim.blockPoints[i].clear();
        // An empty list between two slashes still yields one empty part, which count refuses; each
        // list therefore ends up with at least one number.
        for (const QString &p : points.at(int(i)).split(QLatin1Char(',')))
            sim.blockPoints[i] << count(p, "block points");
    }
    for (const QString &t : parser.values(noTableOpt))
        sim.noTableTypes << count(t, "block type");
    sim.failHolders = parser.values(failHolderOpt);
    sim.failFiles = parser.values(failFileOpt);
    for (const QString &n : parser.values(dropOpt)) {
        const int v = count(n, "command count");
        // The command counter is raised before it is compared, so a drop at 0 would never happen.
        if (v == 0)
            badOption("command count", n);
        sim.dropAfter << v;
    }
    sim.strayAfter = parser.values(strayOpt);
    // Names must match exactly, including case. Any other command has no ending event, so asking
    // for a stray one would have no effect.
    for (const QString &cmd : sim.strayAfter) {
        if (!SimTarget::strayCommands().contains(cmd))
            badOption("stray command", cmd);
    }
    // Without the option this is empty, and SimTarget then puts in its own default name.
    sim.straySender = parser.value(straySenderOpt);
    sim.strayDirect = parser.isSet(strayDirectOpt);
    sim.blockNumDelayMs = nonNegative(parser.value(blockNumDelayOpt), "GetBlockNum delay");

    // Opened only after all options have passed, so a bad option ends the program before the
    // journal is touched. A journal that cannot be opened gives status 1, not 2.
    Journal journal;
    if (!openJournal(journal, parser.value(journalOpt), "simtarget"))
        return 1;
    journal.note(QStringLiteral("simtarget started as %1").arg(link.node));

    // The target keeps plain pointers to the link and the journal, so both are declared before it
    // and are destroyed after it. Its constructor also connects to the link's signals, which must
    // happen before runLink opens the link.
    TargetLink targetLink(link);
    SimTarget target(sim, &targetLink, &journal);
    if (parser.isSet(stdinOpt))
        quitWhenStdinCloses(app);
    // Connects its own login handler after the target's, so the journal has its login note before
    // the line appears on standard output.
    return runLink(app, targetLink, journal, "simtarget");
}
