/*
 * Keeps one list of secrets for the whole process behind one mutex; both are function-local
 * statics, built on first use.
 */
#include "secretmask.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &mutex()
{
    static QMutex m;
    return m;
}

QStringList &secrets()
{
    static QStringList s;
    return s;
}

} // namespace

void SecretMask::add(const QStringList &more)
{
    QMutexLocker lock(&mutex());
    for (const QString &s : more) {
        // An empty secret would match at every position and fill the text with masks.
        if (!s.isEmpty() && !secrets().contains(s))
            secrets() << s;
    }
}

QString SecretMask::apply(QString text)
{
    QMutexLocker lock(&mutex());
    for (const QString &s : qAsConst(secrets()))
        text.replace(s, QLatin1String(Mask));
    return text;
}
