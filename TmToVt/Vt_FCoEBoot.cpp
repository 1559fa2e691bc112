// The FCoE boot configuration of a PCI function, read and written through
// the function's FCoE device. A handle names the function or its FCoE
// device.
#include "VtCallFrame.h"
#include "VtDMFCoERecords.h"
#include "VtMacText.h"

#include "HexText.h"
#include "TmFCoEDevice.h"
#include "TmFunction.h"

#include <cstring>
#include <string>

namespace {

const VtChange kBootCfg = {SET_BOOT_FCOE_CFG_INFO, VtDM_SET_BOOT_FCOE_CFG_INFO_MASK_1,
                           VtDM_NO_OP_2};

// The object that holds a handle's boot configuration.
struct BootTarget {
  TmFunctionPtr function;  // the configured function
  TmFCoEDevicePtr device;  // its FCoE device
};

// Resolves a function (4) or FCoE device (7) handle: VtDM_eBadSecondParams
// when it names nothing, VtDM_eVersionNotSupported for another kind or a
// function whose configuration lives elsewhere than in an FCoE device,
// VtDM_eInvalidTmFunctionHash when the device's function is not found.
VtDM_Status Resolve(VtOp& op, VtDM_UINT32 handle, BootTarget& out) {
  static const VtLookupRule kAny = {kVtDM_TypeUnknown, VtDM_eBadSecondParams, VtLookupTrace::kHandle};
  static const VtLookupRule kParent = {kVtDM_Function, VtDM_eInvalidTmFunctionHash,
                                       VtLookupTrace::kHandle};
  KzxAutoRefCountObjPtr<TmTslyObj> obj;
  eVtDM_ObjectType kind = kVtDM_TypeUnknown;
  if (!op.LookupAny(kAny, handle, obj, &kind)) return op.Failed();
  if (kind == kVtDM_FCOE) {
    out.device = static_cast<TmFCoEDevice*>(static_cast<TmTslyObj*>(obj));
    TmTslyObj* parent = out.device->GetParent();
    VtDM_UINT32 parentHandle = parent != nullptr ? parent->GetObjHandle() : 0;
    if (!op.Lookup(kParent, parentHandle, out.function)) return op.Failed();
    // A Zr4 function keeps the configuration of its storage functions in
    // the function's own NVRAM image, which is not served here.
    if (out.function->IsZr4()) return VtDM_eFeatureNotSupported;
    return VtDM_eOk;
  }
  if (kind == kVtDM_Function) {
    TmFunction* f = static_cast<TmFunction*>(static_cast<TmTslyObj*>(obj));
    return f->IsZr4() ? VtDM_eFeatureNotSupported : VtDM_eVersionNotSupported;
  }
  return VtDM_eVersionNotSupported;
}

void FillRecord(const FCOE_BOOT_CFG_INFO& in, VtDM_FCOE_BOOT_CFG_INFO& out) {
  out.FIPVLANDiscovery = VtBool(in.FIPVLANDiscovery);
  out.TargetAsFirstHDD = VtBool(in.TargetAsFirstHDD);
  out.HBAMode = VtBool(in.HBAMode);
  out.BootToFCoETarget = in.BootToFCoETarget;
  out.LinkUpDelay = in.LinkUpDelay;
  out.LUNBusyRetryCount = in.LUNBusyRetryCount;
  out.FabricDiscoveryTimeout = in.FabricDiscoveryTimeout;
  out.AuthenticationMode = in.AuthenticationMode;
  VtCopyText(out.ChapID, in.ChapID);
  VtCopyText(out.ChapSecret, in.ChapSecret);
  VtCopyText(out.ReversedChapID, in.ReversedChapID);
  VtCopyText(out.ReversedChapSecret, in.ReversedChapSecret);
  VtCopyText(out.SymbolicPortName, in.SymbolicPortName);
  out.FIPPriority = in.FIPPriority;
  out.FIPVLAN = in.FIPVLAN;
  memcpy(out.WWNN.WWN, in.WWNN, sizeof out.WWNN.WWN);
  memcpy(out.WWPN.WWN, in.WWPN, sizeof out.WWPN.WWN);
  for (int i = 0; i < 8; ++i) {
    memcpy(out.BootSourceInfo[i].WWPN.WWN, in.BootSourceInfo[i].WWPN, 8);
    out.BootSourceInfo[i].Enabled = VtBool(in.BootSourceInfo[i].Enabled);
    out.BootSourceInfo[i].LUN = in.BootSourceInfo[i].LUN;
  }
  VtMacFromText(in.MPIOMACAddress.GetString(), out.MPIOMACAddress);
}

// A text field of the caller's record: at most its width, whether or not
// the caller terminated it.
template <size_t N>
TslyString FieldText(const char (&field)[N]) {
  return TslyString(std::string(field, strnlen(field, N)).c_str());
}

void BuildModelRecord(const VtDM_FCOE_BOOT_CFG_INFO& in, FCOE_BOOT_CFG_INFO& out) {
  out.ChapID = FieldText(in.ChapID);
  out.ChapSecret = FieldText(in.ChapSecret);
  out.ReversedChapID = FieldText(in.ReversedChapID);
  out.ReversedChapSecret = FieldText(in.ReversedChapSecret);
  out.SymbolicPortName = FieldText(in.SymbolicPortName);
  out.FIPVLAN = in.FIPVLAN;
  out.BootToFCoETarget = in.BootToFCoETarget;
  out.LinkUpDelay = in.LinkUpDelay;
  out.LUNBusyRetryCount = in.LUNBusyRetryCount;
  out.FabricDiscoveryTimeout = in.FabricDiscoveryTimeout;
  out.AuthenticationMode = in.AuthenticationMode;
  out.FIPPriority = in.FIPPriority;
  memcpy(out.WWNN, in.WWNN.WWN, sizeof out.WWNN);
  memcpy(out.WWPN, in.WWPN.WWN, sizeof out.WWPN);
  out.FIPVLANDiscovery = in.FIPVLANDiscovery == 1;
  out.TargetAsFirstHDD = in.TargetAsFirstHDD == 1;
  out.HBAMode = in.HBAMode == 1;
  for (int i = 0; i < 8; ++i) {
    out.BootSourceInfo[i].Enabled = in.BootSourceInfo[i].Enabled == 1;
    memcpy(out.BootSourceInfo[i].WWPN, in.BootSourceInfo[i].WWPN.WWN, 8);
    out.BootSourceInfo[i].LUN = in.BootSourceInfo[i].LUN;
  }
  PrintMACAdress(in.MPIOMACAddress.MAC_Address);
  if (in.MPIOMACAddress.MAC_Address[0] != 0) {
    char text[32] = {};
    ConvertByteArrayToMacAddressHexStr(in.MPIOMACAddress.MAC_Address, 6, text);
    out.MPIOMACAddress = text;
  }
}

}  // namespace

VtDM_Status Vt_getBootFCoECfgInfo(VtDM_UINT32 uHandleCount, VtDM_UINT32* pHandles,
                                  VtDM_FCOE_BOOT_CFG_INFO** pInfos) {
  VtOp op("Vt_getBootFCoECfgInfo");
  if (!op.Host() || !op.Check(uHandleCount != 0, VtDM_eBadFirstParams) ||
      !op.Check(pInfos != nullptr, VtDM_eBadThirdParams) ||
      !op.Check(pHandles != nullptr, VtDM_eBadSecondParams) ||
      !op.Check(pInfos[0] != nullptr, VtDM_eInvalidParams))
    return op.Failed();
  for (VtDM_UINT32 i = 0;; ++i) {
    BootTarget target;
    FCOE_BOOT_CFG_INFO info;
    if (!op.Ok(Resolve(op, pHandles[i], target)) || !op.Model(target.device->GetBootCfgInfo(info)) ||
        !op.Version(VtVersionOk(*pInfos[i])))
      return op.Failed();
    FillRecord(info, *pInfos[i]);
    if (i + 1 == uHandleCount) break;
    if (pInfos[i + 1] == nullptr) return VtDM_eInvalidParams;
  }
  return op.Done();
}

VtDM_Status Vt_setBootFCoECfgInfo(VtDM_UINT32 uHandle, VtDM_FCOE_BOOT_CFG_INFO* pInfo) {
  VtOp op("Vt_setBootFCoECfgInfo");
  BootTarget target;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) ||
      !op.Ok(Resolve(op, uHandle, target)))
    return op.Failed();
  TmFCoEDevice& dev = *target.device;
  FCOE_BOOT_CFG_INFO info;
  if (!op.Block(dev.GetObjHandle(), kBootCfg.kind) ||
      !op.Ok(VtCheckSequence(dev, dev.GetObjHandle(), kBootCfg, &seq)) ||
      !op.Version(VtVersionOk(*pInfo)))
    return op.Failed();
  BuildModelRecord(*pInfo, info);
  if (!op.Model(dev.SetBootCfgInfo(info)) || !op.Ok(VtCommitChange(dev, kBootCfg, seq)))
    return op.Failed();
  return op.Done();
}
