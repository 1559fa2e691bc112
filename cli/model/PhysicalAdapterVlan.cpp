// An adapter's VLAN table (per port a VLAN mode, per partition a VLAN ID, a
// priority and a pool of IDs), read and written through the host API on the
// first function of the adapter's first port. The table is never kept: each
// read asks the host.
#include "PhysicalAdapter.h"
#include "PhysicalAdapterImp.h"

#include "CliDebugLog.h"
#include "CliSync.h"
#include "PhysicalPort.h"

#include <cstring>

namespace {

constexpr GAM_STATUS kAdapterVlanRebootRequired = 0x70000133;
constexpr GAM_STATUS kAdapterVlanDataNotFound = 0x70000155;
constexpr uint32_t kVlanUnread = 3007;
constexpr uint32_t kVlanUnwritten = 3008;
constexpr uint32_t kVlanWriteFailed = 127;

}  // namespace

uint32_t PhysicalAdapterImp::FirstFunctionHandle() {
  if (mPorts.empty() || mPorts.front() == nullptr) return 0;
  std::list<DataObject*>& functions = static_cast<PhysicalPort*>(mPorts.front())->GetFunctions();
  if (functions.empty() || functions.front() == nullptr) return 0;
  return functions.front()->GetHandle();
}

uint32_t PhysicalAdapterImp::GAMAPI_getVLANCfg(GAM_NIC_VLAN_TABLE_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  memset(&rec, 0, sizeof rec);
  rec.Version = 1;
  const uint32_t handle = FirstFunctionHandle();
  if (handle == 0) {
    rec.Version = 0;
    return kVlanUnread;
  }
  const GAM_STATUS status = GAM_GetVLANTableCfg(handle, &rec);
  if (status == 0) return 0;
  TslyDebugPelorCli::Print(kCliLogDebug,
                           "GAM_GetVLANTableCfg() call in PhysicalAdapterImp::GAMAPI_getVLANCfg() failed return code = %lu\r\n",
                           static_cast<unsigned long>(status));
  rec.Version = 0;
  return kVlanUnread;
}

uint32_t PhysicalAdapterImp::GAMAPI_setVLANCfg(GAM_NIC_VLAN_TABLE_CFG& rec) {
  ScopedLock lock(&DataObjectImp::mCS);
  const uint32_t handle = FirstFunctionHandle();
  if (handle == 0) return kVlanUnwritten;
  rec.Version = 1;
  const GAM_STATUS status = GAM_SetVLANTableCfg(handle, &rec);
  if (status == 0) return 0;
  if (status == kAdapterVlanRebootRequired) return kModelRestartNeeded;
  TslyDebugPelorCli::Print(kCliLogDebug,
                           "GAM_SetVLANTableCfg() call in PhysicalAdapterImp::GAMAPI_setVLANCfg() failed return code = %lu\r\n",
                           static_cast<unsigned long>(status));
  return status == kAdapterVlanDataNotFound ? kModelNotFound : kVlanWriteFailed;
}

uint32_t PhysicalAdapterImp::GetVLANCfg(GAM_NIC_VLAN_TABLE_CFG& out) {
  const uint32_t status = GAMAPI_getVLANCfg(out);
  if (status != 0)
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAMAPI_GetVLANCfg() call in PhysicalAdapterImp::GetVLANCfg()failed return code = %lu\r\n",
                             static_cast<unsigned long>(status));
  return status;
}

uint32_t PhysicalAdapterImp::SetVLANCfg(GAM_NIC_VLAN_TABLE_CFG table) {
  const uint32_t status = GAMAPI_setVLANCfg(table);
  if (status != 0 && status != kModelRestartNeeded)
    TslyDebugPelorCli::Print(kCliLogDebug, "PhysicalAdapterImp::SetVLANCfg() failed return code = %lu\r\n",
                             static_cast<unsigned long>(status));
  return status;
}

uint32_t PhysicalAdapter::GetVLANCfg(GAM_NIC_VLAN_TABLE_CFG& out) {
  PhysicalAdapterImp* imp = static_cast<PhysicalAdapterImp*>(GetImp());
  return imp == nullptr ? kModelNoImp : imp->GetVLANCfg(out);
}

uint32_t PhysicalAdapter::SetVLANCfg(GAM_NIC_VLAN_TABLE_CFG table) {
  PhysicalAdapterImp* imp = static_cast<PhysicalAdapterImp*>(GetImp());
  return imp == nullptr ? kModelNoImp : imp->SetVLANCfg(table);
}
