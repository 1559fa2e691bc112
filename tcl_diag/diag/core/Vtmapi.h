// Life cycle of the device-access library: start, refresh, stop, version.
//
// VtmapiInitializeEx creates the library lock, loads the configuration table
// ("$HOME/.tmapi.conf", else "/etc/tmapi.conf", both under the root) and the
// log mask ("DebugLevel"), builds the adapter lists (ReadConfigLinux) and
// re-applies the persisted advanced parameters; later calls only count.
// VtmapiRefreshData rebuilds the lists and keeps every surviving function's
// NIC handle. Every other entry point first asks VtmapiIsInitialized.
//
// Library version: 6.40.<build>. The build number is a link-time choice: the
// library carries a weak default of 7 (the agent, vtlxremote) and a program
// that reports another build defines its own strong symbol, e.g. PelorCli:
//
//   extern "C" const uint32_t vtmapi_build_version = 11;   // 6.40.11
//
// Both VtmapiGetVersion and the version line that InitInternalData logs use it.
#ifndef VTDM_CORE_VTMAPI_H
#define VTDM_CORE_VTMAPI_H

#include "VtmapiStatus.h"

#include <cstdint>

constexpr uint32_t VTMAPI_MAJOR_VERSION = 6;
constexpr uint32_t VTMAPI_MINOR_VERSION = 40;
constexpr uint32_t VTMAPI_DEFAULT_BUILD_VERSION = 7;

// The build number of the program (see above).
extern "C" const uint32_t vtmapi_build_version;

// 0 when initialised (refcnt above 0), else 39.
VTMAPI_STATUS VtmapiIsInitialized(void);
// Fills 6, 40 and the build number; 0.
VTMAPI_STATUS VtmapiGetVersion(uint32_t* major, uint32_t* minor, uint32_t* build);
// The argument is ignored. 0, 104 when the lock cannot be made, or the status
// of the iSCSI boot table check. The device-access API defines both: it
// registers the upper layers' hooks (ChipFamily.h, UpperServices.h), then
// starts the core with StartCore.
VTMAPI_STATUS VtmapiInitializeEx(int unused);
VTMAPI_STATUS VtmapiInitialize(void);
// The start of the core under VtmapiInitializeEx (same answers).
VTMAPI_STATUS StartCore(void);
// Drops one reference; the last frees everything and removes the lock. 0.
VTMAPI_STATUS VtmapiUninitialize(void);
// Rebuilds the lists keeping handles; 39 when not initialised.
VTMAPI_STATUS VtmapiRefreshData(void);

// The build steps (called under the library lock).
VTMAPI_STATUS InitInternalData(void);
// The discovery sequence: iSCSI boot table, interfaces, one record per
// interface, slot numbers, storage children, Zr4 storage functions, PCI data.
VTMAPI_STATUS ReadConfigLinux(void);
VTMAPI_STATUS FreeInternalData(void);
void InitializeParams(void);
void UnInitializeParams(void);
void InitializeLogFile(void);
void UnInitializeLogFile(void);

#endif
