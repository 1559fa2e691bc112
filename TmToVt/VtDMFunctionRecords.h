// Function records of the management C API: the PCI function's information
// record and the maker-specific NIC statistics. Plain C.
#ifndef VTDM_FUNCTION_RECORDS_H
#define VTDM_FUNCTION_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMDumpType.h"  // eVtDM_DumpType of the firmware dump
#include "VtDMFunctionInfoFields.h"
#include "VtDMNicVltnStatsFields.h"
#include "VtDMPortRecords.h"  // eVtDM_LinkStatus

VTDM_PACK_BEGIN

typedef struct VtDM_WWN {
  VtDM_UINT8 WWN[8];
} VtDM_WWN;

// Version must be 1.
typedef struct VtDM_FUNCTION_R_INFO {
  VTDM_FUNCTION_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_FUNCTION_R_INFO;

// Version 1 or 2 (it stands after the four FEC counters).
typedef struct VtDM_NIC_VLTN_STATS_INFO {
  VTDM_NIC_VLTN_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NIC_VLTN_STATS_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_WWN, 8);
VTDM_RECORD_SIZE(VtDM_FUNCTION_R_INFO, 1298);
VTDM_RECORD_SIZE(VtDM_NIC_VLTN_STATS_INFO, 876);

#endif
