// The iSCSI boot configuration of a PCI function: the pre-boot initiator's
// name and addresses, its DNS servers, two boot targets, CHAP, DHCP use,
// time-outs, VLAN and MPIO. A handle names the iSCSI device (or, on a Zr4
// adapter, the function). A Zr4 function keeps it in its own NVRAM image,
// with the boot protocol of the port's boot agent alongside; earlier
// generations keep it in the iSCSI device.
#include "VtCallFrame.h"
#include "VtPortOps.h"
#include "VtDMiSCSICfgRecords.h"
#include "VtMacText.h"

#include "HexText.h"
#include "TmFCoEDevice.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmPhysicalPort.h"
#include "TmIscsiCfgTypes.h"
#include "TslyUtils.h"

#include <cstring>
#include <string>

namespace {

const VtChange kIscsiBootBootCfg = {SET_ISCSI_BOOT_CFG_INFO, VtDM_SET_ISCSI_BOOT_CFG_INFO_MASK_1,
                           VtDM_NO_OP_2};
constexpr U32 kBootProtocolIscsi = 4;
// The address family the record names IPv6 with.
constexpr VtDM_UINT16 kFamilyIPv6 = 23;
constexpr VtDM_UINT16 kFamilyIPv4 = 2;

// The object that holds a handle's configuration: a Zr4 function keeps it in
// its own NVRAM image and its writes are tracked on its port; a function of
// an earlier generation keeps it in its iSCSI device.
struct IscsiBootBootTarget {
  TmFunctionPtr function;
  TmISCSIDevicePtr device;  // when the handle named one
  TmPhysicalPortPtr port;   // a Zr4 function's port
  bool zr4 = false;
};

// Resolves the handle: VtDM_eFailed when it names nothing,
// VtDM_eVersionNotSupported for another kind or a function handle of an
// adapter before the Zr4 generation, VtDM_eInvalidTmFunctionHash when the
// device's function is not found, VtDM_ePhyPortHashNotFound when a Zr4
// function's port is not.
VtDM_Status IscsiBootResolve(VtOp& op, VtDM_UINT32 handle, IscsiBootBootTarget& out) {
  static const VtLookupRule kAny = {kVtDM_TypeUnknown, VtDM_eFailed, VtLookupTrace::kNone};
  static const VtLookupRule kParent = {kVtDM_Function, VtDM_eInvalidTmFunctionHash,
                                       VtLookupTrace::kNone};
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  if (!op.LookupAny(kAny, handle, obj, &kind)) return op.Failed();
  if (kind == kVtDM_Function) {
    out.function = static_cast<TmFunction*>(static_cast<TmTslyObj*>(obj));
    if (!out.function->IsZr4()) return VtDM_eVersionNotSupported;
  } else if (kind == kVtDM_iSCSI) {
    out.device = static_cast<TmISCSIDevice*>(static_cast<TmTslyObj*>(obj));
    TmTslyObj* parent = out.device->GetParent();
    VtDM_UINT32 parentHandle = parent != nullptr ? parent->GetObjHandle() : 0;
    if (!op.Lookup(kParent, parentHandle, out.function)) {
      LINENO_LOG.Print(TSLY_DBG_INFORMATION, "%s: lookupHandle FAILED HASH_NOT_FOUND %u\n", op.Name(),
                       parentHandle);
      return op.Failed();
    }
  } else {
    return VtDM_eVersionNotSupported;
  }
  out.zr4 = out.function->IsZr4();
  if (!out.zr4) return VtDM_eOk;
  return VtParentPort(op, *out.function, out.port) ? VtDM_eOk : op.Failed();
}

// The adapter record whose PCI location selects the boot agent settings:
// with the target as first disk, the port's first iSCSI function that is
// not offloaded; else the configured function.
ErrorStatus SelectRecord(IscsiBootBootTarget& t, const ISCSI_BOOT_CFG_INFO& info, Vt_ADAPTER_INFO_EX& rec) {
  memset(&rec, 0, sizeof rec);
  if (info.TargetAsFirstHDD) {
    const U32 count = t.port->GetFunctionCount();
    for (U32 i = 0; i < count; ++i) {
      TmFunctionPtr func;
      TmISCSIDevicePtr iscsi;
      if (t.port->GetFunction(static_cast<U16>(i), func) != eOk || !func || func->GetISCSIDevice(iscsi) != eOk ||
          !iscsi)
        continue;
      if (iscsi->GetVtAdapterInfo(&rec) == eOk &&
          memcmp(rec.driver_name, kVtOffloadIscsiDriver, sizeof kVtOffloadIscsiDriver) != 0) {
        memset(&rec, 0, sizeof rec);
        return iscsi->GetVtAdapterInfo(&rec);
      }
      memset(&rec, 0, sizeof rec);
    }
  }
  return t.function->GetVtAdapterInfo(rec);
}

// The boot protocol the port's boot agent holds for the selected function;
// 0 when it cannot be read.
ErrorStatus ReadBootProtocol(IscsiBootBootTarget& t, const ISCSI_BOOT_CFG_INFO& info, VtDM_UINT32& protocol) {
  Vt_ADAPTER_INFO_EX rec;
  ErrorStatus rc = SelectRecord(t, info, rec);
  if (rc != eOk) return rc;
  RBX_BOOT_CFG_INFO boot;
  boot.prevent_fcoe = rec.domain_no << 16 | rec.bus_no << 8 | rec.device_no << 3 | rec.function_no;
  if (t.port->GetBootCfgInfo(boot) == eOk) protocol = boot.BootProtocol;
  return eOk;
}

// Writes the boot protocol for the selected function; iSCSI boot turns the
// boot protocol of the port's FCoE function off, and with the target as
// first disk that of the configured function (those outcomes do not change
// the status).
ErrorStatus WriteBootProtocol(IscsiBootBootTarget& t, const ISCSI_BOOT_CFG_INFO& info, U32 protocol) {
  Vt_ADAPTER_INFO_EX rec;
  ErrorStatus rc = SelectRecord(t, info, rec);
  if (rc != eOk) return rc;
  rc = t.port->SetZr4BootProtocol(rec, protocol);
  if (rc != eOk || protocol != kBootProtocolIscsi) return rc;
  const U32 count = t.port->GetFunctionCount();
  for (U32 i = 0; i < count; ++i) {
    TmFunctionPtr func;
    TmFCoEDevicePtr fcoe;
    if (t.port->GetFunction(static_cast<U16>(i), func) != eOk || !func || func->GetFCoEDevice(fcoe) != eOk ||
        !fcoe)
      continue;
    memset(&rec, 0, sizeof rec);
    U32 none = 0;
    if (func->GetVtAdapterInfo(rec) == eOk) t.port->SetZr4BootProtocol(rec, none);
    break;
  }
  if (info.TargetAsFirstHDD && !t.function->IsZr4ArdentAdapter()) {
    memset(&rec, 0, sizeof rec);
    U32 none = 0;
    if (t.function->GetVtAdapterInfo(rec) == eOk) t.port->SetZr4BootProtocol(rec, none);
  }
  return eOk;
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

void IscsiBootBuildModelRecord(const VtDM_ISCSI_BOOT_CFG_INFO& in, ISCSI_BOOT_CFG_INFO& out) {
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
  if (mode != 1 && mode != 2) return;
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: %s is %s\n ", what, text.GetString());
  if (text.IsEmpty()) return;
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
  if (ok)
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: %s %s conversion succeeded. \n ", what,
                     mode == 2 ? "V6" : "V4");
  else
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: %s conversion failed \n ", what);
}

void IscsiBootFillRecord(const ISCSI_BOOT_CFG_INFO& in, VtDM_ISCSI_BOOT_CFG_INFO& out) {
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
    LINENO_LOG.Print("Vt_getISCSIBootCfgInfo:  info.BootSourceInfo[n].Enabled  = %d \n ", static_cast<int>(s.Enabled));
  }
  VtCopyText(out.IPDNS1, in.IPDNS1);
  VtCopyText(out.IPDNS2, in.IPDNS2);
  VtCopyText(out.InitiatorName, in.InitiatorName);
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: InitiatorName is %s\n ", in.InitiatorName.GetString());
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
  LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: IPAddress is %s\n ", in.IPAddress.GetString());
  if (!in.IPAddress.IsEmpty()) {
    VtDM_UINT8 bytes[16];
    uint32_t v4 = 0;
    if (IPv6StrToNum(in.IPAddress.GetString(), bytes)) {
      memcpy(out.IPAddress.addr_ipv6, bytes, sizeof bytes);
      out.IPMode = 2;
      out.IPAddress.sin_family = kFamilyIPv6;
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: IPAddress V6 info.IPAddress %s\n ",
                       in.IPAddress.GetString());
    } else {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                       "Vt_getISCSIBootCfgInfo: IPAddress V6 conversion failed. Now check on V4 \n ");
      if (IPv4StrToNum(in.IPAddress.GetString(), v4)) {
        out.IPAddress.addr_ipv4 = v4;
        out.IPAddress.sin_family = kFamilyIPv4;
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: IPAddress V4 conversion succeeded. \n ");
      } else {
        LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT,
                         "Vt_getISCSIBootCfgInfo: IPAddress V4 conversion also failed. \n ");
        out.IPMode = 0;
      }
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
    IscsiBootBootTarget target;
    ISCSI_BOOT_CFG_INFO info;
    if (!op.Ok(IscsiBootResolve(op, pHandles[n], target))) return op.Failed();
    ErrorStatus rc = target.zr4 ? target.function->GetiSCSIBootCfgInfo(info) : target.device->GetBootCfgInfo(info);
    if (rc != eOk) {
      LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_getISCSIBootCfgInfo: GetBootCfgInfo failed %d\n ",
                       static_cast<int>(rc));
      return getStatusCode(rc);
    }
    if (!op.Version(VtVersionOk(*pInfo[n]))) return op.Failed();
    IscsiBootFillRecord(info, *pInfo[n]);
    if (target.zr4) {
      // The record is packed: the protocol is read into an aligned word first.
      VtDM_UINT32 protocol = pInfo[n]->Reserved[0];
      rc = ReadBootProtocol(target, info, protocol);
      if (rc != eOk) return getStatusCode(rc);
      pInfo[n]->Reserved[0] = protocol;
    }
    if (n + 1 == HandleCnt) break;
    if (pInfo[n + 1] == nullptr) return VtDM_eFailed;
  }
  return op.Done();
}

VtDM_Status Vt_setISCSIBootCfgInfo(VtDM_UINT32 nHandle, VtDM_ISCSI_BOOT_CFG_INFO* pInfo) {
  VtOp op("Vt_setISCSIBootCfgInfo");
  IscsiBootBootTarget target;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) || !op.Ok(IscsiBootResolve(op, nHandle, target)))
    return op.Failed();
  // The change is tracked on a Zr4 function's port, else on the iSCSI device.
  TmTslyObj& tracked = target.zr4 ? static_cast<TmTslyObj&>(*target.port) : *target.device;
  if (!op.Block(tracked.GetObjHandle(), kIscsiBootBootCfg.kind) ||
      !op.Ok(VtCheckSequence(tracked, tracked.GetObjHandle(), kIscsiBootBootCfg, &seq)) ||
      !op.Version(VtVersionOk(*pInfo)))
    return op.Failed();
  ISCSI_BOOT_CFG_INFO info;
  IscsiBootBuildModelRecord(*pInfo, info);
  // The CHAP secrets are not traced.
  LINENO_LOG.Print(TSLY_DBG_INFORMATION, "Vt_setISCSIBootCfgInfo: InitiatorName  = %s \n ",
                   info.InitiatorName.GetString());
  ErrorStatus rc = target.zr4 ? target.function->SetiSCSIBootCfgInfo(info) : target.device->SetBootCfgInfo(info);
  if (rc == eOk && target.zr4) rc = WriteBootProtocol(target, info, pInfo->Reserved[0]);
  if (rc != eOk) {
    LINENO_LOG.Print(TSLY_DBG_ENTRY_EXIT, "Vt_setISCSIBootCfgInfo: Out es = %d.\n",
                     static_cast<int>(rc));
    return getStatusCode(rc);
  }
  if (!op.Ok(VtCommitChange(tracked, kIscsiBootBootCfg, seq))) return op.Failed();
  return op.Done();
}
