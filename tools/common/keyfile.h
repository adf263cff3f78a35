#pragma once

// The key files of the stand-in nodes and relay: one key a line, simplified, empty lines
// counted; a challenge selects the key at its position, a negative one inside the list too.

#include <QFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

// False when the file cannot be opened; keys is then empty.
inline bool readKeyFile(const QString &fileName, QStringList *keys)
{
    keys->clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&f);
    while (!in.atEnd())
        *keys << in.readLine().simplified();
    return true;
}

// keys must not be empty.
inline QString keyForChallenge(const QStringList &keys, qint64 challenge)
{
    qint64 idx = challenge % keys.size();
    if (idx < 0)
        idx += keys.size();
    return keys.at(int(idx));
}
