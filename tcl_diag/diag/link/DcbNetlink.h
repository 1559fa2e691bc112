// DCB state of one network interface over rtnetlink (RTM_GETDCB and
// RTM_SETDCB with the kernel's dcbnl commands), built and read with the
// netlink library resolved at run time (NetlinkLibrary.h); the requests pass
// the driver seam.
#ifndef VTDM_LINK_DCB_NETLINK_H
#define VTDM_LINK_DCB_NETLINK_H

#include "DcbxTypes.h"
#include "NetlinkLibrary.h"

#include <cstdint>

struct _ADAPTER_INFO;
struct nlmsghdr;

// Reads the DCB state, DCBX mode, CEE operational and peer parameters and the
// traffic-class count into params: 0, 5 (no table), -1 (no such interface or
// no socket), -95 (the interface's driver does not serve DCB state: the
// caller takes its other path), -5 (protocol failure), -12 (no message) or a
// library or kernel code.
int GetDCBXFromDCBNL(const _ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params, const NLApi* api);

// The interface's DCB capabilities (the kernel's DCB_CMD_GCAP): caps[0..7]
// receive the PG, PFC, UP2TC, PG_TCS, PFC_TCS, GSP, BCN and DCBX capability
// bytes; one the answer does not carry is logged and its entry left as it
// was. 0, 5 (no table or no caps), -1, -5 or a library or kernel code as
// above.
int GetDcbxCapabilites(const _ADAPTER_INFO* adapter, uint8_t* caps, const NLApi* api);

// Applies params->cfg (state, DCBX mode, PFC, transmit priority groups,
// feature flags, application priorities, commit) and reads the result back
// into params: 0, 201 (overwriting not allowed: nothing sent), or a failure
// code as above.
int SetDCBNLCfgParams(const _ADAPTER_INFO* adapter, Vt_DCBX_PARAMS* params, const NLApi* api);

// Logs a netlink header (length, type, flags, sequence, port id) at the
// information level, for tracing an exchange by hand.
void dump_nlmsghdr(const struct nlmsghdr* header);

#endif
