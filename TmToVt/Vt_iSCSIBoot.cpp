// The iSCSI boot configuration of a PCI function, read and written through
// the function's iSCSI device: the pre-boot initiator's name and addresses,
// its DNS servers, two boot targets, CHAP, DHCP use, time-outs, VLAN and
// MPIO. A handle names the iSCSI device (or, on a Zr4 adapter, the
// function).
#include "VtCallFrame.h"
#include "VtDMiSCSICfgRecords.h"
#include "VtMacText.h"

#include "HexText.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmIscsiCfgTypes.h"
#include "TslyUtils.h"

#include <cstring>
#include <string>

namespace {

const VtChange kBootCfg = {SET_ISCSI_BOOT_CFG_INFO, VtDM_SET_ISCSI_BOOT_CFG_INFO_MASK_1,
                           VtDM_NO_OP_2};
// The address family the record names IPv6 with.
constexpr VtDM_UINT16 kFamilyIPv6 = 23;
constexpr VtDM_UINT16 kFamilyIPv4 = 2;

// Resolves the handle to the iSCSI device that holds the configuration:
// VtDM_eFailed when the handle names nothing, VtDM_eVersionNotSupported
// for another kind or a function of an adapter before the Zr4 generation,
// VtDM_eInvalidTmFunctionHash when the device's function is not found. A
// Zr4 function keeps the configuration in its own NVRAM image, which is not
// served here (VtDM_eFeatureNotSupported).
VtDM_Status Resolve(VtOp& op, VtDM_UINT32 handle, TmISCSIDevicePtr& device) {
  static const VtLookupRule kAny = {kVtDM_TypeUnknown, VtDM_eFailed, VtLookupTrace::kNone};
  static const VtLookupRule kParent = {kVtDM_Function, VtDM_eInvalidTmFunctionHash,
                                       VtLookupTrace::kNone};
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  if (!op.LookupAny(kAny, handle, obj, &kind)) return op.Failed();
  if (kind == kVtDM_Function) {
    TmFunction* f = static_cast<TmFunction*>(static_cast<TmTslyObj*>(obj));
    return f->IsZr4() ? VtDM_eFeatureNotSupported : VtDM_eVersionNotSupported;
  }
  if (kind != kVtDM_iSCSI) return VtDM_eVersionNotSupported;
  device = static_cast<TmISCSIDevice*>(static_cast<TmTslyObj*>(obj));
  TmTslyObj* parent = device->GetParent();
  VtDM_UINT32 parentHandle = parent != nullptr ? parent->GetObjHandle() : 0;
  TmFunctionPtr function;
  if (!op.Lookup(kParent, parentHandle, function)) {
    LINENO_LOG.Print(TSLY_DBG_INFORMATION, "%s: lookupHandle FAILED HASH_NOT_FOUND %u\n", op.Name(),
                     parentHandle);
    return op.Failed();
  }
  return function->IsZr4() ? VtDM_eFeatureNotSupported : VtDM_eOk;
}

// A text field of the caller's record, taken when its first byte is not
// zero; at most the field's width is read.
template <size_t N>
void TakeText(TslyString& out, const char (&field)[N]) {
  if (field[0] != '\0') out = std::string(field, strnlen(field, N)).c_str();
}

// An address record as text, by the initiator address's family.
TslyString AddressText(const VtDM_IPADDR& a, bool ipv4) {
  TslyString text;
  if (ipv4)
    IPv4NumToStr(a.addr_ipv4, text);
  else
    IPv6NumToStr(a.addr_ipv6, text);
  return text;
}

void BuildModelRecord(const VtDM_ISCSI_BOOT_CFG_INFO& in, ISCSI_BOOT_CFG_INFO& out) {
  for (int n = 0; n < 2; ++n) {
    const VtDM_ISCSI_BOOT_SOURCE_INFO& s = in.BootSourceInfo[n];
    ISCSI_BOOT_SOURCE_INFO& o = out.BootSourceInfo[n];
    TakeText(o.Name, s.Name);
    TakeText(o.ChapID, s.ChapID);
    TakeText(o.ChapSecret, s.ChapSecret);
    TakeText(o.Address, s.Address);
    o.TCPPort = s.TCPPort;
    o.LUN = s.LUN;
    o.Enabled = s.Enabled == 1;
  }
  TakeText(out.IPDNS1, in.IPDNS1);
  TakeText(out.IPDNS2, in.IPDNS2);
  TakeText(out.InitiatorName, in.InitiatorName);
  TakeText(out.ChapID, in.ChapID);
  TakeText(out.ChapSecret, in.ChapSecret);
  TakeText(out.DHCPVendorID, in.DHCPVendorID);
  const bool ipv4 = in.IPAddress.sin_family == kFamilyIPv4;
  out.IPGateway = AddressText(in.IPGateway, ipv4);
  out.IPSubnetMask = AddressText(in.IPSubnetMask, ipv4);
  out.IPAddress = AddressText(in.IPAddress, ipv4);
  out.IPMode = in.IPMode;
  out.DHCPRequestTimeout = in.DHCPRequestTimeout;
  out.TargetLoginTimeout = in.TargetLoginTimeout;
  out.VLANID = in.VLANID;
  out.ChapAuthentication = in.ChapAuthentication == 1;
  out.UseDHCPForInitiator = in.UseDHCPForInitiator == 1;
  out.UseDHCPForTargetInfo = in.UseDHCPForTargetInfo == 1;
  out.UseTCPTimestamp = in.UseTCPTimestamp == 1;
  out.TargetAsFirstHDD = in.TargetAsFirstHDD == 1;
  out.HBAMode = in.HBAMode == 1;
  out.BootToIscsiTarget = in.BootToIscsiTarget;
  out.LinkUpDelay = in.LinkUpDelay;
  out.LUNBusyRetryCount = in.LUNBusyRetryCount;
  out.MPIOInfo.UseIndependentTargetPortal = in.MPIOInfo.UseIndependentTargetPortal == 1;
  out.MPIOInfo.UseIndependentTargetName = in.MPIOInfo.UseIndependentTargetName == 1;
  // A MAC address may begin with a zero byte: the address is there when
  // any of its six bytes is not zero.
  const VtDM_UINT8* mac = in.MPIOInfo.MACAddress.MAC_Address;
  bool present = false;
  for (int i = 0; i < 6; ++i) present = present || mac[i] != 0;
  if (present) {
    char text[32] = {};
    ConvertByteArrayToMacAddressHexStr(mac, 6, text);
    out.MPIOInfo.MACAddress = text;
  }
}

// Subnet mask or gateway text into its record by the initiator's mode.
void ParseBy(VtDM_UINT16 mode, const TslyString& text, VtDM_IPADDR& out, const char* what) {
  if (text.IsEmpty() || (mode != 1 && mode != 2)) return;
  bool ok = false;
  if (mode == 2) {
    VtDM_UINT8 bytes[16];
    ok = IPv6StrToNum(text.GetString(), bytes);
    if (ok) {
      memcpy(out.addr_ipv6, bytes, sizeof bytes);
      out.sin_family = kFamilyIPv6;
    }
  } else {
    uint32_t v = 0;
    ok = IPv4StrToNum(text.GetString(), v);
    if (ok) {
      out.addr_ipv4 = v;
      out.sin_family = kFamilyIPv4;
    }
  }
  if (!ok)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: %s conversion failed \n ", what);
}

void FillRecord(const ISCSI_BOOT_CFG_INFO& in, VtDM_ISCSI_BOOT_CFG_INFO& out) {
  memset(&out, 0, sizeof out);  // Version included: a returned record reads 0
  for (int n = 0; n < 2; ++n) {
    const ISCSI_BOOT_SOURCE_INFO& s = in.BootSourceInfo[n];
    VtDM_ISCSI_BOOT_SOURCE_INFO& o = out.BootSourceInfo[n];
    VtCopyText(o.Name, s.Name);
    VtCopyText(o.ChapID, s.ChapID);
    VtCopyText(o.ChapSecret, s.ChapSecret);
    VtCopyText(o.Address, s.Address);
    o.TCPPort = s.TCPPort;
    o.LUN = s.LUN;
    o.Enabled = VtBool(s.Enabled);
  }
  VtCopyText(out.IPDNS1, in.IPDNS1);
  VtCopyText(out.IPDNS2, in.IPDNS2);
  VtCopyText(out.InitiatorName, in.InitiatorName);
  VtCopyText(out.ChapID, in.ChapID);
  VtCopyText(out.ChapSecret, in.ChapSecret);
  VtCopyText(out.DHCPVendorID, in.DHCPVendorID);
  out.DHCPRequestTimeout = in.DHCPRequestTimeout;
  out.TargetLoginTimeout = in.TargetLoginTimeout;
  out.VLANID = in.VLANID;
  out.ChapAuthentication = VtBool(in.ChapAuthentication);
  out.UseDHCPForInitiator = VtBool(in.UseDHCPForInitiator);
  out.UseDHCPForTargetInfo = VtBool(in.UseDHCPForTargetInfo);
  out.UseTCPTimestamp = VtBool(in.UseTCPTimestamp);
  out.TargetAsFirstHDD = VtBool(in.TargetAsFirstHDD);
  out.HBAMode = VtBool(in.HBAMode);
  out.BootToIscsiTarget = in.BootToIscsiTarget;
  out.LinkUpDelay = in.LinkUpDelay;
  out.LUNBusyRetryCount = in.LUNBusyRetryCount;
  out.MPIOInfo.UseIndependentTargetPortal = VtBool(in.MPIOInfo.UseIndependentTargetPortal);
  out.MPIOInfo.UseIndependentTargetName = VtBool(in.MPIOInfo.UseIndependentTargetName);
  VtMacFromText(in.MPIOInfo.MACAddress.GetString(), out.MPIOInfo.MACAddress);

  // The initiator address decides the family: IPv6 text gives mode 2
  // whatever the configuration said; text that is neither gives mode 0.
  out.IPMode = in.IPMode;
  if (!in.IPAddress.IsEmpty()) {
    VtDM_UINT8 bytes[16];
    uint32_t v4 = 0;
    if (IPv6StrToNum(in.IPAddress.GetString(), bytes)) {
      memcpy(out.IPAddress.addr_ipv6, bytes, sizeof bytes);
      out.IPMode = 2;
      out.IPAddress.sin_family = kFamilyIPv6;
    } else if (IPv4StrToNum(in.IPAddress.GetString(), v4)) {
      out.IPAddress.addr_ipv4 = v4;
      out.IPAddress.sin_family = kFamilyIPv4;
    } else {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "Vt_getISCSIBootCfgInfo: IPAddress V4 conversion also failed. \n ");
      out.IPMode = 0;
    }
  }
  ParseBy(out.IPMode, in.IPSubnetMask, out.IPSubnetMask, "IPSubnetMask");
  ParseBy(out.IPMode, in.IPGateway, out.IPGateway, "IPGateway");
}

}  // namespace

VtDM_Status Vt_getISCSIBootCfgInfo(VtDM_UINT32 HandleCnt, VtDM_UINT32* pHandles,
                                   VtDM_ISCSI_BOOT_CFG_INFO** pInfo) {
  VtOp op("Vt_getISCSIBootCfgInfo");
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(pHandles != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(HandleCnt != 0, VtDM_eBadFirstParams) ||
      !op.Check(pInfo[0] != nullptr, VtDM_eFailed))
    return op.Failed();
  for (VtDM_UINT32 n = 0;; ++n) {
    TmISCSIDevicePtr device;
    ISCSI_BOOT_CFG_INFO info;
    if (!op.Ok(Resolve(op, pHandles[n], device))) return op.Failed();
    ErrorStatus rc = device->GetBootCfgInfo(info);
    if (rc != eOk) {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: GetBootCfgInfo failed %d\n ",
                       static_cast<int>(rc));
      return getStatusCode(rc);
    }
    if (!op.Version(VtVersionOk(*pInfo[n]))) return op.Failed();
    FillRecord(info, *pInfo[n]);
    if (n + 1 == HandleCnt) break;
    if (pInfo[n + 1] == nullptr) return VtDM_eFailed;
  }
  return op.Done();
}

VtDM_Status Vt_setISCSIBootCfgInfo(VtDM_UINT32 nHandle, VtDM_ISCSI_BOOT_CFG_INFO* pInfo) {
  VtOp op("Vt_setISCSIBootCfgInfo");
  TmISCSIDevicePtr device;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) ||
      !op.Ok(Resolve(op, nHandle, device)) ||
      !op.Block(device->GetObjHandle(), kBootCfg.kind) ||
      !op.Ok(VtCheckSequence(*device, device->GetObjHandle(), kBootCfg, &seq)) ||
      !op.Version(VtVersionOk(*pInfo)))
    return op.Failed();
  ISCSI_BOOT_CFG_INFO info;
  BuildModelRecord(*pInfo, info);
  // The CHAP secrets are not traced.
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_setISCSIBootCfgInfo: InitiatorName  = %s \n ",
                   info.InitiatorName.GetString());
  ErrorStatus rc = device->SetBootCfgInfo(info);
  if (rc != eOk) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setISCSIBootCfgInfo: Out es = %d.\n",
                     static_cast<int>(rc));
    return getStatusCode(rc);
  }
  if (!op.Ok(VtCommitChange(*device, kBootCfg, seq))) return op.Failed();
  return op.Done();
}
