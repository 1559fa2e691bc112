// The iSCSI boot configuration between the C API's record and the wire's
// IscsiBootCfg, expanded from its field lists (VtDMIscsiBootFields.h). The
// agent converts a read's answer and a write's request with it, the client
// a write's request and a read's answer, each with its own side.
#ifndef VTDM_WIRE_ISCSI_BOOT_WIRE_H
#define VTDM_WIRE_ISCSI_BOOT_WIRE_H

#include "VtDMAPI.h"  // the C API before the wire protocol
#include "WireSide.h"
#include "vtlxremote.h"

namespace vtwire {

// The text of one of the three addresses: each end reads and writes it with
// its own address conversions (what names the record's field).
using BootAddressToWire = void (*)(IPAddress& out, const VtDM_IPADDR& in, const char* what);
// type is the wire type of the record's first address (0 IPv4, else IPv6),
// by which all three are read.
using BootAddressFromWire = void (*)(VtDM_IPADDR& out, const IPAddress& in, short type, const char* what);

// The record into a cleared wire record. The first address by its family
// (2 IPv4, 23 IPv6) also gives the wire's wType; secrets as the side says.
void IscsiBootCfgToWire(IscsiBootCfg& w, const VtDM_ISCSI_BOOT_CFG_INFO& r, const Side& side,
                        BootAddressToWire address);
// The wire record into a cleared record (Version 1).
void IscsiBootCfgFromWire(VtDM_ISCSI_BOOT_CFG_INFO& r, const IscsiBootCfg& w, const Side& side,
                          BootAddressFromWire address);

}  // namespace vtwire

#endif
