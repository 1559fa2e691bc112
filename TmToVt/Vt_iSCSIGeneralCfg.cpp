// The host-side network settings of an iSCSI device: its general
// configuration (MTU, VLAN, DHCP flags, address lists and iface files, as
// one variable-length record) and its iface files, listed and written
// one by one. Both writers end in the same object-model call, which
// creates, rewrites or deletes iface files as each entry asks; they count
// their changes under different kinds.
#include "VtCallFrame.h"
#include "VtDMiSCSICfgRecords.h"
#include "VtSharedMem.h"

#include "TmISCSIDevice.h"
#include "TmIscsiCfgTypes.h"
#include "TmUtility.h"

#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

const VtChange kIscsiGenCfgGeneralCfg = {SET_ISCSI_GENERAL_CFG_INFO, VtDM_SET_ISCSI_GENERAL_CFG_INFO_MASK_1,
                              VtDM_NO_OP_2};
const VtChange kIfaceCfg = {SET_ISCSI_IFACE_FILE_INFO, VtDM_NO_OP_1,
                            VtDM_SET_ISCSI_IFACE_FILE_INFO_MASK_2};

// The model's result codes of one iface file: written, not written, refused
// because a session uses the iface, written but its sessions must log in
// again.
constexpr U32 kIfaceDone = 0;
constexpr U32 kIfaceFailed = 2006;
constexpr U32 kIfaceNeedsLogout = 2051;
constexpr U32 kIfaceNeedsRelogin = 3;
// The part of the general record before its entries, and one entry.
constexpr VtDM_UINT32 kGeneralHead = offsetof(VtDM_ISCSI_GENERAL_CFG_EX_INFO, CfgEntry);
constexpr VtDM_UINT32 kGeneralEntry = sizeof(VtDM_GENERAL_CFG_ENTRY);
static_assert(kGeneralHead == 280, "the general record's head is 280 bytes");

// The size of a general record with count entries: 280 bytes with none,
// (count - 1) * 872 + 1152 with one or more.
VtDM_UINT32 GeneralSize(VtDM_UINT32 count) { return kGeneralHead + count * kGeneralEntry; }

template <size_t N>
TslyString IscsiGenCfgFieldText(const char (&field)[N]) {
  return TslyString(std::string(field, strnlen(field, N)).c_str());
}

// An iface file name as a caller gives it: a plain name of the iSCSI tools'
// iface folder. A name that could lead out of that folder ("/", "..") or is
// empty is refused.
bool IfaceNameOk(const TslyString& name) {
  return TmUtility::IsIfaceName(name.GetString()) && strstr(name.GetString(), "..") == nullptr;
}

void FillIface(const IFACE_FILE_INFO& in, VtDM_IFACE_FILE_INFO& out) {
  out.MTU = in.MTU;
  out.VLAN_ID = in.VLAN_ID;
  out.IFACE_NUM = in.IFACE_NUM;
  out.IPCategory = static_cast<eVtDM_ISCSI_IP_CATEGORY>(in.IPCategory);
  out.ModifiedState = static_cast<eVtDM_ISCSI_IFACE_FILE_STATE>(in.ModifiedState);
  out.IsIPv4 = VtBool(in.isIPv4);
  VtCopyText(out.InitiatorName, in.InitiatorName);
  VtCopyText(out.IPv4Address, in.IPv4Address);
  VtCopyText(out.IPv4SubnetMask, in.IPv4SubnetMask);
  VtCopyText(out.IPv4DefaultGateway, in.IPv4DefaultGateway);
  VtCopyText(out.IPv6Address.Address, in.IPv6Address.address);
  out.IPv6Address.PrefixLen = in.IPv6Address.prefixlen;
}

// The caller's iface record as the model's. An empty text stands for no
// value (it is not carried over from an earlier entry).
IFACE_FILE_INFO BuildIface(const VtDM_IFACE_FILE_INFO& in) {
  IFACE_FILE_INFO out;
  out.MTU = in.MTU;
  out.VLAN_ID = in.VLAN_ID;
  out.IFACE_NUM = in.IFACE_NUM;
  out.IPCategory = static_cast<eISCSI_IP_CATEGORY>(in.IPCategory);
  out.ModifiedState = static_cast<eISCSI_IFACE_FILE_STATE>(in.ModifiedState);
  out.isIPv4 = in.IsIPv4 == 1;
  out.InitiatorName = IscsiGenCfgFieldText(in.InitiatorName);
  out.IPv4Address = IscsiGenCfgFieldText(in.IPv4Address);
  out.IPv4SubnetMask = IscsiGenCfgFieldText(in.IPv4SubnetMask);
  out.IPv4DefaultGateway = IscsiGenCfgFieldText(in.IPv4DefaultGateway);
  out.IPv6Address.address = IscsiGenCfgFieldText(in.IPv6Address.Address);
  out.IPv6Address.prefixlen = in.IPv6Address.PrefixLen;
  return out;
}

// The caller's general record as the model's; VtDM_eInvalidParams for an
// iface entry whose name is refused. The first entry of a name wins.
VtDM_Status BuildGeneral(const VtDM_ISCSI_GENERAL_CFG_EX_INFO& in, ISCSI_GENERAL_CFG_EX_INFO& out) {
  out.MTU = in.MTU;
  out.VLANID = in.VLANID;
  out.ProcessRouterAdvertisements = in.ProcessRouterAdvertisements == 1;
  out.IPv4EnableDHCP = in.IPv4EnableDHCP == 1;
  out.IPv6EnableDHCP = in.IPv6EnableDHCP == 1;
  for (VtDM_UINT16 i = 0; i < in.CfgEntryCount; ++i) {
    const VtDM_GENERAL_CFG_ENTRY& e = in.CfgEntry[i];
    switch (e.EntryType) {
      case VtDM_kIPV4Type:
        out.IPv4Addresses.push_back(IscsiGenCfgFieldText(e.IPv4Cfg.IPv4Address));
        out.IPv4DefaultGateways.push_back(IscsiGenCfgFieldText(e.IPv4Cfg.IPv4DefaultGateways));
        out.IPv4SubnetMasks.push_back(IscsiGenCfgFieldText(e.IPv4Cfg.IPv4SubnetMasks));
        break;
      case VtDM_kIPV6Type: {
        VtDM_UINT32 prefix = 0;
        memcpy(&prefix, e.IPv6Cfg.Padding, sizeof prefix);
        ISCIS_IPV6_ADDR a;
        a.address = IscsiGenCfgFieldText(e.IPv6Cfg.IPv6Address);
        a.prefixlen = prefix;
        out.IPv6Addresses.push_back(a);
        if (e.IPv6Cfg.IPv6Gateways[0] != '\0') {
          ISCIS_IPV6_ADDR g;
          g.address = IscsiGenCfgFieldText(e.IPv6Cfg.IPv6Gateways);
          g.prefixlen = prefix;
          out.IPv6Gateways.push_back(g);
        }
        break;
      }
      case VtDM_kIfaceType: {
        TslyString key = IscsiGenCfgFieldText(e.IfaceCfg.Key);
        if (!IfaceNameOk(key)) return VtDM_eInvalidParams;
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setISCSIGeneralCfgInfo()  IFACE FILE: [%s]\n",
                         key.GetString());
        out.IFaceInfo.emplace(key, BuildIface(e.IfaceCfg));
        break;
      }
      default:
        break;
    }
  }
  return VtDM_eOk;
}

// What the iface files' result codes make of a general-configuration write:
// a file that was not written fails the write (a session's hold on its iface
// first, as the caller can act on it), a file whose sessions must log in
// again is reported once everything was written, else 0.
VtDM_Status IfaceOutcome(const std::map<TslyString, U32>& codes) {
  VtDM_Status failed = VtDM_eOk;
  bool relogin = false;
  for (const auto& c : codes) {
    if (c.second == kIfaceNeedsLogout) return VtDM_eIscsiNeedLogout;
    if (c.second == kIfaceNeedsRelogin) relogin = true;
    else if (c.second != kIfaceDone) failed = VtDM_eSetIFaceFileFailed;
  }
  if (failed != VtDM_eOk) return failed;
  return relogin ? VtDM_eIscsiNeedRelogin : VtDM_eOk;
}

const VtLookupRule kDeviceFailed = {kVtDM_iSCSI, VtDM_eFailed, VtLookupTrace::kBare};
const VtLookupRule kDevice136 = {kVtDM_iSCSI, VtDM_eInvalidTmISCSIDeviceHash, VtLookupTrace::kBare};
const VtLookupRule kDevice101 = {kVtDM_iSCSI, VtDM_eISCSIHashNotFound, VtLookupTrace::kStatus};

}  // namespace

VtDM_Status Vt_getISCSIGeneralCfgInfo(VtDM_UINT32 nISCSIDeviceHandle,
                                      VtDM_ISCSI_GENERAL_CFG_EX_INFO* pInfo,
                                      VtDM_UINT32* nBufferSizeNeeded) {
  VtOp op("Vt_getISCSIGeneralCfgInfo");
  TmISCSIDevicePtr dev;
  ISCSI_GENERAL_CFG_EX_INFO info;
  if (!op.Host()) {
    VtTraceOut(op.Name());
    return op.Failed();
  }
  if (!op.Check(nBufferSizeNeeded != nullptr, VtDM_eBadThirdParams) ||
      !op.Lookup(kDeviceFailed, nISCSIDeviceHandle, dev))
    return op.Failed();
  ErrorStatus rc = dev->GetGeneralCfgInfo(info);
  if (rc != eOk) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIGeneralCfgInfo: GetGeneralCfgInfo failed err  = %d \n",
                     static_cast<int>(rc));
    return getStatusCode(rc);
  }
  const VtDM_UINT32 count = static_cast<VtDM_UINT32>(
      info.IPv4Addresses.size() + info.IPv6Addresses.size() + info.IFaceInfo.size());
  // The caller's buffer size comes in through nBufferSizeNeeded on the fill
  // call: a buffer too small for what exists now is not written.
  const VtDM_UINT32 needed = GeneralSize(count);
  if (pInfo == nullptr || *nBufferSizeNeeded < needed || count > 0xFFFF) {
    *nBufferSizeNeeded = needed;
    return VtDM_eBufferTooSmall;
  }
  pInfo->CfgEntryCount = static_cast<VtDM_UINT16>(count);
  pInfo->MTU = info.MTU;
  pInfo->VLANID = info.VLANID;
  pInfo->ProcessRouterAdvertisements = VtBool(info.ProcessRouterAdvertisements);
  pInfo->IPv4EnableDHCP = VtBool(info.IPv4EnableDHCP);
  pInfo->IPv6EnableDHCP = VtBool(info.IPv6EnableDHCP);
  VtDM_GENERAL_CFG_ENTRY* e = pInfo->CfgEntry;
  auto gw = info.IPv4DefaultGateways.begin();
  auto mask = info.IPv4SubnetMasks.begin();
  for (const TslyString& a : info.IPv4Addresses) {
    e->EntryType = VtDM_kIPV4Type;
    VtCopyText(e->IPv4Cfg.IPv4Address, a);
    VtCopyText(e->IPv4Cfg.IPv4DefaultGateways, gw != info.IPv4DefaultGateways.end() ? (gw++)->GetString() : "");
    VtCopyText(e->IPv4Cfg.IPv4SubnetMasks, mask != info.IPv4SubnetMasks.end() ? (mask++)->GetString() : "");
    ++e;
  }
  auto gw6 = info.IPv6Gateways.begin();
  for (const ISCIS_IPV6_ADDR& a : info.IPv6Addresses) {
    e->EntryType = VtDM_kIPV6Type;
    VtCopyText(e->IPv6Cfg.IPv6Address, a.address);
    VtCopyText(e->IPv6Cfg.IPv6Gateways, gw6 != info.IPv6Gateways.end() ? (gw6++)->address.GetString() : "");
    e->IPv6Cfg.Padding[0] = static_cast<VtDM_UINT8>(a.prefixlen & 0xFF);
    ++e;
  }
  for (const auto& f : info.IFaceInfo) {
    e->EntryType = VtDM_kIfaceType;
    VtCopyText(e->IfaceCfg.Key, f.first);
    FillIface(f.second, e->IfaceCfg);
    ++e;
  }
  return op.Done();
}

VtDM_Status Vt_setISCSIGeneralCfgInfo(VtDM_UINT32 nISCSIDeviceHandle,
                                      VtDM_ISCSI_GENERAL_CFG_EX_INFO* pInfo) {
  VtOp op("Vt_setISCSIGeneralCfgInfo");
  TmISCSIDevicePtr dev;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kDevice136, nISCSIDeviceHandle, dev) ||
      !op.Block(nISCSIDeviceHandle, kIscsiGenCfgGeneralCfg.kind) ||
      !op.Ok(VtCheckSequence(*dev, nISCSIDeviceHandle, kIscsiGenCfgGeneralCfg, &seq)) ||
      !op.Version(VtVersionOk(*pInfo)))
    return op.Failed();
  ISCSI_GENERAL_CFG_EX_INFO info;
  std::map<TslyString, U32> codes;
  if (!op.Ok(BuildGeneral(*pInfo, info))) return op.Failed();
  ErrorStatus rc = dev->SetGeneralCfgInfo(info, codes);
  if (rc != eOk && rc != eRebootNeeded) {
    VtTraceOut(op.Name());
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setISCSIGeneralCfgInfo: es = %d.\n",
                     static_cast<int>(getStatusCode(rc)));
    return getStatusCode(rc);
  }
  // An iface file the host's tools refused leaves the configuration as it
  // was: the write fails and nothing is counted or announced.
  const VtDM_Status files = IfaceOutcome(codes);
  if (files != VtDM_eOk && files != VtDM_eIscsiNeedRelogin) {
    VtTraceOut(op.Name());
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setISCSIGeneralCfgInfo: es = %d.\n", static_cast<int>(files));
    return files;
  }
  if (!op.Ok(VtCommitChange(*dev, kIscsiGenCfgGeneralCfg, seq))) return op.Failed();
  VtTraceOut(op.Name());
  if (rc == eRebootNeeded) return VtDM_eREBOOT_REQUIRED;
  return files;
}

VtDM_Status Vt_getiSCSIIFaceFileInfo(VtDM_UINT32 uiSCSIHandle, VtDM_UINT32* nIFaceFileCnt,
                                     VtDM_ISCSI_IFACE_INFO** pIFaceFileInfo) {
  VtOp op("Vt_getiSCSIIFaceFileInfo");
  TmISCSIDevicePtr dev;
  std::vector<Vt_ISCSI_IFACE_INFO> list;
  if (!op.Host() || !op.Check(nIFaceFileCnt != nullptr, VtDM_eBadSecondParams) ||
      !op.Lookup(kDevice101, uiSCSIHandle, dev) || !op.Model(dev->GetiFaceFileInfo(list)))
    return op.Failed();
  if (pIFaceFileInfo == nullptr) {
    *nIFaceFileCnt = static_cast<VtDM_UINT32>(list.size());
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_getiSCSIIFaceFileInfo: nIFaceFileCnt  = %d \n ",
                     static_cast<int>(*nIFaceFileCnt));
    return VtDM_eOk;
  }
  if (*nIFaceFileCnt == 0) return VtDM_eBadSecondParams;
  for (size_t i = 0; i < list.size() && i < *nIFaceFileCnt; ++i) {
    VtDM_ISCSI_IFACE_INFO* rec = pIFaceFileInfo[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    strncpy(rec->ifaceFileName, list[i].ifaceFileName.GetString(), 64);
    strncpy(rec->vlanId, list[i].vlanId.GetString(), 8);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getiSCSIIFaceFileInfo: ifaceFileName: %s.\n",
                     list[i].ifaceFileName.GetString());
  }
  return op.Done();
}

VtDM_Status Vt_getiSCSIIFaceFileInfoEx(VtDM_UINT32 uiSCSIHandle, VtDM_UINT32* nIFaceFileCnt,
                                       VtDM_ISCSI_IFACE_INFO_EX** pIFaceFileInfoEx) {
  VtOp op("Vt_getiSCSIIFaceFileInfoEx");
  TmISCSIDevicePtr dev;
  std::vector<IFACE_FILE_INFO_EX> list;
  if (!op.Host() || !op.Check(nIFaceFileCnt != nullptr, VtDM_eBadSecondParams)) return op.Failed();
  dev = VtLookup<TmISCSIDevice>(kDevice101.kind, uiSCSIHandle);
  LINENO_LOG.Print("Vt_getiSCSIIFaceFileInfoEx: lookupHandle  status = %d\n ",
                   static_cast<int>(dev ? OK : HASH_NOT_FOUND));
  if (!op.Found(static_cast<bool>(dev), kDevice101, uiSCSIHandle)) return op.Failed();
  VtDM_UINT32 smSeq = 0;
  Vt_getSequenceNumber(uiSCSIHandle, &smSeq, kIfaceCfg.mask1, kIfaceCfg.mask2);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "Vt_getiSCSIIFaceFileInfoEx: Vt_getSequenceNumber uSequenceNumber  = %d for uiSCSIHandle = %u\n",
                   static_cast<int>(smSeq), uiSCSIHandle);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                   "Vt_getiSCSIIFaceFileInfoEx: pISCSI SequenceNumber  = %d for uiSCSIHandle = %u\n",
                   static_cast<int>(dev->GetSequenceNumber(kIfaceCfg.mask2, 2)), uiSCSIHandle);
  ErrorStatus rc = dev->GetiFaceFileInfoEx(list);
  if (rc != eOk) {
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_getiSCSIIFaceFileInfoEx: GetiFaceFileInfoEx FAILED es  = %d \n",
                     static_cast<int>(rc));
    return getStatusCode(rc);
  }
  if (pIFaceFileInfoEx == nullptr) {
    *nIFaceFileCnt = static_cast<VtDM_UINT32>(list.size());
    LINENO_LOG.Print("Vt_getiSCSIIFaceFileInfoEx: nIFaceFileCnt  = %d \n ", static_cast<int>(*nIFaceFileCnt));
    return VtDM_eOk;
  }
  if (*nIFaceFileCnt == 0) return VtDM_eBadSecondParams;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getiSCSIIFaceFileInfoEx: *nIFaceFileCnt : %d \n",
                   static_cast<int>(*nIFaceFileCnt));
  for (size_t i = 0; i < list.size() && i < *nIFaceFileCnt; ++i) {
    VtDM_ISCSI_IFACE_INFO_EX* rec = pIFaceFileInfoEx[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    strncpy(rec->IFaceFileName, list[i].IFaceFileName.GetString(), 64);
    FillIface(list[i].IFaceFileInfo, rec->IFaceFileInfo);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getiSCSIIFaceFileInfoEx: ifaceFileName: %d %s.\n",
                     static_cast<int>(i), list[i].IFaceFileName.GetString());
  }
  return op.Done();
}

VtDM_Status Vt_setiSCSIIFaceFileInfo(VtDM_UINT32 nISCSIDeviceHandle, VtDM_UINT32 nIFaceFileCnt,
                                     VtDM_ISCSI_IFACE_INFO_EX** pIFaceFileInfoEx) {
  VtOp op("Vt_setiSCSIIFaceFileInfo");
  TmISCSIDevicePtr dev;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pIFaceFileInfoEx != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(nIFaceFileCnt != 0, VtDM_eBadSecondParams))
    return op.Failed();
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setiSCSIIFaceFileInfo: *nIFaceFileCnt : %d \n",
                   static_cast<int>(nIFaceFileCnt));
  if (!op.Lookup(kDevice136, nISCSIDeviceHandle, dev) || !op.Block(nISCSIDeviceHandle, kIfaceCfg.kind))
    return op.Failed();
  {
    VtDM_Status got = Vt_getSequenceNumber(nISCSIDeviceHandle, &seq, kIfaceCfg.mask1, kIfaceCfg.mask2);
    if (got != VtDM_eOk) {
      VtTraceOut(op.Name());
      return got;
    }
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setiSCSIIFaceFileInfo: Vt_getSequenceNumber uSequenceNumber  = %d \n",
                     static_cast<int>(seq));
    const VtDM_UINT32 own = dev->GetSequenceNumber(kIfaceCfg.mask2, 2);
    if (own != seq) {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "Vt_setiSCSIIFaceFileInfo: VtDM_eInvalidSequenceNumber pISCSI nSN  = %d SMSN  = %d\n",
                       static_cast<int>(own), static_cast<int>(seq));
      op.Fail(VtDM_eInvalidSequenceNumber);
      return op.Failed();
    }
  }
  ISCSI_GENERAL_CFG_EX_INFO info;
  for (VtDM_UINT32 i = 0; i < nIFaceFileCnt; ++i) {
    const VtDM_ISCSI_IFACE_INFO_EX* rec = pIFaceFileInfoEx[i];
    if (rec == nullptr) return VtDM_eBadThirdParams;
    TslyString name = IscsiGenCfgFieldText(rec->IFaceFileName);
    if (!IfaceNameOk(name)) return VtDM_eInvalidParams;
    const IFACE_FILE_INFO iface = BuildIface(rec->IFaceFileInfo);
    info.IFaceInfo.emplace(name, iface);
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setiSCSIIFaceFileInfo: iFace.MTU :  %d.\n", static_cast<int>(iface.MTU));
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setiSCSIIFaceFileInfo: iFace.ModifiedState :  %d.\n",
                     static_cast<int>(iface.ModifiedState));
  }
  std::map<TslyString, U32> codes;
  ErrorStatus rc = dev->SetGeneralCfgInfo(info, codes);
  if (rc != eOk) {
    VtTraceOut(op.Name());
    return getStatusCode(rc);
  }
  for (const auto& c : codes)
    if (c.second == kIfaceFailed) {
      VtTraceOut(op.Name());
      return VtDM_eSetIFaceFileFailed;
    }
  // The change is counted on the device and announced on the host.
  dev->SetSequenceNumber(kIfaceCfg.mask2, 2, seq + 1);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setiSCSIIFaceFileInfo: new pISCSI sequence number  = %d ",
                   static_cast<int>(dev->GetSequenceNumber(kIfaceCfg.mask2, 2)));
  VtDM_Status status = Vt_IncrementSequenceNumber(dev->GetObjHandle(), kIfaceCfg.mask1, kIfaceCfg.mask2);
  if (status == VtDM_eOk) status = Vt_addEvent(op.host().GetObjHandle(), kIfaceCfg.kind);
  if (status != VtDM_eOk) return status;
  return op.Done();
}
