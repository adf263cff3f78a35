#pragma once

// The fixed surroundings of the schedule harnesses: the element table and a beamline
// configuration with every selector filled, loaded once per process.

#include "bench/beamlinesetup.h"
#include "fuzzsupport.h"

namespace FuzzBeamline {

inline void ensureLoaded()
{
    static const bool loaded = [] {
        FuzzSupport::application();
        return loadBenchBeamline(FuzzSupport::scratchPath(QStringLiteral("beamline.cfg")));
    }();
    FUZZ_CHECK(loaded);
}

} // namespace FuzzBeamline
