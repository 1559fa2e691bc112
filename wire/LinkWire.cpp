// The link status converters (LinkWire.h), one row each by the wire column
// of its list (VtDMLinkStatusFields.h says what each tag carries); the parts
// by functions of their own, the offload parts written by the agent only.
#include "LinkWire.h"

#include "VtDMLinkStatusFields.h"
#include "WireKinds.h"

namespace {

int LinkFlag(VtDM_UINT32 value) { return value != 0 ? 1 : 0; }

// One checksum flag word split into its 0/1 capabilities.
template <class Direction>
void LinkSplitChecksum(Direction& out, VtDM_UINT32 word) {
  out.iIpOptionsSupported = LinkFlag(word & VTDM_CSUM_IP_OPTIONS_SUPPORTED);
  out.iTcpOptionsSupported = LinkFlag(word & VTDM_CSUM_TCP_OPTIONS_SUPPORTED);
  out.iTcpChecksum = LinkFlag(word & VTDM_CSUM_TCP_CHECKSUM);
  out.iUdpChecksum = LinkFlag(word & VTDM_CSUM_UDP_CHECKSUM);
}

// The rows: the tags of WireKinds.h (a W row's member i<name>), FLAG (1
// when the value is not 0, read as it comes) and the whole record's own
// below. The parts: F(a, kind, n, name, wire, wname), the link's with its om
// column.
#define VTWIRE_W_NAME(kind, name, wname) i##name
#define LK_PART_OUT(a, kind, n, name, wire, wname) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define LK_LINK_OUT(a, kind, n, name, om, wire, wname) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define LK_PART_IN(a, kind, n, name, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define LK_LINK_IN(a, kind, n, name, om, wire, wname) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_OUT_TAG_FLAG(kind, n, name, wname) w.wname = LinkFlag(r.name);
#define VTWIRE_IN_TAG_FLAG VTWIRE_IN_TAG_W_AS

// A checksum word whole and split (the IPv4 words with the IP checksum bit);
// read back whole.
#define LK_CSUM_OUT(a, kind, n, name, bits, wsub) \
  w.i##name = static_cast<int>(r.name);           \
  LinkSplitChecksum(w.wsub, r.name);              \
  VTDM_CAT(LK_CSUM_IP_, bits)(wsub, name)
#define LK_CSUM_IP_V4(wsub, name) w.wsub.iIpChecksum = LinkFlag(r.name & VTDM_CSUM_IP_CHECKSUM);
#define LK_CSUM_IP_V6(wsub, name)
#define LK_CSUM_IN(a, kind, n, name, bits, wsub) r.name = static_cast<VtDM_UINT32>(w.i##name);

// The unicast address: F(a, kind, n, name, om, src, wire, wname, model).
#define LK_V6_OUT(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define LK_V6_IN(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_OUT_TAG_ADDR6(kind, n, name, wname) \
  if (addresses.v6ToWire != nullptr) addresses.v6ToWire(w.wname, r.name);
#define VTWIRE_IN_TAG_ADDR6(kind, n, name, wname) addresses.v6FromWire(r.name, w.wname);

// The task offload's parts, one function a list each way, and the whole by
// its parts: F(a, name, wname, list, wire).
#define LK_TASK_PART_FN(list)                                           \
  template <class W, class R>                                           \
  void LinkTaskPartToWire_##list(W& w, const R& r, const vtwire::Side& side) { \
    (void)side;                                                         \
    list(LK_PART_OUT, _)                                                \
  }                                                                     \
  template <class R, class W>                                           \
  void LinkTaskPartFromWire_##list(R& r, const W& w, const vtwire::Side& side) { \
    (void)side;                                                         \
    list(LK_PART_IN, _)                                                 \
  }
VTDM_TASK_OFFLOAD_PART_LISTS(LK_TASK_PART_FN)
#define LK_TASK_OUT(a, name, wname, list, wire) LK_TASK_OUT_##wire(name, wname, list)
#define LK_TASK_OUT_PART(name, wname, list) LinkTaskPartToWire_##list(w.wname, r.name, side);
#define LK_TASK_OUT_PART_CLIENT(name, wname, list) \
  if (side.clientRows) { LK_TASK_OUT_PART(name, wname, list) }
#define LK_TASK_OUT_WORD(name, wname, list) w.wname = static_cast<int>(r.name);
#define LK_TASK_IN(a, name, wname, list, wire) LK_TASK_IN_##wire(name, wname, list)
#define LK_TASK_IN_PART(name, wname, list) LinkTaskPartFromWire_##list(r.name, w.wname, side);
#define LK_TASK_IN_PART_CLIENT LK_TASK_IN_PART
#define LK_TASK_IN_WORD(name, wname, list) r.name = static_cast<VTWIRE_TYPE(r.name)>(w.wname);

// The offload parts and the link: written by the agent only, read whole.
#define LK_PARTS(X)                                                                            \
  X(::LinkStatus, VtDM_LINK_STATUS, VTDM_LINK_STATUS_FIELDS(LK_LINK_OUT, _),                   \
    VTDM_LINK_STATUS_FIELDS(LK_LINK_IN, _))                                                    \
  X(TCP_IP_ChecksumOffload, VtDM_OFFLOAD_TCP_IP_CHECKSUM, VTDM_OFFLOAD_CHECKSUM_FIELDS(LK_CSUM_OUT, _), \
    VTDM_OFFLOAD_CHECKSUM_FIELDS(LK_CSUM_IN, _))                                               \
  X(OffloadTCPLargeSend, VtDM_OFFLOAD_TCP_LARGE_SEND, VTDM_OFFLOAD_LSO_FIELDS(LK_PART_OUT, _), \
    VTDM_OFFLOAD_LSO_FIELDS(LK_PART_IN, _))                                                    \
  X(OffloadTCPConnection, VtDM_OFFLOAD_TCP_CONNECTION, VTDM_OFFLOAD_TCP_CONN_FIELDS(LK_PART_OUT, _), \
    VTDM_OFFLOAD_TCP_CONN_FIELDS(LK_PART_IN, _))                                               \
  X(OffloadTCPConnection, VtDM_TCP_CONNECTION_OFFLOAD, VTDM_TCP_CONN_OFFLOAD_FIELDS(LK_PART_OUT, _), \
    VTDM_TCP_CONN_OFFLOAD_FIELDS(LK_PART_IN, _))                                               \
  X(TaskOffload, VtDM_TASK_OFFLOAD, VTDM_TASK_OFFLOAD_PARTS(LK_TASK_OUT, _), VTDM_TASK_OFFLOAD_PARTS(LK_TASK_IN, _))
#define LK_PART_FNS(W, R, out, in)                                                                   \
  void LinkPartToWire(W& w, const R& r, const vtwire::Side& side, const vtwire::LinkAddresses&) {   \
    if (side.agentRows) { out }                                                                      \
  }                                                                                                  \
  void LinkPartFromWire(R& r, const W& w, const vtwire::Side& side, const vtwire::LinkAddresses&) { \
    (void)side;                                                                                      \
    in                                                                                               \
  }
LK_PARTS(LK_PART_FNS)

// The unicast address, written by both ends.
void LinkPartToWire(UnicastIPAddress& w, const VtDM_IP_UNICAST_ADDRESS& r, const vtwire::Side&,
                    const vtwire::LinkAddresses& addresses) {
  vtwire::UnicastToWire(w, r, addresses);
}
void LinkPartFromWire(VtDM_IP_UNICAST_ADDRESS& r, const UnicastIPAddress& w, const vtwire::Side&,
                      const vtwire::LinkAddresses& addresses) {
  vtwire::UnicastFromWire(r, w, addresses);
}

// The whole record: F(a, kind, n, name, om, src, wire, wname, model, mname).
#define LK_OUT(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTWIRE_OUT_TAG_, wire)(kind, n, name, wname)
#define LK_IN(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTWIRE_IN_TAG_, wire)(kind, n, name, wname)
#define VTWIRE_OUT_TAG_PART(kind, n, name, wname) LinkPartToWire(w.wname, r.name, side, addresses);
#define VTWIRE_IN_TAG_PART(kind, n, name, wname) LinkPartFromWire(r.name, w.wname, side, addresses);
#define VTWIRE_OUT_TAG_RAW(kind, n, name, wname) addresses.rawToWire(w.wname, r.name);
#define VTWIRE_IN_TAG_RAW(kind, n, name, wname) addresses.addressFromWire(r.name, w.wname);
#define VTWIRE_OUT_TAG_ADDR(kind, n, name, wname) addresses.addressToWire(w.wname, r.name);
#define VTWIRE_IN_TAG_ADDR VTWIRE_IN_TAG_RAW
#define VTWIRE_OUT_TAG_MAC(kind, n, name, wname) vtwire::MacToWire(w.wname, r.name);
#define VTWIRE_IN_TAG_MAC(kind, n, name, wname) vtwire::MacFromWire(r.name, w.wname);
#define VTWIRE_OUT_TAG_GW_TEXT(kind, n, name, wname) \
  if (side.agentRows) vtwire::TextToWire(w.wname, r.name.Address.sa_data, side);
#define VTWIRE_IN_TAG_GW_TEXT(kind, n, name, wname) addresses.gatewayFromWire(r.name, w.wname);

}  // namespace

namespace vtwire {

void LinkStatusToWire(LinkStatusInfo& w, const VtDM_LINK_STATUS_EX_INFO& r, const Side& side,
                      const LinkAddresses& addresses) {
  VTDM_LINK_STATUS_EX_FIELDS(LK_OUT, _)
}
void LinkStatusFromWire(VtDM_LINK_STATUS_EX_INFO& r, const LinkStatusInfo& w, const Side& side,
                        const LinkAddresses& addresses) {
  VTDM_LINK_STATUS_EX_FIELDS(LK_IN, _)
}
void UnicastToWire(UnicastIPAddress& w, const VtDM_IP_UNICAST_ADDRESS& r, const LinkAddresses& addresses) {
  VTDM_IP_UNICAST_FIELDS(LK_V6_OUT, _)
}
void UnicastFromWire(VtDM_IP_UNICAST_ADDRESS& r, const UnicastIPAddress& w, const LinkAddresses& addresses) {
  VTDM_IP_UNICAST_FIELDS(LK_V6_IN, _)
}

}  // namespace vtwire

#undef VTWIRE_W_NAME
#undef LK_PART_OUT
#undef LK_LINK_OUT
#undef LK_PART_IN
#undef LK_LINK_IN
#undef VTWIRE_OUT_TAG_FLAG
#undef VTWIRE_IN_TAG_FLAG
#undef LK_CSUM_OUT
#undef LK_CSUM_IP_V4
#undef LK_CSUM_IP_V6
#undef LK_CSUM_IN
#undef LK_V6_OUT
#undef LK_V6_IN
#undef VTWIRE_OUT_TAG_ADDR6
#undef VTWIRE_IN_TAG_ADDR6
#undef LK_TASK_PART_FN
#undef LK_TASK_OUT
#undef LK_TASK_OUT_PART
#undef LK_TASK_OUT_PART_CLIENT
#undef LK_TASK_OUT_WORD
#undef LK_TASK_IN
#undef LK_TASK_IN_PART
#undef LK_TASK_IN_PART_CLIENT
#undef LK_TASK_IN_WORD
#undef LK_PARTS
#undef LK_PART_FNS
#undef LK_OUT
#undef LK_IN
#undef VTWIRE_OUT_TAG_PART
#undef VTWIRE_IN_TAG_PART
#undef VTWIRE_OUT_TAG_RAW
#undef VTWIRE_IN_TAG_RAW
#undef VTWIRE_OUT_TAG_ADDR
#undef VTWIRE_IN_TAG_ADDR
#undef VTWIRE_OUT_TAG_MAC
#undef VTWIRE_IN_TAG_MAC
#undef VTWIRE_OUT_TAG_GW_TEXT
#undef VTWIRE_IN_TAG_GW_TEXT
