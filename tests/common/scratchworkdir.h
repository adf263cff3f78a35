/*
 * Changes the working directory of the whole process, so objects that overlap must end in the
 * reverse order of their creation.
 */
#pragma once

// A fresh temporary directory that is the working directory while the object lives.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

class ScratchWorkDir
{
public:
    ScratchWorkDir()
        : m_oldCwd(QDir::currentPath())
    {
        m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
    }
    ScratchWorkDir(const ScratchWorkDir &) = delete;
    ScratchWorkDir &operator=(const ScratchWorkDir &) = delete;
    // This body runs before m_dir is destroyed, so the process has left the directory when
    // QTemporaryDir removes it.
    ~ScratchWorkDir() { QDir::setCurrent(m_oldCwd); }

    bool isValid() const { return m_valid; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QString m_oldCwd;
    QTemporaryDir m_dir;
    bool m_valid = false;
};
