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

// The records: X(name, C API record, wire record, field list), the
// converters <name>ToWire and <name>FromWire. The boot configuration's CHAP
// secrets travel as the side says.
#define VTWIRE_FCOE_RECORDS(X)                                                               \
  X(FCoEInfo, VtDM_FCOE_R_INFO, FCoEFunction, VTDM_FCOE_INFO_FIELDS)                         \
  X(VNPort, VtDM_VNPORT_R_INFO, VNPort, VTDM_VNPORT_FIELDS)                                  \
  X(FCoEStats, VtDM_FCOE_HBA_STATISTICS, FCoEStats, VTDM_FCOE_STATS_FIELDS)                  \
  X(FCoEGeneralCfg, VtDM_FCOE_GENERAL_CFG_INFO, FCoEGeneralConfig, VTDM_FCOE_GENERAL_CFG_FIELDS) \
  X(FCoEBootSource, VtDM_FCOE_BOOT_SOURCE_INFO, FCoEBootSourceInfo, VTDM_FCOE_BOOT_SOURCE_FIELDS) \
  X(FCoEBootCfg, VtDM_FCOE_BOOT_CFG_INFO, FCoEBootConfigInfo, VTDM_FCOE_BOOT_CFG_FIELDS)
#define VTWIRE_FCOE_DECL(Name, R, W, list)                \
  void Name##ToWire(W& w, const R& r, const Side& side); \
  void Name##FromWire(R& r, const W& w, const Side& side);
VTWIRE_FCOE_RECORDS(VTWIRE_FCOE_DECL)

}  // namespace vtwire

#endif
