// The port's DCBX and PFC frame counters, its boot agent (option ROM)
// settings read and written through the device-access layer, the boot
// protocol of one function of a Zr4 port, and the QoS view this platform does
// not serve.
#include "TmPhysicalPortImp.h"

#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmUtility.h"

#include "ChipApiRecords.h"
#include "TslyDebug.h"
#include "VendorIds.h"
#include "VtmapiPartCfg.h"  // VtmapiGetRBXParams, VtmapiSetRBXParams
#include "VtmapiStatus.h"

#include <cstring>

#define BOOT_LOG LinenoLog("TmPhysicalPortBoot.cpp", __LINE__)

namespace {

constexpr U32 kPortBootLogFailure = 4;
constexpr U32 kPortBootLogDetail = 8;
constexpr U32 kRbxParamsVersion = 3;

// Largest value of each boot setting the option ROM accepts.
constexpr U32 kMaxBootProtocol = 5;
constexpr U32 kMaxBootStrapType = 3;
constexpr U32 kMaxBannerTimeout = 15;
constexpr U32 kMaxHotKey = 1;
constexpr U32 kMaxLinkSpeed = 13;
constexpr U32 kMaxVlanId = 1023;

bool BootSettingsInRange(const RBX_BOOT_CFG_INFO& info) {
  return info.BootProtocol <= kMaxBootProtocol && info.BootStrapType <= kMaxBootStrapType &&
         info.BannerTimeout <= kMaxBannerTimeout && info.HotKey <= kMaxHotKey &&
         info.LinkSpeed <= kMaxLinkSpeed && info.VLANID <= kMaxVlanId;
}

// Boards of the maker on which a boot through iSCSI or FCoE must not change
// the adapter's UEFI boot mode: those sold under partner D's subsystem id and
// three of the maker's own.
bool KeepsUefiBootMode(const Vt_ADAPTER_INFO_EX& a) {
  if (a.vendor_id != vtdm::kVendorVeltrin) return false;
  if (a.subsystem_vendor_id == vtdm::kVendorPartnerD) return true;
  return a.subsystem_vendor_id == vtdm::kVendorVeltrin &&
         (a.subsystem_id == 0x1006 || a.subsystem_id == 0x1007 || a.subsystem_id == 0x1008);
}

}  // namespace

ErrorStatus TmPhysicalPortImp::GetPhyPortStatsInfo(PHYSICAL_PORT_STATS_R_INFO& info) {
  info.valid = 0;
  Vt_DCBX_PARAMS r;
  bool answered = false;
  U32 code = AskFunctionsForDcbx(muHdls, r, &answered, "GetPhyPortStatsInfo");
  if (code != 0) return TmUtility::GetErrorStatusCode(code);
  if (!answered) return eOk;
  info.DCBXFramesSent = r.dcbx_frames_sent;
  info.DCBXFramesReceived = r.dcbx_frames_received;
  info.PFCFramesSent = r.pfc_frames_sent;
  info.PFCFramesReceived = r.pfc_frames_received;
  info.valid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::GetQoSDCBXParamsBuffer(U8*, U32*) { return eNotSupported; }

ErrorStatus TmPhysicalPortImp::GetQoSDCBXParams(QOS_DCBX_PARAMS&) { return eNotSupported; }

U32 TmPhysicalPortImp::GetHandleForRbxParams(RBX_BOOT_CFG_INFO&) {
  return muHdls.empty() ? 0 : muHdls[0];
}

ErrorStatus TmPhysicalPortImp::SetBootCfgInfo(const RBX_BOOT_CFG_INFO& info) {
  if (muHdls.empty() || info.valid == 0) return eFailed;
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.BootProtocol  %d\n ", info.BootProtocol);
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.BannerTimeout  %d\n ", info.BannerTimeout);
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.BootStrapType  %d\n ", info.BootStrapType);
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.HotKey  %d\n ", info.HotKey);
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.LinkSpeed  %d\n ", info.LinkSpeed);
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings info.VLANID  %d\n ", info.VLANID);
  if (!BootSettingsInRange(info)) {
    BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: Invalid settings ");
    return eInvalidSettings;
  }
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = kRbxParamsVersion;
  p.rbx_enable = info.OptionROM ? 1 : 0;
  p.boot_prot = info.BootProtocol;
  p.bootstrap = info.BootStrapType;
  p.banner_enable = info.BannerEnabled ? 1 : 0;
  p.banner_timeout = info.BannerTimeout;
  p.hot_key = info.HotKey;
  p.link_speed = info.LinkSpeed;
  p.wol_enable = info.PrebootWakeOnLAN ? 1 : 0;
  p.vlan_enable = info.VLANMode ? 1 : 0;
  p.vlan_id = info.VLANID;
  p.retry = info.BootRetryCount;
  p.prevent_fcoe = info.prevent_fcoe;
  p.prevent_iscsi = 0;  // the caller's value is not used
  if ((m_uNicType == kNIC_TSLYK373 || m_uNicType == kNIC_TSLYK8V47) && !mAdapterInfos.empty() &&
      KeepsUefiBootMode(mAdapterInfos[0]))
    p.prevent_iscsi = kRbxKeepUefiBootMode;
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: new settings params.prevent_iscsi 0x%X\n ", p.prevent_iscsi);
  RBX_BOOT_CFG_INFO selector = info;
  U32 uRet = VtmapiSetRBXParams(GetHandleForRbxParams(selector), &p);
  if (uRet == 0) return eOk;
  BOOT_LOG.Print(kPortBootLogDetail, "SetBootCfgInfo: VtmapiSetRBXParams: Failed uRet = %u ", uRet);
  return TmUtility::GetErrorStatusCode(uRet);
}

ErrorStatus TmPhysicalPortImp::GetBootCfgInfo(RBX_BOOT_CFG_INFO& info) {
  info.valid = 0;
  if (muHdls.empty()) return eFailed;
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = kRbxParamsVersion;
  if (info.prevent_fcoe != 0) p.prevent_fcoe = info.prevent_fcoe;  // selects one function
  U32 uRet = VtmapiGetRBXParams(GetHandleForRbxParams(info), &p);
  if (uRet != 0) {
    BOOT_LOG.Print(kPortBootLogFailure, "GetBootCfgInfo: VtmapiGetRBXParams: Failed uRet = %u\n", uRet);
    return TmUtility::GetErrorStatusCode(uRet);
  }
  info.OptionROM = p.rbx_enable != 0;
  info.BootProtocol = p.boot_prot;
  info.BootStrapType = p.bootstrap;
  info.BannerEnabled = p.banner_enable != 0;
  info.BannerTimeout = p.banner_timeout;
  info.HotKey = p.hot_key;
  info.LinkSpeed = p.link_speed;
  info.PrebootWakeOnLAN = p.wol_enable != 0;
  info.VLANMode = p.vlan_enable != 0;
  info.VLANID = p.vlan_id;
  info.BootRetryCount = p.retry;
  info.prevent_fcoe = p.prevent_fcoe;
  info.prevent_iscsi = p.prevent_iscsi;
  info.valid = 1;
  return eOk;
}

ErrorStatus TmPhysicalPortImp::SetZr4BootProtocol(Vt_ADAPTER_INFO_EX& Adapt, U32& BootProtocol) {
  const U32 location = Adapt.domain_no << 16 | Adapt.bus_no << 8 | Adapt.device_no << 3 | Adapt.function_no;
  RBX_BOOT_CFG_INFO info;
  info.prevent_fcoe = location;
  ErrorStatus rc = GetBootCfgInfo(info);
  if (rc != eOk) return rc;
  info.BootProtocol = BootProtocol;
  info.prevent_fcoe = location;
  return SetBootCfgInfo(info);
}

#undef BOOT_LOG
