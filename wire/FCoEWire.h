// An FCoE device's records between the C API's records and the wire's,
// expanded from their field lists (VtDMFCoEFields.h): the device, its VN
// ports, its counters and its general and boot configuration. A converter
// writes only the fields its rows carry; the caller clears the target where
// it must start empty.
#ifndef VTDM_WIRE_FCOE_WIRE_H
#define VTDM_WIRE_FCOE_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

void FCoEInfoToWire(FCoEFunction& w, const VtDM_FCOE_R_INFO& r, const Side& side);
void FCoEInfoFromWire(VtDM_FCOE_R_INFO& r, const FCoEFunction& w, const Side& side);
void VNPortToWire(VNPort& w, const VtDM_VNPORT_R_INFO& r, const Side& side);
void VNPortFromWire(VtDM_VNPORT_R_INFO& r, const VNPort& w, const Side& side);
void FCoEStatsToWire(FCoEStats& w, const VtDM_FCOE_HBA_STATISTICS& r, const Side& side);
void FCoEStatsFromWire(VtDM_FCOE_HBA_STATISTICS& r, const FCoEStats& w, const Side& side);
void FCoEGeneralCfgToWire(FCoEGeneralConfig& w, const VtDM_FCOE_GENERAL_CFG_INFO& r, const Side& side);
void FCoEGeneralCfgFromWire(VtDM_FCOE_GENERAL_CFG_INFO& r, const FCoEGeneralConfig& w, const Side& side);
void FCoEBootSourceToWire(FCoEBootSourceInfo& w, const VtDM_FCOE_BOOT_SOURCE_INFO& r, const Side& side);
void FCoEBootSourceFromWire(VtDM_FCOE_BOOT_SOURCE_INFO& r, const FCoEBootSourceInfo& w, const Side& side);
// The boot configuration: its CHAP secrets as the side says.
void FCoEBootCfgToWire(FCoEBootConfigInfo& w, const VtDM_FCOE_BOOT_CFG_INFO& r, const Side& side);
void FCoEBootCfgFromWire(VtDM_FCOE_BOOT_CFG_INFO& r, const FCoEBootConfigInfo& w, const Side& side);

}  // namespace vtwire

#endif
