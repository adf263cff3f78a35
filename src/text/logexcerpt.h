#pragma once

#include <QString>

// What a log keeps of a text from outside: at most maxChars of it, and when it is
// longer, the cut is marked with the text's full length.
constexpr int LogExcerptChars = 4096;
// For the log window (the mark is translated).
QString logExcerpt(const QString &text, int maxChars = LogExcerptChars);
// For the developer log and files read later: the mark in English.
QString plainExcerpt(const QString &text, int maxChars = LogExcerptChars);
