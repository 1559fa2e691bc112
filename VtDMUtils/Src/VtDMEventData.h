// The caller's event record of the management C API (VtDM_GetEvents). Plain
// C, so C clients of the API include it too.
#ifndef VTDM_EVENT_DATA_H
#define VTDM_EVENT_DATA_H

#include "VtDMConfigTypes.h"
#include "VtDMTypes.h"

typedef struct VtDM_EVENT_DATA {
  VtDM_UINT64 version;
  VtDM_UINT32 handle;
  VtDM_UINT32 uType;  // eVtDM_CONFIG_TYPES
  VtDM_UINT64 reserved1, reserved2, reserved3, reserved4, reserved5;
} VtDM_EVENT_DATA;

#ifdef __cplusplus
static_assert(sizeof(VtDM_EVENT_DATA) == 56, "event record of the C API");
#else
_Static_assert(sizeof(VtDM_EVENT_DATA) == 56, "event record of the C API");
#endif

#endif
