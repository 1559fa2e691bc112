// Copies of the platform's BIOS memory (BIOS area, SMBIOS and ACPI tables).
#ifndef VTDM_CORE_BIOS_MEMORY_H
#define VTDM_CORE_BIOS_MEMORY_H

#include "VtmapiStatus.h"

#include <cstdint>

// Copies length bytes of physical memory at address into buffer through
// "/dev/mem": 0, 106 (cannot open), 107 (cannot map). No lock, no
// initialisation test.
VTMAPI_STATUS VtmapiGetBIOS(uint64_t address, uint8_t* buffer, uint32_t length);

#endif
