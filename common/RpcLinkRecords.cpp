// Converters of the extended link status of a function or NIC device: the
// whole record, the link state of many objects at once, and the adapter's
// environment reading. They call the management C API directly.
#include <arpa/inet.h>
#include <cstring>

#include "AgentLog.h"
#include "LinkWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcWireSide.h"

namespace {

// The IPv4 text of an address when its number is set, else the IPv6 text of
// its sixteen bytes. The library hands an IPv4 address (family 2) over as its
// dotted text in the address bytes: its number is that of the text, not of
// the text's first four characters.
void AddressText(IPAddress& out, const VtDM_IPADDR& in) {
  vtlx::AddressScratch scratch;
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

// The address itself travels as its sixteen raw bytes in the text member.
void RawAddress(IPAddress& out, const VtDM_IPADDR& in) {
  memcpy(out.acIPAddress, in.addr, sizeof out.acIPAddress);
}

void UnicastV6Text(IPAddress& out, const VtDM_IP_ADDRESS& in) {
  vtlx::AddressScratch scratch;
  VtDM_IP_ADDRESS v6 = in;
  if (VtDM_GetIPv6String(&v6, scratch.text) == VtDM_eOk) vtlx::CopyAddressText(out.acIPv6Str, scratch);
}

constexpr vtwire::LinkAddresses kAgentLinkAddresses{AddressText, RawAddress, UnicastV6Text, nullptr, nullptr, nullptr};

VtDM_Status ReadLinkStatus(VtDM_UINT32 handle, VtDM_LINK_STATUS_EX_INFO& record) {
  memset(&record, 0, sizeof record);
  record.version = 1;
  return VtDM_GetLinkStatusExInfo(handle, &record);
}

}  // namespace

VtDM_Status VTLX_RPC_GetLinkStatusExInfo(VtDM_UINT32 handle, LinkStatusInfo* info) {
  VtDM_LINK_STATUS_EX_INFO record;
  VtDM_Status status = ReadLinkStatus(handle, record);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo failed with status %d", status);
    return status;
  }
  Log(VTLX_INFO, "VtDM_GetLinkStatusExInfo Success. LinkState= %d", record.link_status.link_status);
  vtwire::LinkStatusToWire(*info, record, vtlx::kAgentSide, kAgentLinkAddresses);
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
