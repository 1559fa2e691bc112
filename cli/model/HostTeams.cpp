// A Windows host's teams: building the Team objects and the team
// configuration object, the teaming driver's version and date, the commit
// of a team configuration text, and the Host handle's team lookups.
#include <cstring>
#include <new>

#include "CliDebugLog.h"
#include "Host.h"
#include "HostImp.h"
#include "Ndis.h"
#include "Team.h"
#include "TeamMgrDataInfo.h"
#include "VirNic.h"

namespace {

// Builds the host's teams from the handles the host API reports, and carries team requests from
// the Host handle to HostImp. BuildTeams() clears the old teams, refreshes the NDIS devices,
// creates a Team for each handle and last refreshes the team configuration object. The Host
// look-ups then work on the list it leaves behind. The driver texts and the commit do not use that
// list: they call the host API directly under mCS.
typedef TslyDebugPelorCli HostTeamsLog;

}  // namespace

// Asks twice: first with no buffer to learn the count, then with an array of that size. The array
// comes from new[] and belongs to the caller. If the second call fails, handles already points to
// it while count is untouched, so the caller must free it on failure too.
uint32_t GAMAPI_GetTeamHandles(uint32_t hostHandle, uint32_t& count, uint32_t*& handles) {
  uint32_t n = 0;
  GAM_STATUS rc = GAM_GetTeamHandles(hostHandle, &n, nullptr);
  if (rc != 0) {
    HostTeamsLog::Print(kCliLogDebug, "GAM_GetTeamHandles failed(1) with status %d", static_cast<int>(rc));
    return static_cast<uint32_t>(rc);
  }
  // No teams at all is reported as a failure, so a caller sees a non-zero status and a handle
  // array that was never set.
  if (n == 0) return GAM_STATUS_FAILED;
  handles = new (std::nothrow) uint32_t[n]();
  if (handles == nullptr) return GAM_STATUS_FAILED;
  const uint32_t room = n;
  rc = GAM_GetTeamHandles(hostHandle, &n, handles);
  if (rc != 0) {
    HostTeamsLog::Print(kCliLogDebug, "GAM_GetTeamHandles failed(2) with status %d", static_cast<int>(rc));
    return static_cast<uint32_t>(rc);
  }
  // The number of teams can change between the two calls. With room for 4 and a second answer of 6
  // the count is 4, so nobody reads past the array; with an answer of 3 it is 3.
  count = n < room ? n : room;
  HostTeamsLog::Print(kCliLogInfo, "GAM_GetTeamHandles success count %d", static_cast<int>(count));
  return 0;
}

uint32_t HostImp::BuildTeams() {
  ClearChildren(kReInitTeams);
  // The NIC devices first: after a team change their team name and member
  // state are the host's new ones before the teams are built over them.
  for (DataObject* object : GetNdisList())
    if (Ndis* ndis = dynamic_cast<Ndis*>(object)) ndis->ReInit(0xFFFFFFFFu, false);
  uint32_t count = 0;
  uint32_t* array = nullptr;
  // count and array start as 0 and null because a failed call may leave either one unset. A
  // failure is only logged: the loop below then runs over no handles, and the configuration object
  // is still refreshed.
  const uint32_t rc = GAMAPI_GetTeamHandles(GetHandle(), count, array);
  if (rc != 0)
    HostTeamsLog::Print(kCliLogDebug, "GAMAPI_GetTeamHandles() call in HostImp::ReInit()failed return code = %lu\r\n",
               static_cast<unsigned long>(rc));
  // The handles are copied so that the raw array can be freed at once, before any team is built.
  const std::vector<uint32_t> handles(array, array + (array != nullptr ? count : 0));
  delete[] array;
  uint32_t status = 0;
  for (uint32_t handle : handles) {
    Team* team = new Team();
    // The parent and handle are set before ReInit(), which has nothing else to tell it which team
    // to read.
    team->SetParent(GetOwner());
    team->SetHandle(handle);
    status = team->ReInit(0xFFFFFFFFu, true);
    if (status != 0) {
      HostTeamsLog::Print(kCliLogDebug, "SetTeamId() call in HostImp::ReInit()failed\r\n");
      // A team that cannot be read is dropped, and the remaining handles are still tried.
      delete team;
      continue;
    }
    m_teams.push_back(team);
  }
  // The configuration object is created only when there is none; otherwise the existing one is
  // refreshed in place.
  if (m_teamConfig == nullptr) {
    m_teamConfig = new TeamMgrDataInfo();
    m_teamConfig->SetParent(GetOwner());
  }
  m_teamConfig->ReInit(0xFFFFFFFFu, false);
  return status;
}

// Hands out the host's own pointer, which the caller must not delete.
uint32_t HostImp::GetTeamMgrDataInfo(DataObject*& out) {
  if (m_osKind != kHostOSWindows) return kModelNotOnThisOS;
  out = m_teamConfig;
  return 0;
}

// The record is zeroed before the call; on false the two callers ignore it and show "N/A".
bool HostImp::ReadTeamDriverInfo(GAM_TEAM_DRIVER_INFO& info) {
  ScopedLock hold(&mCS);
  std::memset(&info, 0, sizeof info);
  const GAM_STATUS rc = GAM_GetTeamDriverInfo(HostHandle(), &info);
  if (rc == 0) return true;
  HostTeamsLog::Print(kCliLogDebug, "GAM_GetTeamDriverInfo() call in HostImp::GetIscsiInitiatorName()failed return code = %lu\r\n",
             static_cast<unsigned long>(static_cast<uint32_t>(rc)));
  return false;
}

// Joins three of the record's numbers, so 1, 2 and 3 give "1.2.3". "N/A" means the read failed,
// while the Host forwarder gives an empty text when there is no implementation.
TslyString HostImp::GetTeamDriverVersion() {
  GAM_TEAM_DRIVER_INFO info;
  if (!ReadTeamDriverInfo(info)) return TslyString("N/A");
  TslyString text;
  text.Format("%d.%d.%d", static_cast<int>(info.nVersionMajorH), static_cast<int>(info.nVersionMajorL),
              static_cast<int>(info.nVersionMinorH));
  return text;
}

// The order is month, day, year without leading zeros: 3, 7 and 2012 give "3/7/2012".
TslyString HostImp::GetTeamDriverDate() {
  GAM_TEAM_DRIVER_INFO info;
  if (!ReadTeamDriverInfo(info)) return TslyString("N/A");
  TslyString text;
  text.Format("%d/%d/%d", static_cast<int>(info.nDriverDateMonth), static_cast<int>(info.nDriverDateDay),
              static_cast<int>(info.nDriverDateYear));
  return text;
}

// Returns the model's code and puts the host API's raw status in hostStatus, on success as well as
// on failure.
uint32_t HostImp::CommitTeamConfig(const TslyString& text, uint32_t& hostStatus) {
  ScopedLock hold(&mCS);
  uint32_t reboot = 0;
  const uint32_t rc = static_cast<uint32_t>(GAM_CommitTeamConfig(HostHandle(), text.GetString(), &reboot));
  hostStatus = rc;
  if (rc == 0) return 0;
  if (rc == 0x70000016u || rc == 0x70000133u) return kModelRestartNeeded;
  // Four neighbouring codes map to 3001 to 3004: 0x70000041 is 2 above the first, so it gives
  // 3003. 0x70000043 is outside the range and falls through to the general 3000.
  if (rc >= 0x7000003Fu && rc <= 0x70000042u) return 3001 + (rc - 0x7000003Fu);
  if (rc == 0x70000044u) return 3005;
  return 3000;
}

// ---- the handle's team operations
std::vector<DataObject*>& Host::GetTeams() {
  static std::vector<DataObject*> none;
  return Imp() != nullptr ? Imp()->GetTeams() : none;
}

std::vector<uint32_t> Host::GetTeamHandles() {
  std::vector<uint32_t> out;
  if (Imp() == nullptr) return out;
  for (DataObject* team : Imp()->GetTeams()) out.push_back(team->GetHandle());
  return out;
}

// out is written only on a match, unlike in GetTeamByName() below, which clears it first.
uint32_t Host::FindTeamByHandle(uint32_t handle, Team*& out) {
  if (Imp() == nullptr) return kModelNoImp;
  for (DataObject* team : Imp()->GetTeams()) {
    if (team->GetHandle() != handle) continue;
    out = static_cast<Team*>(team);
    return 0;
  }
  return kModelNoAnswer;
}

uint32_t Host::GetTeamByName(const TslyString& name, Team*& out) {
  out = nullptr;
  if (Imp() == nullptr) return kModelNoImp;
  DataObject* team = nullptr;
  const uint32_t rc = Imp()->GetTeamByName(name, team);
  if (rc == kModelOk) out = static_cast<Team*>(team);
  return rc;
}

bool Host::FindVirNicByHandle(uint32_t handle, VirNic*& out) {
  return Imp() != nullptr && Imp()->FindVirNicByHandle(handle, out);
}

uint32_t Host::GetTeamMgrDataInfo(TeamMgrDataInfo*& out) {
  if (Imp() == nullptr) return kModelNoImp;
  DataObject* object = nullptr;
  const uint32_t rc = Imp()->GetTeamMgrDataInfo(object);
  // object is still null when the call failed, so out becomes null on a host that is not Windows;
  // only the kModelNoImp return leaves it untouched.
  out = static_cast<TeamMgrDataInfo*>(object);
  return rc;
}

TslyString Host::GetTeamDriverVersion() { return Imp() != nullptr ? Imp()->GetTeamDriverVersion() : TslyString(); }

TslyString Host::GetTeamDriverDate() { return Imp() != nullptr ? Imp()->GetTeamDriverDate() : TslyString(); }

uint32_t Host::CommitTeamConfig(const TslyString& text, uint32_t& hostStatus) {
  return Imp() != nullptr ? Imp()->CommitTeamConfig(text, hostStatus) : kModelNoImp;
}
