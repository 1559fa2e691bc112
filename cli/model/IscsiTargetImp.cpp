// An iSCSI target of a host: its record, the sessions that lead to it, and
// per host connected to it that host's view of it: its LUNs, read with
// their volumes and sessions, and the target's portals.
#include "StorageImp.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>

#include "DataContainer.h"
#include "HostApiIscsiDevice.h"
#include "Host.h"
#include "Storage.h"
#include "StorageHostApi.h"

using namespace storage_api;

namespace {

// The host API's first device type that names no SCSI device.
constexpr uint32_t kFirstInvalidDeviceType = 10;

// A LUN's handle does not name its host: its volumes are asked of the host
// that sees it.
std::function<void(LUN_R_INFO&)> LunVolumesOfHost(uint32_t hostId, uint32_t lun) {
  return [hostId, lun](LUN_R_INFO& out) {
    const auto volumesOfHost = [hostId](uint32_t handle, uint32_t* count, GAM_VOLUME_R_INFO** infos) {
      return gu_GetiSCSILunVolumeInfosOfHost(hostId, handle, count, infos);
    };
    AddLunVolumes(volumesOfHost, lun, out);
  };
}

// An enumeration field of a host API record as the word it holds, which
// need not be one of the enumeration's values.
#define ENUM_WORD(record, field) EnumWordAt(&(record), offsetof(std::remove_reference_t<decltype(record)>, field))
template <class R>
uint32_t EnumWordAt(const R* record, size_t offset) {
  uint32_t word = 0;
  memcpy(&word, reinterpret_cast<const char*>(record) + offset, sizeof word);
  return word;
}

std::string Key(const TslyStringT<char>& name) { return name.GetString() == nullptr ? "" : name.GetString(); }

TslyStringT<char> NameOf(DataObject* host) {
  TslyString name;
  if (host != nullptr) host->GetHostName(name);
  return name;
}

// The target's portals as the host reaches them, each with its handle.
void ReadPortals(uint32_t hostId, uint32_t target, std::vector<IpAddrRecord>& portals) {
  std::vector<uint32_t> portalHandles;
  std::vector<GAM_PORTAL_R_INFO> portalRecords;
  if (ListHandles(GAM_GetISCSITargetPortalHandles, target, portalHandles,
                  "GAMAPI_GetISCSITargetPortalHandles() call in iSCSITargetImp::PopulateLUNs() failed return code = "
                  "%lu\r\n") == 0 &&
      ReadRecords(GAM_GetISCSIPortalInfos, hostId, portalHandles, portalRecords,
                  "GAMAPI_GetISCSIPortalInfos() call in iSCSITargetImp::PopulateLUNs() failed return code = %lu\r\n") == 0) {
    for (size_t i = 0; i < portalRecords.size(); ++i) {
      if (portalHandles[i] == 0) continue;
      IpAddrRecord address;
      const uint32_t v4 = portalRecords[i].IpV4Address;
      if (portalRecords[i].IsIPv4 != 0) {
        address.family = 2;
        memcpy(address.address, &v4, sizeof v4);
      } else {
        address.family = 23;
        memcpy(address.address, portalRecords[i].IpV6Address, sizeof address.address);
      }
      address.port = static_cast<uint32_t>(portalRecords[i].PortNumber);
      address.tag = portalHandles[i];
      portals.push_back(address);
    }
  }
}

}  // namespace

// One host's view of the target: its LUNs and the target's portals.
uint32_t iSCSITargetImp::PopulateLUNs(DataObject* host, uint32_t target, std::vector<IpAddrRecord>& portals,
                                      std::vector<LunEntry>& luns) {
  portals.clear();
  luns.clear();
  if (host == nullptr) return kModelNoImp;
  const uint32_t hostId = host->GetHandle();
  std::vector<uint32_t> handles;
  std::vector<GAM_LUN_R_INFO> records;
  if (ListHandles(GAM_GetiSCSILunHandles, target, handles,
                  "GAMAPI_GetiSCSILunHandles() call in iSCSITargetImp::PopulateLUNs() failed return code = %lu\r\n") == 0 &&
      ReadRecords(GAM_GetiSCSILunInfos, hostId, handles, records,
                  "GAMAPI_GetiSCSILunInfos() call in iSCSITargetImp::PopulateLUNs() failed return code = %lu\r\n") == 0) {
    // A LUN's handle does not name its host: its sessions are asked of this
    // host.
    const auto sessionsOfHost = [hostId](uint32_t lun, uint32_t* count, GAM_LUN_SESSION_R_INFO** infos) {
      return gu_GetiSCSILunSessionInfosOfHost(hostId, lun, count, infos);
    };
    for (size_t i = 0; i < records.size(); ++i) {
      LunEntry entry;
      entry.handle = handles[i];
      FillLunInfo(records[i], entry.info);
      std::vector<GAM_LUN_SESSION_R_INFO> sessions;
      if (Counted<GAM_LUN_SESSION_R_INFO>(sessionsOfHost, handles[i], sessions) == 0)
        for (const GAM_LUN_SESSION_R_INFO& s : sessions) {
          LUN_SESSION ids;
          ids.SessionId = s.SessionID;
          ids.SessionId2 = s.SessionID2;
          entry.info.Sessions.push_back(ids);
        }
      luns.push_back(entry);
    }
  }
  ReadPortals(hostId, target, portals);
  return kModelOk;
}

iSCSITargetImp::~iSCSITargetImp() {
  ScopedLock lock(&mCS);
  m_sessions.clear();
  for (auto& connected : m_connected)
    connected.second.DeleteLUNs();
  m_connected.clear();
}

uint32_t iSCSITargetImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  const uint32_t hostId = HostIdOf(*this);
  GAM_TARGET_R_INFO record;
  // Both reads ask for the host's own target record, which alone carries
  // the alias and the host's persistency flag on either road.
  if (ReadRecord(GAM_GetHostiSCSITargetInfos, hostId, GetHandle(), record,
                 "GAMAPI_GetiSCSITargetInfos() call in iSCSITargetImp::ReInit()failed return code = %lu\r\n") != 0 &&
      ReadRecord(GAM_GetHostiSCSITargetInfos, hostId, GetHandle(), record,
                 "GAMAPI_GetHostiSCSITargetInfos() call in iSCSITargetImp::ReInit()failed return code = %lu\r\n") != 0)
    return kModelNoAnswer;
  m_info.Type = ENUM_WORD(record, Type);
  m_info.Name = FieldText(record.TargetIQNName);
  m_info.Alias = FieldText(record.TargetAlias);
  m_info.Persistent = record.PersistencyFlag == 1;
  m_info.Valid = 1;
  DataObject* host = GetParentHost();
  m_persistency[Key(NameOf(host))] = m_info.Persistent;
  if (flags != 0xFFFFFFFFu) return kModelOk;
  return RefreshHostLUNs(host);
}

uint32_t iSCSITargetImp::RefreshHostLUNs(DataObject* host) {
  auto found = m_connected.find(Key(NameOf(host)));
  if (host != nullptr && found != m_connected.end()) return RefreshRecord(host, found->second);
  // A host that holds no record keeps no LUNs: only the portals are read,
  // and no LUN is asked.
  m_portals.clear();
  if (host == nullptr) return kModelNoImp;
  ReadPortals(host->GetHandle(), GetHandle(), m_portals);
  return kModelOk;
}

uint32_t iSCSITargetImp::RefreshRecord(DataObject* host, ConnectedHostRecord& record) {
  std::vector<IpAddrRecord> portals;
  std::vector<LunEntry> entries;
  const uint32_t rc = PopulateLUNs(host, GetHandle(), portals, entries);
  if (rc != 0) return rc;
  m_portals = portals;
  for (const LunEntry& entry : entries) {
    LUN* known = nullptr;
    for (DataObject* object : record.Luns) {
      LUN* lun = static_cast<LUN*>(object);
      if (!lun->IsStale() && lun->GetHandle() == entry.handle) {
        known = lun;
        break;
      }
    }
    if (known != nullptr) {
      known->SetLunRecord(entry.info, LunVolumesOfHost(host->GetHandle(), entry.handle));
      continue;
    }
    LUN* lun = new LUN();
    lun->SetParent(GetOwner());
    lun->SetHandle(entry.handle);
    lun->SetLunRecord(entry.info, LunVolumesOfHost(host->GetHandle(), entry.handle));
    lun->ReInit(0, false);
    record.Luns.push_back(lun);
  }
  for (DataObject* object : record.Luns) {
    LUN* lun = static_cast<LUN*>(object);
    const bool reported = std::any_of(entries.begin(), entries.end(),
                                      [&](const LunEntry& e) { return e.handle == lun->GetHandle(); });
    if (!lun->IsStale() && !reported) lun->SetStale(true);
  }
  if (!record.Luns.empty()) record.LunsRead = 1;
  SortLunsByNumber(record.Luns);
  return kModelOk;
}

uint32_t iSCSITargetImp::GetTargetInfo(IscsiTargetInfo& out) { return CopyValid(m_info, out); }

// The record with the persistency flag of the host asked for.
uint32_t iSCSITargetImp::GetTargetInfoOfHost(DataObject* host, IscsiTargetInfo& out) {
  ScopedLock lock(&mCS);
  TslyString name;
  if (host == nullptr || host->GetHostName(name) != kModelOk) return kModelNoAnswer;
  const uint32_t rc = CopyValid(m_info, out);
  if (rc != kModelOk) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GetTargetInfo() call in iSCSITargetImp::GetTargetInfoOfHost() failed return code = %lu\r\n",
                             static_cast<unsigned long>(rc));
    return kModelNoAnswer;
  }
  auto found = m_persistency.find(Key(name));
  if (found == m_persistency.end()) return kModelNoAnswer;
  out.Persistent = found->second;
  return kModelOk;
}

uint32_t iSCSITargetImp::SetTargetInfoOfHost(DataObject* host, const IscsiTargetInfo& in) {
  ScopedLock lock(&mCS);
  TslyString name;
  if (in.Valid == 0 || host == nullptr || host->GetHostName(name) != kModelOk) return kModelNoAnswer;
  m_info = in;
  m_persistency[Key(name)] = in.Persistent;
  return kModelOk;
}

uint32_t iSCSITargetImp::GetTargetInfoAllHosts(IscsiTargetHostsInfo& out) {
  ScopedLock lock(&mCS);
  if (CopyValid(m_info, out.Info) != kModelOk) return kModelNoAnswer;
  out.Hosts.clear();
  for (const auto& entry : m_persistency) out.Hosts.emplace_back(TslyStringT<char>(entry.first), entry.second);
  return kModelOk;
}

uint32_t iSCSITargetImp::SetPersistent(bool persistent) {
  ScopedLock lock(&mCS);
  m_info.Persistent = persistent;
  return kModelOk;
}

uint32_t iSCSITargetImp::GetTargetName(TslyStringT<char>& out) {
  ScopedLock lock(&mCS);
  out = m_info.Name;
  return m_info.Name.IsEmpty() ? kModelNoAnswer : kModelOk;
}

uint32_t iSCSITargetImp::AddConnectedHost(const TslyStringT<char>& hostName) {
  ScopedLock lock(&mCS);
  m_connected[Key(hostName)];
  return kModelOk;
}

// The host's record goes with its LUNs; its sessions belong to their devices.
uint32_t iSCSITargetImp::RemoveConnectedHost(const TslyStringT<char>& hostName) {
  ScopedLock lock(&mCS);
  auto found = m_connected.find(Key(hostName));
  if (found == m_connected.end()) return kModelOk;
  for (DataObject* lun : found->second.Luns) delete lun;
  for (DataObject* session : found->second.Sessions)
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
  m_connected.erase(found);
  return kModelOk;
}

uint32_t iSCSITargetImp::GetPortals(DataObject* host, std::vector<IpAddrRecord>& out) {
  ScopedLock lock(&mCS);
  out.clear();
  if (host == nullptr) return kModelNoImp;
  ReadPortals(host->GetHandle(), GetHandle(), out);
  m_portals = out;
  return kModelOk;
}

bool iSCSITargetImp::IsConnectedFrom(const TslyStringT<char>& hostName) const {
  return m_connected.count(Key(hostName)) != 0;
}

uint32_t iSCSITargetImp::AddSession(DataObject* host, DataObject* session) {
  ScopedLock lock(&mCS);
  auto found = m_connected.find(Key(NameOf(host)));
  if (found == m_connected.end()) return kModelNotFound;
  if (std::find(m_sessions.begin(), m_sessions.end(), session) != m_sessions.end()) return kModelOk;
  m_sessions.push_back(session);
  std::vector<DataObject*>& own = found->second.Sessions;
  if (std::find(own.begin(), own.end(), session) == own.end()) own.push_back(session);
  return kModelOk;
}

uint32_t iSCSITargetImp::RemoveSession(DataObject* host, DataObject* session) {
  ScopedLock lock(&mCS);
  auto erase = [session](std::vector<DataObject*>& list) {
    const auto at = std::find(list.begin(), list.end(), session);
    if (at != list.end()) list.erase(at);
  };
  erase(m_sessions);
  auto found = m_connected.find(Key(NameOf(host)));
  if (found != m_connected.end()) erase(found->second.Sessions);
  return kModelOk;
}

namespace {

std::vector<DataObject*> SessionsOfHost(const std::vector<DataObject*>& sessions, DataObject* host) {
  if (host == nullptr) return sessions;
  std::vector<DataObject*> out;
  for (DataObject* session : sessions)
    if (static_cast<iSCSISession*>(session)->IsOfHost(host)) out.push_back(session);
  return out;
}

}  // namespace

std::vector<DataObject*> iSCSITargetImp::GetSessions(DataObject* host) {
  ScopedLock lock(&mCS);
  return SessionsOfHost(m_sessions, host);
}

std::vector<DataObject*> iSCSITargetImp::ConnectedHostRecord::GetSessions(DataObject* host) const {
  return SessionsOfHost(Sessions, host);
}

void iSCSITargetImp::ConnectedHostRecord::DeleteLUNs() {
  for (DataObject* lun : Luns) delete lun;
  Luns.clear();
}

uint32_t iSCSITargetImp::RefreshSessionStats() {
  std::vector<DataObject*> devices;
  for (DataObject* session : GetSessions(nullptr)) {
    DataObject* device = session->GetParent();
    if (device != nullptr && std::find(devices.begin(), devices.end(), device) == devices.end())
      devices.push_back(device);
  }
  for (DataObject* device : devices)
    if (iSCSI* iscsi = dynamic_cast<iSCSI*>(device)) iscsi->RefreshSessionStats();
  return kModelOk;
}

bool iSCSITargetImp::HasSessionOfHost(DataObject* host) {
  if (host == nullptr) return false;
  for (DataObject* session : m_sessions)
    if (static_cast<iSCSISession*>(session)->IsOfHost(host)) return true;
  return false;
}

uint32_t iSCSITargetImp::GetSessionCount() { return static_cast<uint32_t>(m_sessions.size()); }

uint32_t iSCSITargetImp::GetSessionCountOfHost(DataObject* host) {
  uint32_t count = 0;
  for (DataObject* session : m_sessions) {
    Host* own = nullptr;
    if (session->GetHost(own) == kModelOk && own == host) ++count;
  }
  return count;
}

uint32_t iSCSITargetImp::GetLunNumbers(std::vector<uint32_t>& out) {
  ScopedLock lock(&mCS);
  GetLUNs(nullptr);
  std::set<uint32_t> numbers;
  for (const auto& connected : m_connected)
    for (DataObject* object : connected.second.Luns) {
      LUN* lun = static_cast<LUN*>(object);
      LUN_R_INFO info;
      if (!lun->IsStale() && lun->GetLunRecord(info) == kModelOk) numbers.insert(info.SCSIUnitNumber);
    }
  out.assign(numbers.begin(), numbers.end());
  return kModelOk;
}

// The first host's record, unless its device type is the host API's first
// invalid one: a later host's then stands in.
uint32_t iSCSITargetImp::GetLunInfo(uint32_t unit, IscsiLunInfo& out) {
  ScopedLock lock(&mCS);
  out = IscsiLunInfo();
  for (const auto& connected : m_connected) {
    for (DataObject* object : connected.second.Luns) {
      LUN_R_INFO info;
      if (static_cast<LUN*>(object)->GetLunInfo(info) != kModelOk || info.SCSIUnitNumber != unit) continue;
      if (out.Info.Valid == 0 || out.Info.DeviceType == kFirstInvalidDeviceType) {
        out.Info = info;
        out.Info.Volumes.clear();
      }
      out.Hosts.push_back(TslyStringT<char>(connected.first));
      out.Volumes.push_back(info.Volumes);
      break;
    }
  }
  return out.Info.Valid != 0 ? kModelOk : kModelNotFound;
}

std::vector<DataObject*> iSCSITargetImp::GetLUNs(DataObject* host) {
  ScopedLock lock(&mCS);
  std::vector<DataObject*> out;
  if (host != nullptr) {
    auto found = m_connected.find(Key(NameOf(host)));
    if (found == m_connected.end()) return out;
    RefreshRecord(host, found->second);
    return found->second.Luns;
  }
  for (auto& connected : m_connected) {
    for (DataObject* candidate : DataContainer::GetInstance()->GetHosts()) {
      Host* named = dynamic_cast<Host*>(candidate);
      if (named == nullptr || !named->IsNamed(connected.first.c_str())) continue;
      RefreshRecord(named, connected.second);
      out.insert(out.end(), connected.second.Luns.begin(), connected.second.Luns.end());
      break;
    }
  }
  return out;
}

uint32_t iSCSITargetImp::AddDiscoveryPortal(const DiscoveryPortalEntry& entry) {
  ScopedLock lock(&mCS);
  for (const DiscoveryPortalEntry& known : m_discoveryPortals)
    if (known.Hba == entry.Hba && SameIpAddr(known.Address, entry.Address, true)) return kModelOk;
  m_discoveryPortals.push_back(entry);
  return kModelOk;
}

uint32_t iSCSITargetImp::RemoveDiscoveryPortal(const DiscoveryPortalEntry& entry) {
  ScopedLock lock(&mCS);
  for (auto it = m_discoveryPortals.begin(); it != m_discoveryPortals.end(); ++it)
    if (it->Hba == entry.Hba && SameIpAddr(it->Address, entry.Address, true)) {
      m_discoveryPortals.erase(it);
      break;
    }
  return kModelOk;
}

// The host's persistent logins to the target are the ones its handle
// reaches; the host is not asked for more.
uint32_t iSCSITargetImp::RemovePersistencyTarget(DataObject* host) {
  ScopedLock lock(&mCS);
  if (host == nullptr) return kModelNoImp;
  const GAM_STATUS rc = GAM_iSCSIRemovePersistentLogins(GetHandle());
  if (rc == 0) {
    m_info.Persistent = false;
    return kModelOk;
  }
  TslyDebugPelorCli::Print(kCliLogDebug,
                           "GAMAPI_iSCSIRemovePersistentLogins() call in iSCSITargetImp::RemovePersistencyTarget() "
                           "failed return code = %lu\r\n",
                           static_cast<unsigned long>(static_cast<uint32_t>(rc)));
  return rc == static_cast<GAM_STATUS>(0x70000037) ? 134 : 108;
}

uint32_t iSCSITargetImp::PopulatePersistentInfo() {
  ScopedLock lock(&mCS);
  std::vector<GAM_ISCSI_PERSISTENT_LOGIN_INFO> records;
  const GAM_STATUS rc = Counted(GAM_GetiSCSITargetPersistentLoginInfos, GetHandle(), records);
  if (rc != 0) {
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAMAPI_GetiSCSITargetPersistentLoginInfos() call in "
                             "iSCSITargetImp::PopulatePersistentInfo() failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return 106;
  }
  m_persistentLogins.clear();
  for (const GAM_ISCSI_PERSISTENT_LOGIN_INFO& record : records) {
    PersistentLoginEntry entry;
    const char* hba = reinterpret_cast<const char*>(record.HBAInstanceName);
    entry.Hba = TslyStringT<char>(std::string(hba, strnlen(hba, sizeof record.HBAInstanceName)));
    entry.TargetHandle = GetHandle();
    const uint32_t v4 = record.Portal.IpV4Address;
    if (v4 != 0) {
      entry.Portal.family = 2;
      memcpy(entry.Portal.address, &v4, sizeof v4);
    } else {
      entry.Portal.family = 23;
      memcpy(entry.Portal.address, record.Portal.IpV6Address, sizeof entry.Portal.address);
    }
    entry.Portal.port = static_cast<uint32_t>(record.Portal.PortNumber);
    m_persistentLogins.push_back(entry);
  }
  return kModelOk;
}

uint32_t iSCSITargetImp::GetPersistentLogins(std::vector<PersistentLoginEntry>& out) {
  out.insert(out.end(), m_persistentLogins.begin(), m_persistentLogins.end());
  return kModelOk;
}

uint32_t iSCSITargetImp::GetConnectionSettings(CmdSettingsObj*& out) {
  if (m_connectionHosts.empty()) return kModelNotConnected;
  const std::string& name = *m_connectionHosts.begin();
  for (DataObject* candidate : DataContainer::GetInstance()->GetHosts()) {
    Host* host = dynamic_cast<Host*>(candidate);
    if (host != nullptr && host->IsNamed(name.c_str())) return host->GetCmdSettingsObj(out, false);
  }
  return kModelNotConnected;
}

#undef ENUM_WORD
