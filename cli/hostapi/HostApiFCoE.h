// The host API's FCoE members: an FCoE device's record, counters and general
// and boot configuration, its VN ports and their states, the NPIV virtual
// ports made, removed and looked for on it, the targets and LUNs its VN
// ports see, from the library on a local host or from its agent on a remote
// one.
#ifndef VTDM_CLI_HOST_API_FCOE_H
#define VTDM_CLI_HOST_API_FCOE_H

#include "GamRecords.h"

#include <cstdint>

GAM_STATUS GAM_CreateVirtualPort(uint32_t fcoeHandle, VtDM_WWN wwnn, VtDM_WWN wwpn, char* name, char* tag);
GAM_STATUS GAM_RemoveVirtualPort(uint32_t fcoeHandle, VtDM_WWN wwpn);
GAM_STATUS GAM_IsVirtualPortExist(uint32_t fcoeHandle, VtDM_WWN wwpn, uint8_t* exists);
GAM_STATUS GAM_SetGeneralFCoECfgInfo(uint32_t fcoeHandle, GAM_FCOE_GENERAL_CFG_INFO* config, uint8_t deferReset);
GAM_STATUS GAM_SetBootFCoECfgInfo(uint32_t fcoeHandle, GAM_FCOE_BOOT_CFG_INFO* config);

// The children of an FCoE device, VN port or target from the handle maps
// (at most 1024; the array must hold them).
GAM_STATUS GAM_GetVNPortHandles(uint32_t fcoeHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetFCoETargetHandles(uint32_t vnPortHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetFCoELunHandles(uint32_t targetHandle, uint32_t* count, uint32_t* handles);

GAM_STATUS GAM_GetFCoEInfosByHandle(uint32_t fcoeHandle, GAM_FCOE_R_INFO* info);
GAM_STATUS GAM_GetFCoEInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_FCOE_R_INFO** infos);
GAM_STATUS GAM_GetVNPortInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VNPORT_R_INFO** infos);
GAM_STATUS GAM_GetVNPortStates(uint32_t hostId, uint32_t count, uint32_t* handles, uint32_t* states);
GAM_STATUS GAM_GetGeneralFCoECfgInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                     GAM_FCOE_GENERAL_CFG_INFO** configs);
GAM_STATUS GAM_GetBootFCoECfgInfo(uint32_t hostId, uint32_t count, uint32_t* handles,
                                  GAM_FCOE_BOOT_CFG_INFO** configs);
GAM_STATUS GAM_GetFCoEHbaStatisticsByHandle(uint32_t fcoeHandle, GAM_FCOE_HBA_STATISTICS* stats);
GAM_STATUS GAM_GetFCoEHbaStatistics(uint32_t hostId, uint32_t count, uint32_t* handles,
                                    GAM_FCOE_HBA_STATISTICS** stats);

// The targets a VN port sees, their LUNs and the volumes on a LUN. The
// volume count is in/out: the records the caller has on entry, the volumes
// the LUN holds on return.
GAM_STATUS GAM_GetFCoETargetInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TARGET_R_INFO** infos);
GAM_STATUS GAM_GetFCoELunInfos(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_LUN_R_INFO** infos);
GAM_STATUS GAM_GetFCoELunInfosByHandle(uint32_t lunHandle, GAM_LUN_R_INFO* info);
GAM_STATUS GAM_GetFCoELunVolumeInfos(uint32_t lunHandle, uint32_t* count, GAM_VOLUME_R_INFO** volumes);

#endif
