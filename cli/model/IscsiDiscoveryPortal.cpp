// The implementation of a host's discovery portal: the portal's entry as
// the host read it and the targets found through it.
#include "StorageImp.h"

#include <algorithm>
#include <cstring>

#include "CliDebugLog.h"
#include "Storage.h"
#include "Utility.h"

iSCSIDiscoveryPortalImp::~iSCSIDiscoveryPortalImp() {
  ScopedLock lock(&mCS);
  m_targets.clear();
}

// Nothing is read: the host's enumeration gave the entry. Only a refresh of
// everything is taken.
uint32_t iSCSIDiscoveryPortalImp::ReInit(uint32_t flags, bool) {
  if (flags != iSCSIPortal::kAll) {
    TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIDiscoveryPortalImp::ReInit() iSCSIPortal::kAll != uFlags\r\n");
    return kModelNoAnswer;
  }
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
  ModelIPAddress address;
  std::memset(&address, 0, sizeof address);
  address.Family = m_entry.Address.family;
  std::memcpy(address.Address, m_entry.Address.address, sizeof address.Address);
  address.Port = m_entry.Address.port;
  out.Format("Discovery Portal %s", gUtil.SockAddrToString(address, false).GetString());
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::AddTarget(DataObject* target) {
  ScopedLock lock(&mCS);
  if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end()) m_targets.push_back(target);
  return kModelOk;
}

uint32_t iSCSIDiscoveryPortalImp::RemoveTarget(DataObject* target) {
  ScopedLock lock(&mCS);
  auto found = std::find(m_targets.begin(), m_targets.end(), target);
  if (found != m_targets.end()) m_targets.erase(found);
  return kModelOk;
}

std::vector<DataObject*> iSCSIDiscoveryPortalImp::GetTargets() {
  ScopedLock lock(&mCS);
  return m_targets;
}
