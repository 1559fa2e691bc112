// A host's iSCSI services: its iSCSI devices, its own list of iSCSI
// targets, read through the host API, and the static targets and
// persistent logins changed through it.
#include "HostImp.h"

#include <cstring>

#include "CliDebugLog.h"
#include "Function.h"
#include "Storage.h"
#include "StorageHostApi.h"
#include "Utility.h"

// Walks Functions() and asks each one for its iSCSI device. A function that returns an error, or
// succeeds but leaves the pointer null, is logged and passed over, so the list can be empty but
// never holds a null.
std::list<DataObject*> HostImp::GetIscsiHBAs() {
  std::list<DataObject*> devices;
  for (Function* f : Functions()) {
    iSCSI* device = nullptr;
    const uint32_t rc = f->GetISCSI(device);
    if (rc == kModelOk && device != nullptr) {
      devices.push_back(device);
      continue;
    }
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "FunctionsCol[i3]->GetISCSI(piSCSI) call in HostImp::GetIscsiHBAs()failed return code = %lu\r\n",
                             static_cast<unsigned long>(rc));
  }
  return devices;
}

// The first target in list order whose name matches without regard to case wins. A target whose
// name cannot be read is skipped, and `out` is null when nothing matches.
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
  // AddIscsiStaticTarget already holds mCS when it gets here through RefreshAfterChange, so the
  // lock has to let its owning thread take it again.
  ScopedLock hold(&mCS);
  // The old targets are set aside, not deleted, because GetIscsiTargetByName hands out raw
  // pointers to them and this re-read must not leave those dangling.
  m_retiredTargets.insert(m_retiredTargets.end(), m_iscsiTargets.begin(), m_iscsiTargets.end());
  m_iscsiTargets.clear();
  uint32_t count = 0;
  GAM_STATUS rc = GAM_GetHostiSCSITargetHandles(HostHandle(), &count, nullptr);
  // A host with no targets takes the same path as a failed call: the list stays empty and the
  // caller still gets kModelOk.
  if (rc != 0 || count == 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetHostiSCSITargetHandles: Failed(1) with gs = %u",
                             static_cast<unsigned>(static_cast<uint32_t>(rc)));
    return kModelOk;
  }
  std::vector<uint32_t> handles(count, 0);
  // Passed in as the room available and read back as the number of handles written.
  uint32_t filled = count;
  rc = GAM_GetHostiSCSITargetHandles(HostHandle(), &filled, handles.data());
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "GAM_GetHostiSCSITargetHandles: Failed(2) with gs = %u",
                             static_cast<unsigned>(static_cast<uint32_t>(rc)));
    return kModelOk;
  }
  // The host may list fewer targets on the second call. With count 5 and filled 3 the two unused
  // zero handles are cut off, so no target is made for them.
  if (filled < count) handles.resize(filled);
  for (uint32_t handle : handles) {
    iSCSITarget* target = new iSCSITarget();
    // Parent and handle are set before ReInit, which receives neither as an argument.
    target->SetParent(GetOwner());
    target->SetHandle(handle);
    target->ReInit(flags, false);
    m_iscsiTargets.push_back(target);
  }
  return kModelOk;
}

namespace {

// The one host status that is told apart from other failures when a static target is added or
// removed.
constexpr GAM_STATUS kHostRefusedTarget = 2049;

enum : uint32_t {
  kStaticTargetAddFailed = 109,
  kStaticTargetRemoveFailed = 110,
  kTargetNameExists = 113,
  kNoTargetOfName = 114,
  kTargetInUse = 115,
  kHostRefusedTargetChange = 134,
};

// Turns a null string into an empty one, so the comparisons and host calls below get a valid
// pointer.
const char* HostIscsiText(const TslyString& text) { return text.GetString() == nullptr ? "" : text.GetString(); }

void LogCallFailure(const char* call, const char* where, GAM_STATUS rc) {
  TslyDebugPelorCli::Print(kCliLogDebug, "%s() call in %s()failed return code = %lu\r\n", call, where,
                           static_cast<unsigned long>(static_cast<uint32_t>(rc)));
}

// The host API's portal record of an address with its port.
GAM_PORTAL_R_INFO PortalRecordOf(const IpAddrRecord& address) {
  GAM_PORTAL_R_INFO record;
  // Zeroing leaves IsIPv4 and IpV4Address at 0 for an IPv6 address, which only fills IpV6Address.
  memset(&record, 0, sizeof record);
  record.PortNumber = address.port;
  if (address.family == kModelFamilyIPv4) {
    uint32_t v4 = 0;
    // The four address bytes are copied in the order they are stored, with no byte swap.
    memcpy(&v4, address.address, sizeof v4);
    record.IsIPv4 = 1;
    record.IpV4Address = v4;
  } else {
    memcpy(record.IpV6Address, address.address, sizeof record.IpV6Address);
  }
  return record;
}

// The targets of exactly this name, in list order; a target whose record
// cannot be read is passed over (and logged).
std::vector<iSCSITarget*> TargetsNamed(const std::vector<DataObject*>& targets, const TslyString& name,
                                       const char* where) {
  std::vector<iSCSITarget*> out;
  for (DataObject* object : targets) {
    iSCSITarget* target = static_cast<iSCSITarget*>(object);
    IscsiTargetInfo info;
    if (target->GetTargetInfo(info) != kModelOk) {
      TslyDebugPelorCli::Print(kCliLogDebug, "%s GetTargetInfo() Failed.", where);
      continue;
    }
    if (info.Name == HostIscsiText(name)) out.push_back(target);
  }
  return out;
}

}  // namespace

// The names of static targets are compared exactly, unlike a look-up.
uint32_t HostImp::AddIscsiStaticTarget(const TslyString& name, const TslyString& alias, uint32_t /*flag*/,
                                       const std::vector<IpAddrRecord>& addresses, const TslyString& ifaceFile) {
  ScopedLock hold(&mCS);
  if (addresses.empty()) return kModelNoAnswer;
  // Only a Windows host is checked here for a target of that name; elsewhere the request goes
  // straight to the host.
  if (m_osKind == kHostOSWindows && !TargetsNamed(m_iscsiTargets, name, "HostImp::AddIscsiStaticTarget()").empty())
    return kTargetNameExists;
  std::vector<GAM_PORTAL_R_INFO> records;
  for (const IpAddrRecord& address : addresses) records.push_back(PortalRecordOf(address));
  uint32_t made = 0;
  const GAM_STATUS rc = GAM_AddISCSIStaticTarget(HostHandle(), HostIscsiText(name), HostIscsiText(alias), records.data(),
                                                 static_cast<int32_t>(records.size()), &made, HostIscsiText(ifaceFile));
  if (rc != 0) {
    LogCallFailure("GAM_AddISCSIStaticTarget", "HostImp::AddIscsiStaticTarget", rc);
    // Status 2049 becomes 134, and every other non-zero status becomes 109.
    return rc == kHostRefusedTarget ? kHostRefusedTargetChange : kStaticTargetAddFailed;
  }
  // The new target enters m_iscsiTargets through this re-read; `made` is not used. An error
  // returned from here means the refresh failed after the host had accepted the target.
  return RefreshAfterChange("HostImp::InitIscsiInitiator", false);
}

// The last target of the name is removed, unless one of that name is
// reached through a discovery portal or connected from this host.
uint32_t HostImp::RemoveIscsiStaticTarget(const TslyString& name) {
  ScopedLock hold(&mCS);
  TslyString hostName;
  GetHostNameDirect(hostName);
  uint32_t handle = 0;
  bool found = false;
  for (iSCSITarget* target : TargetsNamed(m_iscsiTargets, name, "HostImp::RemoveIscsiStaticTarget()")) {
    // Leaves before the host is called, so one target in use blocks the removal and nothing has
    // changed.
    if (target->GetDiscoveryPortalCount() > 0 || target->IsConnectedFrom(hostName)) return kTargetInUse;
    // Overwritten on each pass: for targets with handles 7, 9 and 12, handle 12 is removed, once
    // all three have passed the check above.
    handle = target->GetHandle();
    found = true;
  }
  if (!found) return kNoTargetOfName;
  const GAM_STATUS rc = GAM_RemoveHostTarget(HostHandle(), handle);
  if (rc != 0) {
    LogCallFailure("GAM_RemoveHostTarget", "HostImp::RemoveIScsiStaticTarget", rc);
    return rc == kHostRefusedTarget ? kHostRefusedTargetChange : kStaticTargetRemoveFailed;
  }
  return RefreshAfterChange("HostImp::InitIscsiInitiator", false);
}

// Acts on the first target of the name only, since every path through the loop body returns. A
// failure code from the target is handed back unchanged, and the targets are then not read again.
uint32_t HostImp::RemoveTargetPersistency(const TslyString& name, DataObject* host) {
  ScopedLock hold(&mCS);
  for (iSCSITarget* target : TargetsNamed(m_iscsiTargets, name, "HostImp::RemoveTargetPersistency()")) {
    const uint32_t rc = target->RemovePersistencyTarget(host);
    if (rc != kModelOk) {
      TslyDebugPelorCli::Print(kCliLogDebug,
                               "miSCSITargets[i]->RemovePersistency call in HostImp::RemoveTargetPersistency()failed "
                               "return code = %lu\r\n",
                               static_cast<unsigned long>(rc));
      return rc;
    }
    return RefreshAfterChange("HostImp::RemoveTargetPersistency", false);
  }
  return kNoTargetOfName;
}
