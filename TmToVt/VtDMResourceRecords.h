// The offload resource configuration of a PCI function in the management
// C API. Plain C, byte-packed.
#ifndef VTDM_RESOURCE_RECORDS_H
#define VTDM_RESOURCE_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMResourceFields.h"

VTDM_PACK_BEGIN

// Version must be 1.
typedef struct VtDM_RESOURCE_CONFIG_PARAMS {
  VTDM_RESOURCE_CONFIG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_RESOURCE_CONFIG_PARAMS;

// The storage personality (StorageEnum).
enum { VtDM_kStorageFCoE = 1, VtDM_kStorageiSCSI = 2 };

VTDM_PACK_END

#endif
