#pragma once

// Helpers shared by the fuzz harnesses: a headless application, a scratch folder,
// the input as text or as a file, and a check that stops the run.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A harness's own property of the code under test; a failure ends the run like a crash,
// so libFuzzer keeps the input.
#define FUZZ_CHECK(cond)                                                                                               \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::fprintf(stderr, "FUZZ_CHECK failed: %s (%s:%d)\n", #cond, __FILE__, __LINE__);                        \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

namespace FuzzSupport {

// Debug lines of the readers would slow every run down; warnings and worse still show.
inline void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    if (type == QtDebugMsg || type == QtInfoMsg)
        return;
    std::fprintf(stderr, "%s\n", qPrintable(msg));
    if (type == QtFatalMsg)
        std::abort();
}

// One offscreen application for the whole process.
inline QApplication &application()
{
    static int argc = 1;
    static char name[] = "zentrel-fuzz";
    static char *argv[] = { name, nullptr };
    static QApplication *app = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(quietMessages);
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A folder of this process, removed at exit.
inline const QTemporaryDir &scratchDir()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        std::abort();
    }
    return dir;
}

// Makes the scratch folder the working directory, where relative names (INCLUDE) resolve.
// libFuzzer writes its findings relative to the folder it was started in: scripts/fuzz
// gives it absolute paths.
inline void enterScratchDir()
{
    static const bool entered = QDir::setCurrent(scratchDir().path());
    if (!entered) {
        std::fprintf(stderr, "cannot enter the scratch folder\n");
        std::abort();
    }
}

inline QString scratchPath(const QString &name)
{
    return scratchDir().filePath(name);
}

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(content) != content.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

} // namespace FuzzSupport
