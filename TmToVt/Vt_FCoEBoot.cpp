// The FCoE boot configuration of a PCI function, read and written through
// the function's FCoE device. A handle names the function or its FCoE
// device.
#include "VtCallFrame.h"
#include "VtPortOps.h"
#include "VtDMFCoERecords.h"
#include "VtFCoERows.h"

#include "HexText.h"
#include "TmFCoEDevice.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"
#include "TmPhysicalPort.h"

#include <cstring>
#include <string>

namespace {

const VtChange kFcoeBootBootCfg = {SET_BOOT_FCOE_CFG_INFO, VtDM_SET_BOOT_FCOE_CFG_INFO_MASK_1,
                           VtDM_NO_OP_2};
constexpr U32 kBootProtocolFcoe = 5;

// The object that holds a handle's boot configuration: a Zr4 function keeps
// it in its own NVRAM image and its writes are tracked on its port; a
// function of an earlier generation keeps it in its FCoE device.
struct FcoeBootBootTarget {
  TmFunctionPtr function;  // the configured function
  TmFCoEDevicePtr device;  // its FCoE device, when the handle named one
  TmPhysicalPortPtr port;  // a Zr4 function's port
  bool zr4 = false;
};

// Resolves a function (4) or FCoE device (7) handle: VtDM_eBadSecondParams
// when it names nothing, VtDM_eVersionNotSupported for another kind or a
// function before the Zr4 generation, VtDM_eInvalidTmFunctionHash when the
// device's function is not found, VtDM_ePhyPortHashNotFound when a Zr4
// function's port is not.
VtDM_Status FcoeBootResolve(VtOp& op, VtDM_UINT32 handle, FcoeBootBootTarget& out) {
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
  } else if (kind == kVtDM_Function) {
    out.function = static_cast<TmFunction*>(static_cast<TmTslyObj*>(obj));
    if (!out.function->IsZr4()) return VtDM_eVersionNotSupported;
  } else {
    return VtDM_eVersionNotSupported;
  }
  out.zr4 = out.function->IsZr4();
  if (!out.zr4) return VtDM_eOk;
  return VtParentPort(op, *out.function, out.port) ? VtDM_eOk : op.Failed();
}

// The PCI location that selects one function's boot agent settings.
U32 PciLocation(const Vt_ADAPTER_INFO_EX& a) {
  return a.domain_no * 65536 + a.bus_no * 256 + a.device_no * 8 + a.function_no;
}

// A Zr4 function's configuration, with the boot protocol its port's boot
// agent holds for it.
ErrorStatus ReadZr4(FcoeBootBootTarget& t, FCOE_BOOT_CFG_INFO& info) {
  ErrorStatus rc = t.function->GetFCoEBootCfgInfo(info);
  if (rc != eOk) return rc;
  Vt_ADAPTER_INFO_EX adapt;
  memset(&adapt, 0, sizeof adapt);
  rc = t.function->GetVtAdapterInfo(adapt);
  if (rc != eOk) return rc;
  RBX_BOOT_CFG_INFO boot;
  boot.prevent_fcoe = PciLocation(adapt);
  if (t.port->GetBootCfgInfo(boot) == eOk) info.BootToFCoETarget = static_cast<U8>(boot.BootProtocol & 0xFF);
  return eOk;
}

// The network function of the port (the first without a storage device).
bool PortNetworkRecord(TmPhysicalPort& port, Vt_ADAPTER_INFO_EX& rec) {
  const U32 count = port.GetFunctionCount();
  for (U32 i = 0; i < count; ++i) {
    TmFunctionPtr func;
    if (port.GetFunction(static_cast<U16>(i), func) != eOk || !func) continue;
    TmFCoEDevicePtr fcoe;
    TmISCSIDevicePtr iscsi;
    if (func->GetFCoEDevice(fcoe) == eOk || func->GetISCSIDevice(iscsi) == eOk) continue;
    memset(&rec, 0, sizeof rec);
    return func->GetVtAdapterInfo(rec) == eOk;
  }
  return false;
}

// Writes a Zr4 function's configuration and its boot protocol; FCoE boot
// turns the boot protocol of the port's iSCSI and network functions off
// (those outcomes do not change the status).
ErrorStatus WriteZr4(FcoeBootBootTarget& t, const FCOE_BOOT_CFG_INFO& info) {
  ErrorStatus rc = t.function->SetFCoEBootCfgInfo(info);
  if (rc != eOk) return rc;
  Vt_ADAPTER_INFO_EX adapt;
  memset(&adapt, 0, sizeof adapt);
  rc = t.function->GetVtAdapterInfo(adapt);
  if (rc != eOk) return rc;
  U32 protocol = info.BootToFCoETarget;
  rc = t.port->SetZr4BootProtocol(adapt, protocol);
  if (rc != eOk) return rc;
  if (protocol != kBootProtocolFcoe) return eOk;
  const U32 count = t.port->GetFunctionCount();
  for (U32 i = 0; i < count; ++i) {
    TmFunctionPtr func;
    TmISCSIDevicePtr iscsi;
    if (t.port->GetFunction(static_cast<U16>(i), func) != eOk || !func || func->GetISCSIDevice(iscsi) != eOk ||
        !iscsi)
      continue;
    Vt_ADAPTER_INFO_EX rec;
    memset(&rec, 0, sizeof rec);
    U32 none = 0;
    if (iscsi->GetVtAdapterInfo(&rec) == eOk &&
        memcmp(rec.driver_name, kVtOffloadIscsiDriver, sizeof kVtOffloadIscsiDriver) != 0)
      t.port->SetZr4BootProtocol(rec, none);
    break;
  }
  Vt_ADAPTER_INFO_EX network;
  U32 none = 0;
  if (!t.function->IsZr4ArdentAdapter() && PortNetworkRecord(*t.port, network))
    t.port->SetZr4BootProtocol(network, none);
  return eOk;
}

void FcoeBootFillRecord(const FCOE_BOOT_CFG_INFO& in, VtDM_FCOE_BOOT_CFG_INFO& out) {
  VTDM_FCOE_BOOT_CFG_FIELDS(VT_FC_FILL_ROW, _)
}

void FcoeBootBuildModelRecord(const VtDM_FCOE_BOOT_CFG_INFO& in, FCOE_BOOT_CFG_INFO& out) {
  PrintMACAdress(in.MPIOMACAddress.MAC_Address);
  VTDM_FCOE_BOOT_CFG_FIELDS(VT_FC_BUILD_ROW, _)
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
    FcoeBootBootTarget target;
    FCOE_BOOT_CFG_INFO info;
    if (!op.Ok(FcoeBootResolve(op, pHandles[i], target)) ||
        !op.Model(target.zr4 ? ReadZr4(target, info) : target.device->GetBootCfgInfo(info)) ||
        !op.Version(VtVersionOk(*pInfos[i])))
      return op.Failed();
    FcoeBootFillRecord(info, *pInfos[i]);
    if (i + 1 == uHandleCount) break;
    if (pInfos[i + 1] == nullptr) return VtDM_eInvalidParams;
  }
  return op.Done();
}

VtDM_Status Vt_setBootFCoECfgInfo(VtDM_UINT32 uHandle, VtDM_FCOE_BOOT_CFG_INFO* pInfo) {
  VtOp op("Vt_setBootFCoECfgInfo");
  FcoeBootBootTarget target;
  VtDM_UINT32 seq = 0;
  if (!op.Host() || !op.Check(pInfo != nullptr, VtDM_eBadSecondParams) ||
      !op.Ok(FcoeBootResolve(op, uHandle, target)))
    return op.Failed();
  // The change is tracked on a Zr4 function's port, else on the FCoE device.
  TmTslyObj& tracked = target.zr4 ? static_cast<TmTslyObj&>(*target.port) : *target.device;
  FCOE_BOOT_CFG_INFO info;
  if (!op.Block(tracked.GetObjHandle(), kFcoeBootBootCfg.kind) ||
      !op.Ok(VtCheckSequence(tracked, tracked.GetObjHandle(), kFcoeBootBootCfg, &seq)) ||
      !op.Version(VtVersionOk(*pInfo)))
    return op.Failed();
  FcoeBootBuildModelRecord(*pInfo, info);
  if (!op.Model(target.zr4 ? WriteZr4(target, info) : target.device->SetBootCfgInfo(info)) ||
      !op.Ok(VtCommitChange(tracked, kFcoeBootBootCfg, seq)))
    return op.Failed();
  return op.Done();
}
