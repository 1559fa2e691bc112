// The host API's FCoE members: an FCoE device's record, counters and general
// and boot configuration, its VN ports and their states, the NPIV virtual
// ports made, removed and looked for on it, the targets and LUNs its VN
// ports see, from the library on a local host or from its agent on a remote
// one. The members that are rows of HostApiFCoE.def are declared from their
// rows (HostApiRows.h).
#ifndef VTDM_CLI_HOST_API_FCOE_H
#define VTDM_CLI_HOST_API_FCOE_H

#include "GamRecords.h"
#include "HostApiRows.h"

#include <cstdint>

// The children of an FCoE device, VN port or target from the handle maps
// (at most 1024; the array must hold them).
GAM_STATUS GAM_GetVNPortHandles(uint32_t fcoeHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetFCoETargetHandles(uint32_t vnPortHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetFCoELunHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles);

#endif
