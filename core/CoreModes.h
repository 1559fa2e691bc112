// Flags and per-adapter settings of the agent's service layer that the
// running agent keeps but never consults: quiet mode, single refresh,
// single-user mode, port aliases and the demonstration VPD region.
#ifndef VTLX_CORE_MODES_H
#define VTLX_CORE_MODES_H

#include <cstddef>

extern int g_coreQuietModeEnable;
extern int g_ForceSingleRefresh;
extern int g_inUserMode;
extern int g_configChange;

// Reads node.agent.quiet.mode.enable: missing, quiet mode 0 and 0; 0 or 1,
// taken and 0; any other value or an unreadable file, -1 (unchanged).
int CoreLoadQuietMode();
int CoreGetQuietMode();
// Sets quiet mode to mode and returns it.
int CoreSetQuietMode(int mode);

// Sets the single-refresh flag under the global critical section and says
// why; 1.
int CoreRequiresSingleRefresh();
// Clears it; 0.
int CoreClearSingleRefresh();
// -1 when already set, else sets it and 0.
int CoreForceSingleRefresh();

void CoreBeginSingleUserMode();
int CoreInSingleUserMode();
// Clears single-user mode; a change made meanwhile forces a single refresh
// (its result), else the change flag's value.
int CoreEndSingleUserMode();

// The alias of an adapter's port, cut to fit buffer: 0, or -1 when missing.
int CoreGetPortAlias(char* buffer, size_t size, unsigned adapter, unsigned port);
// Stores it: the result of the properties file's set (the second file, never
// named, fails), -1 when the file cannot be read.
int CoreSetPortAlias(const char* alias, unsigned adapter, unsigned port);

// Size of one line slot of the demonstration region.
constexpr size_t kDemoRegionSlot = 1024;
// Fills buffer (size bytes) with the lines of "demo_vpd" in the working
// folder, one per slot, and the adapter's serial (at byte 56, 14 characters
// at most) and name (at byte 46, 8 at most) without terminators; the file
// name given is not used. 0.
int CoreGetDemoRegion(const char* ignored, char* buffer, size_t size, int adapter, int port);

#endif
