#pragma once

// The stand-in Stars relay as a child process on a free loopback port, for tests and benchmarks.
// The including target defines STARSRELAY_PATH as the relay's executable.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class RelayProcess
{
public:
    RelayProcess() = default;
    RelayProcess(const RelayProcess &) = delete;
    RelayProcess &operator=(const RelayProcess &) = delete;
    ~RelayProcess() { stop(); }

    // Starts the relay on wantedPort (0: a free one) and reads the port it reports.
    // It ends with the process at the latest, since its standard input closes then.
    bool start(const QString &keyDir, quint16 wantedPort = 0, const QStringList &extra = {})
    {
        proc.setProgram(QStringLiteral(STARSRELAY_PATH));
        proc.setArguments(
            QStringList { "--port", QString::number(wantedPort), "--keydir", keyDir, "--exit-with-stdin" } + extra);
        proc.start();
        if (!proc.waitForStarted(5000))
            return false;
        while (!proc.canReadLine()) {
            if (!proc.waitForReadyRead(5000))
                return false;
        }
        const QByteArray line = proc.readLine().trimmed(); // "listening on 127.0.0.1:PORT"
        port = line.mid(line.lastIndexOf(':') + 1).toUShort();
        return port != 0;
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
    quint16 port = 0;
};
