// The parts of an iSCSI device's general configuration and its iface files
// between the C API's records and the wire's, expanded from their field
// lists (VtDMIscsiGenCfgFields.h). A converter writes only the fields its
// rows carry: the caller hands it a cleared target.
#ifndef VTDM_WIRE_ISCSI_GEN_CFG_WIRE_H
#define VTDM_WIRE_ISCSI_GEN_CFG_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// Which border an iface file crosses toward the record: the general
// configuration carries an IPv4 default gateway, the agent's write of iface
// files does not (IscsiIfaceFromWire leaves it empty).
enum class IfaceBorder { kGeneral, kIfaceWrite };

// An iface file: its IPv4 texts when IsIPv4 is set, its IPv6 address
// otherwise.
void IscsiIfaceToWire(IfaceFileInfo& w, const VtDM_IFACE_FILE_INFO& r, const Side& side);
void IscsiIfaceFromWire(VtDM_IFACE_FILE_INFO& r, const IfaceFileInfo& w, const Side& side,
                        IfaceBorder border = IfaceBorder::kGeneral);

// The general configuration's IPv4 and IPv6 entries.
void GeneralIpv4ToWire(IscsiIpv4Addresses& w, const VtDM_GENERAL_CFG_IPV4& r, const Side& side);
void GeneralIpv4FromWire(VtDM_GENERAL_CFG_IPV4& r, const IscsiIpv4Addresses& w, const Side& side);
void GeneralIpv6ToWire(GeneralConfigIpv6Address& w, const VtDM_GENERAL_CFG_IPV6& r, const Side& side);
void GeneralIpv6FromWire(VtDM_GENERAL_CFG_IPV6& r, const GeneralConfigIpv6Address& w, const Side& side);

// The general configuration's own words from the wire: MTU, VLAN id and the
// three flags (as 0 or 1); its entries and their count are the caller's.
// Toward the wire the two ends differ (the agent carries the library's
// flag bytes as they are, the client as 0 or 1), so each writes its own.
void GeneralCfgHeaderFromWire(VtDM_ISCSI_GENERAL_CFG_EX_INFO& r, const IscsiGeneralConfig& w);

// An iface file's name and VLAN id text.
void IscsiIfaceNameToWire(IscsiIFaceFileInfo& w, const VtDM_ISCSI_IFACE_INFO& r, const Side& side);
void IscsiIfaceNameFromWire(VtDM_ISCSI_IFACE_INFO& r, const IscsiIFaceFileInfo& w, const Side& side);

}  // namespace vtwire

#endif
