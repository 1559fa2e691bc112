// What an iSCSI device of the model refreshes after it was read: its
// default negotiation values, its runtime addresses, its initiator counters
// and those of each session, each with the baseline "resetstats" takes, and
// the session list the host reports now.
#include "StorageImp.h"

#include <algorithm>
#include <cstring>

#include "DataConvertorUtil.h"
#include "Host.h"
#include "Storage.h"
#include "StorageHostApi.h"
#include "Utility.h"

using namespace storage_api;

namespace {

constexpr uint32_t kFlaggedIPv4 = 0x4;
constexpr uint32_t kFlaggedIPv6 = 0x10;
constexpr uint32_t kNegotiationUnread = 120;
constexpr uint32_t kAddressesUnread = 54;
constexpr uint32_t kStatisticsUnread = 68;
constexpr uint32_t kSessionsUnread = 69;
constexpr uint32_t kLinkUnread = 17;
constexpr uint32_t kLinkHostUnavailable = 130;

uint8_t Flag(uint32_t value) { return value != 0 ? 1 : 0; }

// Whether the host above the device has its live-data updates suspended.
bool IscsiLiveLiveDataSuspended(DataObjectImp& imp) {
  Host* host = nullptr;
  return imp.GetHost(host) == kModelOk && host != nullptr && host->IsLiveDataSuspended();
}

}  // namespace

uint32_t iSCSIImp::ReadNegotiation() {
  ScopedLock lock(&mCS);
  GAM_ISCSI_NEGOTIATION_R_INFO record;
  if (ReadRecord(GAM_GetISCSINegotiationInfo, HostIdOf(*this), GetHandle(), record,
                 "GAM_GetISCSINegotiationInfo in iSCSIImp") != 0)
    return kNegotiationUnread;
  m_info.InitialR2T = Flag(record.InitialR2T);
  m_info.ImmediateData = Flag(record.ImmediateData);
  m_info.DataSequenceInOrder = Flag(record.DataSequenceInOrder);
  m_info.DataPDUInOrder = Flag(record.DataPDUInOrder);
  m_info.MaxOutstandingR2T = record.MaxOutstandingR2T;
  m_info.FirstBurstLength = record.FirstBurstLength;
  m_info.MaxBurstLength = record.MaxBurstLength;
  m_info.ErrorRecoveryLevel = record.ErrorRecoveryLevel;
  m_info.DefaultTimeToWait = record.DefaultTimeToWait;
  m_info.DefaultTimeToRetain = record.DefaultTimeToRetain;
  m_info.MaxConnections = record.MaxConnections;
  m_info.Available = 1;
  return kModelOk;
}

// Each family's list is replaced only by a successful read.
uint32_t iSCSIImp::GetRunTimeIPs() {
  ScopedLock lock(&mCS);
  uint32_t result = kModelOk;
  std::vector<GAM_ISCSI_IPV4_RT> v4;
  if (Counted(GAM_GetISCSIIPv4Addresses, GetHandle(), v4) != 0) {
    result = kAddressesUnread;
  } else {
    m_info.IPv4Addresses.clear();
    for (GAM_ISCSI_IPV4_RT& record : v4) {
      IscsiIPv4Info entry{};
      DataConvertorUtil::CopyISCSIIPv4Address(record, entry, true);
      m_info.IPv4Addresses.push_back(entry);
    }
  }
  std::vector<GAM_ISCSI_IPV6_RT> v6;
  if (Counted(GAM_GetISCSIIPv6Addresses, GetHandle(), v6) != 0) {
    result = kAddressesUnread;
  } else {
    m_info.IPv6Addresses.clear();
    for (GAM_ISCSI_IPV6_RT& record : v6) {
      IscsiIPv6Info entry{};
      DataConvertorUtil::CopyISCSIIPv6Address(record, entry, true);
      m_info.IPv6Addresses.push_back(entry);
    }
  }
  return result;
}

uint32_t iSCSIImp::ReadGeneralStatistics() {
  ScopedLock lock(&mCS);
  m_stats.Valid = 0;
  GAM_ISCSI_STATS_R_INFO record;
  if (ReadRecord(GAM_GetISCSIStatsInfo, HostIdOf(*this), GetHandle(), record, "GAM_GetISCSIStatsInfo in iSCSIImp") != 0)
    return kStatisticsUnread;
  m_stats.UniqueAdapterId = record.UniqueAdapterId;
#define ISCSI_COPY_COUNTER(name) m_stats.name = record.name;
  ISCSI_GENERAL_COUNTERS(ISCSI_COPY_COUNTER)
#undef ISCSI_COPY_COUNTER
  m_stats.SessionCount = static_cast<uint32_t>(m_sessions.size());
  m_stats.Valid = 1;
  if (GetCachedHostOSType() == kHostOSWindows) {
    m_custom.OffloadTCPConnections = record.OffloadTCPConnections;
    m_custom.Valid = 1;
  }
  return kModelOk;
}

void iSCSIImp::ReadStatisticsOnce() {
  ScopedLock lock(&mCS);
  if (!m_statsUnread) return;
  m_statsUnread = false;
  if (ReadGeneralStatistics() == kModelOk) m_stats.SessionCount = m_sessionsAtReInit;
  RefreshSessionStats();
}

uint32_t iSCSIImp::RefreshSessionStats() {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetISCSISessionHandles, GetHandle(), handles, "GAM_GetISCSISessionHandles") != 0)
    return kSessionsUnread;
  const uint32_t hostId = HostIdOf(*this);
  std::vector<GAM_ISCSI_SESSION_STATS_INFO> records;
  if (ReadRecords(GAM_GetISCSISessionStats, hostId, handles, records, "GAM_GetISCSISessionStats") != 0)
    return kSessionsUnread;
  std::vector<GAM_ISCSI_SESSION_R_INFO> infos;
  const bool infosRead =
      ReadRecords(GAM_GetISCSISessionInfos, hostId, handles, infos, "GAM_GetISCSISessionInfos") == 0;
  uint32_t result = kModelOk;
  for (size_t i = 0; i < records.size(); ++i) {
    IscsiSessionStats stats{};
    DataConvertorUtil::CopyISCSISessionStats(nullptr, records[i], stats);
    if (infosRead)
      stats.CallerWord = infos[i].SessionID2;
    else
      result = kSessionsUnread;
    m_sessionStats[stats.SessionId] = stats;
  }
  return result;
}

namespace {

// The parent function's extended link status: 0; 132 without a parent;
// 30 when it cannot be read.
uint32_t ReadParentLink(DataObjectImp& imp, GAM_LINK_STATUS_EX_INFO& link) {
  DataObject* function = imp.GetParent();
  if (function == nullptr) return kModelNoImp;
  memset(&link, 0, sizeof link);
  link.version = 1;
  return GAM_GetLinkStatusExInfo(function->GetHandle(), &link) == 0 ? kModelOk : kModelNoAnswer;
}

}  // namespace

uint32_t iSCSIImp::GetLinkStatus(VtDM_LINK_STATUS& out) {
  ScopedLock lock(&mCS);
  GAM_LINK_STATUS_EX_INFO link;
  const uint32_t rc = ReadParentLink(*this, link);
  if (rc == kModelOk) out = link.link_status;
  return rc;
}

uint32_t iSCSIImp::GetLinkStatusEx(LinkStatusSummary& out) {
  ScopedLock lock(&mCS);
  GAM_LINK_STATUS_EX_INFO link;
  const uint32_t rc = ReadParentLink(*this, link);
  if (rc != kModelOk) return rc;
  out.Version = static_cast<uint32_t>(link.version);
  out.DriverLoaded = link.driver_loaded;
  out.DhcpEnabled = link.dhcp_enabled;
  out.Mtu = link.mtu;
  return kModelOk;
}

uint32_t iSCSIImp::UpdateLiveData(uint32_t) {
  if (IscsiLiveLiveDataSuspended(*this)) return kModelLiveDataSuspended;
  {
    ScopedLock lock(&mCS);
    m_info.IPv4Addresses.clear();
    m_info.IPv6Addresses.clear();
    m_sessionStats.clear();
    DataObject* function = GetParent();
    if (function == nullptr) return kModelNoImp;
    GAM_LINK_STATUS_EX_INFO link;
    memset(&link, 0, sizeof link);
    link.version = 1;
    const GAM_STATUS rc = GAM_GetLinkStatusExInfo(function->GetHandle(), &link);
    if (rc != 0) return rc == 2045 ? kLinkHostUnavailable : kLinkUnread;
    // A driver that was not loaded at the first reading may be up now.
    if (m_info.DriverLoaded == 0 && link.driver_loaded != 0) {
      const uint32_t available = m_info.Available;
      ReadNegotiation();
      m_info.Available = available;
    }
    ReadISCSIInfo();
    m_info.DriverVersion = FieldText(m_record.DriverVersion);
    m_info.DriverDate = FieldText(m_record.DriverDate);
    m_info.DriverName = FieldText(m_record.DriverName);
    GetRunTimeIPs();
    UpdateMACAddresses();
    m_statsUnread = false;
    ReadGeneralStatistics();
    RefreshSessionStats();
  }
  RefreshInitiatorPortals();
  RefreshSessions();
  return kModelOk;
}

// New sessions become children; children the host no longer reports leave
// their portals and are marked stale.
void iSCSIImp::RefreshSessions() {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  if (ListHandles(GAM_GetISCSISessionHandles, GetHandle(), handles, "GAM_GetISCSISessionHandles") != 0) return;
  std::vector<GAM_ISCSI_SESSION_R_INFO> records;
  if (ReadRecords(GAM_GetISCSISessionInfos, HostIdOf(*this), handles, records, "GAM_GetISCSISessionInfos") == 0) {
    auto known = [&](uint64_t id) {
      return std::any_of(m_sessions.begin(), m_sessions.end(), [&](DataObject* object) {
        iSCSISession* session = static_cast<iSCSISession*>(object);
        IscsiSessionInfo info;
        return !session->IsStale() && session->GetiSCSISessionInfo(info) == 0 && info.SessionID == id;
      });
    };
    for (size_t i = 0; i < records.size(); ++i) {
      if (known(records[i].SessionID)) continue;
      iSCSISession* session = new iSCSISession();
      session->SetParent(GetOwner());
      if (handles[i] != 0) session->SetHandle(handles[i]);
      session->ReInit(1, false);
      m_sessions.push_back(session);
      AttachToPortal(session, records[i]);
    }
    for (DataObject* object : m_sessions) {
      iSCSISession* session = static_cast<iSCSISession*>(object);
      IscsiSessionInfo info;
      if (session->IsStale() || session->GetiSCSISessionInfo(info) != 0) continue;
      const bool reported = std::any_of(records.begin(), records.end(),
                                        [&](const GAM_ISCSI_SESSION_R_INFO& r) { return r.SessionID == info.SessionID; });
      if (reported) continue;
      IpAddrRecord local;
      if (session->GetInitiatorPortal(local) == 0) {
        for (DataObject* portal : m_portals) {
          IpAddrRecord address;
          if (static_cast<iSCSIPortal*>(portal)->GetPortalInfo(address) == 0 && SameIpAddr(address, local, false))
            static_cast<iSCSIPortal*>(portal)->RemoveSession(session);
        }
      }
      session->SetStale(true);
    }
  }
  m_sessionsEnumerated = true;
}

bool iSCSIImp::HasFlaggedIPv4Address() {
  ScopedLock lock(&mCS);
  return std::any_of(m_info.IPv4Addresses.begin(), m_info.IPv4Addresses.end(),
                     [](const IscsiIPv4Info& e) { return (e.Flags & kFlaggedIPv4) != 0; });
}

bool iSCSIImp::HasFlaggedIPv6Address() {
  ScopedLock lock(&mCS);
  return std::any_of(m_info.IPv6Addresses.begin(), m_info.IPv6Addresses.end(),
                     [](const IscsiIPv6Info& e) { return (e.Flags & kFlaggedIPv6) != 0; });
}

// ---- statistics and baselines

uint32_t iSCSIImp::GetGeneralStatistics(IscsiGeneralStats& current, IscsiGeneralStats& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_stats.Valid == 0) return kModelNoAnswer;
  current = m_stats;
  baseline = m_statsBaseline;
  return kModelOk;
}

uint32_t iSCSIImp::GetCustomStatistics(IscsiCustomStats& out) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_custom.Valid == 0) return kModelNoAnswer;
  out = m_custom;
  return kModelOk;
}

uint32_t iSCSIImp::ResetStatistics() {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  m_statsBaseline = m_stats;
  m_sessionBaselines = m_sessionStats;
  return kModelOk;
}

uint32_t iSCSIImp::ClearResetCounter() {
  ScopedLock lock(&mCS);
  m_statsBaseline = IscsiGeneralStats();
  m_sessionBaselines.clear();
  return kModelOk;
}

uint32_t iSCSIImp::GetSessionStatistics(uint64_t sessionId, IscsiSessionStats& current, IscsiSessionStats& baseline) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  const auto found = m_sessionStats.find(sessionId);
  if (found == m_sessionStats.end()) return kModelNoAnswer;
  current = found->second;
  const auto base = m_sessionBaselines.find(sessionId);
  baseline = base == m_sessionBaselines.end() ? IscsiSessionStats{} : base->second;
  return kModelOk;
}

uint32_t iSCSIImp::ResetSessionStatistics(uint64_t sessionId) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  const auto found = m_sessionStats.find(sessionId);
  if (found == m_sessionStats.end()) return kModelNoAnswer;
  m_sessionBaselines[sessionId] = found->second;
  return kModelOk;
}

uint32_t iSCSIImp::ClearSessionResetCounter(uint64_t sessionId) {
  ScopedLock lock(&mCS);
  ReadStatisticsOnce();
  if (m_sessionStats.find(sessionId) == m_sessionStats.end()) return kModelNoAnswer;
  const auto base = m_sessionBaselines.find(sessionId);
  if (base != m_sessionBaselines.end()) base->second = IscsiSessionStats{};
  return kModelOk;
}

// ---- a session's identifier and counters

iSCSIImp* iSCSISessionImp::Device() {
  DataObject* device = GetParent();
  return device == nullptr ? nullptr : static_cast<iSCSIImp*>(device->GetImp());
}

uint32_t iSCSISessionImp::GetSessionId(TslyStringT<char>& out) {
  if (GetCachedHostOSType() == kHostOSWindows)
    out.Format("%lX-%lX", static_cast<unsigned long>(m_info.SessionID2), static_cast<unsigned long>(m_info.SessionID));
  else
    out.Format("%lu", static_cast<unsigned long>(m_info.SessionID));
  return kModelOk;
}

uint32_t iSCSISessionImp::GetInitiatorPortal(IpAddrRecord& out) {
  out = IpAddrRecord();
  const IscsiPortalAddress& portal = m_info.InitiatorPortal;
  if (portal.IpV4Address != 0) {
    out.family = kModelFamilyIPv4;
    memcpy(out.address, &portal.IpV4Address, sizeof portal.IpV4Address);
  } else {
    out.family = kModelFamilyIPv6;
    memcpy(out.address, portal.IpV6Address, sizeof out.address);
  }
  out.port = static_cast<uint32_t>(m_info.InitiatorPortNumber);
  return kModelOk;
}

uint32_t iSCSISessionImp::GetStatistics(IscsiSessionStats& current, IscsiSessionStats& baseline) {
  iSCSIImp* device = Device();
  return device == nullptr ? kModelNoAnswer : device->GetSessionStatistics(m_info.SessionID, current, baseline);
}

uint32_t iSCSISessionImp::ResetStatistics() {
  iSCSIImp* device = Device();
  return device == nullptr ? kModelNoAnswer : device->ResetSessionStatistics(m_info.SessionID);
}

uint32_t iSCSISessionImp::ClearResetCounter() {
  iSCSIImp* device = Device();
  return device == nullptr ? kModelNoAnswer : device->ClearSessionResetCounter(m_info.SessionID);
}

uint32_t iSCSISessionImp::GetHBAName(TslyStringT<char>& out) {
  iSCSIImp* device = Device();
  return device == nullptr ? kModelNoAnswer : device->GetTitle(out);
}
