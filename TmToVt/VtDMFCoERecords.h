// Records of the FCoE operations of the management C API: the device, its
// counters, its general and boot configuration and its virtual N_Ports. The
// target, LUN and volume records are the storage records. Plain C.
#ifndef VTDM_FCOE_RECORDS_H
#define VTDM_FCOE_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMFunctionRecords.h"  // VtDM_WWN
#include "VtDMStorageRecords.h"
#include "VtDMFCoEFields.h"

typedef enum {
  VtDM_kDunmar_FCF_SELECT_FIRST = 0,
  VtDM_kDunmar_FCF_SELECT_PRIORITY = 1,
} eVtDM_FCFSelMethod;

VTDM_PACK_BEGIN

// Each record from its field list (fields/VtDMFCoEFields.h), which also says
// how every border treats each field.
typedef struct VtDM_FCOE_R_INFO {
  VTDM_FCOE_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FCOE_R_INFO;

typedef struct VtDM_VNPORT_R_INFO {
  VTDM_VNPORT_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VNPORT_R_INFO;

typedef struct VtDM_FCOE_HBA_STATISTICS {
  VTDM_FCOE_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FCOE_HBA_STATISTICS;

typedef struct VtDM_FCOE_GENERAL_CFG_INFO {
  VTDM_FCOE_GENERAL_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FCOE_GENERAL_CFG_INFO;

typedef struct VtDM_FCOE_BOOT_SOURCE_INFO {
  VTDM_FCOE_BOOT_SOURCE_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FCOE_BOOT_SOURCE_INFO;

// The FCoE boot configuration of a function; Version stands after the texts.
typedef struct VtDM_FCOE_BOOT_CFG_INFO {
  VTDM_FCOE_BOOT_CFG_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FCOE_BOOT_CFG_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_FCOE_R_INFO, 1402);
VTDM_RECORD_SIZE(VtDM_VNPORT_R_INFO, 508);
VTDM_RECORD_SIZE(VtDM_FCOE_HBA_STATISTICS, 376);
VTDM_RECORD_SIZE(VtDM_FCOE_GENERAL_CFG_INFO, 144);
VTDM_RECORD_SIZE(VtDM_FCOE_BOOT_SOURCE_INFO, 16);
VTDM_RECORD_SIZE(VtDM_FCOE_BOOT_CFG_INFO, 626);

#endif
