// Transforms of an FCoE device's records between the host API and the wire:
// the device, its counters, its boot configuration with its boot sources,
// its general configuration and its VN ports. A non-zero direction converts
// wire to host API (the host API record cleared first, Version 1), 0 host
// API to wire (the wire record cleared first).
#ifndef VTDM_CLI_FCOE_TRANSFORMS_H
#define VTDM_CLI_FCOE_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamFCoEInfo_And_RpcFCoEInfo(GAM_FCOE_R_INFO* info, FCoEFunction* wire, int toHostApi);
void gu_xform_GamFcoeStat_And_RpcFcoeStat(GAM_FCOE_HBA_STATISTICS* stats, FCoEStats* wire, int toHostApi);
void gu_xform_GamFcoeBootSI_And_RpcFcoeBootSI(GAM_FCOE_BOOT_SOURCE_INFO* source, FCoEBootSourceInfo* wire,
                                              int toHostApi);
void gu_xform_GamFcoeBootCfg_And_RpcFcoeBootCfg(GAM_FCOE_BOOT_CFG_INFO* config, FCoEBootConfigInfo* wire,
                                                int toHostApi);
void gu_xform_GamFcoeCfg_And_RpcFcoeCfg(GAM_FCOE_GENERAL_CFG_INFO* config, FCoEGeneralConfig* wire, int toHostApi);
void gu_xform_GamVNPort_And_RpcVNPort(GAM_VNPORT_R_INFO* port, VNPort* wire, int toHostApi);

#endif
