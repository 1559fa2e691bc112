// Records of the storage objects shared by the iSCSI and the FCoE operations
// of the management C API besides the target and LUN records: the volumes on
// a LUN and the sessions that reach it. Plain C.
#ifndef VTDM_STORAGE_RECORDS_H
#define VTDM_STORAGE_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMiSCSIRecords.h"  // the target and LUN records

VTDM_PACK_BEGIN

// One operating-system volume on a LUN.
typedef struct VtDM_VOLUME_R_INFO {
  VTDM_VOLUME_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VOLUME_R_INFO;

// One iSCSI session through which a LUN is reached.
typedef struct VtDM_LUN_SESSION_R_INFO {
  VTDM_LUN_SESSION_FIELDS(VTDM_ROW_DECL, _)
} VtDM_LUN_SESSION_R_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_VOLUME_R_INFO, 1164);
VTDM_RECORD_SIZE(VtDM_LUN_SESSION_R_INFO, 24);

#endif
