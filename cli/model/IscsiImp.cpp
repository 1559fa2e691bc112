// An iSCSI device of the model and its initiator portals and sessions: what
// the host API tells of them, the portals the device reaches targets
// through, and the sessions it hands to the portal of their local address.
#include "StorageImp.h"

#include <algorithm>
#include <cstring>

#include "DataContainer.h"
#include "DataConvertorUtil.h"
#include "Function.h"
#include "Host.h"
#include "Storage.h"
#include "StorageHostApi.h"
#include "Utility.h"

using namespace storage_api;

namespace {

// Keeps an iSCSI device, its initiator portals and its sessions in step with the host API. The
// device's ReInit() drops its children, reads its own record, builds the portals and then, if
// asked, the sessions. Each session is attached to the portal with its local address, and the
// portal links it to the host's target of the session's target name. The device owns portals and
// sessions; a portal only refers to its sessions and targets. Portals must therefore exist before
// sessions are attached, and must be deleted before the sessions are.
constexpr uint32_t kSessionsToo = 16;

// A host API portal record's address: IPv4 when the flag says so.
IpAddrRecord PortalAddress(const GAM_PORTAL_R_INFO& record, bool byFlag) {
  IpAddrRecord out;
  const uint32_t v4 = record.IpV4Address;
  // The two ways differ for a record whose flag is set but whose IPv4 address is 0: by the flag it
  // is IPv4, by the value it is IPv6. Use the same way on both sides when a difference would
  // matter.
  const bool ipv4 = byFlag ? record.IsIPv4 != 0 : v4 != 0;
  if (ipv4) {
    out.family = kModelFamilyIPv4;
    memcpy(out.address, &v4, sizeof v4);
  } else {
    out.family = kModelFamilyIPv6;
    memcpy(out.address, record.IpV6Address, sizeof out.address);
  }
  out.port = static_cast<uint32_t>(record.PortNumber);
  return out;
}

}  // namespace

bool SameIpAddr(const IpAddrRecord& a, const IpAddrRecord& b, bool withPort) {
  if (a.family != b.family) return false;
  // For IPv4 only the first 4 of the 16 address bytes are compared, so whatever follows them
  // cannot make two equal addresses differ.
  const size_t n = a.family == kModelFamilyIPv4 ? 4 : 16;
  if (memcmp(a.address, b.address, n) != 0) return false;
  return !withPort || a.port == b.port;
}

TslyStringT<char> IpAddrText(const IpAddrRecord& record) {
  ModelIPAddress address;
  memset(&address, 0, sizeof address);
  address.Family = record.family;
  memcpy(address.Address, record.address, sizeof address.Address);
  address.Port = record.port;
  return gUtil.SockAddrToString(address, true);
}

bool ParseIpAddr(const char* text, uint32_t port, IpAddrRecord& out) {
  ModelIPAddress address;
  memset(&address, 0, sizeof address);
  // On a null or unreadable text the function returns before out is touched, so the caller's
  // record survives.
  if (text == nullptr || gUtil.StringToIPAddress(text, &address) != 0) return false;
  out = IpAddrRecord();
  out.family = address.Family;
  memcpy(out.address, address.Address, sizeof out.address);
  // The port is the one passed in; a port found in the text is not used.
  out.port = port;
  return true;
}

// ---- the device

iSCSIImp::iSCSIImp(DataObject* owner) : DataObjectImp(owner) { memset(&m_record, 0, sizeof m_record); }

iSCSIImp::~iSCSIImp() {
  ScopedLock lock(&mCS);
  ReleaseChildren();
}

// The portals go first: a portal's destructor asks its sessions for their target names in order to
// take them off the targets. Deleting the sessions first would leave it reading freed objects.
void iSCSIImp::ReleaseChildren() {
  for (DataObject* portal : m_portals) delete portal;
  m_portals.clear();
  for (DataObject* session : m_sessions) delete session;
  m_sessions.clear();
}

// Rebuilds the device from the host. Pointers given out earlier by GetPortals() and GetSessions()
// are dead afterwards, because the children are deleted and not updated.
uint32_t iSCSIImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  SetCachedHostOSType(GetHostOSType());
  ReleaseChildren();
  m_sessionsEnumerated = false;
  m_info.Available = 0;
  uint32_t result = ReadNegotiation();
  ReadISCSIInfo();
  // These texts are copied from m_record, which is zeroed at construction, so they come out empty
  // until a read has succeeded.
  m_info.DriverVersion = FieldText(m_record.DriverVersion);
  m_info.DriverDate = FieldText(m_record.DriverDate);
  m_info.DriverName = FieldText(m_record.DriverName);
  GetRunTimeIPs();
  // Has to come before EnumerateSessions(), as a session finds its portal only among those already
  // in the list.
  RefreshInitiatorPortals();
  m_sessionsAtReInit = static_cast<uint32_t>(m_sessions.size());
  // With other flags the sessions stay unread, and GetSessions() fetches them on first use. Here
  // the result of the enumeration replaces that of ReadNegotiation().
  if (flags == iSCSIPortal::kAll || flags == kSessionsToo) {
    m_settings.valid = 0;
    result = EnumerateSessions(flags);
  }
  m_statsUnread = true;  // ReadStatisticsOnce
  m_ifaceFilesRead = false;
  return result;
}

uint32_t iSCSIImp::ReadISCSIInfo() {
  ScopedLock lock(&mCS);
  // A non-zero version marks a record that has been read, so the host is asked only until one read
  // succeeds; after a failure the next call tries again.
  if (m_record.Version != 0) return kModelOk;
  GAM_ISCSI_R_INFO record;
  if (ReadRecord(GAM_GetISCSIInfos, HostIdOf(*this), GetHandle(), record, "GAM_GetISCSIInfos in iSCSIImp") == 0) {
    m_record = record;
    m_info.DriverLoaded = record.DriverLoaded != 0 ? 1 : 0;
    m_info.InstanceId = FieldText(record.InstanceId);
    m_info.Title = FieldText(record.Title);
  }
  UpdateMACAddresses();
  // Set even when the read failed, and the return is OK as well. That is why GetTitle() and
  // GetISCSIInfo() also check the record's version.
  m_info.Available = 1;
  return kModelOk;
}

// The address belongs to the parent function. If the parent is of another type or has no answer,
// the text is emptied so that no old address stays.
uint32_t iSCSIImp::UpdateMACAddresses() {
  Function* function = dynamic_cast<Function*>(GetParent());
  if (function == nullptr || function->GetIscsiMACAddress(m_info.MacAddress) != 0) {
    m_info.MacAddress.Empty();
    return kModelNoAnswer;
  }
  return kModelOk;
}

// Works in two passes: the first matches each reported record to a known portal or creates one,
// the second marks the portals the host no longer reports. Such portals are kept and only marked
// as stale, since sessions may still refer to them.
uint32_t iSCSIImp::RefreshInitiatorPortals() {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetISCSIPortalHandles, GetHandle(), handles, "GAM_GetISCSIPortalHandles") != 0)
    return kModelNoAnswer;
  std::vector<GAM_PORTAL_R_INFO> records;
  if (ReadRecords(GAM_GetISCSIPortalInfos, HostIdOf(*this), handles, records, "GAM_GetISCSIPortalInfos") != 0)
    return kModelNoAnswer;
  // handles and records run in parallel: record i describes the portal of handle i.
  for (size_t i = 0; i < records.size(); ++i) {
    const IpAddrRecord address = PortalAddress(records[i], true);
    bool matched = false;
    for (DataObject* object : m_portals) {
      iSCSIPortal* portal = static_cast<iSCSIPortal*>(object);
      IpAddrRecord known;
      if (portal->GetPortalInfo(known) == 0 && SameIpAddr(known, address, true)) {
        portal->SetStale(false);
        matched = true;
        break;
      }
    }
    // Portals added earlier in this loop are matched too, so two records with the same address and
    // port give one portal.
    if (matched) continue;
    iSCSIPortal* portal = new iSCSIPortal();
    portal->SetParent(GetOwner());
    if (handles[i] != 0) portal->SetHandle(handles[i]);
    // ReInit() reads the portal's address by its handle, so the parent and handle must be set
    // before it.
    portal->ReInit(1, false);
    m_portals.push_back(portal);
  }
  for (DataObject* object : m_portals) {
    iSCSIPortal* portal = static_cast<iSCSIPortal*>(object);
    IpAddrRecord known;
    if (portal->GetPortalInfo(known) != 0) continue;
    const bool reported = std::any_of(records.begin(), records.end(), [&](const GAM_PORTAL_R_INFO& r) {
      return SameIpAddr(PortalAddress(r, false), known, true);
    });
    if (!reported) portal->SetStale(true);
  }
  return kModelOk;
}

// Appends to m_sessions without clearing it, so it must run on an empty list; ReInit() empties it,
// and GetSessions() calls this only once per refresh.
uint32_t iSCSIImp::EnumerateSessions(uint32_t flags) {
  ScopedLock lock(&mCS);
  // Set before the first call that can fail: after a failure GetSessions() returns what there is
  // and does not ask again until the next ReInit().
  m_sessionsEnumerated = true;
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetISCSISessionHandles, GetHandle(), handles, "GAM_GetISCSISessionHandles") != 0)
    return kModelNoAnswer;
  std::vector<GAM_ISCSI_SESSION_R_INFO> records;
  if (ReadRecords(GAM_GetISCSISessionInfos, HostIdOf(*this), handles, records, "GAM_GetISCSISessionInfos") != 0)
    return 69;
  for (size_t i = 0; i < records.size(); ++i) {
    iSCSISession* session = new iSCSISession();
    session->SetParent(GetOwner());
    if (handles[i] != 0) session->SetHandle(handles[i]);
    // The session has to be read before it is attached, because the portal looks up the target by
    // the name in the session's information. A session whose read fails is still kept in the list.
    session->ReInit(flags, false);
    m_sessions.push_back(session);
    AttachToPortal(session, records[i]);
  }
  return kModelOk;
}

// The session goes to the first portal whose address is its initiator address.
void iSCSIImp::AttachToPortal(DataObject* session, const GAM_ISCSI_SESSION_R_INFO& record) {
  GAM_PORTAL_R_INFO local;
  // The session's portal field is copied byte for byte into a portal record, so PortalAddress()
  // can read it like any other.
  memcpy(&local, &record.InitiatorPortal, sizeof local);
  const IpAddrRecord initiator = PortalAddress(local, false);
  for (DataObject* object : m_portals) {
    iSCSIPortal* portal = static_cast<iSCSIPortal*>(object);
    IpAddrRecord address;
    // The port is left out of the comparison, so only the address decides. A session that matches
    // no portal stays in the device's list without one.
    if (portal->GetPortalInfo(address) == 0 && SameIpAddr(address, initiator, false)) {
      portal->AddSession(session);
      return;
    }
  }
}

uint32_t iSCSIImp::GetPortals(std::vector<DataObject*>& out) {
  ScopedLock lock(&mCS);
  // An empty list is taken as not read yet. The result of the refresh is not passed on: a failure
  // shows as OK with an empty list.
  if (m_portals.empty()) RefreshInitiatorPortals();
  out = m_portals;
  return kModelOk;
}

uint32_t iSCSIImp::GetSessions(std::vector<DataObject*>& out) {
  // As with the portals, a failed enumeration still returns OK, with whatever sessions are in the
  // list.
  if (!m_sessionsEnumerated) EnumerateSessions(1);
  out = m_sessions;
  return kModelOk;
}

uint32_t iSCSIImp::GetTitle(TslyStringT<char>& out) {
  ReadISCSIInfo();
  if (m_record.Version == 0) return kModelNoAnswer;
  out = m_info.Title;
  return kModelOk;
}

uint32_t iSCSIImp::GetISCSIInfo(IscsiDeviceInfo& out) {
  ScopedLock lock(&mCS);
  ReadISCSIInfo();
  if (m_info.Available == 0 || m_record.Version == 0) return kModelNoAnswer;
  out = m_info;
  return kModelOk;
}

uint32_t iSCSIImp::GetBDF(TslyStringT<char>& out) { return BdfOfParentFunction(*this, out); }

// ---- the initiator portals

// The sessions outlive the portal only until their device deletes them:
// their targets must not keep them.
iSCSIPortalImp::~iSCSIPortalImp() {
  ScopedLock lock(&mCS);
  RemoveSessionFromTarget();
  m_sessions.clear();
  m_targets.clear();
}

// Only the targets' references are removed; the portal's own m_sessions is left for the caller to
// clear.
uint32_t iSCSIPortalImp::RemoveSessionFromTarget() {
  DataObject* host = dynamic_cast<Host*>(GetParentHost());
  uint32_t status = kModelOk;
  for (DataObject* session : m_sessions) {
    iSCSITarget* target = TargetOf(session);
    if (target == nullptr) {
      TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIPortalImp::RemoveSessionFromTarget() target not found\r\n");
      // A session without a target is logged, and the loop goes on so that the others are still
      // taken off theirs.
      status = kModelNoAnswer;
      continue;
    }
    status = target->RemoveSession(host, session);
  }
  return status;
}

// Reads the address again and rebuilds m_targets from the sessions the portal already has. If the
// read fails, the target list stays empty and the address keeps its former value.
uint32_t iSCSIPortalImp::ReInit(uint32_t, bool) {
  ScopedLock lock(&mCS);
  m_targets.clear();
  GAM_PORTAL_R_INFO record;
  if (ReadRecord(GAM_GetISCSIPortalInfos, HostIdOf(*this), GetHandle(), record, "GAM_GetISCSIPortalInfos in iSCSIPortalImp") != 0)
    return kModelNoAnswer;
  m_address = PortalAddress(record, true);
  DataObject* host = GetParentHost();
  TslyString hostName;
  if (host != nullptr) host->GetHostName(hostName);
  for (DataObject* session : m_sessions) {
    iSCSITarget* target = TargetOf(session);
    if (target == nullptr) continue;
    // Several sessions can lead to the same target, which is listed once.
    if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end()) m_targets.push_back(target);
    target->AddSession(host, session);
    target->AddConnectedHost(hostName);
  }
  return kModelOk;
}

// The host's target named by the session's information.
iSCSITarget* iSCSIPortalImp::TargetOf(DataObject* session) {
  // Gives null when the session was never read successfully, when there is no host above the
  // portal, or when the host knows no target of that name. The link goes by name on each call, so
  // it follows the host's current targets.
  IscsiSessionInfo info{};
  if (static_cast<iSCSISession*>(session)->GetiSCSISessionInfo(info) != 0) return nullptr;
  Host* host = dynamic_cast<Host*>(GetParentHost());
  if (host == nullptr) return nullptr;
  DataObject* target = nullptr;
  if (host->GetIscsiTargetByName(info.TargetName, target) != 0) return nullptr;
  return dynamic_cast<iSCSITarget*>(target);
}

uint32_t iSCSIPortalImp::AddSession(DataObject* session) {
  DataObject* host = GetParentHost();
  // With no host above it the portal can look up no target: the session is not recorded and the
  // answer is still OK.
  if (host == nullptr) return kModelOk;
  // Recorded before the target is looked up, so a session whose target is not known yet stays with
  // the portal and is linked by a later ReInit() of the portal.
  if (std::find(m_sessions.begin(), m_sessions.end(), session) == m_sessions.end()) m_sessions.push_back(session);
  iSCSITarget* target = TargetOf(session);
  if (target == nullptr) {
    TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIPortalImp::AddSession() target not found\r\n");
    return kModelNoAnswer;
  }
  if (std::find(m_targets.begin(), m_targets.end(), target) == m_targets.end()) m_targets.push_back(target);
  TslyString hostName;
  host->GetHostName(hostName);
  target->AddConnectedHost(hostName);
  target->AddSession(host, session);
  return kModelOk;
}

uint32_t iSCSIPortalImp::RemoveSession(DataObject* session) {
  DataObject* host = dynamic_cast<Host*>(GetParentHost());
  const auto at = std::find(m_sessions.begin(), m_sessions.end(), session);
  // The session leaves the portal's list even if its target is then not found, and a session that
  // was not in the list is no error. The object itself is not deleted, as the device owns it.
  if (at != m_sessions.end()) m_sessions.erase(at);
  iSCSITarget* target = TargetOf(session);
  if (target == nullptr) {
    TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIPortalImp::RemoveSession() target not found\r\n");
    return kModelNoAnswer;
  }
  target->RemoveSession(host, session);
  const auto listed = std::find(m_targets.begin(), m_targets.end(), target);
  if (listed != m_targets.end()) m_targets.erase(listed);
  return kModelOk;
}

uint32_t iSCSIPortalImp::GetName(TslyStringT<char>& out) {
  TslyStringT<char> text = IpAddrText(m_address);
  // A portal without an address yet is shown as "Portal DHCP" and not with a blank or zero
  // address.
  if (text.IsEmpty() || text == "0.0.0.0") text = "DHCP";
  out.Format("Portal %s", text.GetString());
  return kModelOk;
}

// The device above the portal keeps the counters of its sessions: all of
// them are read again, not only the portal's.
uint32_t iSCSIPortalImp::RefreshSessionStats() {
  iSCSI* device = dynamic_cast<iSCSI*>(GetParent());
  if (device == nullptr) {
    TslyDebugPelorCli::Print(kCliLogDebug, "iSCSIPortalImp::RefreshSessionStats() parent iSCSI device is NULL\r\n");
    return kModelNoAnswer;
  }
  return device->RefreshSessionStats();
}

uint32_t iSCSIPortalImp::GetPortalInfo(IpAddrRecord& out) {
  // There is no failure here: a portal whose last read failed answers with the address it held
  // before.
  out = m_address;
  return kModelOk;
}

// ---- the sessions

uint32_t iSCSISessionImp::ReInit(uint32_t, bool) {
  // Makes three reads in turn: the session, its connection handles and the connections' records.
  // Any failure ends with 69 before m_info is touched, so information from an earlier read stays
  // available.
  ScopedLock lock(&mCS);
  SetCachedHostOSType(GetHostOSType());
  const uint32_t hostId = HostIdOf(*this);
  GAM_ISCSI_SESSION_R_INFO session;
  if (ReadRecord(GAM_GetISCSISessionInfos, hostId, GetHandle(), session,
                 "GAMAPI_GetISCSISessionInfos returned with status %d, ReInit() failed\r\n") != 0)
    return 69;
  std::vector<uint32_t> connections;
  if (ListHandles(GAM_GetISCSIConnectionHandles, GetHandle(), connections,
                  "GAMAPI_GetISCSIConnectionHandles returned with status %d, ReInit() failed\r\n") != 0)
    return 69;
  std::vector<GAM_ISCSI_CONNECTION_R_INFO> records;
  if (ReadRecords(GAM_GetISCSIConnectionInfos, hostId, connections, records,
                  "GAMAPI_GetISCSIConnectionInfos returned with status %d, ReInit() failed\r\n") != 0)
    return 69;
  // The session's information combines its own record with that of the first connection.
  DataConvertorUtil::CopyISCSISessionInfo(session, records[0], m_info);
  // Set last, once m_info is filled, because GetiSCSISessionInfo() answers only when it is set.
  m_valid = 1;
  return kModelOk;
}

uint32_t iSCSISessionImp::GetiSCSISessionInfo(IscsiSessionInfo& out) {
  // Until one read has succeeded there is no target name, so a portal's TargetOf() finds no target
  // for this session.
  if (m_valid == 0) {
    TslyDebugPelorCli::Print(kCliLogDebug, "iSCSISessionImp::GetiSCSISessionInfo() miSCSISessionRInfo is invalid\r\n");
    return kModelNoAnswer;
  }
  out = m_info;
  return kModelOk;
}
