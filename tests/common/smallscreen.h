/*
 * Writes a one-screen description to a temporary JSON file, points Qt's offscreen platform at it
 * through the environment, then builds the application and runs the test object inside it.
 */
#pragma once

// Runs a test on an offscreen screen of a given size, made before the application starts.

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace SmallScreen {

template<typename Test> int runTest(int argc, char **argv, int width, int height)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!dir.isValid() || !f.open(QIODevice::WriteOnly))
        return 2;
    f.write(QStringLiteral("{ \"screens\": [ { \"name\": \"small\", \"x\": 0, \"y\": 0, \"width\": %1, \"height\": %2, "
                           "\"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }")
                .arg(width)
                .arg(height)
                .toUtf8());
    // Closing flushes the buffered text to disk, which must happen before QApplication loads the
    // platform and reads it.
    f.close();
    qputenv("QT_QPA_PLATFORM", QStringLiteral("offscreen:configfile=%1").arg(config).toLocal8Bit());
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace SmallScreen
