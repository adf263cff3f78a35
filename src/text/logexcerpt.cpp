/*
 * Both functions keep the first maxChars characters and add a mark with the full length; the mark
 * comes on top of the limit, and a negative limit keeps none of the text.
 */
#include "logexcerpt.h"

#include <QCoreApplication>

QString logExcerpt(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return QCoreApplication::translate("LogExcerpt", "%1… (cut: %2 characters in all)")
        .arg(text.left(qMax(0, maxChars)), QString::number(text.size()));
}

QString plainExcerpt(const QString &text, int maxChars)
{
    if (text.size() <= maxChars)
        return text;
    return QStringLiteral("%1… (cut: %2 characters in all)")
        .arg(text.left(qMax(0, maxChars)), QString::number(text.size()));
}
