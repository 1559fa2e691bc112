// The agent's logged wrappers of the configuration writes whose calls take
// more than a record (AgentWrappers.h has the one-record shapes): a port's
// DCBX and LLDP settings with the defer-reset flag, a function's SR-IOV
// setting, and its virtual functions' records.
#ifndef VTLX_CONFIG_WRAPPERS_H
#define VTLX_CONFIG_WRAPPERS_H

#include "VtDMAPI.h"

VtDM_Status VTLX_VtDM_SetPhyPortDCBXConfig(VtDM_UINT32 port, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS* config,
                                           VtDM_Boolean deferReset);
VtDM_Status VTLX_VtDM_SetPhyPortLLDPConfig(VtDM_UINT32 port, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS* config,
                                           VtDM_Boolean deferReset);
// The function's firmware upgrade from the image file; the upgrade's return
// code through returnCode (the library's status is 172 or 173 once it ran).
VtDM_Status VTLX_VtDM_FWUpg(VtDM_UINT32 function, VtDM_Boolean noReset, VtDM_Boolean force, const char* type,
                            const char* image, const char* saveImage, VtDM_UINT32* returnCode);
VtDM_Status VTLX_VtDM_GetSRIOVforSF(VtDM_UINT32 function, VtDM_UINT32* sriov, VtDM_UINT32* vfCount);
VtDM_Status VTLX_VtDM_SetSRIOVforSF(VtDM_UINT32 function, VtDM_UINT32 sriov, VtDM_UINT32 vfCount);
// The records of the function's virtual functions (shape C, each record
// zero-filled with version 1): the library first counts them, answering the
// count with VtDM_eBufferTooSmall, then fills them. No list (status 1) when
// the function has none.
VtDM_SRIOV_VF_INFO** VTLX_VtDM_GetSRIOVVFInfo(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status);
VtDM_SRIOV_VF_STATS** VTLX_VtDM_GetSRIOVVFStats(VtDM_UINT32 function, VtDM_UINT32* count, VtDM_Status* status);

#endif
