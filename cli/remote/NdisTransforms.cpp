#include "NdisTransforms.h"

#include "GamFormat.h"
#include "GamTrace.h"
#include "LinkStatusTransforms.h"
#include "RecordTransforms.h"

#include <cstring>

namespace {

// An 8-byte agent counter as the host API's 64-bit value.
uint64_t Counter64(const char (&wire)[8]) {
  uint64_t value = 0;
  gu_CopyStatCounter(&value, wire, sizeof value);
  return value;
}

// A 32-bit host API counter: the first four bytes of the counter (filtered
// or not, as the record's transform says).
uint32_t Low32(const void* bytes) {
  uint32_t value = 0;
  memcpy(&value, bytes, sizeof value);
  return value;
}

uint32_t Filtered32(const char (&wire)[8]) {
  const uint64_t value = Counter64(wire);
  return Low32(&value);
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

// The interface record by the list's wire column, toward the host API only.
#define GU_NDIS_INFO_ROW(a, kind, n, name, om, src, wire, wname) VTDM_CAT(GU_NDIS_INFO_, wire)(kind, name, wname)
#define GU_NDIS_INFO_W(kind, name, wname) VTDM_CAT(GU_NDIS_INFO_W_, kind)(info->name, wire->wname);
#define GU_NDIS_INFO_W_TEXT gu_CopyText
#define GU_NDIS_INFO_W_U64(dst, bytes) \
  {                                    \
    uint64_t value = 0;                \
    memcpy(&value, bytes, sizeof value); \
    dst = value;                       \
  }
#define GU_NDIS_INFO_W_U32(dst, value) dst = static_cast<decltype(dst)>(value)
#define GU_NDIS_INFO_W_ENUM GU_NDIS_INFO_W_U32
#define GU_NDIS_INFO_W_BOOL GU_NDIS_INFO_W_U32
#define GU_NDIS_INFO_W_CLIENT GU_NDIS_INFO_W
// Packed members go through aligned copies.
#define GU_NDIS_INFO_MAC(kind, name, wname)              \
  {                                                      \
    VtDM_MAC mac = info->name;                           \
    gu_xform_GamMAC_And_RpcMac(&mac, &wire->wname, 1);   \
    info->name = mac;                                    \
  }
#define GU_NDIS_INFO_V4_V6(kind, name, wname)                                                               \
  {                                                                                                         \
    GAM_IPADDR ip = info->name;                                                                             \
    gu_xform_GamIPAddr_And_RpcIPAddr(&ip, gu_IsEmptyAddressEntry(&wire->wname##v4) ? &wire->wname##v6 : &wire->wname##v4, 1); \
    info->name = ip;                                                                                        \
  }
#define GU_NDIS_INFO_VERSION(kind, name, wname) info->name = 1;
#define GU_NDIS_INFO_NO_W(kind, name, wname)

void gu_xform_GamNicFunInfo_And_RpcNicFunInfo(GAM_NDIS_R_INFO* info, NicFunction* wire, int toHostApi) {
  if (!gu_XformInputsPresent(info, wire, "gu_xform_GamNicFunInfo_And_RpcNicFunInfo") || !toHostApi) return;
  memset(info, 0, sizeof *info);
  VTDM_NDIS_INFO_FIELDS(GU_NDIS_INFO_ROW, _)
}

// The agent's 8-byte counters by the field list's wire column, read into a
// field of the record's width (kind U64 or U32; the 32-bit ones as they come).
#define GU_NDIS_ROW(a, kind, n, name, om, wire, ...) VTDM_CAT(GU_NDIS_, wire)(kind, name)
#define GU_NDIS_W(kind, name) stats->Ndis.name = VTDM_CAT(GU_NDIS_COUNTER_, kind)(wire->i##name);
#define GU_NDIS_W_CLIENT GU_NDIS_W
#define GU_NDIS_NO_W(kind, name)
#define GU_NDIS_COUNTER_U64 Counter64
#define GU_NDIS_COUNTER_U32 Low32

void gu_GamNdisStats_And_YxNicStats(GAM_NDIS_STATS_INFO* stats, NICStats* wire, int toHostApi) {
  if (!gu_XformInputsPresent(stats, wire, "gu_GamNdisStats_And_YxNicStats") || !toHostApi) return;
  memset(stats, 0, sizeof *stats);
  stats->Ndis.Version = 1;
  VTDM_NDIS_STATS_FIELDS(GU_NDIS_ROW, _)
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
#define GU_GENERAL_ROW(a, kind, n, name, om, wire, ...) VTDM_CAT(GU_GENERAL_, wire)(name)
#define GU_GENERAL_W(name) stats->name = Counter64(wire->name);
#define GU_GENERAL_NO_W(name)
  VTDM_NDIS_GENERAL_FIELDS(GU_GENERAL_ROW, _)
}

void gu_GamNdisVltnStats_And_YxNicVltnStats(GAM_NIC_VLTN_STATS_INFO* stats, NICVLTNStats* wire, int toHostApi) {
  if (!gu_XformInputsPresent(stats, wire, "gu_GamNdisVltnStats_And_YxNicVltnStats") || !toHostApi) return;
  memset(stats, 0, sizeof *stats);
  stats->Version = 2;
#define GU_VLTN_ROW(a, kind, n, name, om, src, wire, wname, ...) VTDM_CAT(GU_VLTN_, wire)(kind, name, wname)
#define GU_VLTN_W(kind, name, wname) stats->name = VTDM_CAT(GU_VLTN_COUNTER_, kind)(wire->i##name);
#define GU_VLTN_W_AS(kind, name, wname) stats->name = VTDM_CAT(GU_VLTN_COUNTER_, kind)(wire->wname);
#define GU_VLTN_W_AGENT(kind, name, wname)
#define GU_VLTN_NO_W(kind, name, wname)
#define GU_VLTN_COUNTER_U64 Counter64
#define GU_VLTN_COUNTER_U32 Filtered32
  VTDM_NIC_VLTN_STATS_FIELDS(GU_VLTN_ROW, _)
}

#undef GU_NDIS_INFO_ROW
#undef GU_NDIS_INFO_W
#undef GU_NDIS_INFO_W_TEXT
#undef GU_NDIS_INFO_W_U64
#undef GU_NDIS_INFO_W_U32
#undef GU_NDIS_INFO_W_ENUM
#undef GU_NDIS_INFO_W_BOOL
#undef GU_NDIS_INFO_W_CLIENT
#undef GU_NDIS_INFO_MAC
#undef GU_NDIS_INFO_V4_V6
#undef GU_NDIS_INFO_VERSION
#undef GU_NDIS_INFO_NO_W
#undef GU_NDIS_ROW
#undef GU_NDIS_W
#undef GU_NDIS_W_CLIENT
#undef GU_NDIS_NO_W
#undef GU_NDIS_COUNTER_U64
#undef GU_NDIS_COUNTER_U32
#undef GU_GENERAL_ROW
#undef GU_GENERAL_W
#undef GU_GENERAL_NO_W
#undef GU_VLTN_ROW
#undef GU_VLTN_W
#undef GU_VLTN_W_AS
#undef GU_VLTN_W_AGENT
#undef GU_VLTN_NO_W
#undef GU_VLTN_COUNTER_U64
#undef GU_VLTN_COUNTER_U32
