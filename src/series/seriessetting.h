#pragma once

// How often a run measures its schedule: passes over the whole list, and scans of each
// entry in a row. One pass of one scan is a plain run.
struct SeriesSetting
{
    static constexpr int UntilStopped = 0; // passes: go on until the run is stopped
    static constexpr int MaxPasses = 9999;
    static constexpr int MaxScans = 99;

    int passes = 1;
    int scans = 1;

    // The setting held within its bounds: passes 0 (until stopped) to MaxPasses, scans 1 to MaxScans.
    SeriesSetting bounded() const
    {
        SeriesSetting s;
        s.passes = passes < UntilStopped ? 1 : (passes > MaxPasses ? MaxPasses : passes);
        s.scans = scans < 1 ? 1 : (scans > MaxScans ? MaxScans : scans);
        return s;
    }
    bool isSingle() const { return passes == 1 && scans == 1; }
    bool operator==(const SeriesSetting &o) const { return passes == o.passes && scans == o.scans; }
    bool operator!=(const SeriesSetting &o) const { return !(*this == o); }
};
