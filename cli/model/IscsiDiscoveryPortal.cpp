// The implementation of a host's discovery portal: the portal's entry as
// the host read it and the targets found through it.
#include "StorageImp.h"

#include <algorithm>

#include "Storage.h"

uint32_t iSCSIDiscoveryPortalImp::ReInit(uint32_t, bool) {
  SetCachedHostOSType(GetHostOSType());
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::GetPortalInfo(DiscoveryPortalEntry& out) {
  ScopedLock lock(&mCS);
  out = m_entry;
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::GetName(TslyStringT<char>& out) {
  ScopedLock lock(&mCS);
  out.Format("Discovery Portal %s", IpAddrText(m_entry.Address).GetString());
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::AddTarget(DataObject* target) {
  ScopedLock lock(&mCS);
  if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end()) m_targets.push_back(target);
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::RemoveTarget(DataObject* target) {
  ScopedLock lock(&mCS);
  m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
  return kModelOk;
}

std::vector<DataObject*> iSCSIDiscoveryPortalImp::GetTargets() {
  ScopedLock lock(&mCS);
  return m_targets;
}
