#pragma once

// The data files of a test, found without help from the environment: the
// directory is compiled in (tests/<subsystem>/data).

#include <QDir>
#include <QString>

namespace TestData {

inline QString dir()
{
    return QStringLiteral(ZENTREL_TEST_DATA_DIR);
}

inline QString path(const QString &name)
{
    return QDir(dir()).filePath(name);
}

} // namespace TestData
