// What a target is told from outside its own reads: a LUN attached to a
// host's entry, portals added to those it holds, its state word; and the
// device a session hangs below.
#include <algorithm>

#include "Storage.h"
#include "StorageImp.h"

namespace {

std::string AttachKey(DataObject* host) {
  TslyString name;
  if (host != nullptr) host->GetHostName(name);
  return name.GetString() == nullptr ? "" : name.GetString();
}

}  // namespace

uint32_t iSCSITargetImp::AttachLUN(DataObject* lun) {
  if (lun == nullptr || lun->GetImp() == nullptr) return kModelNoImp;
  ScopedLock lock(&mCS);
  DataObject* host = lun->GetImp()->GetParentHost();
  if (host == nullptr) host = GetParentHost();
  auto found = m_connected.find(AttachKey(host));
  if (host == nullptr || found == m_connected.end()) return kModelNotFound;
  std::vector<DataObject*>& luns = found->second.Luns;
  if (std::find(luns.begin(), luns.end(), lun) == luns.end()) luns.push_back(lun);
  SortLunsByNumber(luns);
  return kModelOk;
}

uint32_t iSCSITargetImp::AddPortals(const std::vector<IpAddrRecord>& portals) {
  ScopedLock lock(&mCS);
  for (const IpAddrRecord& portal : portals) {
    const bool held = std::any_of(m_portals.begin(), m_portals.end(),
                                  [&](const IpAddrRecord& p) { return SameIpAddr(p, portal, true); });
    if (!held) m_portals.push_back(portal);
  }
  return kModelOk;
}

uint32_t iSCSITargetImp::SetTargetState(uint32_t state) {
  ScopedLock lock(&mCS);
  m_state = state;
  return kModelOk;
}

uint32_t iSCSISessionImp::GetIscsi(DataObject*& out) {
  out = dynamic_cast<iSCSI*>(GetParent());
  return out == nullptr ? kModelNoAnswer : kModelOk;
}
