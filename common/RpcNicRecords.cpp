// Converters of NIC (NDIS) devices: the device record of the host tree, its
// L2 and maker-specific statistics, named counters, general statistics and
// IP addresses.
#include <cstring>

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "NdisWire.h"
#include "RpcConverters.h"
#include "RpcFieldRules.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"

using vtlx::CopyText;
using vtlx::Counter64;

namespace {

// The link-check address: its IPv4 text when the number is set, and the
// IPv6 text of the same sixteen bytes, whatever the family.
void NdisAddressToWire(IPAddress& v4, IPAddress& v6, const VtDM_IPADDR& in) {
  vtlx::AddressScratch scratch;
  vtlx::IPv4Text(v4.acIPAddress, in.addr_ipv4, scratch);
  vtlx::IPv6Text(v6.acIPv6Str, in.addr_ipv6, scratch);
}

constexpr vtwire::NdisAddresses kAgentNdisAddresses{NdisAddressToWire, nullptr};

void LogNdis(const NicFunction& n, int index) {
  Log(VTLX_DETAIL, "***************      NIC Function %d     ***************** ", index);
  Log(VTLX_DETAIL, "*************** NIC Function Information ***************** ");
  Log(VTLX_DETAIL, "Description    : [%.256s]", n.acDescription);
  Log(VTLX_DETAIL, "Title          : [%.256s]", n.acTitle);
  Log(VTLX_DETAIL, "Driver Name    : [%.64s]", n.acDriverName);
  Log(VTLX_DETAIL, "Link State     : [%d]", n.iLinkState);
  Log(VTLX_DETAIL, "MTU            : [%d]", n.iMTU);
  Log(VTLX_DETAIL, "Handle          : [%u]", static_cast<unsigned>(n.iUniqueId));
  Log(VTLX_DETAIL, "TerVane IPv4   : [%.16s]", n.TerVaneIPv4.acIPAddress);
  Log(VTLX_DETAIL, "TerVane IPv6   : [%.64s]", n.TerVaneIPv6.acIPv6Str);
  Log(VTLX_DETAIL, "********************************************************** ");
}

// The chain-filler shape: the statistics of every handle into a working
// array, then record i into member of the i-th record of the chain.
template <class Stats, class Filler>
VtDM_Status FillChain(VtDM_UINT32* handles, VtDM_UINT32 count, NicFunction* head,
                      Stats NicFunction::*member, Filler filler) {
  auto* work = static_cast<Stats*>(calloc(count == 0 ? 1 : count, sizeof(Stats)));
  if (work == nullptr) return VtDM_eFailed;
  VtDM_Status status = filler(handles, count, work);
  if (status == VtDM_eOk) {
    NicFunction* record = head;
    for (VtDM_UINT32 i = 0; i < count && record != nullptr; ++i, record = record->next)
      record->*member = work[i];
  }
  free(work);
  return status;
}

// The statistics-filler shape: one management record per handle, copied into
// the caller's wire record i.
template <class Wire, class Mgmt, class Wrapper, class Copy>
VtDM_Status NicRecordFillStats(VtDM_UINT32* handles, VtDM_UINT32 count, Wire* out, Wrapper wrapper, Copy copy) {
  VtDM_Status status = VtDM_eOk;
  Mgmt** list = wrapper(handles, count, &status);
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, list == nullptr ? 0 : count);
    return status;
  }
  for (VtDM_UINT32 i = 0; i < count; ++i) copy(&out[i], list[i], VtDM_eOk);
  FreeRecordList(list, count);
  return status;
}

}  // namespace

VtDM_Status VTLX_RPC_GetNdisInfo(VtDM_UINT32* handles, VtDM_UINT32 count, Function* function) {
  VtDM_Status status = VtDM_eOk;
  VtDM_NDIS_R_INFO** list = VTLX_VtDM_GetNdisInfo(handles, count, &status);
  VtDM_UINT32 i = 0;
  return vtlx::BuildList(list, list == nullptr ? 0 : count, status, &function->nicFunctions,
                         [&](NicFunction& out, const VtDM_NDIS_R_INFO& in) {
                           vtwire::NdisInfoToWire(out, in, vtlx::kAgentSide, kAgentNdisAddresses);
                           out.iUniqueId = static_cast<int>(handles[i]);
                           LogNdis(out, static_cast<int>(i));
                           ++i;
                         });
}

VtDM_Status VTLX_RPC_GetNdisStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, NicFunction* head) {
  return FillChain(handles, count, head, &NicFunction::stats, VTLX_RPC_GetNdisStatsInfo);
}

VtDM_Status VTLX_RPC_GetNdisStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, NICStats* stats) {
  return NicRecordFillStats<NICStats, VtDM_NDIS_STATS_INFO>(handles, count, stats, VTLX_VtDM_GetNdisStatsInfo,
                                                   copy_vtdm_to_rpc_nic_stats);
}

// The counters by the shared converters, then those the agent logs: the
// rows it writes of the record's own names.
#define VTLX_LOG_COUNTER(name) \
  Log(VTLX_DETAIL, " %-28s[%llu]", #name, static_cast<unsigned long long>(in->name));
#define VTLX_STATS_LOG(a, kind, n, name, om, wire, ...) VTDM_CAT(VTLX_STATS_LOG_, wire)(name)
#define VTLX_STATS_LOG_W VTLX_LOG_COUNTER
#define VTLX_STATS_LOG_W_CLIENT(name)
#define VTLX_STATS_LOG_NO_W(name)

void copy_vtdm_to_rpc_nic_stats(NICStats* out, const VtDM_NDIS_STATS_INFO* in, VtDM_Status status) {
  out->iStatus = status;
  vtwire::NdisStatsToWire(*out, *in, vtlx::kAgentSide);
  VTDM_NDIS_STATS_FIELDS(VTLX_STATS_LOG, _)
  Log(VTLX_DETAIL, "-----------------------------------------------------------");
}

VtDM_Status VTLX_RPC_GetNdisVltnStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count,
                                           NicFunction* head) {
  return FillChain(handles, count, head, &NicFunction::vltnStats, VTLX_RPC_GetNdisVltnStatsInfo);
}

VtDM_Status VTLX_RPC_GetNdisVltnStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count,
                                          NICVLTNStats* stats) {
  return NicRecordFillStats<NICVLTNStats, VtDM_NIC_VLTN_STATS_INFO>(
      handles, count, stats, VTLX_VtDM_GetNdisVltnStatsInfo, copy_vtdm_to_rpc_nic_vltn_stats);
}

#define VTLX_VLTN_LOG(a, kind, n, name, om, src, wire, ...) VTDM_CAT(VTLX_VLTN_LOG_, wire)(name)
#define VTLX_VLTN_LOG_W VTLX_LOG_COUNTER
#define VTLX_VLTN_LOG_W_AS(name)
#define VTLX_VLTN_LOG_W_AGENT(name)
#define VTLX_VLTN_LOG_NO_W(name)

void copy_vtdm_to_rpc_nic_vltn_stats(NICVLTNStats* out, const VtDM_NIC_VLTN_STATS_INFO* in,
                                     VtDM_Status status) {
  out->iStatus = status;
  vtwire::NdisVltnStatsToWire(*out, *in, vtlx::kAgentSide);
  VTDM_NIC_VLTN_STATS_FIELDS(VTLX_VLTN_LOG, _)
  Log(VTLX_DETAIL, "-----------------------------------------------------------");
}

VtDM_Status VTLX_RPC_GetNdisStatsV2(VtDM_UINT32 ndis, NameValuePair** chain) {
  VtDM_UINT32 count = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_NDIS_STATS_INFO_V2** list = VTLX_VtDM_GetNdisStatsV2(ndis, &count, &status);
  int index = 0;
  return vtlx::BuildList(list, count, status, chain,
                         [&index](NameValuePair& out, const VtDM_NDIS_STATS_INFO_V2& in) {
                           CopyText(out.acName, in.Name);
                           Counter64(out.iValue, in.Value);
                           Log(VTLX_DETAIL, "------------NdisStatsV2 [%d] ----------------", index++);
                           Log(VTLX_DETAIL, "Name             = [%.128s]", out.acName);
                           Log(VTLX_DETAIL, "iValue          = [%llu]",
                               static_cast<unsigned long long>(in.Value));
                         });
}

VtDM_Status VTLX_RPC_GetNDISIPAddresses(VtDM_UINT32 ndis, NDISIPAddresses** chain, int* count) {
  VtDM_UINT32 n = 0;
  VtDM_Status status = VtDM_eOk;
  VtDM_IPADDR** list = VTLX_VtDM_GetNDISIPAddresses(ndis, &n, &status);
  if (status == VtDM_eOk) *count = static_cast<int>(n);
  vtlx::AddressScratch scratch;
  return vtlx::BuildList(list, n, status, chain, [&scratch](NDISIPAddresses& out, const VtDM_IPADDR& in) {
    if (in.addr_ipv4 != 0) {
      vtlx::IPv4Text(out.acAddr, in.addr_ipv4, scratch);
      Log(VTLX_DETAIL, "IpV4Address = %.16s", out.acAddr);
    }
    vtlx::IPv6Text(out.acAddrIpv6, in.addr_ipv6, scratch);
    Log(VTLX_DETAIL, "IpV6Address = %.128s", out.acAddrIpv6);
    out.wSinFamily = static_cast<short>(in.sin_family);
    for (size_t i = 0; i < sizeof in.Padding && in.Padding[i] != 0; ++i)
      out.acPadding[i] = static_cast<char>(in.Padding[i]);
  });
}

VtDM_Status VTLX_RPC_GetNdisGeneralStatisticsEx(VtDM_UINT32 ndis, NDISGeneralStatisticsEx* stats) {
  VtDM_Status status = VtDM_eOk;
  VtDM_NDIS_GENERAL_STATISTICS_EX** list = VTLX_VtDM_GetNdisGeneralStatisticsEx(&ndis, 1, &status);
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, list == nullptr ? 0 : 1);
    return status;
  }
  vtwire::NdisGeneralToWire(*stats, *list[0]);
  FreeRecordList(list, 1);
  return VtDM_eOk;
}

#undef VTLX_LOG_COUNTER
#undef VTLX_STATS_LOG
#undef VTLX_STATS_LOG_W
#undef VTLX_STATS_LOG_W_CLIENT
#undef VTLX_STATS_LOG_NO_W
#undef VTLX_VLTN_LOG
#undef VTLX_VLTN_LOG_W
#undef VTLX_VLTN_LOG_W_AS
#undef VTLX_VLTN_LOG_W_AGENT
#undef VTLX_VLTN_LOG_NO_W
