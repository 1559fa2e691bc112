// A team's model: reading the team and its members, its virtual NICs, its
// counters and its summary through the host API; and the handle's forwarding.
#include "Team.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "CliDebugLog.h"
#include "Host.h"
#include "HostApiTeam.h"
#include "Ndis.h"
#include "VirNic.h"

namespace {

typedef TslyDebugPelorCli TeamLog;
typedef TslyStringT<char> TeamString;

constexpr uint32_t kTeamReadFailed = 21;
constexpr uint32_t kTeamMemberMissing = 22;
constexpr uint32_t kTeamHandlesFailed = 26;
constexpr uint32_t kTeamFallbackRefused = 60;
constexpr uint32_t kTeamHostNotConnected = 130;
constexpr uint32_t kNoHandles = 0x70000001;

// A host API address into a team address entry: IPv6 keeps 16 bytes, any
// other family the first four.
void CopyAddress(TeamAddressEntry& to, const GAM_IPADDR& from) {
  std::memset(&to, 0, sizeof to);
  const uint16_t family = from.sin_family;
  to.Family = family;
  std::memcpy(to.Address, from.addr, family == kModelFamilyIPv6 ? 16 : 4);
}

uint32_t ReadHandles(const char* name, GAM_STATUS (*call)(uint32_t, uint32_t*, uint32_t*), uint32_t team,
                     std::vector<uint32_t>& out) {
  out.clear();
  TeamLog::Print(kCliLogInfo, "%s with team handle %u", name, team);
  uint32_t count = 0;
  GAM_STATUS rc = call(team, &count, nullptr);
  if (rc != 0) {
    TeamLog::Print(kCliLogInfo, "%s failed(1) with status %d", name, static_cast<int>(rc));
    return static_cast<uint32_t>(rc);
  }
  if (count == 0) return kNoHandles;
  std::vector<uint32_t> handles(count, 0);
  uint32_t filled = count;
  rc = call(team, &filled, handles.data());
  if (rc != 0) {
    TeamLog::Print(kCliLogInfo, "%s failed(2) with status %d", name, static_cast<int>(rc));
    return static_cast<uint32_t>(rc);
  }
  handles.resize(std::min(filled, count));
  out.swap(handles);
  TeamLog::Print(kCliLogInfo, "%s success count %d", name, static_cast<int>(out.size()));
  return 0;
}

Host* TeamHostOf(DataObject* object) {
  Host* host = nullptr;
  return object != nullptr && object->GetHost(host) == 0 ? host : nullptr;
}

}  // namespace

uint32_t GAMAPI_GetTeamPhyNicHandles(uint32_t teamHandle, std::vector<uint32_t>& out) {
  return ReadHandles("GAM_GetTeamPhyNicHandles", GAM_GetTeamPhyNicHandles, teamHandle, out);
}

uint32_t GAMAPI_GetTeamVirNicHandles(uint32_t teamHandle, std::vector<uint32_t>& out) {
  const uint32_t rc = ReadHandles("GAM_GetTeamVirNicHandles", GAM_GetTeamVirNicHandles, teamHandle, out);
  if (rc == kNoHandles) TeamLog::Print(kCliLogInfo, "GAM_GetTeamVirNicHandles no vnic handles found");
  return rc;
}

TeamImp::TeamImp(DataObject* owner) : DataObjectImp(owner) {
  std::memset(&m_stats, 0, sizeof m_stats);
  ScopedLock lock(&mCS);
  std::memset(&m_baseline, 0, sizeof m_baseline);
}

TeamImp::~TeamImp() {
  ScopedLock lock(&mCS);
  ClearTeamData();
}

void TeamImp::ClearTeamData() {
  m_info.ClearTeamData();
  for (VirNic* v : m_virNics) delete v;
  m_virNics.clear();
}

uint32_t TeamImp::HostHandle() const {
  DataObject* host = GetParentHost();
  return host != nullptr ? host->GetHandle() : 0;
}

uint32_t TeamImp::ReInit(uint32_t flags, bool) {
  ScopedLock lock(&mCS);
  GAM_TEAM_INFO record;
  std::memset(&record, 0, sizeof record);
  record.Version = 1;
  uint32_t handle = GetHandle();
  GAM_TEAM_INFO* one[1] = {&record};
  const GAM_STATUS rc = GAM_GetTeamInfo(HostHandle(), 1, &handle, one);
  if (rc != 0) {
    TeamLog::Print(kCliLogDebug, "GAM_GetTeamInfo() call in TeamImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    m_info.Valid = 0;
    return kTeamReadFailed;
  }
  m_teamId = handle;
  char name[sizeof record.TeamName + 1];
  CopyTeamText(name, sizeof name, record.TeamName);
  m_info.TeamName = name;
  m_info.TeamId = static_cast<int32_t>(record.TeamHandle);
  m_info.TeamType = static_cast<int32_t>(record.TeamType);
  m_info.TeamMode = record.TeamMode;
  m_info.ProbeEnabled = record.ProbeEnable;
  m_info.ProbeInterval = record.ProbeFrequency;
  m_info.ProbeRetries = record.ProbeRetries;
  m_info.ProbeRetryInterval = record.ProbeRetryFrequency;
  CopyAddress(m_info.ProbeTargets[0], record.probe_target_ip_1);
  CopyAddress(m_info.ProbeTargets[1], record.probe_target_ip_2);
  CopyAddress(m_info.ProbeTargets[2], record.probe_target_ip_3);
  CopyAddress(m_info.ProbeTargets[3], record.probe_target_ip_4);
  for (uint32_t i = 0; i < kTeamMaxMembers; ++i) {
    CopyAddress(m_info.ProbeIPv4[i], record.probe_phy_ip[i]);
    CopyAddress(m_info.ProbeIPv6[i], record.probe_phy_ipv6[i]);
  }
  m_info.ProbeVlanId = record.ll_vlan_id;
  m_info.HyperVMode = record.uHyperVMode;
  m_info.Valid = 1;

  uint32_t status = 0;
  std::vector<uint32_t> members;
  const uint32_t hr = GAMAPI_GetTeamPhyNicHandles(GetHandle(), members);
  if (hr != 0) {
    TeamLog::Print(kCliLogDebug, "GAMAPI_GetTeamPhyNicHandles() call in TeamImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(hr));
    status = kTeamHandlesFailed;
  }
  // The record holds eight members; a host that reports more keeps the first eight.
  m_info.MemberCount = static_cast<uint32_t>(std::min<size_t>(members.size(), kTeamMaxMembers));
  for (uint32_t i = 0; i < m_info.MemberCount; ++i) {
    m_info.MemberHandles[i] = members[i];
    Host* host = TeamHostOf(GetOwner());
    if (GetParentHost() == nullptr || host == nullptr) {
      TeamLog::Print(kCliLogDebug, "GetHost() call in TeamImp::ReInit()failed\r\n");
      return kTeamMemberMissing;
    }
    Ndis* ndis = nullptr;
    if (!host->FindNdisByHandle(members[i], ndis) || ndis == nullptr) {
      TeamLog::Print(kCliLogDebug, "getNdisObject() call in TeamImp::ReInit()failed\r\n");
      return kTeamMemberMissing;
    }
    TeamAdapterInfo info;
    std::memset(&info, 0, sizeof info);
    const uint32_t ar = ndis->GetAdaptInfo(info);
    if (ar != 0) {
      TeamLog::Print(kCliLogDebug, "GetAdaptInfo() call in TeamImp::ReInit()failed return code = %lu\r\n",
                 static_cast<unsigned long>(ar));
      status = kTeamMemberMissing;
      continue;
    }
    std::memset(&m_info.Members[i], 0, sizeof m_info.Members[i]);
    m_info.Members[i].Info = info;
    m_info.Members[i].LinkState = info.TeamMemberState;
  }
  if (flags == 0xFFFFFFFFu) status = LoadVirNics();
  return status;
}

uint32_t TeamImp::LoadVirNics() {
  ScopedLock lock(&mCS);
  std::vector<uint32_t> handles;
  const uint32_t rc = GAMAPI_GetTeamVirNicHandles(GetHandle(), handles);
  uint32_t status = 0;
  if (rc != 0) {
    TeamLog::Print(kCliLogDebug, "GAMAPI_GetTeamVirNicHandles() call in TeamImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(rc));
    status = kTeamHandlesFailed;
  }
  m_info.VirNicCount = 0;
  for (uint32_t handle : handles) {
    // The record holds 64 virtual NICs; further ones are not kept.
    if (m_info.VirNicCount >= kTeamMaxVlans) break;
    m_info.VirNicHandles[m_info.VirNicCount++] = handle;
    VirNic* v = new VirNic();
    v->SetParent(GetOwner());
    v->SetHandle(handle);
    v->ReInit(0xFFFFFFFFu, true);
    m_virNics.push_back(v);
  }
  m_virNicsLoaded = true;
  return status;
}

uint32_t TeamImp::GetTeamName(TeamString& out) {
  ScopedLock lock(&mCS);
  out = m_info.TeamName;
  return 0;
}

uint32_t TeamImp::GetTeamInfo(TeamInfoData& out) {
  if (m_info.Valid == 0) {
    TeamLog::Print(kCliLogDebug, "Invalid data in TeamImp::GetTeamInfo()");
    return kModelNoAnswer;
  }
  out = m_info;
  return 0;
}

// The virtual NICs ask for the team's record under this name.
uint32_t TeamImp::GetTeamSnapshot(TeamInfoData& out) { return GetTeamInfo(out); }

uint32_t TeamImp::GetTeamRInfo(TeamSummary& out) {
  if (m_summary.Valid == 0) UpdateInfoData();
  if (m_summary.Valid == 0) {
    TeamLog::Print(kCliLogDebug, "Invalid data in TeamImp::GetTeamRInfo()");
    return kModelNoAnswer;
  }
  out = m_summary;
  return 0;
}

// The offloads every member offers, named in the order TOE, LSO, CO, RSS.
TeamString TeamImp::CommonOffloads() {
  Host* host = TeamHostOf(GetOwner());
  if (host == nullptr || m_info.MemberCount == 0) return TeamString();
  bool toe = true, lso = true, co = true, rss = true;
  for (uint32_t i = 0; i < m_info.MemberCount; ++i) {
    Ndis* ndis = nullptr;
    if (!host->FindNdisByHandle(m_info.MemberHandles[i], ndis) || ndis == nullptr) continue;
    toe = toe && ndis->IsTOESupported();
    lso = lso && ndis->IsLSOSupported();
    co = co && ndis->IsChecksumOffloadSupported();
    rss = rss && ndis->IsRSSSupported();
  }
  if (m_info.TeamType == 1 || m_info.TeamType == 2 || m_info.TeamType == -1) toe = false;
  TeamString text;
  const bool offered[] = {toe, lso, co, rss};
  const char* names[] = {"TOE", "LSO", "CO", "RSS"};
  for (int i = 0; i < 4; ++i) {
    if (!offered[i]) continue;
    if (!text.IsEmpty()) text += ", ";
    text += names[i];
  }
  return text;
}

uint32_t TeamImp::UpdateInfoData() {
  if (m_info.Valid == 0) {
    TeamLog::Print(kCliLogDebug, "Invalid data in TeamImp::UpdateInfoData()");
    return kModelNoAnswer;
  }
  m_summary.TeamName = m_info.TeamName;
  m_summary.TeamType = m_info.TeamType;
  m_summary.TeamMode = static_cast<int32_t>(m_info.TeamMode);
  m_summary.Offloads = CommonOffloads();
  uint32_t mtu = 0xFFFFFFFFu;
  if (Host* host = TeamHostOf(GetOwner())) {
    for (uint32_t i = 0; i < m_info.MemberCount; ++i) {
      Ndis* ndis = nullptr;
      if (host->FindNdisByHandle(m_info.MemberHandles[i], ndis) && ndis != nullptr) mtu = std::min(mtu, ndis->GetMTU());
    }
  }
  m_summary.Mtu = mtu == 0xFFFFFFFFu ? 0 : mtu;
  if (!m_virNics.empty()) {
    m_summary.DriverName = m_virNics.front()->GetDriverName();
    m_summary.DriverVersion = m_virNics.front()->GetDriverVersion();
    m_summary.DriverDate = m_virNics.front()->GetDriverDate();
  }
  if (m_info.ProbeEnabled != 0) {
    m_summary.ProbeInterval = static_cast<int32_t>(m_info.ProbeInterval);
    m_summary.ProbeRetries = static_cast<int32_t>(m_info.ProbeRetries);
    m_summary.ProbeVlanId = static_cast<int32_t>(m_info.ProbeVlanId);
    std::memcpy(m_summary.Targets, m_info.ProbeTargets, sizeof m_summary.Targets);
  } else {
    m_summary.ProbeInterval = m_summary.ProbeRetries = m_summary.ProbeVlanId = -1;
  }
  m_summary.Valid = 1;
  return 0;
}

uint32_t TeamImp::GetTeamPhyInfo(uint32_t memberHandle, TeamMemberEntry& out) {
  ScopedLock lock(&mCS);
  for (uint32_t i = 0; i < m_info.MemberCount; ++i) {
    if (m_info.MemberHandles[i] != memberHandle) continue;
    out = m_info.Members[i];
    return 0;
  }
  TeamLog::Print(kCliLogDebug, "Team Phy Member not found TeamImp::GetTeamPhyInfo()");
  return kModelNoAnswer;
}

uint32_t TeamImp::GetTeamPhyInfoEx(uint32_t memberHandle, TeamMemberEntry& out, TeamAddressEntry& probeIPv4,
                                   TeamAddressEntry& probeIPv6) {
  ScopedLock lock(&mCS);
  for (uint32_t i = 0; i < m_info.MemberCount; ++i) {
    if (m_info.MemberHandles[i] != memberHandle) continue;
    out = m_info.Members[i];
    probeIPv4 = m_info.ProbeIPv4[i];
    probeIPv6 = m_info.ProbeIPv6[i];
    return 0;
  }
  TeamLog::Print(kCliLogDebug, "Team Phy Member not found TeamImp::GetTeamPhyInfoEx()");
  return kModelNoAnswer;
}

uint32_t TeamImp::GetVirNicInfo(uint32_t handle, TeamVlanEntry& out) {
  ScopedLock lock(&mCS);
  if (!m_virNicsLoaded) LoadVirNics();
  for (uint32_t i = 0; i < m_info.VirNicCount; ++i) {
    if (m_info.VirNicHandles[i] != handle) continue;
    out = m_info.VirNics[i];
    return 0;
  }
  return kModelNoAnswer;
}

std::vector<uint32_t> TeamImp::GetMemberHandles() {
  return std::vector<uint32_t>(m_info.MemberHandles, m_info.MemberHandles + m_info.MemberCount);
}

std::vector<VirNic*>& TeamImp::GetVirNics() {
  if (!m_virNicsLoaded) LoadVirNics();
  return m_virNics;
}

std::vector<uint32_t> TeamImp::GetVirNicHandles() {
  std::vector<uint32_t> out;
  for (VirNic* v : GetVirNics()) out.push_back(v->GetHandle());
  return out;
}

bool TeamImp::FindVirNic(uint32_t handle, VirNic*& out) {
  for (VirNic* v : GetVirNics()) {
    if (v->GetHandle() != handle) continue;
    out = v;
    return true;
  }
  return false;
}

uint32_t TeamImp::UpdateLiveData(bool withMembers) {
  uint32_t status = 0;
  std::memset(&m_stats, 0, sizeof m_stats);
  if (withMembers) {
    for (VirNic* v : m_virNics) {
      const uint32_t rc = v->UpdateLiveData();
      if (rc != 0) {
        TeamLog::Print(kCliLogDebug, "UpdateLiveData call in TeamImp::UpdateLiveData() failed return code = %lu\r\n",
                   static_cast<unsigned long>(rc));
        status = rc;
        continue;
      }
      if (m_stats.VirNicCount >= kTeamMaxVlans) continue;
      VirNicStatsRecord& entry = m_stats.VirNics[m_stats.VirNicCount++];
      VirNicStatsRecord current;
      std::memset(&current, 0, sizeof current);
      entry.Handle = v->GetHandle();
      if (v->GetVirNicStats(current) == 0) {
        entry.SendAllDown = current.SendAllDown;
        entry.SendQueued = current.SendQueued;
        entry.SendCompleted = current.SendCompleted;
        entry.ReceiveIndicated = current.ReceiveIndicated;
      }
    }
    Host* host = TeamHostOf(GetOwner());
    for (uint32_t i = 0; host != nullptr && i < m_info.MemberCount; ++i) {
      Ndis* ndis = nullptr;
      if (!host->FindNdisByHandle(m_info.MemberHandles[i], ndis) || ndis == nullptr) continue;
      ndis->UpdateLiveData();
      TeamMemberStats current, baseline;
      std::memset(&current, 0, sizeof current);
      std::memset(&baseline, 0, sizeof baseline);
      status = ndis->GetTeamMemberStats(current, baseline);
      if (status == 0 && m_stats.MemberCount < kTeamMaxMembers) m_stats.Members[m_stats.MemberCount++] = current;
    }
  }
  GAM_TEAM_STATS* record = new (std::nothrow) GAM_TEAM_STATS();
  if (record == nullptr) return status;
  record->Version = 1;
  uint32_t handle = GetHandle();
  GAM_TEAM_STATS* one[1] = {record};
  const GAM_STATUS rc = GAM_GetTeamStats(HostHandle(), 1, &handle, one);
  if (rc != 0) TeamLog::Print(kCliLogDebug, "GAM_GetTeamStats failed with status %d", static_cast<int>(rc));
  m_stats.Valid = static_cast<uint32_t>(record->Version) & 0xFFFF;
  const uint32_t counters[kTeamCounterCount] = {
      record->SendPackets,          record->SendPacketsDiscarded,     record->SendPacketsMemberAllDown,
      record->SendPacketsQueued,    record->SendPacketsAdjusted,      record->ReceivedPackets,
      record->ReceivedPacketsDiscarded, record->ReceivedPacketsOversize, record->ReceivedPacketsIndicated};
  std::memcpy(m_stats.Counters, counters, sizeof counters);
  m_stats.ProbesSent = record->LinkPacketsSent;
  m_stats.ProbesRetried = record->LinkPacketsRetried;
  CopyTeamText(m_stats.TeamName, sizeof m_stats.TeamName, m_summary.TeamName.GetString());
  delete record;
  return status;
}

uint32_t TeamImp::GetTeamStatistics(TeamStatsRecord& out) {
  ScopedLock lock(&mCS);
  if (m_stats.Valid == 0) {
    out.Valid = 0;
    TeamLog::Print(kCliLogDebug, "Invalid data in TeamImp::GetTeamStatistics()");
    return kModelNoAnswer;
  }
  out = m_stats;
  return 0;
}

uint32_t TeamImp::getResetStatistics(TeamStatsRecord& out) {
  ScopedLock lock(&mCS);
  if (m_baseline.Valid == 0) {
    TeamLog::Print(kCliLogDebug, "Invalid data in TeamImp::getResetStatistics()");
    return kModelNoAnswer;
  }
  out = m_baseline;
  return 0;
}

void TeamImp::ResetStats() {
  ScopedLock lock(&mCS);
  m_baseline = m_stats;
}

void TeamImp::ClearResetCounter() {
  ScopedLock lock(&mCS);
  std::memset(&m_baseline, 0, sizeof m_baseline);
}

uint32_t TeamImp::FallbackToPrimary() {
  ScopedLock lock(&mCS);
  if (!IsConnected()) {
    TeamLog::Print(kCliLogDebug, "TeamImp::FallbackToPrimary() Connection Failed.");
    return kTeamHostNotConnected;
  }
  GAM_STATUS rc = GAM_FallbackToPrimary(GetHandle());
  if (rc != 0) {
    TeamLog::Print(kCliLogDebug, "GAM_FallbackToPrimary() call in )TeamImp::FallbackToPrimary( failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return kTeamFallbackRefused;
  }
  rc = GAM_RefreshChanged(GetHandle(), 0xFFFFFFFFu);
  if (rc != 0) {
    TeamLog::Print(kCliLogDebug, "GAM_Refresh() call in TeamImp::FallbackToPrimary()failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    return kModelHostCallFailed;
  }
  return 0;
}

// ---- the handle
Team::Team() {
  SetKind(kObjTeam);
  SetImp(new TeamImp(this));
}

Team::~Team() = default;

#define TEAM_FORWARD(call)                    \
  do {                                        \
    TeamImp* imp = Imp();                     \
    if (imp == nullptr) return kModelNoImp;   \
    return imp->call;                         \
  } while (0)

uint32_t Team::ReInit(uint32_t flags, bool force) { TEAM_FORWARD(ReInit(flags, force)); }
uint32_t Team::GetTeamInfo(TeamInfoData& out) { TEAM_FORWARD(GetTeamInfo(out)); }
uint32_t Team::GetTeamSnapshot(TeamInfoData& out) { TEAM_FORWARD(GetTeamSnapshot(out)); }
uint32_t Team::GetTeamRInfo(TeamSummary& out) { TEAM_FORWARD(GetTeamRInfo(out)); }
uint32_t Team::GetTeamName(TeamString& out) { TEAM_FORWARD(GetTeamName(out)); }
uint32_t Team::GetTeamStatistics(TeamStatsRecord& out) { TEAM_FORWARD(GetTeamStatistics(out)); }
uint32_t Team::getResetStatistics(TeamStatsRecord& out) { TEAM_FORWARD(getResetStatistics(out)); }
uint32_t Team::GetTeamPhyMemberInfo(uint32_t memberHandle, TeamMemberEntry& out) {
  TEAM_FORWARD(GetTeamPhyInfo(memberHandle, out));
}
uint32_t Team::GetTeamPhyInfoEx(uint32_t memberHandle, TeamMemberEntry& out, TeamAddressEntry& probeIPv4,
                                TeamAddressEntry& probeIPv6) {
  TEAM_FORWARD(GetTeamPhyInfoEx(memberHandle, out, probeIPv4, probeIPv6));
}
uint32_t Team::GetVirNicInfo(uint32_t handle, TeamVlanEntry& out) { TEAM_FORWARD(GetVirNicInfo(handle, out)); }
uint32_t Team::FallbackToPrimary() { TEAM_FORWARD(FallbackToPrimary()); }
uint32_t Team::UpdateLiveData(bool withMembers) { TEAM_FORWARD(UpdateLiveData(withMembers)); }
bool Team::FindVirNicByHandle(uint32_t handle, VirNic*& out) { return Imp() != nullptr && Imp()->FindVirNic(handle, out); }
void Team::ClearResetCounter() {
  if (Imp() != nullptr) Imp()->ClearResetCounter();
}
void Team::ResetStatistics() {
  if (Imp() != nullptr) Imp()->ResetStats();
}
int32_t Team::GetTeamId() { return Imp() != nullptr ? static_cast<int32_t>(Imp()->GetTeamId()) : -1; }
std::vector<VirNic*>& Team::GetVirNics() { return Imp()->GetVirNics(); }
std::vector<uint32_t> Team::GetVirNicHandles() {
  return Imp() != nullptr ? Imp()->GetVirNicHandles() : std::vector<uint32_t>();
}
std::vector<uint32_t> Team::GetMemberHandles() {
  return Imp() != nullptr ? Imp()->GetMemberHandles() : std::vector<uint32_t>();
}

#undef TEAM_FORWARD
