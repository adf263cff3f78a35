#pragma once

#include <QFile>
#include <QString>

// What the target received and sent, one line each, appended and flushed at once so that a
// reader (or the remains of a killed run) sees every line written so far.
//
//   TIME < LINE    a line received after the login
//   TIME > LINE    a line sent (answers carry "@", events "_")
//   TIME # TEXT    a note: log-ins, losses, durations, what could not be sent
//
// TIME is local time, ISO 8601 with milliseconds. Handshake lines, and so the key, are never written.
class Journal
{
public:
    Journal() = default;
    Journal(const Journal &) = delete;
    Journal &operator=(const Journal &) = delete;

    // No file name: a journal that writes nothing.
    bool open(const QString &fileName, QString *error);

    void received(const QString &line) { write('<', line); }
    void sent(const QString &line) { write('>', line); }
    void note(const QString &text) { write('#', text); }

private:
    void write(char mark, const QString &text);

    QFile m_file;
};
