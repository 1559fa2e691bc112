// The agent's logged wrappers of a function's virtual functions' records
// (the configuration writes whose calls take more than a record are rows of
// AgentWrappers.def, as are the one-record shapes).
#ifndef VTLX_CONFIG_WRAPPERS_H
#define VTLX_CONFIG_WRAPPERS_H

#include "AgentWrappers.h"

// The records of the function's virtual functions (shape C, each record
// zero-filled with version 1): the library first counts them, answering the
// count with VtDM_eBufferTooSmall, then fills them. No list (status 1) when
// the function has none.
VtDM_SRIOV_VF_INFO** VTLX_VtDM_GetSRIOVVFInfo(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status);
VtDM_SRIOV_VF_STATS** VTLX_VtDM_GetSRIOVVFStats(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status);

#endif
