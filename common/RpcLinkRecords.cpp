// Converters of the extended link status of a function or NIC device: the
// whole record, the link state of many objects at once, and the adapter's
// environment reading. They call the management C API directly.
#include <arpa/inet.h>
#include <cstring>

#include "AgentLog.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"

using vtlx::CopyMac;

namespace {

int Flag(VtDM_UINT32 value) { return value != 0 ? 1 : 0; }

// One checksum flag word, whole and split into its 0/1 capabilities.
template <class Direction>
void SplitChecksum(Direction& out, VtDM_UINT32 word) {
  out.iIpOptionsSupported = Flag(word & VTDM_CSUM_IP_OPTIONS_SUPPORTED);
  out.iTcpOptionsSupported = Flag(word & VTDM_CSUM_TCP_OPTIONS_SUPPORTED);
  out.iTcpChecksum = Flag(word & VTDM_CSUM_TCP_CHECKSUM);
  out.iUdpChecksum = Flag(word & VTDM_CSUM_UDP_CHECKSUM);
}

// The parts, by their lists' wire columns.
#define VTLX_PART_ROW(a, kind, n, name, wire, wname) VTDM_CAT(VTLX_PART_, wire)(name, wname)
#define VTLX_LS_ROW(a, kind, n, name, om, wire, wname) VTDM_CAT(VTLX_PART_, wire)(name, wname)
#define VTLX_PART_W(name, wname) out.i##name = in.name;
#define VTLX_PART_W_AS(name, wname) out.wname = in.name;
#define VTLX_PART_FLAG(name, wname) out.wname = Flag(in.name);

void LinkRecordFillPart(::LinkStatus& out, const VtDM_LINK_STATUS& in, vtlx::AddressScratch&) {
  VTDM_LINK_STATUS_FIELDS(VTLX_LS_ROW, _)
}

void LinkRecordFillPart(OffloadTCPLargeSend& out, const VtDM_OFFLOAD_TCP_LARGE_SEND& in, vtlx::AddressScratch&) {
  VTDM_OFFLOAD_LSO_FIELDS(VTLX_PART_ROW, _)
}

void LinkRecordFillPart(OffloadTCPConnection& out, const VtDM_OFFLOAD_TCP_CONNECTION& in, vtlx::AddressScratch&) {
  VTDM_OFFLOAD_TCP_CONN_FIELDS(VTLX_PART_ROW, _)
}

void LinkRecordFillPart(OffloadTCPConnection& out, const VtDM_TCP_CONNECTION_OFFLOAD& in, vtlx::AddressScratch&) {
  VTDM_TCP_CONN_OFFLOAD_FIELDS(VTLX_PART_ROW, _)
}

// A checksum word whole and split into its 0/1 capabilities (the IPv4 words
// with the IP checksum bit).
#define VTLX_CSUM_ROW(a, kind, n, name, bits, wsub) \
  out.i##name = in.name;                            \
  SplitChecksum(out.wsub, in.name);                 \
  VTDM_CAT(VTLX_CSUM_IP_, bits)(wsub, name)
#define VTLX_CSUM_IP_V4(wsub, name) out.wsub.iIpChecksum = Flag(in.name & VTDM_CSUM_IP_CHECKSUM);
#define VTLX_CSUM_IP_V6(wsub, name)

void LinkRecordFillPart(TCP_IP_ChecksumOffload& out, const VtDM_OFFLOAD_TCP_IP_CHECKSUM& in, vtlx::AddressScratch&) {
  VTDM_OFFLOAD_CHECKSUM_FIELDS(VTLX_CSUM_ROW, _)
}

#define VTLX_V6_ROW(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTLX_V6_, wire)(name, wname)
#define VTLX_V6_W_AS(name, wname) out.wname = in.name;
#define VTLX_V6_ADDR6(name, wname)                                                               \
  {                                                                                              \
    VtDM_IP_ADDRESS v6 = in.name;                                                                \
    if (VtDM_GetIPv6String(&v6, scratch.text) == VtDM_eOk)                                       \
      vtlx::CopyAddressText(out.wname.acIPv6Str, scratch);                                       \
  }
#define VTLX_V6_NO_W(name, wname)

void LinkRecordFillPart(UnicastIPAddress& out, const VtDM_IP_UNICAST_ADDRESS& in, vtlx::AddressScratch& scratch) {
  VTDM_IP_UNICAST_FIELDS(VTLX_V6_ROW, _)
}

// The task offload's parts, one function a list, and the whole by its parts.
#define VTLX_PART_W_AGENT VTLX_PART_W
#define VTLX_TASK_PART_FN(list) \
  template <class W, class C>   \
  void Fill_##list(W& out, const C& in) { list(VTLX_PART_ROW, _) }
VTDM_TASK_OFFLOAD_PART_LISTS(VTLX_TASK_PART_FN)

#define VTLX_TASK_ROW(a, name, wname, list, wire) VTLX_TASK_##wire(name, wname, list)
#define VTLX_TASK_PART(name, wname, list) Fill_##list(out.wname, in.name);
#define VTLX_TASK_PART_CLIENT(name, wname, list)
#define VTLX_TASK_WORD(name, wname, list) out.wname = in.name;

void LinkRecordFillPart(TaskOffload& out, const VtDM_TASK_OFFLOAD& in, vtlx::AddressScratch&) {
  VTDM_TASK_OFFLOAD_PARTS(VTLX_TASK_ROW, _)
}

// The IPv4 text of an address when its number is set, else the IPv6 text of
// its sixteen bytes. The library hands an IPv4 address (family 2) over as its
// dotted text in the address bytes: its number is that of the text, not of
// the text's first four characters.
void AddressText(IPAddress& out, const VtDM_IPADDR& in, vtlx::AddressScratch& scratch) {
  VtDM_UINT32 number = in.addr_ipv4;
  if (in.sin_family == 2) {
    char text[sizeof in.addr + 1] = {};
    memcpy(text, in.addr, sizeof in.addr);
    in_addr parsed;
    number = inet_pton(AF_INET, text, &parsed) == 1 ? parsed.s_addr : 0;
  }
  if (number != 0) {
    vtlx::IPv4Text(out.acIPAddress, number, scratch);
  } else {
    const VtDM_UINT8 none[16] = {};
    vtlx::IPv6Text(out.acIPv6Str, in.sin_family == 2 ? none : in.addr_ipv6, scratch);
  }
}

#define VTLX_LSX_ROW(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(VTLX_LSX_, wire)(name, wname)
#define VTLX_LSX_W_AS(name, wname) out.wname = in.name;
#define VTLX_LSX_PART(name, wname) LinkRecordFillPart(out.wname, in.name, scratch);
// The address itself travels as its sixteen raw bytes in the text member.
#define VTLX_LSX_RAW(name, wname) memcpy(out.wname.acIPAddress, in.name.addr, sizeof out.wname.acIPAddress);
#define VTLX_LSX_ADDR(name, wname) AddressText(out.wname, in.name, scratch);
#define VTLX_LSX_MAC(name, wname) CopyMac(out.wname, in.name);
#define VTLX_LSX_GW_TEXT(name, wname) vtlx::CopyText(out.wname, in.name.Address.sa_data);
#define VTLX_LSX_VERSION(name, wname)

void FillLinkStatus(LinkStatusInfo& out, const VtDM_LINK_STATUS_EX_INFO& in,
                    vtlx::AddressScratch& scratch) {
  VTDM_LINK_STATUS_EX_FIELDS(VTLX_LSX_ROW, _)
}

VtDM_Status ReadLinkStatus(VtDM_UINT32 handle, VtDM_LINK_STATUS_EX_INFO& record) {
  memset(&record, 0, sizeof record);
  record.version = 1;
  return VtDM_GetLinkStatusExInfo(handle, &record);
}

}  // namespace

VtDM_Status VTLX_RPC_GetLinkStatusExInfo(VtDM_UINT32 handle, LinkStatusInfo* info) {
  VtDM_LINK_STATUS_EX_INFO record;
  vtlx::AddressScratch scratch;
  VtDM_Status status = ReadLinkStatus(handle, record);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo failed with status %d", status);
    return status;
  }
  Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo Success. LinkState= %d", record.link_status.link_status);
  FillLinkStatus(*info, record, scratch);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetLinkStates(const GetLinkStateRequest* request,
                                   GetLinkStateResponse* response) {
  // The count comes from the wire: never more handles than the request holds.
  const int room = static_cast<int>(sizeof request->iHandles / sizeof request->iHandles[0]);
  const int count = request->iHandleCount < room ? request->iHandleCount : room;
  vtlx::ChainEnd<LinkState> end(&response->states);
  VtDM_LINK_STATUS_EX_INFO record;
  for (int i = 0; i < count; ++i) {
    const auto handle = static_cast<VtDM_UINT32>(request->iHandles[i]);
    Log(VTLX_DETAIL, "Get Link state for handle %u", handle);
    VtDM_Status status = ReadLinkStatus(handle, record);
    LinkState* state = vtlx::NewWire<LinkState>();
    if (state == nullptr) return VtDM_eFailed;
    state->status.iStatus = status;
    state->iUniqueId = static_cast<int>(handle);
    state->iState = status == VtDM_eOk ? static_cast<int>(record.link_status.link_status) : -1;
    Log(VTLX_DETAIL, "Handle[%d] = %u Status = %d Link State = %d ", i, handle, status, state->iState);
    end.Append(state);
  }
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetAdapterEnvInfo(VtDM_UINT32 handle, int* temperature) {
  VtDM_LINK_STATUS_EX_INFO record;
  VtDM_Status status = ReadLinkStatus(handle, record);
  if (status == VtDM_eOk) {
    *temperature = static_cast<int>(record.return_code);
    Log(VTLX_INFO, "VTLX_RPC_GetAdapterEnvInfo Success. Temp= %d", *temperature);
  }
  return status;
}

#undef VTLX_PART_ROW
#undef VTLX_LS_ROW
#undef VTLX_PART_W
#undef VTLX_PART_W_AS
#undef VTLX_PART_FLAG
#undef VTLX_CSUM_ROW
#undef VTLX_CSUM_IP_V4
#undef VTLX_CSUM_IP_V6
#undef VTLX_V6_ROW
#undef VTLX_V6_W_AS
#undef VTLX_V6_ADDR6
#undef VTLX_V6_NO_W
#undef VTLX_PART_W_AGENT
#undef VTLX_TASK_PART_FN
#undef VTLX_TASK_ROW
#undef VTLX_TASK_PART
#undef VTLX_TASK_PART_CLIENT
#undef VTLX_TASK_WORD
#undef VTLX_LSX_ROW
#undef VTLX_LSX_W_AS
#undef VTLX_LSX_PART
#undef VTLX_LSX_RAW
#undef VTLX_LSX_ADDR
#undef VTLX_LSX_MAC
#undef VTLX_LSX_GW_TEXT
#undef VTLX_LSX_VERSION
