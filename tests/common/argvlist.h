#pragma once

// An argc/argv pair made from a list of texts (UTF-8), alive as long as the object.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

class ArgvList
{
public:
    explicit ArgvList(const QStringList &args)
    {
        for (const QString &a : args)
            m_utf8 << a.toUtf8();
        for (QByteArray &a : m_utf8)
            m_argv << a.data();
    }
    ArgvList(const ArgvList &) = delete;
    ArgvList &operator=(const ArgvList &) = delete;

    int argc() const { return int(m_argv.size()); }
    char **argv() { return m_argv.data(); }

private:
    QList<QByteArray> m_utf8;
    QList<char *> m_argv; // points into m_utf8
};
