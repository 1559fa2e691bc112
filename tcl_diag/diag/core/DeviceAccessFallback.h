// The NVRAM and first-generation driver routines that discovery and the
// diagnostics lock need before NVRAM access and the first-generation driver
// information exist. Each keeps the name and contract of the full routine and
// does only its main road; those layers replace this file with their own.
#ifndef VTDM_CORE_DEVICE_ACCESS_FALLBACK_H
#define VTDM_CORE_DEVICE_ACCESS_FALLBACK_H

#include <cstdint>

struct _ADAPTER_INFO;

// 1 when the adapter keeps its boot code in NVRAM. Until NVRAM detection
// exists every adapter is taken to have one.
int NicUseNVRAM(_ADAPTER_INFO* adapter);
// The older Wexa driver's information block from
// "/proc/net/nicinfo/<interface>.info"; 1 when the file was read, else 0.
int GetDrvInfo(_ADAPTER_INFO* adapter, void* block, uint32_t size);

#endif
