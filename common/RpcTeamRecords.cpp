// The team converters: the fetches, the log lines and the member NICs; the
// records by the shared converters (wire/TeamWire.h) with the agent's side.
#include "RpcTeamConverters.h"

#include <cstdio>
#include <cstring>

#include "AgentAddress.h"
#include "AgentWrappers.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"
#include "TeamWire.h"
#include "TeamWrappers.h"

namespace {

// An address by its family: 2 as IPv4 text, 23 as IPv6 text, any other
// left zero; the type is set by the family alone. A single address (index
// -1) is logged by its name alone; the probe pairs' addresses by their list's
// name and place, without the family.
void PutAddress(IPAddress& wire, const VtDM_IPADDR& address, const char* label, int index) {
  const VtDM_UINT16 family = address.sin_family;
  const bool probePair = strncmp(label, "probe_phy_", 10) == 0;
  char name[64];
  if (index < 0)
    snprintf(name, sizeof name, "%s", label);
  else
    snprintf(name, sizeof name, "%s[%d]", label, index);
  const char* text = nullptr;
  if (family == 2) {
    VTLX_VtDM_IPv4NumToStr(address.addr_ipv4, wire.acIPAddress, sizeof wire.acIPAddress);
    wire.wType = 2;
    text = wire.acIPAddress;
  } else if (family == 23) {
    VTLX_VtDM_IPv6NumToStr(address.addr_ipv6, wire.acIPv6Str, sizeof wire.acIPv6Str);
    wire.wType = 23;
    text = wire.acIPv6Str;
  }
  if (text == nullptr)
    Log(VTLX_DETAIL, "Invalid %s Type=%d", name, family);
  else if (probePair)
    Log(VTLX_DETAIL, "%s %s", name, text);
  else
    Log(VTLX_DETAIL, "%s %s %s", family == 2 ? "IPv4" : "IPv6", name, text);
}

// The agent's conversions of a team's addresses; it reads none.
constexpr vtwire::TeamAddresses kAgentTeamAddresses{PutAddress, nullptr};

// The member NICs of a team into its wire record: at most the 64 it holds.
void PutMembers(TeamInfo& w, VtDM_UINT32 team) {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  if (VTLX_VtDM_GetTeamPhyNicHandles(team, &count, &handles) == VtDM_eOk && handles != nullptr) {
    const VtDM_UINT32 room = sizeof w.phyNICHandles / sizeof w.phyNICHandles[0];
    const VtDM_UINT32 n = count < room ? count : room;
    for (VtDM_UINT32 j = 0; j < n; ++j) w.phyNICHandles[j] = static_cast<int>(handles[j]);
    w.iPhyNICHandleCount = static_cast<int>(n);
  }
  free(handles);
}

// The records of a parent's children: the handle fetch, the records, one
// wire record per record.
template <class Wire, class Mgmt, class Fill>
VtDM_Status TeamRecordChildren(VtDM_Status (*fetch)(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32**),
                     Mgmt** (*records)(VtDM_UINT32*, VtDM_UINT32, VtDM_Status*), VtDM_UINT32 parent, Wire** head,
                     Fill fill) {
  VtDM_UINT32 count = 0;
  VtDM_UINT32* handles = nullptr;
  VtDM_Status status = fetch(parent, &count, &handles);
  if (status != VtDM_eOk || handles == nullptr) {
    free(handles);
    return status;
  }
  Mgmt** list = records(handles, count, &status);
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, count);
    free(handles);
    return status;
  }
  status = vtlx::BuildFromHandles(list, status, handles, count, head, fill);
  free(handles);
  return status;
}

// One record of one object through a shape-L wrapper.
template <class Mgmt, class Fill>
VtDM_Status OneRecord(Mgmt** (*records)(VtDM_UINT32*, VtDM_UINT32, VtDM_Status*), VtDM_UINT32 handle, Fill fill) {
  VtDM_Status status = VtDM_eOk;
  Mgmt** list = records(&handle, 1, &status);
  if (status == VtDM_eOk && list != nullptr) fill(*list[0]);
  FreeRecordList(list, 1);
  return status;
}

}  // namespace

void vtlx::FillTeamInfo(TeamInfo& w, const VtDM_TEAM_INFO& r, VtDM_UINT32 handle) {
  Log(VTLX_DETAIL, "Team Name %.40s", r.TeamName);
  Log(VTLX_DETAIL, "Description %.80s", r.Description);
  Log(VTLX_DETAIL, "Team Type %d", static_cast<int>(r.TeamType));
  vtwire::TeamInfoToWire(w, r, vtlx::kAgentSide, handle, kAgentTeamAddresses);
}

void vtlx::FillVirtualNic(VirtualNIC& w, const VtDM_VIR_NIC_INFO& r, VtDM_UINT32 handle) {
  vtwire::VirtualNicToWire(w, r, vtlx::kAgentSide, handle, kAgentTeamAddresses);
}

VtDM_Status VTLX_RPC_GetTeamInfo(VtDM_UINT32 host, TeamInfo** head) {
  return TeamRecordChildren(VTLX_VtDM_GetTeamHandles, VTLX_VtDM_GetTeamInfo, host, head,
                  [](TeamInfo& w, const VtDM_TEAM_INFO& r, VtDM_UINT32 handle) {
                    vtlx::FillTeamInfo(w, r, handle);
                    PutMembers(w, handle);
                  });
}

VtDM_Status VTLX_RPC_GetVirNicInfo(VtDM_UINT32 team, VirtualNIC** head) {
  return TeamRecordChildren(VTLX_VtDM_GetTeamVirNicHandles, VTLX_VtDM_GetVirNicInfo, team, head, vtlx::FillVirtualNic);
}

VtDM_Status VTLX_RPC_GetTeamStats(VtDM_UINT32 team, TeamStats* out) {
  return OneRecord(VTLX_VtDM_GetTeamStats, team,
                   [out](const VtDM_TEAM_STATS& r) { vtwire::TeamStatsToWire(*out, r); });
}

VtDM_Status VTLX_RPC_GetTeamVirNicStats(VtDM_UINT32 virNic, VirtualNICStats* out) {
  return OneRecord(VTLX_VtDM_GetTeamVirNicStats, virNic,
                   [out](const VtDM_VIR_NIC_STATS& r) { vtwire::VirNicStatsToWire(*out, r); });
}

VtDM_Status VTLX_RPC_GetTeamConfig(VtDM_UINT32 host, VtDM_UINT8 usePciInfo, TeamConfig* out) {
  VtDM_UINT32 length = 0;
  char* text = nullptr;
  const VtDM_Status status = VTLX_VtDM_GetTeamConfig(host, &length, usePciInfo, &text);
  if (status == VtDM_eOk) {
    const VtDM_UINT32 n = length < VTLX_TEAM_CONFIG_MAX ? length : VTLX_TEAM_CONFIG_MAX;
    auto* bytes = static_cast<char*>(malloc(n == 0 ? 1 : n));
    if (bytes == nullptr) {
      free(text);
      return VtDM_eFailed;
    }
    memcpy(bytes, text, n);
    free(text);
    out->iLength = static_cast<int>(n);
    out->acConfig.acConfig_len = n;
    out->acConfig.acConfig_val = bytes;
    return VtDM_eOk;
  }
  auto* empty = static_cast<char*>(calloc(1, 1));
  if (empty == nullptr) return VtDM_eFailed;
  out->acConfig.acConfig_len = 1;
  out->acConfig.acConfig_val = empty;
  return status;
}

VtDM_Status VTLX_RPC_GetTeamDriverInfo(VtDM_UINT32 host, TeamDriverInfo* out) {
  VtDM_TEAM_DRIVER_INFO r;
  memset(&r, 0, sizeof r);
  const VtDM_Status status = VTLX_VtDM_GetTeamDriverInfo(host, &r);
  if (status != VtDM_eOk) return status;
  vtwire::TeamDriverInfoToWire(*out, r);
  Log(VTLX_DETAIL, "Day-Month-Year %d - %d - %d", out->iDriverDateDay, out->iDriverDateMonth, out->iDriverDateYear);
  Log(VTLX_DETAIL, "Major %d%d Minor %d%d", out->iVersionMajorH, out->iVersionMajorL, out->iVersionMinorH,
      out->iVersionMinorL);
  return VtDM_eOk;
}
