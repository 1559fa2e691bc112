// A host's iSCSI services: its iSCSI devices and its own list of iSCSI
// targets, read through the host API.
#include "HostImp.h"

#include "CliDebugLog.h"
#include "Function.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Storage.h"
#include "StorageHostApi.h"

std::list<DataObject*> HostImp::GetIscsiHBAs() {
  std::list<DataObject*> devices;
  for (DataObject* a : m_adapters) {
    if (a == nullptr) continue;
    for (DataObject* p : static_cast<PhysicalAdapter*>(a)->GetPorts()) {
      if (p == nullptr) continue;
      for (DataObject* f : static_cast<PhysicalPort*>(p)->GetFunctions()) {
        if (f == nullptr) continue;
        iSCSI* device = nullptr;
        if (static_cast<Function*>(f)->GetISCSI(device) == kModelOk && device != nullptr) devices.push_back(device);
      }
    }
  }
  return devices;
}

uint32_t HostImp::GetIscsiTargetByName(const TslyString& name, DataObject*& out) {
  for (DataObject* object : m_iscsiTargets) {
    TslyStringT<char> targetName;
    if (static_cast<iSCSITarget*>(object)->GetTargetName(targetName) == 0 &&
        targetName.CompareNoCase(name.GetString()) == 0) {
      out = object;
      return kModelOk;
    }
  }
  out = nullptr;
  return kModelNotFound;
}

uint32_t HostImp::EnumerateIscsiTargets(uint32_t flags) {
  ScopedLock hold(&mCS);
  m_retiredTargets.insert(m_retiredTargets.end(), m_iscsiTargets.begin(), m_iscsiTargets.end());
  m_iscsiTargets.clear();
  std::vector<uint32_t> handles;
  if (storage_api::ListHandles(GAM_GetHostiSCSITargetHandles, HostHandle(), handles, "GAM_GetHostiSCSITargetHandles") != 0)
    return kModelOk;
  for (uint32_t handle : handles) {
    iSCSITarget* target = new iSCSITarget();
    target->SetParent(GetOwner());
    target->SetHandle(handle);
    target->ReInit(flags, false);
    m_iscsiTargets.push_back(target);
  }
  return kModelOk;
}
