// The team commands' work on a host's team configuration object and on a
// selected team.
#include "TeamMgmt.h"

#include "CliConsole.h"
#include "CliMgmt.h"
#include "CliStatus.h"
#include "DataContainer.h"
#include "Host.h"
#include "Ndis.h"
#include "Team.h"
#include "TeamMgrDataInfo.h"
#include "Utility.h"

namespace {

typedef TslyStringT<char> TeamMgmtString;

constexpr int kNoHostForTeams = 45;
constexpr int kRemoveFailed = 1010;
constexpr int kFileUnreadable = 1011;
constexpr int kTeamUnknown = 1008;
constexpr int kNoTeams = 1052;

bool TeamMgmtIs(const TeamMgmtString& word, const char* wanted) { return word.CompareNoCase(wanted) == 0; }

void Say(const char* text) { LogPrintf(kColourError, "%s", text); }

const char kNoTeamConfigured[] = "No team is configured yet on this system!\n";
const char kTeamMgmtWrongCount[] = "Unexpected number of command parameters.\n";

}  // namespace

int TeamMgmtCxtInfo::SelectHost(CmdArgs& args) {
  TeamMgmtString hostName;
  for (size_t i = 0; i < args.size(); ++i) {
    if (!TeamMgmtIs(args[i], "-h")) continue;
    if (i + 1 < args.size()) {
      hostName = args[i + 1];
      args.erase(args.begin() + static_cast<long>(i), args.begin() + static_cast<long>(i) + 2);
    }
    break;
  }
  Host* host = nullptr;
  if (!hostName.IsEmpty()) {
    for (DataObject* object : DataContainer::GetInstance()->GetHosts()) {
      Host* candidate = dynamic_cast<Host*>(object);
      if (candidate != nullptr && candidate->IsConnected() && candidate->IsNamed(hostName)) {
        host = candidate;
        break;
      }
    }
  }
  if (host == nullptr) {
    DataObject* selected = GetSelectedObject();
    if (selected == nullptr) selected = CliMgmt::GetInstance()->GetSelection(kCliTargetHost).GetDataObject();
    if (selected != nullptr) selected->GetHost(host);
  }
  if (host == nullptr) {
    Say("Can not identify host object, team operation needs a host.\n");
    return kNoHostForTeams;
  }
  m_privileged = host->HasAdminPrivilege();
  if (host->GetHostOSType() != kHostOSWindows) return 0;
  TeamMgrDataInfo* config = nullptr;
  if (host->GetTeamMgrDataInfo(config) != 0 || config == nullptr) {
    Say("Can not get internal data for team operation.\n");
    return kNoHostForTeams;
  }
  m_config = config;
  return 0;
}

int TeamMgmtCxtInfo::Preamble() {
  if (m_config == nullptr) return kNoHostForTeams;
  if (!m_privileged) {
    Say("The user does not have sufficient privilege for this operation.\n");
    return kCliStatusNoPrivilege;
  }
  return 0;
}

int TeamMgmtCxtInfo::ReportCommitStatus(uint32_t status) {
  static const struct {
    uint32_t status;
    const char* text;
    int answer;
  } kTexts[] = {
      {212, "The team name is duplicate.\n", 212},
      {224, "A NIC in the team configuration is already a member of another team.\n", 224},
      {3001, "One or more VLAN name(s) were not sucessfully set.", 0},
      {3002, "One or more VLAN IPv4 were not sucessfully set.\n Please refer to Dunmar documentation for troubleshooting.", 0},
      {3003, "One or more VLAN IPv6 were not sucessfully set.\n Please refer to Dunmar documentation for troubleshooting.", 0},
      {3004, "One or more VLAN(s) properties cannot be set due to the link down.", 0},
      {3005, "The teaming driver is not currently installed.\nPlease install the teaming driver and try the operation again.", 3005},
  };
  for (const auto& t : kTexts) {
    if (t.status != status) continue;
    LogPrintf(kColourWarning, "%s\r\n", t.text);
    return t.answer;
  }
  return static_cast<int>(status);
}

int TeamMgmtCxtInfo::Fallback() {
  Team* team = dynamic_cast<Team*>(GetSelectedObject());
  if (team == nullptr || team->GetType() != kObjTeam) {
    Say("Current selection is not a team.\n");
    return kCliNotApplicable;
  }
  if (team->FallbackToPrimary() == 0) return 0;
  Say("Failed to fallback from standby to primary adapters.\n");
  return kCliOperationFailed;
}

int TeamMgmtCxtInfo::ShowUnassigned() {
  Host* host = nullptr;
  if (m_config == nullptr || m_config->GetHost(host) != 0 || host == nullptr) return kNoHostForTeams;
  const std::vector<uint32_t> handles = m_config->GetUnassignedNdisHandles();
  LogPrintf(kColourPlain, "\r\nMAC            Unassigned Adapter Name\r\n");
  LogPrintf(kColourPlain, "------------ --------------------------------\r\n");
  for (uint32_t handle : handles) {
    Ndis* ndis = nullptr;
    if (!host->FindNdisByHandle(handle, ndis) || ndis == nullptr) continue;
    TeamMgmtString title, mac;
    if (ndis->GetTitle(title) != 0 || ndis->GetMACAddress(mac) != 0) continue;
    LogPrintf(kColourPlain, "%-12s %s\r\n", mac.GetString(), title.GetString());
  }
  LogPrintf(kColourPlain, "\r\n");
  return 0;
}

int TeamMgmtCxtInfo::RemoveTeam(CmdArgs& args) {
  if (const int rc = Preamble()) return rc;
  if (args.size() >= 3) {
    Say(kTeamMgmtWrongCount);
    return kCliStatusImproperUsage;
  }
  const std::vector<TeamMgmtString> names = m_config->GetTeamNames();
  if (names.empty()) {
    LogPrintf(kColourWarning, "%s", kNoTeamConfigured);
    return kNoTeams;
  }
  auto removeAndCommit = [&](const TeamMgmtString& name) {
    uint32_t status = m_config->RemoveTeam(name);
    if (status == 0) status = m_config->CommitTeamsToTheSystem();
    return ReportCommitStatus(status) != 0 ? kRemoveFailed : 0;
  };
  if (args.empty()) {
    Team* team = dynamic_cast<Team*>(GetSelectedObject());
    if (team == nullptr || team->GetType() != kObjTeam) {
      Say("Current selection is not a team.\n");
      return kCliDeviceNotFound;
    }
    TeamInfoData info;
    if (team->GetTeamInfo(info) != 0) return kCliDeviceNotFound;
    return removeAndCommit(info.TeamName);
  }
  if (args.size() == 2) {
    if (!TeamMgmtIs(args[0], "-c") || !TeamMgmtIs(args[1], "all")) {
      Say("Unrecognized command parameters.\n");
      return kCliStatusImproperUsage;
    }
    int result = 0;
    for (const TeamMgmtString& name : names)
      if (m_config->RemoveTeam(name) != 0) result = kRemoveFailed;
    if (result == 0 && ReportCommitStatus(m_config->CommitTeamsToTheSystem()) != 0) result = kRemoveFailed;
    return result;
  }
  for (const TeamMgmtString& name : names)
    if (TeamMgmtIs(name, args[0].GetString())) return removeAndCommit(name);
  Say("Team does not exist.\n");
  return kTeamUnknown;
}

int TeamMgmtCxtInfo::SaveTeams(CmdArgs& args) {
  if (const int rc = Preamble()) return rc;
  if (args.size() != 3) {
    Say(kTeamMgmtWrongCount);
    return kCliStatusImproperUsage;
  }
  if (!TeamMgmtIs(args[0], "-f")) {
    Say("-f option not specified.\n");
    return kCliStatusImproperUsage;
  }
  if (!TeamMgmtIs(args[1], "MAC") && !TeamMgmtIs(args[1], "BDF")) {
    Say("MAC or BDF option parameter not specified.\n");
    return kCliStatusImproperUsage;
  }
  if (m_config->GetTeamNames().empty()) {
    LogPrintf(kColourWarning, "%s", kNoTeamConfigured);
    return kNoTeams;
  }
  if (m_config->ExportTeamConfigToFile(args[2], TeamMgmtIs(args[1], "BDF")) != 0) {
    Say("Save Team Failed.\n");
    return kCliOperationFailed;
  }
  LogPrintf(kColourPlain, "Save Team succeeded.\n");
  return 0;
}

int TeamMgmtCxtInfo::ReadFile(CmdArgs& args, TeamMgmtString& text) {
  if (const int rc = Preamble()) return rc;
  if (args.size() != 1) {
    Say(kTeamMgmtWrongCount);
    return kCliStatusImproperUsage;
  }
  static const Utility util;
  if (util.ReadInputFile(text, args[0].GetString()) != 0) return kFileUnreadable;
  return 0;
}

int TeamMgmtCxtInfo::RestoreTeams(CmdArgs& args) {
  TeamMgmtString text;
  if (const int rc = ReadFile(args, text)) return rc;
  uint32_t line = 0;
  const uint32_t status = m_config->RestoreTeamsFromText(text, line);
  if (status != 0) {
    static const Utility util;
    TeamMgmtString message;
    util.GetTeamCommitErrorText(message, static_cast<int32_t>(status));
    Say((message + "\r\n").GetString());
    LogPrintf(kColourError, "Failed to restore the team settings at line %d.\r\n", static_cast<int>(line));
    return kCliOperationFailed;
  }
  return ReportCommitStatus(m_config->CommitTeamsToTheSystem()) != 0 ? kCliOperationFailed : 0;
}

int TeamMgmtCxtInfo::AddTeam(CmdArgs& args) {
  TeamMgmtString text;
  if (const int rc = ReadFile(args, text)) return rc;
  uint32_t line = 0;
  uint32_t status = m_config->AddTeamsFromText(text, line);
  if (status == 0) status = m_config->CommitTeamsToTheSystem();
  return ReportCommitStatus(status) != 0 ? kCliOperationFailed : 0;
}
