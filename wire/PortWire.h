// A physical port's records between the C API's records and the wire's,
// expanded from their field lists (VtDMDcbxFields.h,
// VtDMPortConfigFields.h, VtDMPortInfoFields.h): the port itself, the DCBX settings with their application
// entries and the DCBX state, the LLDP settings and state, the boot agent
// settings, the DCBX and PFC frame counters and the transceiver's identity.
// A converter writes only the fields its rows carry; the caller clears the
// target where it must start empty, and stamps the record's Version.
#ifndef VTDM_WIRE_PORT_WIRE_H
#define VTDM_WIRE_PORT_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// Toward the record a row the object model reads but a write never passes
// (O_GET) stays as it is on the agent's side, as the library would not take
// it; the client carries it.
void DcbxAppToWire(DCBXPriorityAppTable& w, const VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& r, const Side& side);
void DcbxAppFromWire(VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE& r, const DCBXPriorityAppTable& w, const Side& side);
void DcbxCfgToWire(PhysicalPortDCBXCfg& w, const VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& r, const Side& side);
void DcbxCfgFromWire(VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS& r, const PhysicalPortDCBXCfg& w, const Side& side);
void DcbxInfoToWire(PhysicalPortDCBXInfo& w, const VtDM_PHYSICAL_PORT_DCBX_INFO& r, const Side& side);
void DcbxInfoFromWire(VtDM_PHYSICAL_PORT_DCBX_INFO& r, const PhysicalPortDCBXInfo& w, const Side& side);
void LldpCfgToWire(PhyPortLLDPConfig& w, const VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& r, const Side& side);
void LldpCfgFromWire(VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS& r, const PhyPortLLDPConfig& w, const Side& side);
void LldpInfoToWire(PortLLDPInfo& w, const VtDM_PHYSICAL_PORT_LLDP_INFO& r, const Side& side);
void LldpInfoFromWire(VtDM_PHYSICAL_PORT_LLDP_INFO& r, const PortLLDPInfo& w, const Side& side);
void BootAgentCfgToWire(PhyPortBootConfig& w, const VtDM_RBX_BOOT_CFG_INFO& r, const Side& side);
void BootAgentCfgFromWire(VtDM_RBX_BOOT_CFG_INFO& r, const PhyPortBootConfig& w, const Side& side);
// The port record (VtDMPortInfoFields.h): the agent sends what the
// record holds, the client takes the rows the tree gives besides.
void PortInfoToWire(PortInfo& w, const VtDM_PORTINFO& r, const Side& side);
void PortInfoFromWire(VtDM_PORTINFO& r, const PortInfo& w, const Side& side);
// The part's status word (W_STATUS) travels as the side says.
void PortStatsToWire(PortStats& w, const VtDM_PHYSICAL_PORT_STATS_R_INFO& r, const Side& side);
void PortStatsFromWire(VtDM_PHYSICAL_PORT_STATS_R_INFO& r, const PortStats& w, const Side& side);
void TransceiverToWire(TransceiverInfo& w, const VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO& r, const Side& side);
void TransceiverFromWire(VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO& r, const TransceiverInfo& w, const Side& side);

}  // namespace vtwire

#endif
