// NIC team records of the management C API: a team, its counters, its
// virtual NICs and theirs, a member NIC's counters and the teaming driver's
// version. Plain C, byte-packed. The teaming entry points that use them
// answer VtDM_eNotImplemented on this platform (VtDMAPI.h).
#ifndef VTDM_TEAM_RECORDS_H
#define VTDM_TEAM_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMTeamFields.h"

VTDM_PACK_BEGIN

typedef struct VtDM_TEAM_INFO {
  VTDM_TEAM_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TEAM_INFO;

typedef struct VtDM_TEAM_STATS {
  VTDM_TEAM_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TEAM_STATS;

typedef struct VtDM_VIR_NIC_STATS {
  VTDM_VIR_NIC_STATS_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VIR_NIC_STATS;

typedef struct VtDM_VIR_NIC_INFO {
  VTDM_VIR_NIC_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_VIR_NIC_INFO;

// The counters of one member NIC of a team.
typedef struct VtDM_TEAM_PHYNIC_STATS {
  VtDM_UINT64 Version;
  VtDM_UINT64 Counters[12];
} VtDM_TEAM_PHYNIC_STATS;

typedef struct VtDM_TEAM_DRIVER_INFO {
  VTDM_TEAM_DRIVER_INFO_FIELDS(VTDM_ROW_DECL, _)
} VtDM_TEAM_DRIVER_INFO;

VTDM_PACK_END

VTDM_RECORD_SIZE(VtDM_TEAM_INFO, 805);
VTDM_RECORD_SIZE(VtDM_TEAM_STATS, 84);
VTDM_RECORD_SIZE(VtDM_VIR_NIC_STATS, 40);
VTDM_RECORD_SIZE(VtDM_VIR_NIC_INFO, 604);
VTDM_RECORD_SIZE(VtDM_TEAM_PHYNIC_STATS, 104);
VTDM_RECORD_SIZE(VtDM_TEAM_DRIVER_INFO, 22);

#endif
