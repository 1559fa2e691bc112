// Reads of the NIC (NDIS) device of a PCI function: its interface record,
// its counters in three forms and its addresses. All reads: no block, no
// counter, no event. A device the object model cannot read is skipped in
// the handle-list reads, its record left as the caller gave it.
#include "VtCallFrame.h"

#include "HexText.h"
#include "TmNdisDevice.h"
#include "TslyUtils.h"
#include "VtDMNdisRecords.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// "02:1A:2C:3D:4E:5F" -> six bytes; an empty text leaves the field alone.
// Only the first twelve digits count, so a longer text never writes past
// the address.
void NdisCopyMac(VtDM_MAC& out, const TslyString& text) {
  if (text.IsEmpty()) return;
  std::string digits(text.GetString());
  removeSemiColon(&digits[0]);
  digits.resize(strlen(digits.c_str()));
  if (digits.size() > 2 * sizeof out.MAC_Address) digits.resize(2 * sizeof out.MAC_Address);
  VtDM_UINT8 bytes[sizeof out.MAC_Address] = {};
  ConvertHexStringToCharArray(digits.c_str(), bytes);
  memcpy(out.MAC_Address, bytes, digits.size() / 2);
}

// The interface record by the list's om column.
#define VT_NDIS_INFO_ROW(a, kind, n, name, om, src, ...) VTDM_CAT(VT_NDIS_INFO_, om)(kind, name, src)
#define VT_NDIS_INFO_O(kind, name, src) VTDM_CAT(VT_NDIS_INFO_O_, kind)(out.name, in.src);
#define VT_NDIS_INFO_O_TEXT VtCopyText
#define VT_NDIS_INFO_O_U64(dst, value) dst = value
#define VT_NDIS_INFO_O_U32 VT_NDIS_INFO_O_U64
#define VT_NDIS_INFO_O_BOOL(dst, value) dst = VtBool(value)
#define VT_NDIS_INFO_MAC(kind, name, src) NdisCopyMac(out.name, in.src);
#define VT_NDIS_INFO_TEXT(kind, name, src) VtCopyText(out.name.addr, in.src);
#define VT_NDIS_INFO_LINK(kind, name, src) out.name = in.src == kLinkUp ? VtDM_kLinkUp : VtDM_kLinkDown;
#define VT_NDIS_INFO_ZERO(kind, name, src) out.name = 0;
#define VT_NDIS_INFO_NO_OM(kind, name, src)

void FillNdisInfo(VtDM_NDIS_R_INFO& out, const NDIS_R_INFO& in) { VTDM_NDIS_INFO_FIELDS(VT_NDIS_INFO_ROW, _) }

// The counters the list's om column gives the object model (OM).
#define VT_NDIS_COPY(a, kind, n, name, om, ...) VTDM_CAT(VT_NDIS_COPY_, om)(name)
#define VT_NDIS_COPY_OM(name) out.name = in.name;
#define VT_NDIS_COPY_OM_KEEP(name)
#define VT_NDIS_COPY_NO_OM(name)

void NdisFillStats(VtDM_NDIS_STATS_INFO& out, const NDIS_STATS_INFO& in) {
  VTDM_NDIS_STATS_FIELDS(VT_NDIS_COPY, _)
}

void FillGeneral(VtDM_NDIS_GENERAL_STATISTICS_EX& out, const NDIS_GENERAL_STATISTICS_EX& in) {
  VTDM_NDIS_GENERAL_FIELDS(VT_NDIS_COPY, _)
}

// One pass of the handle-list reads: ask, skip an unreadable device, check
// the Version, copy, trace.
template <class ObjRec, class Rec, class Ask, class Fill, class Trace>
VtDM_Status ReadOrSkip(TmNdisDevice& dev, Rec& rec, Ask ask, Fill fill, Trace trace) {
  ObjRec info;
  if (ask(dev, info) != eOk) return VtDM_eOk;
  if (!VtVersionOk(rec)) return VtDM_eVersionNotSupported;
  fill(rec, info);
  trace(rec);
  return VtDM_eOk;
}

}  // namespace

VtDM_Status Vt_getNdisInfo(VtDM_UINT32 uNdisHandleCount, VtDM_UINT32* pNdisHandles,
                           VtDM_NDIS_R_INFO** pNdisInfos) {
  return VtReadFrame<TmNdisDevice, VtDM_NDIS_R_INFO>(
      "Vt_getNdisInfo", kVtDM_NDIS, VtDM_eFailed, uNdisHandleCount, pNdisHandles, pNdisInfos,
      [](TmNdisDevice& dev, VtDM_NDIS_R_INFO& rec) {
        return ReadOrSkip<NDIS_R_INFO>(
            dev, rec, [](TmNdisDevice& d, NDIS_R_INFO& i) { return d.GetNdisInfo(i); },
            FillNdisInfo, [](const VtDM_NDIS_R_INFO& r) {
              if (r.InstanceId[0] != '\0')
                LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getNdisInfo: InstanceId %.256s\n",
                                 r.InstanceId);
              if (r.Description[0] != '\0')
                LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getNdisInfo: Description %.256s\n",
                                 r.Description);
              if (r.Title[0] != '\0')
                LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getNdisInfo: Title %.256s\n", r.Title);
              PrintMACAdress(r.MacAddress.MAC_Address);
              LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getNdisInfo: MTU %u\n", r.MTU);
            });
      });
}

VtDM_Status Vt_getNdisStatsInfo(VtDM_UINT32 uNdisHdlCnt, VtDM_UINT32* pNdisHandles,
                                VtDM_NDIS_STATS_INFO** pInfos) {
  return VtReadFrame<TmNdisDevice, VtDM_NDIS_STATS_INFO>(
      "Vt_getNdisStatsInfo", kVtDM_NDIS, VtDM_eNdisHashNotFound, uNdisHdlCnt, pNdisHandles, pInfos,
      [](TmNdisDevice& dev, VtDM_NDIS_STATS_INFO& rec) {
        return ReadOrSkip<NDIS_STATS_INFO>(
            dev, rec, [](TmNdisDevice& d, NDIS_STATS_INFO& i) { return d.GetNdisStatsInfo(i); },
            NdisFillStats, [](const VtDM_NDIS_STATS_INFO& r) {
              LINENO_LOG.Print(TSLY_DBG_DEBUG, "Vt_getNdisStatsInfo: PacketsTransmitted %llu\n",
                               static_cast<unsigned long long>(r.PacketsTransmitted));
            });
      });
}

VtDM_Status Vt_getNdisGeneralStatisticsEx(VtDM_UINT32 uNdisHdlCnt, VtDM_UINT32* pNdisHandles,
                                          VtDM_NDIS_GENERAL_STATISTICS_EX** pStats) {
  return VtReadFrame<TmNdisDevice, VtDM_NDIS_GENERAL_STATISTICS_EX>(
      "Vt_getNdisGeneralStatisticsEx", kVtDM_NDIS, VtDM_eNdisHashNotFound, uNdisHdlCnt,
      pNdisHandles, pStats, [](TmNdisDevice& dev, VtDM_NDIS_GENERAL_STATISTICS_EX& rec) {
        return ReadOrSkip<NDIS_GENERAL_STATISTICS_EX>(
            dev, rec,
            [](TmNdisDevice& d, NDIS_GENERAL_STATISTICS_EX& i) { return d.GetNdisGeneralStatsEx(i); },
            FillGeneral, [](const VtDM_NDIS_GENERAL_STATISTICS_EX& r) {
              LINENO_LOG.Print(TSLY_DBG_DEBUG,
                               "Vt_getNdisGeneralStatisticsEx: transimit_queue_length %llu\n",
                               static_cast<unsigned long long>(r.transimit_queue_length));
            });
      });
}

VtDM_Status Vt_getNdisStatsInfo_V2(VtDM_UINT32 uNdisHandle, VtDM_UINT32* pTotalCount,
                                   VtDM_NDIS_STATS_INFO_V2** pStatisticsList) {
  static const VtLookupRule kRule = {kVtDM_NDIS, VtDM_eHashNotFound, VtLookupTrace::kBare};
  VtOp op("Vt_getNdisStatsInfo_V2");
  TmNdisDevicePtr dev;
  std::vector<NAME_VALUE_PAIR> pairs;
  if (!op.Host() || !op.Lookup(kRule, uNdisHandle, dev) ||
      !op.Check(pTotalCount != nullptr, VtDM_eBadSecondParams) ||
      !op.Model(dev->GetStatsInfo_V2(pairs)))
    return op.Failed();
  if (pStatisticsList == nullptr) {
    *pTotalCount = static_cast<VtDM_UINT32>(pairs.size());
    return VtDM_eOk;
  }
  if (*pTotalCount == 0) return VtDM_eBadThirdParams;
  // The caller supplied as many records as its count: a list that grew
  // since the count query is cut there.
  size_t n = pairs.size() < *pTotalCount ? pairs.size() : *pTotalCount;
  for (size_t i = 0; i < n; ++i) {
    VtDM_NDIS_STATS_INFO_V2* rec = pStatisticsList[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    rec->Value = pairs[i].Value;
    memset(rec->Name, 0, sizeof rec->Name);
    strncpy(rec->Name, pairs[i].Name.GetString(), 63);
  }
  return op.Done();
}

VtDM_Status Vt_getNdisIPAddresses(VtDM_UINT32 uNdisHandle, VtDM_UINT32* pAddressCount,
                                  VtDM_IPADDR** pAddresses) {
  static const VtLookupRule kRule = {kVtDM_NDIS, VtDM_eFailed, VtLookupTrace::kHandle};
  VtOp op("Vt_getNdisIPAddresses");
  TmNdisDevicePtr dev;
  NDIS_R_INFO info;
  if (!op.Host() || !op.Lookup(kRule, uNdisHandle, dev) ||
      !op.Check(pAddressCount != nullptr, VtDM_eBadSecondParams) ||
      !op.Model(dev->GetNdisInfo(info)))
    return op.Failed();
  VtDM_UINT32 count = static_cast<VtDM_UINT32>(info.IPV4Addrs.size() + info.IPV6Addrs.size());
  if (pAddresses == nullptr) {
    *pAddressCount = count;
    return VtDM_eOk;
  }
  if (*pAddressCount == 0 || *pAddressCount != count || count == 0) return VtDM_eBadSecondParams;
  VtDM_UINT32 i = 0;
  for (const TslyString& text : info.IPV4Addrs) {
    VtDM_IPADDR* rec = pAddresses[i++];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    rec->sin_family = 2;
    VtDM_UINT32 addr = 0;
    if (IPv4StrToNum(text.GetString(), addr))
      rec->addr_ipv4 = addr;
    else
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: IPv4 text %s does not parse\n", op.Name(),
                       text.GetString());
  }
  for (const TslyString& text : info.IPV6Addrs) {
    VtDM_IPADDR* rec = pAddresses[i++];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    rec->sin_family = 10;
    VtDM_UINT8 addr[16];
    if (IPv6StrToNum(text.GetString(), addr))
      memcpy(rec->addr_ipv6, addr, sizeof addr);
    else
      LINENO_LOG.Print(TSLY_DBG_DEBUG, "%s: IPv6 text %s does not parse\n", op.Name(),
                       text.GetString());
  }
  return op.Done();
}

#undef VT_NDIS_INFO_ROW
#undef VT_NDIS_INFO_O
#undef VT_NDIS_INFO_O_TEXT
#undef VT_NDIS_INFO_O_U64
#undef VT_NDIS_INFO_O_U32
#undef VT_NDIS_INFO_O_BOOL
#undef VT_NDIS_INFO_MAC
#undef VT_NDIS_INFO_TEXT
#undef VT_NDIS_INFO_LINK
#undef VT_NDIS_INFO_ZERO
#undef VT_NDIS_INFO_NO_OM
#undef VT_NDIS_COPY
#undef VT_NDIS_COPY_OM
#undef VT_NDIS_COPY_OM_KEEP
#undef VT_NDIS_COPY_NO_OM
