// Records of the NIC (NDIS) device operations of the management C API: the
// interface record, its counters in three forms. Plain C.
#ifndef VTDM_NDIS_RECORDS_H
#define VTDM_NDIS_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMNdisInfoFields.h"
#include "VtDMNdisStatsFields.h"
#include "VtDMPortRecords.h"

typedef enum {
  VtDM_kLoadBalancing = 0,
  VtDM_kStandBy = 1,
} eVtDM_TeamMemberType;

VTDM_PACK_BEGIN

typedef struct VtDM_NDIS_R_INFO {
  VTDM_NDIS_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NDIS_R_INFO;

typedef struct VtDM_NDIS_STATS_INFO {
  VTDM_NDIS_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NDIS_STATS_INFO;

typedef struct VtDM_NDIS_GENERAL_STATISTICS_EX {
  VTDM_NDIS_GENERAL_FIELDS(VTDM_ROW_DECL, _)
} VtDM_NDIS_GENERAL_STATISTICS_EX;

// One named counter.
typedef struct VtDM_NDIS_STATS_INFO_V2 {
  VtDM_UINT64 Version;  // neither read nor written
  VtDM_UINT64 Value;
  char Name[128];  // at most 63 characters, always terminated
  VtDM_UINT64 Reserved[32];
  VtDM_UINT8 Padding[8];
} VtDM_NDIS_STATS_INFO_V2;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_NDIS_R_INFO, 1544);
VTDM_RECORD_SIZE(VtDM_NDIS_STATS_INFO, 244);
VTDM_RECORD_SIZE(VtDM_NDIS_GENERAL_STATISTICS_EX, 280);
VTDM_RECORD_SIZE(VtDM_NDIS_STATS_INFO_V2, 408);

#endif
