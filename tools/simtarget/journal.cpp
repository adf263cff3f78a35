#include "journal.h"

#include <QDateTime>

bool Journal::open(const QString &fileName, QString *error)
{
    if (fileName.isEmpty())
        return true;
    m_file.setFileName(fileName);
    // Appended, so that a target started again after a crash keeps what the first one wrote.
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return true;
    if (error)
        *error = m_file.errorString();
    return false;
}

void Journal::write(char mark, const QString &text)
{
    if (!m_file.isOpen())
        return;
    const QString stamp = QDateTime::currentDateTime().toString(Qt::ISODateWithMs);
    m_file.write(QStringLiteral("%1 %2 %3\n").arg(stamp, QChar::fromLatin1(mark), text).toUtf8());
}
