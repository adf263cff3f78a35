#pragma once

// A fuzz input as a small set of configuration files in the scratch folder, so that
// INCLUDE lines (chains, cycles, missing files) are fuzzed too.

#include "fuzzsupport.h"

#include <QList>

namespace FuzzConfigFiles {

// A line of the input holding only this starts the next file.
inline constexpr char SeparatorLine[] = "--next file--";
inline constexpr int MaxFiles = 3;

// "main.cfg", then "inc1.cfg", "inc2.cfg": the names an INCLUDE line of a seed uses.
inline QString fileName(int i)
{
    return i == 0 ? QStringLiteral("main.cfg") : QStringLiteral("inc%1.cfg").arg(i);
}

// Writes the files (a part the input lacks leaves no file) and returns the path of the first.
// The scratch folder becomes the working directory, so that INCLUDE inc1.cfg finds its file.
inline QString write(const uint8_t *data, size_t size)
{
    FuzzSupport::enterScratchDir();
    QList<QByteArray> files { QByteArray() };
    const QList<QByteArray> lines = FuzzSupport::bytes(data, size).split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i] == SeparatorLine && files.size() < MaxFiles) {
            files << QByteArray();
            continue;
        }
        files.last() += lines[i];
        if (i + 1 < lines.size())
            files.last() += '\n';
    }
    for (int i = 0; i < MaxFiles; ++i) {
        const QString path = FuzzSupport::scratchPath(fileName(i));
        if (i < files.size())
            FuzzSupport::writeFile(path, files[i]);
        else
            QFile::remove(path);
    }
    return FuzzSupport::scratchPath(fileName(0));
}

} // namespace FuzzConfigFiles
