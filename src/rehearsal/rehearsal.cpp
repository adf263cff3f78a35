/*
 * Plays a copy of a schedule through the real engine against two child processes on the loopback
 * address, a relay and a simulated target, and collects checks, commands, waits and problems in
 * m_report. start() has the entries copied, copiesComplete() checks them and starts the relay,
 * whose output leads to the target, whose login leads to the Stars client, and that to the run.
 * m_stage ties the steps together: the callbacks look at it first, so a late signal of an earlier
 * step is dropped. An entry that stops or stalls is noted and the run resumed behind it.
 * Completion, failure and cancel meet in finish(), and finished() is emitted only after both
 * helpers have ended.
 */
#include "rehearsal.h"

#include "app/config.h"
#include "exec/execctrl.h"
#include "exec/targetevents.h"
#include "exec/targetprotocol.h"
#include "history/durationestimate.h"
#include "history/entryrecord.h"
#include "history/runtimes.h"
#include "schedule/body.h"
#include "schedule/csv.h"
#include "schedule/schedulechecks.h"
#include "schedule/scheduleedit.h"
#include "schedule/scheduleloader.h"
#include "stars/stars.h"
#include "stars/starsprotocol.h"

#include "ui_scheduleedit.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <climits>

Q_LOGGING_CATEGORY(lcRehearsal, "zentrel.rehearsal", QtInfoMsg)

namespace {

// The private nodes; neither name is ever seen by the beamline's server.
const QString ClientNode = QStringLiteral("ZentrelRehearsal");
const QString TargetNode = QStringLiteral("SimulatedTarget");
const QString LoopbackAddress = QStringLiteral("127.0.0.1");
constexpr int KeysPerNode = 3;

// What the helpers print once ready.
const QByteArray RelayListening = "listening on ";
const QByteArray TargetLoggedIn = "logged in as ";
constexpr int ErrorTailBytes = 2000; // of a helper's standard error, kept for a report
// The tail is kept as a dynamic property of the process object, so each helper carries its own.
const char *const ErrorTailProperty = "errorTail";

// Combo-box indices of an entry, as the configured option lists order them.
constexpr int StandardSet = 0; // BlockDefType

using Report = RehearsalReport;

// "Standard XAFS", "Def. File", "Def. User": how the entry's blocks are given.
QString blockKindText(const ScheduleEdit &e)
{
    const QString kind = e.ui->BlockDefType->currentText();
    return e.ui->BlockDefType->currentIndex() == StandardSet
        ? kind + QLatin1Char(' ') + e.ui->StdBlockType->currentText()
        : kind;
}

QString number(double v)
{
    // Fifteen significant digits give a decimal constant back as it was written: 0.1 becomes
    // "0.1", where 17 digits would give 0.10000000000000001.
    return QString::number(v, 'g', 15);
}

// A key made for one run: 16 hex digits.
QByteArray freshKey()
{
    // Base 16 text drops leading zeros, so a small number is padded to the full length: 0xabc
    // becomes "0000000000000abc".
    return QByteArray::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, '0');
}

// What each stage waits for, and how long at most (0: no limit of the stage itself).
// Idle → Copying → StartingRelay → StartingTarget → Connecting → Running → Ending → Idle;
// any stage goes to Ending on a failure or a cancel.
struct StageRow
{
    const char *name; // translated in the context "Rehearsal"
    int limitMs;
};
// clang-format off
const StageRow Stages[] = {
    { QT_TRANSLATE_NOOP("Rehearsal", "Idle"),                               0 },
    { QT_TRANSLATE_NOOP("Rehearsal", "Copying the entries"),                0 },                             // ScheduleLoader::finished
    { QT_TRANSLATE_NOOP("Rehearsal", "Starting the private relay"),         Rehearsal::ToolStartTimeoutMs }, // "listening on ADDR:PORT"
    { QT_TRANSLATE_NOOP("Rehearsal", "Starting the simulated target"),      Rehearsal::ToolStartTimeoutMs }, // "logged in as NODE at ..."
    { QT_TRANSLATE_NOOP("Rehearsal", "Connecting to the private relay"),    Rehearsal::ToolStartTimeoutMs }, // the client's login, the target listed
    { QT_TRANSLATE_NOOP("Rehearsal", "Running the schedule"),               0 },                             // Exec::finished; the stall timer watches
    { QT_TRANSLATE_NOOP("Rehearsal", "Ending the helpers"),                 Rehearsal::EndTimeoutMs },       // both processes ended, else killed
};
// clang-format on
} // namespace

QString Rehearsal::stageName(Stage s)
{
    // The enum value is the row number, here and in enter() and stageTimedOut(): a new stage needs
    // its row at the same position in Stages.
    return tr(Stages[s].name);
}

QStringList Rehearsal::toolPlaces(const QString &name, const QString &appDir)
{
    // The order is the order of preference, since findTool() takes the first hit. copiesComplete()
    // also prints this list when a program is missing, so it should name every place that is
    // searched.
    QStringList places;
    const QString configured = Config::value(QLatin1String(ToolsDirKey), QString()).trimmed();
    if (!configured.isEmpty())
        places << QDir(configured).filePath(name);
    const QDir app(appDir);
    places << QDir::cleanPath(app.filePath(QStringLiteral(ZENTREL_TOOLS_FROM_BIN "/") + name));
    places << app.filePath(name);
    // For a program "relay" and appDir "/opt/x/bin" this gives "/opt/x/tools/relay/relay";
    // cleanPath() folds the "..".
    places << QDir::cleanPath(app.filePath(QStringLiteral("../tools/%1/%1").arg(name)));
    return places;
}

QString Rehearsal::findTool(const QString &name, const QString &appDir)
{
    for (const QString &p : toolPlaces(name, appDir)) {
        const QFileInfo fi(p);
        // The file test matters because a folder can count as executable too, and the last place
        // searched has a folder with the program's own name. No hit gives an empty string, which
        // copiesComplete() takes as missing.
        if (fi.isFile() && fi.isExecutable())
            return fi.absoluteFilePath();
    }
    return QString();
}

Rehearsal::Tools Rehearsal::findTools(const QString &appDir)
{
    return { findTool(QLatin1String(RelayProgram), appDir), findTool(QLatin1String(TargetProgram), appDir) };
}

Rehearsal::Rehearsal(QObject *parent)
    : QObject(parent)
{
    m_stageTimer.setSingleShot(true);
    connect(&m_stageTimer, &QTimer::timeout, this, &Rehearsal::stageTimedOut);
    m_stallTimer.setSingleShot(true);
    connect(&m_stallTimer, &QTimer::timeout, this, &Rehearsal::stalled);

    // The engine is set up without a link here; connectClient() sets it up again once there is a
    // Stars client and a target channel.
    m_exec.setTickInterval(EngineTick);
    m_exec.setRepeatPlan(&m_series);
    m_exec.setup(nullptr, QString());
    connect(&m_exec, &Exec::sendCmd, this,
        [this](const QString &, const QString &, const QString &cmd) { commandSent(cmd); });
    connect(&m_exec, &Exec::executing, this, &Rehearsal::executing);
    connect(&m_exec, &Exec::newPrompt, this, &Rehearsal::prompted);
    connect(&m_exec, &Exec::finished, this, &Rehearsal::runFinished);
    connect(&m_exec, &Exec::log, this, [](const QString &msg) { qCDebug(lcRehearsal) << msg; });
    connect(&m_exec, &Exec::currentStage, this, [this](const QString &stage) {
        // A stage text that is repeated is reported once. executing() clears m_stageText, so the
        // same text is reported again for the next entry.
        if (m_stage != Running || m_current < 0 || stage == m_stageText)
            return;
        m_stageText = stage;
        emit progress(m_current + 1, int(m_copies.size()),
            tr("Entry %1 of %2: %3").arg(m_current + 1).arg(m_copies.size()).arg(stage));
    });
}

Rehearsal::~Rehearsal()
{
    // The engine's signals are cut first, so that nothing it emits while the link goes away
    // reaches an object under destruction. The wait blocks for at most EndTimeoutMs for each
    // helper.
    disconnect(&m_exec, nullptr, this, nullptr);
    m_stars.reset();
    for (QProcess *p : { m_target, m_relay }) {
        if (p && p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(EndTimeoutMs);
        }
    }
}

void Rehearsal::setTools(const Tools &tools)
{
    // Once set, even to empty paths, the tools are no longer searched for by start(); an empty
    // path then ends a run that has ticked entries with ToolMissing.
    m_tools = tools;
    m_toolsSet = true;
}

QString Rehearsal::scratchDir() const
{
    return m_scratch ? m_scratch->path() : QString();
}

qint64 Rehearsal::relayPid() const
{
    return m_relay ? m_relay->processId() : 0;
}

qint64 Rehearsal::targetPid() const
{
    return m_target ? m_target->processId() : 0;
}

void Rehearsal::enter(Stage s)
{
    // The timer is stopped before the new limit is set, so the limit of the stage just left can't
    // strike in one that has none, such as Running.
    m_stage = s;
    m_stageTimer.stop();
    if (Stages[s].limitMs > 0)
        m_stageTimer.start(Stages[s].limitMs);
    // Running reports its progress entry by entry from executing(), and Idle is announced by
    // finished().
    if (s != Running && s != Idle)
        emit progress(0, int(m_report.entries.size()), stageName(s));
}

void Rehearsal::stageTimedOut()
{
    const QString limit = QString::number(Stages[m_stage].limitMs / 1000);
    switch (m_stage) {
    case StartingRelay:
        fail(Report::ToolFailed, tr("The private relay did not start within %1 s.").arg(limit));
        break;
    case StartingTarget:
        fail(Report::ToolFailed, tr("The simulated target did not log in within %1 s.").arg(limit));
        break;
    case Connecting:
        fail(Report::ToolFailed,
            tr("The rehearsal's Stars client did not log in and find the simulated target within %1 s.").arg(limit));
        break;
    // Killing does not change the stage. The finished signals of the killed processes reach
    // helperEnded(), which completes the end in the usual way.
    case Ending:
        for (QProcess *p : { m_target, m_relay }) {
            if (p && p->state() != QProcess::NotRunning)
                p->kill();
        }
        break;
    default:
        break;
    }
}

void Rehearsal::start(const QList<ScheduleEdit *> &schedule, const QString &scheduleFile)
{
    if (isActive())
        return;
    m_report = Report();
    m_report.scheduleFile = scheduleFile;
    m_report.started = QDateTime::currentDateTime();
    if (m_outsideChecks)
        m_report.general << m_outsideChecks();
    m_clock.start();
    // m_endState is what finished() will carry; finish() replaces it with the real outcome.
    m_endState = Report::Running;
    m_current = -1;
    // m_between is true while no entry is under way: before the first one, and from the end or
    // stop of a run until the next entry begins. It decides where commandSent() files a command
    // and keeps executing() from calling a stopped entry measured.
    m_between = true;
    m_held.clear();
    m_unanswered.clear();
    m_lastError.clear();
    m_stalls = 0;
    // Only a copy of the setting is limited, so m_setting still tells below that the series has no
    // end. Without a limit neither the run nor the loop over the passes in checkDataFiles() would
    // have a last pass.
    SeriesSetting rehearsed = m_setting;
    if (rehearsed.passes == SeriesSetting::UntilStopped)
        rehearsed.passes = UntilStoppedPasses;
    m_series.setSetting(rehearsed);
    if (m_setting.passes == SeriesSetting::UntilStopped)
        m_report.general << Report::Problem { Report::SeriesRehearsed, Report::Note,
            tr("The series goes on until stopped, with %1 scans of each entry: the rehearsal runs %2 passes of it.")
                .arg(rehearsed.scans)
                .arg(UntilStoppedPasses) };
    else if (!rehearsed.isSingle())
        m_report.general << Report::Problem { Report::SeriesRehearsed, Report::Note,
            tr("The series runs %1 passes with %2 scans of each entry; the rehearsal runs all of them.")
                .arg(rehearsed.passes)
                .arg(rehearsed.scans) };
    if (!m_toolsSet)
        m_tools = findTools(QCoreApplication::applicationDirPath());

    // The schedule as a save would write it, with the Exec boxes, which a file does not hold.
    const QList<QStringList> rows = Csv::rowsOf(schedule);
    // m_ticked keeps the user's choice for the whole run. The Exec box of a copy can differ from
    // it later, since checkEntries() clears the box of a ticked entry that has errors.
    m_ticked.clear();
    for (const ScheduleEdit *e : schedule)
        m_ticked << e->ui->Exec->isChecked();
    // The report's entries, m_ticked, m_reached and m_copies are addressed by the same zero-based
    // schedule position; only the number shown to the user, entry.no, starts at 1.
    for (int i = 0; i < rows.size(); ++i) {
        Report::Entry entry;
        entry.no = i + 1;
        m_report.entries << entry;
    }
    m_reached = QList<bool>(rows.size(), false);
    // The shelf is the parent of the copies and so owns them; clearRun() frees them all by
    // dropping it.
    m_shelf = std::make_unique<QWidget>();
    m_copies.clear();

    // Entered before the loader starts, because copiesBuilt() deletes whatever arrives in another
    // stage.
    enter(Copying);
    m_loader = new ScheduleLoader(this);
    m_loader->setProgressDelayMs(INT_MAX); // the rehearsal window shows the progress
    connect(m_loader, &ScheduleLoader::built, this, &Rehearsal::copiesBuilt);
    connect(m_loader, &ScheduleLoader::finished, this, &Rehearsal::copiesComplete);
    // With no rows the loader is not started, and its completion is stood in for by a timer of 0
    // ms. copiesComplete() then runs after start() has returned, finds nothing to run and ends as
    // Complete.
    if (rows.isEmpty())
        QTimer::singleShot(0, this, &Rehearsal::copiesComplete);
    else
        m_loader->start(rows, QString());
}

void Rehearsal::copiesBuilt(const QList<ScheduleEdit *> &built)
{
    // A loader still at work after a cancel hands over entries nobody needs.
    if (m_stage != Copying) {
        qDeleteAll(built);
        return;
    }
    for (ScheduleEdit *e : built) {
        // Parenting hands the entry over to the shelf, so the list needs to hold only plain
        // pointers.
        e->setParent(m_shelf.get());
        m_copies << e;
    }
    emit progress(0, int(m_report.entries.size()),
        tr("Copying the entries: %1 of %2").arg(m_copies.size()).arg(m_report.entries.size()));
}

void Rehearsal::copiesComplete()
{
    if (m_stage != Copying)
        return;
    // Deleted later and not at once, since this slot can be running inside the loader's own
    // finished signal.
    m_loader->deleteLater();
    m_loader = nullptr;
    for (int i = 0; i < m_copies.size(); ++i) {
        // The rows carry no Exec box, so the tick is put back by position. It has to be there
        // before the check below for anything left to run.
        m_copies[i]->ui->Exec->setChecked(m_ticked.value(i));
        m_copies[i]->setEntryNumber(i + 1);
    }
    checkEntries();

    bool anyRuns = false;
    for (const ScheduleEdit *e : std::as_const(m_copies))
        anyRuns = anyRuns || e->ui->Exec->isChecked();
    // Nothing ticked, or every ticked entry has errors: the report ends Complete with the checks
    // alone, and no helper is started.
    if (!anyRuns) {
        finish(Report::Complete);
        return;
    }
    // Looked at only after the checks, so a report that fails for want of a program still holds
    // everything found without it. When both are missing, the text names the relay as the one not
    // found.
    if (m_tools.relay.isEmpty() || m_tools.target.isEmpty()) {
        const QString appDir = QCoreApplication::applicationDirPath();
        const QString missing = QLatin1String(m_tools.relay.isEmpty() ? RelayProgram : TargetProgram);
        fail(Report::ToolMissing,
            tr("The rehearsal needs the stand-in programs %1 and %2, which are installed with this program; %3 was "
               "not found in: %4.")
                .arg(QLatin1String(RelayProgram), QLatin1String(TargetProgram), missing,
                    toolPlaces(missing, appDir).join(QStringLiteral(", "))));
        return;
    }
    startHelpers();
}

// Every check the run does not make by itself, on the copies; the estimate; the
// entries with errors taken out of the run.
void Rehearsal::checkEntries()
{
    const int n = int(m_copies.size());
    QList<int> withErrors;
    for (int i = 0; i < n; ++i) {
        ScheduleEdit *e = m_copies[i];
        Report::Entry &entry = m_report.entries[i];
        e->validate();
        for (const QString &text : e->errorList())
            addProblem(i, Report::InvalidEntry, Report::Error, text);
        for (const QString &text : e->warningList())
            addProblem(i, Report::InvalidEntry, Report::Warning, text);
        if (e->hasErrors())
            withErrors << i + 1;
        // Not being ticked outranks having errors. An unticked entry with errors is reported as
        // NotTicked, though its number still stands in the list of entries that make Start refuse.
        if (!m_ticked.value(i))
            entry.outcome = Report::NotTicked;
        else if (e->hasErrors())
            entry.outcome = Report::LeftOut;
        // A usable block file's blocks are loaded into the copy: the estimate below sees them.
        if (m_ticked.value(i))
            addProblems(ScheduleChecks::checkEntry(*e, i));
        entry.title = tr("%1 %2, holder %3, %4, %5")
                          .arg(e->targetElementName(), e->ui->TargetCore->text(), e->ui->HolderNo->text(),
                              e->ui->ScanType->currentText(), blockKindText(*e));
    }
    // Comes after the loop because it goes by the outcomes set there: an entry left out writes no
    // files in a series, so no later names are made for it.
    checkDataFiles();
    if (!withErrors.isEmpty()) {
        QStringList nos;
        for (int no : std::as_const(withErrors))
            nos << QString::number(no);
        m_report.general << Report::Problem { Report::StartRefused, Report::Error,
            tr("Start refuses this schedule as it is, since these entries have errors: %1. The rehearsal leaves them "
               "out of its run.")
                .arg(nos.join(QStringLiteral(", "))) };
    }

    QList<EntryRecord> records;
    for (int i = 0; i < n; ++i) {
        EntryRecord r = EntryRecord::fromEntry(*m_copies[i], i);
        // The estimate gets the user's tick, also for an entry with errors that the run leaves
        // out.
        r.exec = m_ticked.value(i);
        records << r;
    }
    const DurationEstimate estimate(records, m_model);
    for (int i = 0; i < n; ++i) {
        m_report.entries[i].estimated = estimate.entries()[i].runs;
        m_report.entries[i].estimateSeconds = estimate.entries()[i].seconds();
    }
    // A series counts one pass with all its scans, times the passes: for 2 passes of 3 scans,
    // twice passSeconds(estimate, 3). A series without end enters with the limited number of
    // passes that start() put in m_series.
    m_report.estimateSeconds = m_series.setting().isSingle()
        ? estimate.totalSeconds()
        : m_series.setting().passes * RunTimes::passSeconds(estimate, m_series.setting().scans);

    // Clearing the box is what takes an entry out: copiesComplete() and resumeOrEnd() read the
    // boxes to see whether anything is left to run. m_ticked is not touched.
    for (int i = 0; i < n; ++i) {
        if (m_report.entries[i].outcome == Report::LeftOut)
            m_copies[i]->ui->Exec->setChecked(false);
    }
}

// The names Start gives to empty data file fields, then each name against the data
// folder and the entries above.
void Rehearsal::checkDataFiles()
{
    QList<ScheduleChecks::DataFile> files;
    for (int i = 0; i < m_copies.size(); ++i) {
        ScheduleEdit *e = m_copies[i];
        Report::Entry &entry = m_report.entries[i];
        // A name of nothing but blanks counts as empty. The generated name is written into the
        // copy only, so the user's schedule keeps its empty field, and generatedName tells the
        // checks that nobody typed it.
        if (e->ui->DataFile->text().simplified().isEmpty()) {
            e->ui->DataFile->setText(Body::generatedDataFileName(
                QDateTime::currentDateTime(), i + 1, e->ui->TargetElm->text(), e->ui->TargetCore->text()));
            entry.generatedName = true;
        }
        entry.dataFile = e->ui->DataFile->text();
        files << ScheduleChecks::DataFile { entry.dataFile, entry.generatedName, m_ticked.value(i) };
    }
    // A series: the names of its later passes and scans, in the order the run asks for them,
    // are looked for too; each problem goes to the entry that writes the name.
    QList<int> writer;
    // Maps a position in files to the entry that writes it. The first positions are the entries
    // themselves. For two ticked entries with 1 pass of 2 scans, files holds entry 0, entry 1,
    // scan 2 of entry 0 and scan 2 of entry 1, and writer is 0, 1, 0, 1; a problem at position 2
    // thus goes to entry 0.
    for (int i = 0; i < m_copies.size(); ++i)
        writer << i;
    const SeriesSetting &series = m_series.setting();
    if (!series.isSingle()) {
        m_series.runStarts(m_copies, true, 0, 1, 1);
        for (int p = 1; p <= series.passes; ++p) {
            for (int i = 0; i < m_copies.size(); ++i) {
                Report::Entry &entry = m_report.entries[i];
                if (!m_ticked.value(i) || entry.outcome == Report::LeftOut)
                    continue;
                for (int s = 1; s <= series.scans; ++s) {
                    const QString name
                        = p == 1 && s == 1 ? entry.dataFile : m_series.dataFileName(m_copies[i], entry.dataFile, p, s);
                    entry.seriesFiles << name;
                    // The first scan of the first pass keeps the entry's own name, which the loop
                    // above has already put in files. Adding it again would make the entry look
                    // like a duplicate of itself.
                    if (p == 1 && s == 1)
                        continue;
                    files << ScheduleChecks::DataFile { name, entry.generatedName, true };
                    writer << i;
                }
            }
        }
    }
    QList<ScheduleChecks::Problem> found = ScheduleChecks::checkDataFiles(files);
    // A negative position means that the problem belongs to no single entry, and it stays
    // negative, so that addProblem() files it under the general ones.
    for (ScheduleChecks::Problem &p : found)
        p.entry = p.entry < 0 ? p.entry : writer.value(p.entry, p.entry);
    addProblems(found);
}

void Rehearsal::addProblems(const QList<ScheduleChecks::Problem> &found)
{
    // The kind is carried over by its number, so the values on both sides have to agree.
    for (const ScheduleChecks::Problem &p : found)
        addProblem(p.entry, Report::Kind(p.kind), p.severity, p.text);
}

void Rehearsal::startHelpers()
{
    m_scratch = std::make_unique<QTemporaryDir>();
    const QDir scratch(m_scratch->path());
    // From here on a single failure keeps the flag false, and the && chains then skip the
    // remaining writes. The relay is given the whole key folder, while the target and the client
    // each get the one file named after their node.
    bool written = m_scratch->isValid() && scratch.mkpath(QStringLiteral("keys"));
    for (const QString &node : { ClientNode, TargetNode }) {
        QFile f(scratch.filePath(QStringLiteral("keys/%1.key").arg(node)));
        QByteArray keys;
        for (int k = 0; k < KeysPerNode; ++k)
            keys += freshKey() + '\n';
        written = written && f.open(QIODevice::WriteOnly) && f.write(keys) == keys.size();
    }
    if (!written) {
        fail(Report::ToolFailed, tr("Cannot make the rehearsal's scratch folder with its keys."));
        return;
    }

    m_relay = makeHelper(m_tools.relay);
    // Port 0 leaves the choice of a free port to the system, so a rehearsal can't collide with a
    // server already running; relayOutput() learns the number from what the relay prints.
    m_relay->setArguments({ QStringLiteral("--address"), LoopbackAddress, QStringLiteral("--port"), QStringLiteral("0"),
        QStringLiteral("--keydir"), scratch.filePath(QStringLiteral("keys")), QStringLiteral("--exit-with-stdin") });
    connect(m_relay, &QProcess::readyReadStandardOutput, this, &Rehearsal::relayOutput);
    // Entered before the start, since relayOutput() accepts the port only in this stage and the
    // time limit should cover the launch itself.
    enter(StartingRelay);
    m_relay->start();
}

// A stand-in as a child process; its standard error goes to the developer log, and its
// end is watched.
QProcess *Rehearsal::makeHelper(const QString &program)
{
    auto *p = new QProcess(this);
    p->setProgram(program);
    connect(p, &QProcess::readyReadStandardError, this, [p] {
        const QByteArray err = p->readAllStandardError();
        qCDebug(lcRehearsal).noquote() << p->program() << err.trimmed();
        // Keeps the last ErrorTailBytes bytes: with 1900 kept and 300 new ones, the oldest 200 are
        // dropped. helperEnded() quotes the end of it.
        const QByteArray tail = p->property(ErrorTailProperty).toByteArray() + err;
        p->setProperty(ErrorTailProperty, tail.right(ErrorTailBytes));
    });
    connect(p, &QProcess::errorOccurred, this, [this, p](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so this is where that case is
        // caught. A crash does emit finished and is left to helperEnded(), which avoids handling
        // it twice.
        if (error == QProcess::FailedToStart && m_stage != Ending)
            fail(Report::ToolFailed, tr("Cannot start %1: %2.").arg(p->program(), p->errorString()));
    });
    connect(p, &QProcess::finished, this, [this, p] { helperEnded(p); });
    return p;
}

void Rehearsal::relayOutput()
{
    // Output arrives in pieces that can hold half a line or several, so only whole lines are taken
    // and the rest waits for the next signal.
    while (m_relay->canReadLine()) {
        const QByteArray line = m_relay->readLine().trimmed(); // "listening on 127.0.0.1:PORT"
        // The first matching line moves the stage on, so later ones are read and dropped and no
        // second target is started.
        if (m_stage != StartingRelay || !line.startsWith(RelayListening))
            continue;
        m_relayPort = line.mid(line.lastIndexOf(':') + 1).toUShort();
        const QDir scratch(m_scratch->path());
        m_target = makeHelper(m_tools.target);
        m_target->setArguments(
            QStringList { QStringLiteral("--host"), LoopbackAddress, QStringLiteral("--port"),
                QString::number(m_relayPort), QStringLiteral("--name"), TargetNode, QStringLiteral("--key-file"),
                scratch.filePath(QStringLiteral("keys/%1.key").arg(TargetNode)), QStringLiteral("--journal"),
                scratch.filePath(QStringLiteral("journal.txt")), QStringLiteral("--time-scale"), number(TimeScale),
                QStringLiteral("--meas-factor"), number(MeasFactor), QStringLiteral("--exit-with-stdin") }
            + m_extraTargetArgs);
        connect(m_target, &QProcess::readyReadStandardOutput, this, &Rehearsal::targetOutput);
        enter(StartingTarget);
        m_target->start();
    }
}

void Rehearsal::targetOutput()
{
    while (m_target->canReadLine()) {
        const QByteArray line = m_target->readLine(); // one "logged in as NODE at HOST:PORT" per login
        // Only the first login counts. connectClient() leaves this stage, so a target that logs in
        // again does not get a second client made.
        if (m_stage == StartingTarget && line.startsWith(TargetLoggedIn))
            connectClient();
    }
}

void Rehearsal::helperEnded(QProcess *p)
{
    if (m_stage == Ending) {
        // A helper that was never made counts as gone, as when the relay fails before there is a
        // target. With two helpers the first end signal finds the other still running and does
        // nothing; the second one finishes.
        const bool relayGone = !m_relay || m_relay->state() == QProcess::NotRunning;
        const bool targetGone = !m_target || m_target->state() == QProcess::NotRunning;
        if (relayGone && targetGone)
            helpersGone();
        return;
    }
    if (m_stage == Idle)
        return;
    // Of the kept error output only the last line goes into the message. The outer trimmed() takes
    // off the blank left when there was none.
    const QString tail = QString::fromLocal8Bit(p->property(ErrorTailProperty).toByteArray()).trimmed();
    fail(Report::ToolFailed,
        tr("%1 ended during the rehearsal (exit status %2). %3")
            .arg(QFileInfo(p->program()).fileName())
            .arg(p->exitCode())
            .arg(tail.section(QLatin1Char('\n'), -1))
            .trimmed());
}

void Rehearsal::connectClient()
{
    const QDir scratch(m_scratch->path());
    m_stars = std::make_unique<Stars>();
    m_stars->setHost(LoopbackAddress);
    m_stars->setPort(QString::number(m_relayPort));
    m_stars->setNameOnStars(ClientNode);
    m_stars->setKeyFile(scratch.filePath(QStringLiteral("keys/%1.key").arg(ClientNode)));
    connect(m_stars.get(), &Stars::starsIsReady, this, &Rehearsal::clientReady);
    connect(m_stars.get(), &Stars::anyAns, this, &Rehearsal::answered);
    connect(m_stars.get(), &Stars::anyEvent, this, &Rehearsal::targetEvent);
    connect(m_stars.get(), &Stars::log, this, [](const QString &msg) { qCDebug(lcRehearsal) << msg; });
    // This second setup gives the engine its link and the channel its commands go to: the target's
    // node name, the separator and the remote channel.
    m_exec.setup(m_stars.get(),
        TargetNode + QLatin1Char(StarsProtocol::ChannelSep) + QLatin1String(TargetProtocol::RemoteChannel));
    enter(Connecting);
    m_stars->connectToStars();
}

void Rehearsal::clientReady()
{
    using namespace StarsProtocol;
    const QString system = QLatin1String(SystemNode);
    // Two questions cover both orders of arrival: a target already there is found in the list by
    // answered(), and one that comes later is announced by the event that targetEvent() turns into
    // targetFound().
    m_stars->sendCmd(QString(), system, QLatin1String(ListNodes));
    m_stars->sendCmd(QString(), system, QLatin1String(FlgOn) + QLatin1Char(' ') + TargetNode);
}

void Rehearsal::targetFound()
{
    // Can be called more than once, from the list and from the event. Only the first call finds
    // the stage Connecting and starts the run; one during Running greets the returning target and
    // marks it ready again.
    if (m_stage != Connecting && m_stage != Running)
        return;
    // Greeted at every coming, as the window's link does.
    m_stars->sendCmd(QString(), m_exec.targetCh(), QLatin1String(StarsProtocol::RemoteOn));
    m_exec.setTargetIsReady(true);
    if (m_stage == Connecting)
        startRun();
}

void Rehearsal::startRun()
{
    // The stage is set before the engine starts, because commandSent(), executing() and
    // restartStallTimer() do nothing outside Running. With m_current at -1, commands sent before
    // the first entry are filed as opening commands.
    enter(Running);
    m_between = true;
    m_current = -1;
    m_exec.setInXafsMeas(false);
    restartStallTimer();
    m_exec.start(Exec::FromInit, m_copies);
}

void Rehearsal::answered(const AMsg &msg)
{
    if (msg.id == MsgId::listnodes) {
        if (m_stage == Connecting && msg.params.contains(TargetNode))
            targetFound();
        return;
    }
    if (m_stage != Running || msg.fromNode != TargetNode)
        return;
    // Any answer of the target, a refusal too, shows that it is alive and gives it the full
    // waiting time again.
    restartStallTimer();
    const QString text = msg.paramText.trimmed();
    const bool refused = text.startsWith(QLatin1String(StarsProtocol::ErrWord));
    if (msg.id == MsgId::GetBlockNum) {
        // All questions waiting under this word are dropped at once. The reply is dealt with here
        // and needs no command text, so repeated questions don't pile up.
        m_unanswered[msg.msg].clear();
        // As the window does: an error is no block count, and the run stops.
        if (refused) {
            m_lastError = text;
            m_exec.setBusyAskingBlockNum(false);
            m_exec.setErrStartingXAFSMeas(true, text);
            return;
        }
        bool isNumber = false;
        const int n = msg.firstParam.toInt(&isNumber, 10);
        // A reply that is no number is passed on as a count of 0.
        m_exec.setReceivedBlockNum(isNumber ? n : 0);
        return;
    }
    // The target answers in order, naming the command word only.
    QStringList &waiting = m_unanswered[msg.msg];
    // The oldest command with this word is taken off for an accepted answer as well. If "Move 1"
    // succeeds and "Move 2" is refused, the first answer removes "Move 1", so the refusal is
    // reported with "Move 2". Taking it off only on a refusal would blame the wrong command. With
    // nothing waiting, the bare word is shown.
    const QString cmd = waiting.isEmpty() ? msg.msg : waiting.takeFirst();
    if (!refused)
        return;
    addProblem(m_current, Report::CommandRefused, Report::Error, tr("The target refused [%1]: %2").arg(cmd, text));
}

void Rehearsal::targetEvent(const AMsg &msg)
{
    if (msg.from != TargetNode)
        return;
    // Handled before the test for Running, because this event may be what ends the Connecting
    // stage.
    if (msg.id == MsgId::Connected) {
        targetFound();
        return;
    }
    if (m_stage != Running)
        return;
    restartStallTimer();
    // What the run needs to report, before the engine stops on it.
    switch (msg.id) {
    case MsgId::EvErrStartXAFSMeas:
        m_lastError = msg.paramText.trimmed();
        break;
    case MsgId::EvErrChangerMove:
        m_lastError = tr("the sample holder did not move: %1").arg(msg.paramText.trimmed());
        break;
    case MsgId::EvErrRemote:
        addProblem(m_current, Report::CommandRefused, Report::Error,
            tr("The target reported an error: %1").arg(msg.paramText.trimmed()));
        break;
    default:
        break;
    }
    TargetEvents::apply(m_exec, msg);
}

void Rehearsal::commandSent(const QString &cmd)
{
    if (m_stage != Running)
        return;
    // Filed under its first word, since that is all the answer repeats; answered() looks it up
    // there to get the arguments back.
    m_unanswered[cmd.section(QLatin1Char(' '), 0, 0)] << cmd;
    // The order of the tests decides where a command is shown: before the first entry it is an
    // opening one, between entries it is held, past the last entry it is a closing one, and
    // otherwise it belongs to the current entry.
    if (m_current < 0)
        m_report.openingCommands << cmd;
    else if (m_between)
        m_held << cmd; // a resume: it belongs to the entry it begins
    else if (m_exec.execP() >= m_copies.size())
        m_report.closingCommands << cmd;
    else
        m_report.entries[m_current].commands << cmd;
}

void Rehearsal::executing(int idx)
{
    if (m_stage != Running || idx < 0 || idx >= m_copies.size())
        return;
    // The engine announces beginnings only, so the start of an entry is what shows that the one
    // before was measured. After a stop m_between is true, and the earlier entry keeps its outcome
    // Stopped.
    if (m_current >= 0 && !m_between)
        m_report.entries[m_current].outcome = Report::Measured;
    m_current = idx;
    m_stageText.clear();
    m_between = false;
    m_stallNoted = false;
    // A later scan or pass of the entry adds what it sent to what the earlier ones sent.
    if (m_reached.value(idx))
        m_report.entries[idx].commands << m_held;
    else
        m_report.entries[idx].commands = m_held;
    m_reached[idx] = true;
    m_held.clear();
    restartStallTimer();
    const QString step = m_exec.stepText();
    emit progress(idx + 1, int(m_copies.size()),
        step.isEmpty() ? tr("Entry %1 of %2").arg(idx + 1).arg(m_copies.size())
                       : tr("Entry %1 of %2, %3").arg(idx + 1).arg(m_copies.size()).arg(step));
}

void Rehearsal::prompted(const QString &msg, PromptType type)
{
    if (m_stage != Running || m_current < 0)
        return;
    // Nobody is there to answer, so the prompt is recorded as a wait of this entry and confirmed
    // at once.
    m_report.entries[m_current].waits << msg.simplified();
    ++m_report.waitCount;
    m_exec.noticedPromptOk(type);
}

void Rehearsal::runFinished(bool ok)
{
    if (m_stage != Running)
        return;
    m_stallTimer.stop();
    const int at = m_exec.execP();
    if (ok) {
        // No further entry will begin to mark the last one as measured, so it is done here.
        if (m_current >= 0 && !m_between)
            m_report.entries[m_current].outcome = Report::Measured;
        m_between = true;
        finish(Report::Complete);
        return;
    }
    // The engine's position can lie past the last entry, while the closing commands run; a stop
    // there marks no entry.
    if (at >= 0 && at < m_copies.size()) {
        m_report.entries[at].outcome = Report::Stopped;
        if (!m_stallNoted) {
            // The engine's own message comes first; without one, the last error the target sent is
            // used, which targetEvent() or answered() stored before the engine stopped.
            const QString engineError = m_exec.ctrl()->errMsg().trimmed();
            noteRunStop(engineError.isEmpty() ? m_lastError : engineError);
        }
    }
    // Cleared so that a later stop without a reason of its own is not explained by this one.
    m_lastError.clear();
    m_between = true;
    // Out of the engine's own call.
    QTimer::singleShot(0, this, &Rehearsal::resumeOrEnd);
}

void Rehearsal::noteRunStop(const QString &reason)
{
    const int at = m_exec.execP();
    const QString why = reason.isEmpty() ? tr("the target reported an error.") : reason;
    addProblem(at, Report::RunStopped, Report::Error,
        tr("The run stops here: %1 The rehearsal went on with the next entry, as Resume with \"Next\" would.")
            .arg(why));
}

void Rehearsal::resumeOrEnd()
{
    if (m_stage != Running)
        return;
    // The loop only finds out whether a ticked entry is left. The engine looks for the entry
    // itself from its own position, as FromNext tells it to.
    for (int j = m_exec.execP() + 1; j < m_copies.size(); ++j) {
        if (m_copies[j]->ui->Exec->isChecked()) {
            // As Resume does; the wait flags of a stopped stage clear with the target's events.
            m_exec.setInXafsMeas(false);
            restartStallTimer();
            m_exec.start(Exec::FromNext, m_copies);
            return;
        }
    }
    // Stopped at the last entry of a pass: the series goes on with the next pass.
    if (m_exec.pass() < m_exec.passes() && std::any_of(m_copies.cbegin(), m_copies.cend(), [](const ScheduleEdit *e) {
            return e->ui->Exec->isChecked();
        })) {
        m_exec.setInXafsMeas(false);
        restartStallTimer();
        m_exec.start(Exec::FromNext, m_copies);
        return;
    }
    finish(Report::Complete);
}

void Rehearsal::restartStallTimer()
{
    if (m_stage != Running)
        return;
    // The simulated target is silent while it measures a point, so the time of one point of the
    // current entry, scaled as the target scales it, is added to the fixed limit. A point of 4 s
    // with a MeasFactor of 0.5 and a TimeScale of 0.1 would add 4 * 1000 * 0.5 * 0.1 = 200 ms.
    double simulatedMs = 0;
    if (m_current >= 0 && m_current < m_copies.size())
        simulatedMs
            = EntryRecord::fromEntry(*m_copies[m_current], m_current).pointSeconds() * 1000 * MeasFactor * TimeScale;
    // Limited while still a double, because converting a value too large for int is undefined.
    m_stallTimer.start(int(qMin<double>(INT_MAX / 2, m_stallTimeoutMs + simulatedMs)));
}

void Rehearsal::stalled()
{
    if (m_stage != Running)
        return;
    // Before the first entry there is nothing to skip, so a stall there ends the rehearsal. After
    // that the count runs over the whole rehearsal and not per entry: if MaxStalls were 3, two
    // stalls would each give up an entry and the third would end it all.
    if (m_current < 0 || ++m_stalls >= MaxStalls) {
        fail(Report::ToolFailed, tr("The simulated target stopped answering."));
        return;
    }
    addProblem(m_current, Report::NoProgress, Report::Error,
        tr("No word from the simulated target for %1 s at the stage \"%2\": the entry was given up.")
            .arg(number(m_stallTimer.interval() / 1000.0), m_stageText));
    // Set before the stop, because runFinished() reads it to avoid adding a second problem for the
    // same entry.
    m_stallNoted = true;
    // Stopped first: a measuring flag cleared while the run goes would read as the end of
    // the measurement. Nothing the target still owes may hold back the entries that follow.
    m_exec.stop(false);
    m_exec.setMainThIsMoving(false);
    m_exec.setSHolderIsMoving(false);
    m_exec.setInDarkMeas(false);
    m_exec.setInXafsMeas(false);
    m_exec.setBusyAskingBlockNum(false);
}

void Rehearsal::addProblem(int entry, Report::Kind kind, Report::Severity s, const QString &text)
{
    // An index outside the schedule, such as -1 before the first entry, files the problem under
    // the general ones.
    if (entry >= 0 && entry < m_report.entries.size())
        m_report.entries[entry].problems << Report::Problem { kind, s, text };
    else
        m_report.general << Report::Problem { kind, s, text };
}

void Rehearsal::fail(Report::Kind kind, const QString &text)
{
    // Only the first failure is reported. Ending the helpers can bring further errors, which are
    // consequences and not causes.
    if (m_stage == Ending || m_stage == Idle)
        return;
    m_report.general << Report::Problem { kind, Report::Error, text };
    finish(Report::Failed);
}

void Rehearsal::cancel()
{
    if (m_stage == Ending || m_stage == Idle)
        return;
    const QString where = m_current >= 0 && !m_between ? tr("Cancelled at entry %1.").arg(m_current + 1)
                                                       : tr("Cancelled before the run began.");
    // A cancel is a note and not an error, but it ends by the same way as a failure, with
    // finished() following later.
    m_report.general << Report::Problem { Report::RehearsalCancelled, Report::Note, where };
    finish(Report::Cancelled);
}

// Ends what is under way; finished() follows once both helpers have ended.
void Rehearsal::finish(Report::State state)
{
    if (m_stage == Ending || m_stage == Idle)
        return;
    m_endState = state;
    m_report.state = state;
    m_stallTimer.stop();
    if (m_loader) {
        // Only the finished signal is cut. The built signal stays connected, so that copiesBuilt()
        // can delete entries that still arrive.
        disconnect(m_loader, &ScheduleLoader::finished, this, &Rehearsal::copiesComplete);
        m_loader->deleteLater(); // with the entries it still holds
        m_loader = nullptr;
    }
    // Entered before anything is stopped, so that signals set off by the stopping find the stage
    // Ending and are ignored. It also starts the time limit after which the helpers are killed.
    enter(Ending);
    // Quietly: the private target's run is not part of the report.
    if (m_exec.running())
        m_exec.stop(false);
    // Dropped after the engine has stopped, so the engine still has its link while it stops. The
    // wall time taken next leaves out the ending of the helpers.
    m_stars.reset();
    m_report.wallMs = m_clock.elapsed();
    bool anyRunning = false;
    for (QProcess *p : { m_target, m_relay }) {
        if (p && p->state() != QProcess::NotRunning) {
            anyRunning = true;
            p->closeWriteChannel(); // both end when their standard input closes
            p->terminate();
        }
    }
    // Without a running helper no end signal will come, so the last step is called by a timer;
    // finished() is thus never emitted from inside finish().
    if (!anyRunning)
        QTimer::singleShot(0, this, &Rehearsal::helpersGone);
}

void Rehearsal::helpersGone()
{
    if (m_stage != Ending)
        return;
    // Clean-up and the change to Idle come before the signal, so a receiver finds no run under
    // way. m_report is left as it is for reading.
    clearRun();
    enter(Idle);
    emit finished(m_endState);
}

void Rehearsal::clearRun()
{
    // Loops over the addresses of the members so that they become null. The processes are deleted
    // later, as this can run inside the finished signal of one of them.
    for (QProcess **p : { &m_target, &m_relay }) {
        if (*p) {
            (*p)->disconnect(this);
            (*p)->deleteLater();
            *p = nullptr;
        }
    }
    // The list is emptied before the shelf deletes the entries it points to. The scratch folder
    // goes after the helpers, which used its keys and journal, and is removed from disk with its
    // object.
    m_copies.clear();
    m_shelf.reset();
    m_scratch.reset();
    m_relayPort = 0;
}
