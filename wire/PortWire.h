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

// The records: X(name, C API record, wire record, field list, and the
// converter's row macros of the list's layout each way), the converters
// <name>ToWire and <name>FromWire. Toward the record a row the object model
// reads but a write never passes (O_GET) stays as it is on the agent's side,
// as the library would not take it; the client carries it. The part's status
// word of the counters and the transceiver (W_STATUS) travels as the side
// says.
#define VTWIRE_PORT_RECORDS(X)                                                                                   \
  X(DcbxApp, VtDM_DCBX_ADMIN_PRIORITY_APP_TABLE, DCBXPriorityAppTable, VTDM_DCBX_APP_FIELDS, PW_DCBX_OUT, PW_DCBX_IN) \
  X(DcbxCfg, VtDM_PHYSICAL_PORT_DCBX_CFG_PARAMS, PhysicalPortDCBXCfg, VTDM_DCBX_CFG_FIELDS, PW_DCBX_OUT, PW_DCBX_IN)   \
  X(DcbxInfo, VtDM_PHYSICAL_PORT_DCBX_INFO, PhysicalPortDCBXInfo, VTDM_DCBX_INFO_FIELDS, PW_DCBX_OUT, PW_DCBX_IN)     \
  X(LldpCfg, VtDM_PHYSICAL_PORT_LLDP_CFG_PARAMS, PhyPortLLDPConfig, VTDM_LLDP_CFG_FIELDS, PW_PORT_OUT, PW_PORT_IN)    \
  X(LldpInfo, VtDM_PHYSICAL_PORT_LLDP_INFO, PortLLDPInfo, VTDM_LLDP_INFO_FIELDS, PW_PORT_OUT, PW_PORT_IN)             \
  X(BootAgentCfg, VtDM_RBX_BOOT_CFG_INFO, PhyPortBootConfig, VTDM_BOOT_CFG_FIELDS, PW_PORT_OUT, PW_PORT_IN)           \
  X(PortStats, VtDM_PHYSICAL_PORT_STATS_R_INFO, PortStats, VTDM_PORT_STATS_FIELDS, PW_PORT_OUT, PW_PORT_IN)           \
  X(Transceiver, VtDM_PHYSICAL_PORT_TRANSCEIVER_INFO, TransceiverInfo, VTDM_TRANSCEIVER_FIELDS, PW_PORT_OUT, PW_PORT_IN)
#define VTWIRE_PORT_DECL(Name, R, W, list, out, in)         \
  void Name##ToWire(W& w, const R& r, const Side& side); \
  void Name##FromWire(R& r, const W& w, const Side& side);
VTWIRE_PORT_RECORDS(VTWIRE_PORT_DECL)

// The port record (VtDMPortInfoFields.h): the agent sends what the
// record holds, the client takes the rows the tree gives besides.
void PortInfoToWire(PortInfo& w, const VtDM_PORTINFO& r, const Side& side);
void PortInfoFromWire(VtDM_PORTINFO& r, const PortInfo& w, const Side& side);

}  // namespace vtwire

#endif
