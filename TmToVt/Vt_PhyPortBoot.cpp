// A physical port's DCBX and PFC frame counters, and its boot agent settings
// (read, and written with the change tracking of the write frame). Choosing
// PXE or iSCSI boot on a Zr4 port also turns the boot protocol of the port's
// FCoE and iSCSI storage functions off.
#include "VtPortOps.h"
#include "VtPortRows.h"

#include "TmFCoEDevice.h"
#include "TmFunction.h"
#include "TmISCSIDevice.h"

#include <cstring>

namespace {

const VtChange kBootChange = {SET_BOOT_CFG_INFO, VtDM_SET_BOOT_CFG_INFO_MASK_1, VtDM_NO_OP_2};

constexpr VtDM_UINT32 kBootPxe = 1;
constexpr VtDM_UINT32 kBootIscsi = 4;

// The caller's record as the port takes it: booleans true exactly when their
// byte is 1; the two selectors stay 0.
RBX_BOOT_CFG_INFO BootCfgOf(const VtDM_RBX_BOOT_CFG_INFO& in) {
  RBX_BOOT_CFG_INFO out;
  VTDM_BOOT_CFG_FIELDS(VT_PORT_SET, _)
  out.valid = 1;
  return out;
}

void FillBootCfg(const RBX_BOOT_CFG_INFO& in, VtDM_RBX_BOOT_CFG_INFO& out) {
  VTDM_BOOT_CFG_FIELDS(VT_PORT_GET, _)
}

void PhyPortBootFillStats(const PHYSICAL_PORT_STATS_R_INFO& in, VtDM_PHYSICAL_PORT_STATS_R_INFO& out) {
  VTDM_PORT_STATS_FIELDS(VT_PORT_GET, _)
}

// The adapter record of the port's first function that has a storage device
// of the kind, when that function is on a Zr4 adapter other than the Ardent
// editions; false otherwise.
template <class Device, class Get>
bool FirstZr4StorageRecord(TmPhysicalPort& port, Get get, Vt_ADAPTER_INFO_EX& rec) {
  const U32 count = port.GetFunctionCount();
  for (U32 i = 0; i < count; ++i) {
    TmFunctionPtr func;
    if (port.GetFunction(static_cast<U16>(i), func) != eOk || !func) continue;
    KzxAutoRefCountObjPtr<Device> device;
    if (get(*func, device) != eOk || !device) continue;
    if (!func->IsZr4() || func->IsZr4ArdentAdapter()) return false;
    memset(&rec, 0, sizeof rec);
    return device->GetVtAdapterInfo(&rec) == eOk;
  }
  return false;
}

// Turns the boot protocol of the port's FCoE and then iSCSI storage function
// off. Its outcome never changes the write's status.
void TurnStorageBootOff(TmPhysicalPort& port) {
  Vt_ADAPTER_INFO_EX rec;
  U32 none = 0;
  if (FirstZr4StorageRecord<TmFCoEDevice>(
          port, [](TmFunction& f, TmFCoEDevicePtr& d) { return f.GetFCoEDevice(d); }, rec))
    port.SetZr4BootProtocol(rec, none);
  none = 0;
  if (FirstZr4StorageRecord<TmISCSIDevice>(
          port, [](TmFunction& f, TmISCSIDevicePtr& d) { return f.GetISCSIDevice(d); }, rec) &&
      memcmp(rec.driver_name, kVtOffloadIscsiDriver, sizeof kVtOffloadIscsiDriver) != 0)
    port.SetZr4BootProtocol(rec, none);
}

}  // namespace

VtDM_Status Vt_getPhyPortStatsInfo(VtDM_UINT32 uPhyPortHandle, VtDM_PHYSICAL_PORT_STATS_R_INFO* pInfo) {
  return VtReadPort<PHYSICAL_PORT_STATS_R_INFO>(
      "Vt_getPhyPortStatsInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, PHYSICAL_PORT_STATS_R_INFO& info) { return port.GetPhyPortStatsInfo(info); },
      PhyPortBootFillStats);
}

VtDM_Status Vt_getBootCfgInfo(VtDM_UINT32 uPhyPortHandle, VtDM_RBX_BOOT_CFG_INFO* pInfo) {
  return VtReadPort<RBX_BOOT_CFG_INFO>(
      "Vt_getBootCfgInfo", uPhyPortHandle, pInfo,
      [](TmPhysicalPort& port, RBX_BOOT_CFG_INFO& info) { return port.GetBootCfgInfo(info); }, FillBootCfg);
}

VtDM_Status Vt_setBootCfgInfo(VtDM_UINT32 uPhyPortHandle, VtDM_RBX_BOOT_CFG_INFO* pInfo) {
  return VtWritePort("Vt_setBootCfgInfo", uPhyPortHandle, pInfo, kBootChange, [&](TmPhysicalPort& port) {
    ErrorStatus rc = port.SetBootCfgInfo(BootCfgOf(*pInfo));
    if (rc == eOk && (pInfo->BootProtocol == kBootPxe || pInfo->BootProtocol == kBootIscsi))
      TurnStorageBootOff(port);
    return rc;
  });
}
