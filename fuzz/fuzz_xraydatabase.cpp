// Fuzzes the element table reader.

#include "fuzzsupport.h"
#include "physics/xraydatabase.h"

// The lookups return values nobody checks; they are there to run the lookup code on symbols and
// numbers the loaded table itself supplied.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::scratchPath(QStringLiteral("elements.txt"));
    FuzzSupport::writeFile(path, FuzzSupport::bytes(data, size));

    // The table is static and inputs share one process, so atoms of an earlier input must go
    // first.
    XrayDataBase::clear();
    XrayDataBase::load(path);
    FUZZ_CHECK(XrayDataBase::edgeNames().size() == 4);
    for (const aAtom &a : XrayDataBase::byNumber()) {
        FUZZ_CHECK(a.edges.size() == aAtom::EdgeSlots && a.yields.size() == aAtom::EdgeSlots
            && a.lines.size() == aAtom::EdgeSlots);
        XrayDataBase::atom(a.symbol);
        XrayDataBase::atom(QString::number(a.z));
    }
    for (const QString &text : { QStringLiteral("Cu"), QStringLiteral("29"), QString(), QStringLiteral("-3") })
        XrayDataBase::atom(text);
    XrayDataBase::clear();
    return 0;
}
