#pragma once

#include <QChar>
#include <QString>

// Two codecs live side by side and must not be mixed up:
//  - the white-space line codec (configuration lines, Stars messages):
//    items separated by white space, a double quote groups an item, "#" starts a comment;
//  - the CSV field codec (schedule files): fields separated by commas, double
//    quotes group a field and a doubled double quote stands for one.

// Splits off the first white-space separated item; returns the remainder verbatim
// (it begins with the white space that followed an unquoted item).
QString splitFirstItem(const QString &line, QString &item);
// The line cut at the first "#" outside quotes (quotes and apostrophes toggle one flag).
QString stripComment(const QString &line);
bool isBlankLine(const QString &line);
// The text as one item that splitFirstItem reads back: wrapped in quotes when it is empty
// or holds white space. The codec has no escape, so a double quote becomes an apostrophe
// and every other control character a blank.
QString quoteItem(const QString &text);

// Splits off the first CSV field; returns the remainder after the field's comma.
QString splitFirstCsvField(const QString &line, QString &field);
QString quoteCsvField(QString field);

QString padLeft(const QString &text, int width, QChar fill);
// The path with its last suffix replaced (or kept, when keepOwnSuffix and it has one).
QString replaceSuffix(const QString &path, const QString &suffix, bool keepOwnSuffix, bool absolute);
