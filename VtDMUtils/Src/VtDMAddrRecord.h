// The address record of the management C API, kept below the object model
// because the diagnostics request record (VtDMDiagParams.h) carries one.
// Byte-packed like every VtDM_ record.
#ifndef VTDM_ADDR_RECORD_H
#define VTDM_ADDR_RECORD_H

#include "VtDMTypes.h"

#pragma pack(push, 1)

// An IPv4 or IPv6 address; readers of the extended link status take the
// union as text when sin_family is 2.
typedef struct VtDM_IPADDR {
  union {
    VtDM_UINT32 addr_ipv4;
    VtDM_UINT8 addr_ipv6[16];
    VtDM_UINT8 addr[16];
  };
  VtDM_UINT16 sin_family;
  VtDM_UINT8 Padding[6];
} VtDM_IPADDR;

#pragma pack(pop)

#ifdef __cplusplus
static_assert(sizeof(VtDM_IPADDR) == 24, "VtDM_IPADDR is 24 bytes");
#else
_Static_assert(sizeof(VtDM_IPADDR) == 24, "VtDM_IPADDR is 24 bytes");
#endif

#endif
