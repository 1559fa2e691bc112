#include "NdisTransforms.h"

#include "GamFormat.h"
#include "GamTrace.h"
#include "LinkStatusTransforms.h"
#include "NdisWire.h"
#include "RecordTransforms.h"
#include "TransformSide.h"

#include <cstring>

namespace {

// An 8-byte agent counter as the host API's 64-bit value.
VtDM_UINT64 Counter64(const char (&wire)[8]) {
  VtDM_UINT64 value = 0;
  gu_CopyStatCounter(&value, wire, sizeof value);
  return value;
}

// The IPv6 flag of the host API's address record: the byte after the family.
void SetKind(GAM_IPADDR* address, uint8_t kind) { address->Padding[0] = kind; }

template <size_t N>
bool Empty(const char (&text)[N]) {
  return text[0] == '\0';
}

}  // namespace

void gu_CopyStatCounter(void* dest, const void* src, size_t length) {
  if (dest == nullptr || src == nullptr) return;
  const auto* bytes = static_cast<const uint8_t*>(src);
  size_t ff = 0, cc = 0;
  for (size_t i = 0; i < length; ++i) {
    ff += bytes[i] == 0xFF;
    cc += bytes[i] == 0xCC;
  }
  if (ff == length || cc == length)
    memset(dest, 0, length);
  else
    memcpy(dest, src, length);
}

int gu_IsEmptyAddressEntry(const IPAddress* wire) {
  if (wire == nullptr) return 1;
  for (char c : wire->acIPAddress)
    if (c != '\0') return 0;
  for (short v : wire->wIPAddress)
    if (v != 0) return 0;
  return 1;
}

int gu_IsRpcNdisAddrIPv4(const NDISIPAddresses* wire) {
  if (wire == nullptr) return 0;
  if (wire->iAddrIpv4 != 0) return 1;
  const size_t length = strnlen(wire->acAddrIpv6, 127);
  return length > 2 && wire->acAddrIpv6[length - 1] == ':' && wire->acAddrIpv6[length - 2] == ':' ? 1 : 0;
}

void gu_xform_GamIPAddr_And_RpcNDISIPAddress(GAM_IPADDR* address, NDISIPAddresses* wire, int toHostApi) {
  if (!gu_XformInputsPresent(address, wire, "gu_xform_GamIPAddr_And_RpcNDISIPAddress")) return;
  if (toHostApi) {
    if (wire->iAddrIpv4 != 0) {
      address->addr_ipv4 = static_cast<VtDM_UINT32>(wire->iAddrIpv4);
      SetKind(address, 0);
    } else if (!Empty(wire->acAddrIpv6)) {
      if (gu_IsRpcNdisAddrIPv4(wire)) {
        char dotted[sizeof wire->acAddr + 1];
        gu_CopyText(dotted, wire->acAddr);
        uint32_t v4 = 0;
        if (gu_IPv4StrToNum(&v4, dotted) == 0) address->addr_ipv4 = v4;
        SetKind(address, 0);
      } else {
        char text[sizeof wire->acAddrIpv6 + 1];
        gu_CopyText(text, wire->acAddrIpv6);
        gu_IPv6StrToNum(address->addr, text);
        SetKind(address, 1);
      }
    } else if (!Empty(wire->acAddr)) {
      char dotted[sizeof wire->acAddr + 1];
      gu_CopyText(dotted, wire->acAddr);
      uint32_t v4 = 0;
      if (gu_IPv4StrToNum(&v4, dotted) == 0) address->addr_ipv4 = v4;
      SetKind(address, 0);
    }
    address->sin_family = static_cast<VtDM_UINT16>(wire->wSinFamily);
    return;
  }
  memset(wire, 0, sizeof *wire);
  wire->wSinFamily = static_cast<short>(address->sin_family);
  char text[128] = {};
  if (address->Padding[0] == 1) {
    gu_IPv6NumToStr(address->addr, text, sizeof text);
    gu_CopyText(wire->acAddrIpv6, text);
  } else {
    gu_IPv4NumToStr(address->addr_ipv4, text, sizeof text);
    gu_CopyText(wire->acAddr, text);
  }
}

namespace {

// The link-check address by the address transform, from its IPv4 entry
// unless that is empty.
void NdisAddressFromWire(GAM_IPADDR& out, const IPAddress& v4, const IPAddress& v6) {
  IPAddress wire = v4;
  if (gu_IsEmptyAddressEntry(&wire)) wire = v6;
  gu_xform_GamIPAddr_And_RpcIPAddr(&out, &wire, 1);
}

constexpr vtwire::NdisAddresses kClientNdisAddresses{nullptr, NdisAddressFromWire};

}  // namespace

void gu_xform_GamNicFunInfo_And_RpcNicFunInfo(GAM_NDIS_R_INFO* info, NicFunction* wire, int toHostApi) {
  if (!gu_XformInputsPresent(info, wire, "gu_xform_GamNicFunInfo_And_RpcNicFunInfo") || !toHostApi) return;
  memset(info, 0, sizeof *info);
  vtwire::NdisInfoFromWire(*info, *wire, kClientSide, kClientNdisAddresses);
}

// The agent's 8-byte counters, read by the client's counter rule.
void gu_GamNdisStats_And_YxNicStats(GAM_NDIS_STATS_INFO* stats, NICStats* wire, int toHostApi) {
  if (!gu_XformInputsPresent(stats, wire, "gu_GamNdisStats_And_YxNicStats") || !toHostApi) return;
  memset(stats, 0, sizeof *stats);
  stats->Ndis.Version = 1;
  vtwire::NdisStatsFromWire(stats->Ndis, *wire, kClientSide, Counter64);
}

void gu_GamNdisTeamPhyStats_And_YxNicStats(GAM_NDIS_STATS_INFO* stats, const uint8_t* block, int toHostApi) {
  if (!gu_XformInputsPresent(stats, block, "gu_GamNdisTeamPhyStats_And_YxNicStats") || !toHostApi) return;
  for (size_t i = 0; i < 12; ++i) {
    uint64_t value = 0;
    gu_CopyStatCounter(&value, block + 8 * (i + 1), sizeof value);
    stats->TeamPhyCounters[i] = value;
  }
}

void gu_GamNDisGenStatsEx_And_YxNDisGenStatsEx(GAM_NDIS_GENERAL_STATISTICS_EX* stats, NDISGeneralStatisticsEx* wire,
                                               int toHostApi) {
  if (!gu_XformInputsPresent(stats, wire, "gu_GamNDisGenStatsEx_And_YxNDisGenStatsEx") || !toHostApi) return;
  memset(stats, 0, sizeof *stats);
  vtwire::NdisGeneralFromWire(*stats, *wire, Counter64);
}

void gu_GamNdisVltnStats_And_YxNicVltnStats(GAM_NIC_VLTN_STATS_INFO* stats, NICVLTNStats* wire, int toHostApi) {
  if (!gu_XformInputsPresent(stats, wire, "gu_GamNdisVltnStats_And_YxNicVltnStats") || !toHostApi) return;
  memset(stats, 0, sizeof *stats);
  stats->Version = 2;
  vtwire::NdisVltnStatsFromWire(*stats, *wire, kClientSide, Counter64);
}
