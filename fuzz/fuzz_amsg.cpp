// Fuzzes the parse of one received Stars line.

#include "fuzzsupport.h"
#include "stars/amsg.h"

namespace {

// Parses the fuzzer's bytes as one message and checks that the resulting fields agree with each
// other, whether the line was accepted or rejected. The full names are rebuilt here from node and
// channel, with no dot when the channel is empty.
QString fullName(const QString &node, const QString &ch)
{
    return ch.isEmpty() ? node : node + QLatin1Char('.') + ch;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    AMsg m;
    const bool valid = m.parse(text);

    FUZZ_CHECK(valid == m.valid);
    FUZZ_CHECK(!m.line.contains(QLatin1Char('\n')) && !m.line.contains(QLatin1Char('\r')));
    FUZZ_CHECK(m.fromFull == fullName(m.fromNode, m.fromCh));
    FUZZ_CHECK(m.toFull == fullName(m.toNode, m.toCh));
    // A rejected line must leave no type, addresses or parameters behind.
    if (!valid) {
        FUZZ_CHECK(m.type == AMsgType::NoType && m.from.isEmpty() && m.to.isEmpty() && m.params.isEmpty());
        return 0;
    }
    FUZZ_CHECK(m.header == m.from + QLatin1Char('>') + m.to);
    FUZZ_CHECK(!m.from.contains(QLatin1Char('>')));
    FUZZ_CHECK(!m.fromNode.contains(QLatin1Char('.')) && !m.toNode.contains(QLatin1Char('.')));
    FUZZ_CHECK(m.line.endsWith(m.content) && m.content.endsWith(m.paramText));
    // With no parameters value(0) is an empty string, so firstParam must be empty too.
    FUZZ_CHECK(m.firstParam == m.params.value(0));
    FUZZ_CHECK(m.type == AMsgType::Ans || m.type == AMsgType::Event || m.type == AMsgType::Ask);
    return 0;
}
