// Fuzzes the configuration reader: comments, %COMMENT blocks, INCLUDE chains and cycles.

#include "app/config.h"
#include "fuzzconfigfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString main = FuzzConfigFiles::write(data, size);
    Config::clear();
    FUZZ_CHECK(Config::readFile(main));

    for (const ConfigEntry &e : Config::entries()) {
        // The last entry of a key wins; values() lists them all in order.
        FUZZ_CHECK(Config::values(e.key).contains(e.rest));
        // Found, whatever the default.
        FUZZ_CHECK(Config::value(e.key, QStringLiteral("a")) == Config::value(e.key, QStringLiteral("b")));
    }
    Config::clear();
    return 0;
}
