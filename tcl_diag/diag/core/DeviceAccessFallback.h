// The few register, NVRAM and first-generation driver routines that discovery
// and the diagnostics lock need before the register-access layer (register and
// memory paths, NVRAM access, first-generation driver information) exists.
//
// Each keeps the name and contract of the full routine and does only its main
// road; the register-access layer replaces this file with its own routines.
#ifndef VTDM_CORE_DEVICE_ACCESS_FALLBACK_H
#define VTDM_CORE_DEVICE_ACCESS_FALLBACK_H

#include <cstdint>

struct _ADAPTER_INFO;

// One 32-bit register of the device through its memory window (/dev/mem at
// pci_base_addr, else mem_base_low); 1 with the value, 0 when the device is
// down (interface not up and not in D0) or the window cannot be mapped.
int ReadTqmReg(_ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value);
// 1 when the adapter keeps its boot code in NVRAM. Until NVRAM detection
// exists every adapter is taken to have one.
int NicUseNVRAM(_ADAPTER_INFO* adapter);
// The older Wexa driver's information block from
// "/proc/net/nicinfo/<interface>.info"; 1 when the file was read, else 0.
int GetDrvInfo(_ADAPTER_INFO* adapter, void* block, uint32_t size);

#endif
