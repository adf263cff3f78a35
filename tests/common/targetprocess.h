#pragma once

// The simulated target as a child process logged in to the stand-in relay, and a reader of its
// journal, for tests and benchmarks. The including target defines SIMTARGET_PATH as the target's
// executable.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

class TargetProcess
{
public:
    TargetProcess() = default;
    TargetProcess(const TargetProcess &) = delete;
    TargetProcess &operator=(const TargetProcess &) = delete;
    ~TargetProcess() { stop(); }

    // Starts the target against the relay on 127.0.0.1:relayPort and waits until it has logged in.
    // It ends with the process at the latest, since its standard input closes then.
    bool start(quint16 relayPort, const QString &keyFile, const QStringList &extra = {})
    {
        proc.setProgram(QStringLiteral(SIMTARGET_PATH));
        proc.setArguments(QStringList { "--host", "127.0.0.1", "--port", QString::number(relayPort), "--key-file",
                              keyFile, "--exit-with-stdin" }
            + extra);
        proc.start();
        return proc.waitForStarted(5000) && waitForLogin();
    }

    // Waits for the next "logged in as NODE at HOST:PORT" line; the target prints one per login.
    // The event loop runs meanwhile, so sockets of the caller keep being served.
    bool waitForLogin(int timeoutMs = 10000)
    {
        const bool settled
            = QTest::qWaitFor([this] { return proc.canReadLine() || proc.state() == QProcess::NotRunning; }, timeoutMs);
        return settled && proc.canReadLine() && proc.readLine().startsWith("logged in as ");
    }

    void stop()
    {
        if (proc.state() == QProcess::NotRunning)
            return;
        proc.terminate();
        if (!proc.waitForFinished(5000))
            proc.kill();
        proc.waitForFinished(5000);
    }

    QProcess proc;
};

// The target's journal: "TIME MARK TEXT" per line, MARK "<" received, ">" sent, "#" note.
namespace TargetJournal {

struct Line
{
    QDateTime time;
    QChar mark;
    QString text;
};

inline QList<Line> read(const QString &path)
{
    QList<Line> lines;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return lines;
    while (!f.atEnd()) {
        const QString raw = QString::fromUtf8(f.readLine()).chopped(1);
        const int blank = raw.indexOf(QLatin1Char(' '));
        Line l;
        l.time = QDateTime::fromString(raw.left(blank), Qt::ISODateWithMs);
        l.mark = blank + 1 < raw.size() ? raw.at(blank + 1) : QChar();
        l.text = raw.mid(blank + 3);
        lines << l;
    }
    return lines;
}

inline QStringList withMark(const QString &path, QChar mark)
{
    QStringList texts;
    for (const Line &l : read(path)) {
        if (l.mark == mark)
            texts << l.text;
    }
    return texts;
}

inline QStringList received(const QString &path)
{
    return withMark(path, QLatin1Char('<'));
}
inline QStringList sent(const QString &path)
{
    return withMark(path, QLatin1Char('>'));
}
inline QStringList notes(const QString &path)
{
    return withMark(path, QLatin1Char('#'));
}

// The commands received, without their headers ("MoveSHolderTo 3"), in order.
inline QStringList commands(const QString &path)
{
    QStringList cmds;
    for (const QString &line : received(path))
        cmds << line.mid(line.indexOf(QLatin1Char(' ')) + 1);
    return cmds;
}

// One measurement as the target's notes tell it: its data file, and whether it ran to its
// end ("measurement into [FILE] ended") or was cut off by a Stop ("... stopped").
struct Measurement
{
    QString file;
    bool complete = false;
};

inline QList<Measurement> measurements(const QString &path)
{
    static const QRegularExpression re(QStringLiteral("^measurement into \\[(.*)\\] (ended|stopped)$"));
    QList<Measurement> out;
    for (const QString &note : notes(path)) {
        const QRegularExpressionMatch m = re.match(note);
        if (m.hasMatch())
            out << Measurement { m.captured(1), m.captured(2) == QLatin1String("ended") };
    }
    return out;
}

// The data files measured to their end, in order.
inline QStringList measured(const QString &path)
{
    QStringList files;
    for (const Measurement &m : measurements(path)) {
        if (m.complete)
            files << m.file;
    }
    return files;
}

} // namespace TargetJournal
