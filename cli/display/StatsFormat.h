// Every statistics display prints a counter relative to the baseline that
// the object's "resetstats" took: current minus baseline, "N/A" for a
// counter the device does not keep (all ones), and the raw counter once it
// has fallen below its baseline (driver reload, reset or wrap), which also
// clears the object's baseline so later readings start from zero.
#ifndef VTDM_CLI_DISPLAY_STATS_FORMAT_H
#define VTDM_CLI_DISPLAY_STATS_FORMAT_H

#include <cstdint>

#include "TslyString.h"

class DataObject;

// The counter text; owner may be null (nothing is cleared then).
TslyStringT<char> FormatCounterDelta32(uint32_t baseline, uint32_t current, DataObject* owner);
TslyStringT<char> FormatCounterDelta(uint64_t baseline, uint64_t current, DataObject* owner);

// Clears the statistics baseline of the object by its kind; objects without
// a baseline of their own (host, adapter, PCI function, ...) and null are
// left alone.
void ResetStatsBaseline(DataObject* owner);

#endif
