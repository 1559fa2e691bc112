// A team's virtual NIC: its record, link status and counters through the
// host API, the summary its display prints, and the handle's forwarding.
#include "VirNic.h"

#include <cstring>

#include "CliDebugLog.h"
#include "DataConvertorUtil.h"
#include "Host.h"
#include "Team.h"
#include "Utility.h"

namespace {

typedef TslyDebugPelorCli VirNicLog;

constexpr uint32_t kVirNicLinkFailed = 17;
constexpr uint32_t kVirNicReadFailed = 27;
constexpr uint32_t kVirNicStatsFailed = 28;
constexpr uint32_t kVirNicNoProtocols = 34;

Host* VirNicHostOf(DataObject* object) {
  Host* host = nullptr;
  return object != nullptr && object->GetHost(host) == 0 ? host : nullptr;
}

Team* ParentTeam(const DataObjectImp& imp) { return dynamic_cast<Team*>(imp.GetParent()); }

}  // namespace

VirNicImp::VirNicImp(DataObject* owner) : DataObjectImp(owner) {
  std::memset(&m_record, 0, sizeof m_record);
  std::memset(&m_link, 0, sizeof m_link);
  std::memset(&m_stats, 0, sizeof m_stats);
  std::memset(&m_baseline, 0, sizeof m_baseline);
}

VirNicImp::~VirNicImp() = default;

uint32_t VirNicImp::HostHandle() const {
  DataObject* host = GetParentHost();
  return host != nullptr ? host->GetHandle() : 0;
}

uint32_t VirNicImp::ReInit(uint32_t flags, bool) {
  if (flags != 0xFFFFFFFFu) return 0;
  ScopedLock lock(&m_lock);
  SetCachedHostOSType(GetHostOSType());
  GAM_VIR_NIC_INFO record;
  std::memset(&record, 0, sizeof record);
  record.Version = 1;
  uint32_t handle = GetHandle();
  GAM_VIR_NIC_INFO* one[1] = {&record};
  uint32_t status = 0;
  const GAM_STATUS rc = GAM_GetVirNicInfo(HostHandle(), 1, &handle, one);
  if (rc != 0) {
    VirNicLog::Print(kCliLogDebug, "GAM_GetVirNicInfo() call in VirNicImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    record.Version = 0;
    status = kVirNicReadFailed;
  }
  record.Title[sizeof record.Title - 1] = '\0';
  record.VlanName[sizeof record.VlanName - 1] = '\0';
  m_record = record;
  UpdateLiveData();
  return status;
}

uint32_t VirNicImp::UpdateLiveData() {
  ScopedLock lock(&m_lock);
  Host* host = VirNicHostOf(GetOwner());
  if (host != nullptr && host->IsLiveDataSuspended()) return kModelLiveDataSuspended;
  uint32_t status = 0;
  m_link.valid = 0;
  GAM_LINK_STATUS_EX_INFO link;
  std::memset(&link, 0, sizeof link);
  link.version = 1;
  GAM_STATUS rc = GAM_GetLinkStatusExInfo(GetHandle(), &link);
  if (rc != 0) {
    VirNicLog::Print(kCliLogDebug, "GAM_GetLinkStatusExInfo() call in VirNicImp::UpdateLiveData() failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    status = kVirNicLinkFailed;
  } else {
    DataConvertorUtil::CopyLinkStatusExInfo(link, m_link);
  }
  m_summary.Valid = 0;
  GAM_VIR_NIC_STATS stats;
  std::memset(&stats, 0, sizeof stats);
  stats.Version = 1;
  uint32_t handle = GetHandle();
  GAM_VIR_NIC_STATS* one[1] = {&stats};
  rc = GAM_GetTeamVirNicStats(HostHandle(), 1, &handle, one);
  if (rc != 0) {
    VirNicLog::Print(kCliLogDebug, "GAM_GetTeamVirNicStats() call in VirNicImp::UpdateLiveData failed return code = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(rc)));
    status = kVirNicStatsFailed;
  } else {
    m_stats.Handle = handle;
    m_stats.SendAllDown = stats.SendAllDown;
    m_stats.SendQueued = stats.SendQueued;
    m_stats.SendCompleted = stats.SendCompleted;
    m_stats.ReceiveIndicated = stats.ReceiveIndicated;
  }
  return status;
}

uint32_t VirNicImp::GetVirNicRInfo(VirNicSummary& out) {
  if (m_summary.Valid == 0) UpdateInfoData();
  if (m_summary.Valid == 0) {
    VirNicLog::Print(kCliLogDebug, "Invalid data in VirNicImpl::GetVirNicRInfo()");
    return kModelNoAnswer;
  }
  out = m_summary;
  return 0;
}

uint32_t VirNicImp::UpdateInfoData() {
  ScopedLock lock(&m_lock);
  static const Utility util;
  const bool loaded = m_link.driver_loaded != 0;
  const bool dhcpDown = m_link.dhcp_enabled != 0 && m_link.link_status != 1;
  char mac[13];
  CopyTeamText(mac, sizeof mac, m_link.CurrentMacAddr);
  m_summary.MacAddress = loaded && mac[0] != '\0' ? Text(mac) : Text("N/A");
  m_summary.IPv4Address = !loaded || m_link.IPAddress[0] == '\0' || dhcpDown ? Text("N/A") : Text(m_link.IPAddress);
  Team* team = ParentTeam(*this);
  Text teamName;
  if (team == nullptr || team->GetTeamName(teamName) != 0) teamName.Empty();
  m_summary.TeamName = teamName;
  if (!teamName.IsEmpty() && loaded && !dhcpDown) {
    ModelIPv6AddrEntry entry;
    std::memset(&entry, 0, sizeof entry);
    std::memcpy(entry.SockAddr, &m_link.ipv6.ipv6.Address, sizeof entry.SockAddr);
    m_summary.IPv6Address = util.IPv6AddrEntryToString(entry);
  } else {
    m_summary.IPv6Address = "N/A";
  }
  TeamSummary teamSummary;
  if (team != nullptr && team->GetTeamRInfo(teamSummary) == 0) {
    m_summary.TeamType = teamSummary.TeamType;
    m_summary.Mtu = teamSummary.Mtu;
  } else {
    m_summary.TeamType = -1;
    m_summary.Mtu = 0;
  }
  TeamInfoData info;
  if (team != nullptr && team->GetTeamSnapshot(info) == 0) {
    m_summary.TeamMode = static_cast<int32_t>(info.TeamMode);
  } else {
    VirNicLog::Print(kCliLogDebug, "pTeam->GetTeamSnapshot() failed in  VirNicImpl::UpdateInfoData()");
    m_summary.TeamMode = -1;
  }
  m_summary.VlanName = m_record.VlanName;
  m_summary.VlanId = m_record.VlanId;
  m_summary.DriverLoaded = m_link.driver_loaded;
  m_summary.LinkUp = m_link.link_status;
  OSVersionInfo system;
  const bool newer = GetSystemInfo(system) == 0 && util.IsVistaOrLater(system);
  Text offloads;
  const bool offered[] = {util.IsTOESupported(newer, m_link), util.IsLSOSupported(newer, m_link),
                          util.IsChecksumOffloadSupported(newer, m_link), m_record.RSSCaps != 0};
  const char* names[] = {"TOE", "LSO", "CO", "RSS"};
  for (int i = 0; i < 4; ++i) {
    if (!offered[i]) continue;
    if (!offloads.IsEmpty()) offloads += ",";
    offloads += names[i];
  }
  m_summary.Offloads = offloads;
  m_summary.Valid = 1;
  return 0;
}

uint32_t VirNicImp::GetLinkStatus(LinkStatusExInfo& out) {
  if (m_link.valid == 0) {
    out.valid = 0;
    VirNicLog::Print(kCliLogDebug, "Invalid version in VirNicImpl::GetLinkStatus()");
    return kModelNoAnswer;
  }
  out = m_link;
  return 0;
}

uint32_t VirNicImp::GetLinkStatusEx(uint32_t& valid, uint32_t& driverLoaded, uint32_t& dhcp, uint32_t& mtu) {
  ScopedLock lock(&m_lock);
  if (m_link.valid == 0) {
    valid = driverLoaded = dhcp = mtu = 0;
    VirNicLog::Print(kCliLogDebug, "Invalid version in VirNicImpl::GetLinkStatusEx()");
    return kModelNoAnswer;
  }
  valid = m_link.valid;
  driverLoaded = m_link.driver_loaded;
  dhcp = m_link.dhcp_enabled;
  mtu = m_link.mtu;
  return 0;
}

uint32_t VirNicImp::GetAdaptTitle(Text& out) {
  if (m_record.Version == 0) {
    VirNicLog::Print(kCliLogDebug, "Invalid version in VirNicImpl::GetAdaptTitle()");
    return kModelNoAnswer;
  }
  out = m_record.Title;
  return 0;
}

uint32_t VirNicImp::GetAdapterExInfo(uint32_t& major, uint32_t& minor, uint32_t& third) {
  if (m_record.Version == 0) {
    VirNicLog::Print(kCliLogDebug, "Invalid version in VirNicImpl::GetAdapterExInfo()");
    return kModelNoAnswer;
  }
  major = m_record.major_version_number;
  minor = m_record.minor_version_number;
  third = 0xFFFFFFFFu;
  return 0;
}

bool VirNicImp::IsHyperVBound() {
  if (GetCachedHostOSType() != kHostOSWindows) return false;
  // A call that answers without writing the word counts as bound.
  uint8_t bound = 0xFF;
  return GAM_IsNdisBoundTo(GetHandle(), "vms_pp", &bound) == 0 && bound != 0;
}

uint32_t VirNicImp::GetProtocolList(std::vector<Text>& out) {
  out.clear();
  return kVirNicNoProtocols;
}

uint32_t VirNicImp::GetName(Text& out) {
  out = m_record.VlanName;
  if (out.IsEmpty()) {
    TeamInfoData info;
    Team* team = ParentTeam(*this);
    if (team != nullptr && team->GetTeamInfo(info) == 0) out = info.TeamName;
  }
  return 0;
}

uint32_t VirNicImp::GetDisplayName(Text& out) {
  GetName(out);
  if (m_record.Title[0] != '\0') {
    out += " (";
    out += m_record.Title;
    out += ")";
  }
  return 0;
}

uint32_t VirNicImp::GetVirNicStats(VirNicStatsRecord& out) {
  ScopedLock lock(&m_lock);
  out = m_stats;
  return 0;
}

uint32_t VirNicImp::GetResetStats(VirNicStatsRecord& out) {
  ScopedLock lock(&m_lock);
  out = m_baseline;
  return 0;
}

uint32_t VirNicImp::ResetStats() {
  ScopedLock lock(&m_lock);
  m_baseline = m_stats;
  return 0;
}

uint32_t VirNicImp::ClearResetCounter() {
  ScopedLock lock(&m_lock);
  std::memset(&m_baseline, 0, sizeof m_baseline);
  return 0;
}

// The host's teaming driver has no name to tell.
VirNicImp::Text VirNicImp::GetDriverName() { return Text(); }

void VirNicImp::getSorbeSysVersion(Text& out) {
  if (m_driverVersion.IsEmpty()) {
    Host* host = VirNicHostOf(GetOwner());
    if (host == nullptr) {
      VirNicLog::Print(kCliLogDebug, "GetCurrentHost() failed or pHost is NULL in  VirNicImpl::getSorbeSysVersion()");
      out.Empty();
      return;
    }
    m_driverVersion = host->GetTeamDriverVersion();
  }
  out = m_driverVersion;
}

void VirNicImp::getSorbeSysDate(Text& out) {
  Host* host = VirNicHostOf(GetOwner());
  if (host == nullptr) {
    VirNicLog::Print(kCliLogDebug, "VirNicImpl::getSorbeSysDate() GetCurrentHost() failed or pHost is NULL");
    out.Empty();
    return;
  }
  out = host->GetTeamDriverDate();
}

VirNicImp::Text VirNicImp::GetDriverVersion() {
  Text text;
  getSorbeSysVersion(text);
  return text;
}

VirNicImp::Text VirNicImp::GetDriverDate() {
  Text text;
  getSorbeSysDate(text);
  return text;
}

uint32_t VirNicImp::GetAdaptInfo(TeamAdapterInfo& out) {
  ScopedLock lock(&m_lock);
  std::memset(&out, 0, sizeof out);
  GAM_AdapterEntry entry;
  std::memset(&entry, 0, sizeof entry);
  if (GetAdapterEntry(entry) == 0 && entry.AdapterType <= 6) out.AdapterType = entry.AdapterType;
  out.Handle = GetHandle();
  CopyTeamText(out.Title, sizeof out.Title, m_record.Title);
  CopyTeamText(out.ProductName, sizeof out.ProductName, m_record.ProductName);
  CopyTeamText(out.Description, sizeof out.Description, m_record.Description);
  out.TeamMemberType = 0;
  out.DhcpEnabled = m_link.dhcp_enabled;
  CopyTeamText(out.IPAddress, sizeof out.IPAddress, m_link.IPAddress);
  CopyTeamText(out.SubnetMask, sizeof out.SubnetMask, m_link.IPSubnetMask);
  CopyTeamText(out.DefaultGateway, sizeof out.DefaultGateway, m_link.IPDefaultGateway);
  out.DriverLoaded = m_link.driver_loaded;
  CopyTeamText(out.CurrentMac, sizeof out.CurrentMac, m_link.CurrentMacAddr);
  CopyTeamText(out.PermanentMac, sizeof out.PermanentMac, m_link.PermanentMacAddr);
  out.VlanId = m_record.VlanId;
  CopyTeamText(out.VlanName, sizeof out.VlanName, m_record.VlanName);
  // The record's link state: 1 up, 2 down.
  out.TeamMemberState = m_link.link_status == 1 ? 1 : 2;
  out.LineSpeed = m_link.line_speed_Kbps;
  return 0;
}

uint32_t VirNicImp::StartNetworkTest(const Text& session, const Text& target) {
  ScopedLock lock(&m_lock);
  if (GetCachedHostOSType() != 0) return kNetworkTestNotApplicable;
  GAM_DiagParams request;
  if (!MakeNetworkTestRequest(target.GetString(), request)) {
    VirNicLog::Print(kCliLogDebug, "Data not supported in VirNicImpl::StartNetworkTest()");
    return kNetworkTestNotApplicable;
  }
  GAM_DiagParams* one[1] = {&request};
  uint64_t count = 1;
  const GAM_STATUS status = GAM_RunVirNicDiagnostic(GetHandle(), &count, one);
  const int32_t diagStatus = request.DiagStatus;
  if (status != 0 || diagStatus != 0)
    VirNicLog::Print(kCliLogDebug,
               "GAM_RunVirNicDiagnostic() call in VirImp::StartNetworkTest()failed return code uRet = %lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(status)));
  if (diagStatus != 0)
    VirNicLog::Print(kCliLogDebug,
               "GAM_RunVirNicDiagnostic() call in VirImp::StartNetworkTest()failed return code params.DiagStatus = "
               "%lu\r\n",
               static_cast<unsigned long>(static_cast<uint32_t>(diagStatus)));
  const uint32_t result = NetworkTestOutcome(status, request);
  m_networkTests.Keep(session.GetString(), result);
  return result;
}

uint32_t VirNicImp::GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result) {
  const uint32_t status = m_networkTests.Status(session.GetString(), done, result);
  if (status != 0) VirNicLog::Print(kCliLogDebug, "Token mismatch in VirNicImpl::GetNetworkTestStatus()");
  return status;
}

uint32_t VirNicImp::GetNetworkTestResult(const Text& session, uint32_t& result) {
  return m_networkTests.Take(session.GetString(), result);
}

// ---- the handle
VirNic::VirNic() {
  SetKind(kObjVirNic);
  SetImp(new VirNicImp(this));
}

VirNic::~VirNic() = default;

#define VIRNIC_FORWARD(call)                  \
  do {                                        \
    VirNicImp* imp = Imp();                   \
    if (imp == nullptr) return kModelNoImp;   \
    return imp->call;                         \
  } while (0)

uint32_t VirNic::ReInit(uint32_t flags, bool force) { VIRNIC_FORWARD(ReInit(flags, force)); }
uint32_t VirNic::UpdateLiveData() { VIRNIC_FORWARD(UpdateLiveData()); }
uint32_t VirNic::GetVirNicRInfo(VirNicSummary& out) { VIRNIC_FORWARD(GetVirNicRInfo(out)); }
uint32_t VirNic::GetLinkStatus(LinkStatusExInfo& out) { VIRNIC_FORWARD(GetLinkStatus(out)); }
uint32_t VirNic::GetName(Text& out) { VIRNIC_FORWARD(GetName(out)); }
uint32_t VirNic::GetDisplayName(Text& out) { VIRNIC_FORWARD(GetDisplayName(out)); }
uint32_t VirNic::GetAdaptTitle(Text& out) { VIRNIC_FORWARD(GetAdaptTitle(out)); }
uint32_t VirNic::GetLinkStatusEx(uint32_t& valid, uint32_t& driverLoaded, uint32_t& dhcp, uint32_t& mtu) {
  VIRNIC_FORWARD(GetLinkStatusEx(valid, driverLoaded, dhcp, mtu));
}
uint32_t VirNic::GetAdapterExInfo(uint32_t& major, uint32_t& minor, uint32_t& third) {
  VIRNIC_FORWARD(GetAdapterExInfo(major, minor, third));
}
bool VirNic::IsHyperVBound() { return Imp() != nullptr && Imp()->IsHyperVBound(); }
uint32_t VirNic::GetProtocolList(std::vector<Text>& out) { VIRNIC_FORWARD(GetProtocolList(out)); }
uint32_t VirNic::GetVirNicStats(VirNicStatsRecord& out) { VIRNIC_FORWARD(GetVirNicStats(out)); }
uint32_t VirNic::GetResetStats(VirNicStatsRecord& out) { VIRNIC_FORWARD(GetResetStats(out)); }
uint32_t VirNic::ResetStatistics() { VIRNIC_FORWARD(ResetStats()); }
uint32_t VirNic::ClearResetCounter() { VIRNIC_FORWARD(ClearResetCounter()); }
uint32_t VirNic::StartNetworkTest(const Text& session, const Text& target) {
  VIRNIC_FORWARD(StartNetworkTest(session, target));
}
uint32_t VirNic::GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result) {
  VIRNIC_FORWARD(GetNetworkTestStatus(session, done, result));
}
uint32_t VirNic::GetNetworkTestResult(const Text& session, uint32_t& result) {
  VIRNIC_FORWARD(GetNetworkTestResult(session, result));
}
VirNic::Text VirNic::GetDriverName() { return Imp() != nullptr ? Imp()->GetDriverName() : Text(); }
VirNic::Text VirNic::GetDriverVersion() { return Imp() != nullptr ? Imp()->GetDriverVersion() : Text(); }
VirNic::Text VirNic::GetDriverDate() { return Imp() != nullptr ? Imp()->GetDriverDate() : Text(); }

#undef VIRNIC_FORWARD
