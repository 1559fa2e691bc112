// Transforms of a physical port's records: the port record itself, its
// statistics, DCBX, LLDP and transceiver parts (from the cached tree), its
// transceiver pages, DCBX, LLDP and boot configuration (asked of the agent).
// The fetch-and-convert operations take the port handle, the host's slot
// cell and the caller's record, and return the dispatch status; a null
// record skips the fetch and gives 0.
#ifndef VTDM_CLI_PORT_TRANSFORMS_H
#define VTDM_CLI_PORT_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

GAM_STATUS gu_xform_GamPortInfo_And_RpcPortInfo(GAM_PortInfo* info, PortInfo* wire, int toHostApi);
void gu_xform_GamDCBXPriApp_And_RpcDCBXPriApp(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE* entry, DCBXPriorityAppTable* wire,
                                              int toHostApi);
void gu_xform_GamDCBXInfo_And_RpcDCBXInfo(GAM_DCBXInfo* info, PhysicalPortDCBXInfo* wire, int toHostApi);
void gu_xform_GamDCBXCfg_And_RpcDCBXCfg(GAM_DCBX_CFG_PARAMS* config, PhysicalPortDCBXCfg* wire, int toHostApi);
// A port's LLDP settings, both ways; the record's Version is 1 after both.
void gu_xform_GamLLDPCfg_And_RpcLLDPCfg(GAM_LLDP_CFG_PARAMS* config, PhyPortLLDPConfig* wire, int toHostApi);
void gu_xform_GamPortLLDPInfo_And_RpcPortLLDPInfo(GAM_LLDPInfo* info, PortLLDPInfo* wire, int toHostApi);
// A port's boot agent settings: 1 clears the host API's record and fills it
// from the wire's, 0 the other way; the record's Version is 1 after both.
void gu_xform_GamBootCfg_And_RpcBootCfg(GAM_RBX_BOOT_CFG_INFO* config, PhyPortBootConfig* wire, int toHostApi);

GAM_STATUS gu_RpcAdapterInfoToPortInfo(uint32_t adapterId, uint32_t portId, int32_t* cell, GAM_PortInfo* info);
GAM_STATUS gu_RpcDCBXToPhyPortDCBX(uint32_t portId, int32_t* cell, GAM_StatsInfo* stats);
GAM_STATUS gu_RpcDCBXInfoToPhyPortDCBXInfo(uint32_t portId, int32_t* cell, GAM_DCBXInfo* info);
GAM_STATUS gu_RpcPortToGAMPhyPortLLDPInfo(uint32_t portId, int32_t* cell, GAM_LLDPInfo* info);
GAM_STATUS gu_RpcPortTransToTranscieverInfo(uint32_t portId, int32_t* cell, GAM_TransInfo* info);
GAM_STATUS gu_RpcPortTransToDMIData(uint32_t portId, int32_t* cell, GAM_DMIDATA* data);
GAM_STATUS gu_RpcDCBXConfigToGamDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config);
GAM_STATUS gu_GetRpcDCBXConfigToGamCurrentDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config);
GAM_STATUS gu_RpcLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config);
GAM_STATUS gu_RpcCurrentLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config);
// The port's DCBX or LLDP settings written through the agent (procedures 25
// and 24) with the defer-reset flag; the LLDP status translated to the host
// API's. A missing record or slot sends nothing (0).
GAM_STATUS gu_SetRpcCurrentDCBXConfigToGamDCBXConfig(uint32_t portId, int32_t* cell, GAM_DCBX_CFG_PARAMS* config,
                                                      uint8_t deferReset);
GAM_STATUS gu_SetRpcCurrentLLDPConfigToGamLLDPConfig(uint32_t portId, int32_t* cell, GAM_LLDP_CFG_PARAMS* config,
                                                      uint8_t deferReset);

#endif
