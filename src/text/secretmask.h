#pragma once

#include <QString>
#include <QStringList>

// The secrets of this process (the keys read for a Stars login), masked wherever a line
// from outside is written to the developer log, which knows nothing of who holds them.
// A secret once added stays for the life of the process. Safe to use from any thread.
class SecretMask
{
public:
    static constexpr char Mask[] = "***";

    static void add(const QStringList &secrets);
    // The text with every secret replaced by Mask.
    static QString apply(QString text);
};
