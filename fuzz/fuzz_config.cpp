// Fuzzes the configuration reader: comments, %COMMENT blocks, INCLUDE chains and cycles.

#include "app/config.h"
#include "fuzzconfigfiles.h"

#include <QHash>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString main = FuzzConfigFiles::write(data, size);
    Config::clear();
    FUZZ_CHECK(Config::readFile(main));

    // Every key reads back its entries in order, and its last value whatever the default.
    QHash<QString, QStringList> rests;
    QHash<QString, QString> lastValues;
    for (const ConfigEntry &e : Config::entries()) {
        rests[e.key] << e.rest;
        lastValues[e.key] = e.value;
    }
    for (auto it = rests.cbegin(); it != rests.cend(); ++it) {
        FUZZ_CHECK(Config::values(it.key()) == it.value());
        FUZZ_CHECK(Config::value(it.key(), QStringLiteral("a")) == lastValues.value(it.key()));
        FUZZ_CHECK(Config::value(it.key(), QStringLiteral("b")) == lastValues.value(it.key()));
    }
    Config::clear();
    return 0;
}
