// A host's team configuration: loading its teams, the edited list the team
// commands change, the member check against the host's NIC devices, the
// commit of the edited list and the export of the host's own text.
#include "TeamMgrDataInfo.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "CliDebugLog.h"
#include "CmdSettingsObj.h"
#include "Function.h"
#include "Host.h"
#include "HostImp.h"
#include "HostApiTeam.h"
#include "NamedFile.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Team.h"
#include "Utility.h"

namespace {

// Keeps two team lists for one host, both keyed by team name: m_hostList holds what the host last
// reported, m_edited takes the changes. ReInit fills the first from the host and copies it over
// the second, so it has to run before edits make sense. Edits and parsed texts touch only m_edited
// until CommitTeamsToTheSystem renders that list to text, hands it to the host and asks the host
// to refresh. The parser and the writer get this object as their TeamMemberSource, which is how
// they reach the host's NIC devices. TeamMgrDataInfo, at the end, is a thin handle that forwards
// to TeamMgrDataInfoImp.
typedef TslyDebugPelorCli TeamInfoLog;

// These go back to callers as plain uint32_t statuses beside 0 for success, so the numbers matter
// and the order of the entries does not.
enum : uint32_t {
  kNoHost = 200,
  kTeamInfoNoSuchTeam = 202,
  kAlreadyTeamed = 224,
  kDuplicateMember = 239,
  kMemberNotFound = 292,
  kNoTeaming = 295,
  kMfModeType = 297,
  kMfModePort = 298,
  kBoundToVSwitch = 308,
  kIscsiNeedsKvo = 310,
  kFcoeInAggregation = 311,
  kDriverNotReady = 3005,
  kCommitWriteFailed = 287,
  kEmptyPath = 45,
  kCannotOpen = 46,
};

// The one GAM_GetTeamConfig result that makes the export loop try again with a larger buffer; a
// different result ends the loop.
constexpr GAM_STATUS kTeamInfoBufferTooSmall = static_cast<GAM_STATUS>(0x70000055);

}  // namespace

TeamMgrDataInfoImp::TeamMgrDataInfoImp(DataObject* owner) : DataObjectImp(owner) {}

// The lock is a local of this body, so it is released before the members, m_lock among them, are
// destroyed.
TeamMgrDataInfoImp::~TeamMgrDataInfoImp() {
  ScopedLock lock(&m_lock);
  m_hostList.clear();
  m_edited.clear();
}

// Null when there is no parent host or the parent is not a Host, so the result has to be tested
// before use.
Host* TeamMgrDataInfoImp::ParentHostObject() const { return dynamic_cast<Host*>(GetParentHost()); }

// Answers only the flags value with all bits set; another value returns kModelNoAnswer and changes
// nothing. A successful reload overwrites m_edited, so uncommitted edits are lost, while a failed
// one leaves them as they were.
uint32_t TeamMgrDataInfoImp::ReInit(uint32_t flags, bool) {
  if (flags != 0xFFFFFFFFu) return kModelNoAnswer;
  ScopedLock lock(&m_lock);
  const uint32_t status = LoadTeamsFromHost();
  if (status != 0) return status;
  m_edited = m_hostList;
  return 0;
}

uint32_t TeamMgrDataInfoImp::LoadTeamsFromHost() {
  // ReInit already holds m_lock when it calls this, so m_lock must stay a lock that one thread can
  // take twice; with a plain mutex a reload would block on itself.
  ScopedLock lock(&m_lock);
  Host* host = ParentHostObject();
  if (host == nullptr) return kNoHost;
  // Cleared only once the host is known, so the kNoHost answer leaves the previous list in place.
  m_hostList.clear();
  for (DataObject* object : host->GetTeams()) {
    Team* team = dynamic_cast<Team*>(object);
    TeamInfoData info;
    // A team that cannot be read is left out and the load still succeeds, so a 0 status does not
    // prove that the list is complete.
    if (team == nullptr || team->GetTeamInfo(info) != 0) continue;
    // Two teams of the same name share one entry and the later one wins, because emplace alone
    // would keep the earlier.
    auto found = m_hostList.find(info.TeamName);
    if (found != m_hostList.end())
      found->second = info;
    else
      m_hostList.emplace(info.TeamName, info);
  }
  return 0;
}

std::vector<TeamMgrDataInfoImp::Text> TeamMgrDataInfoImp::GetTeamNames() {
  std::vector<Text> names;
  for (const auto& entry : m_edited) names.push_back(entry.first);
  return names;
}

// Returns a copy, so changing the result does not change the edited list. An unknown name gives a
// default-constructed record and no error.
TeamInfoData TeamMgrDataInfoImp::GetTeamInfo(const Text& name) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(name);
  if (found == m_edited.end()) return TeamInfoData();
  return found->second;
}

// Takes the team out of the edited list only; the host keeps it until the next successful commit.
uint32_t TeamMgrDataInfoImp::RemoveTeam(const Text& name) {
  return m_edited.erase(name) != 0 ? 0u : static_cast<uint32_t>(kTeamInfoNoSuchTeam);
}

uint32_t TeamMgrDataInfoImp::ParseTeamConfig(const Text& text, bool replace, uint32_t& lines) {
  // The leading :: picks the free function over this member of the same name. Passing m_hostList
  // lets a refused text fall back to the host's teams, which also drops edits made before the
  // call.
  return ::ParseTeamConfig(text, replace, lines, m_edited, m_hostList, *this);
}

// The settings object is fetched first, and if that fails its status is returned with the caller's
// text untouched.
uint32_t TeamMgrDataInfoImp::SaveTeamConfig(Text& text, bool pciLocation, bool exportForm) {
  CmdSettingsObj* profile = nullptr;
  const uint32_t status = GetCmdSettingsObj(profile, false);
  if (status != 0) return status;
  WriteTeamConfig(m_edited, pciLocation, exportForm, *this, text);
  return 0;
}

uint32_t TeamMgrDataInfoImp::AddTeamsFromText(const Text& text, uint32_t& lines) {
  return ParseTeamConfig(text, false, lines);
}

uint32_t TeamMgrDataInfoImp::RestoreTeamsFromText(const Text& text, uint32_t& lines) {
  return ParseTeamConfig(text, true, lines);
}

// Sends the whole edited list, not a difference: members are named by MAC address and team ids are
// included. A failure to render is reported as kCommitWriteFailed, whatever status SaveTeamConfig
// gave.
uint32_t TeamMgrDataInfoImp::CommitTeamsToTheSystem() {
  uint32_t status = 0;
  Host* host = nullptr;
  {
    ScopedLock lock(&m_lock);
    Text text;
    if (SaveTeamConfig(text, false, false) != 0) {
      TeamInfoLog::Print(kCliLogDebug, "SaveTeamConfig() call in TeamMgrDataInfoImp::CommitTeamsToTheSystem() failed \r\n");
      return kCommitWriteFailed;
    }
    CmdSettingsObj* profile = nullptr;
    const uint32_t ps = GetCmdSettingsObj(profile, false);
    if (ps != 0) return ps;
    host = ParentHostObject();
    if (host == nullptr) return kModelHostCallFailed;
    uint32_t hostStatus = 0;
    status = host->CommitTeamConfig(text, hostStatus);
    TeamInfoLog::Print(kCliLogInfo, "SaveTeamConfig() call in TeamMgrDataInfoImp::CommitTeamsToTheSystem() return non-zero error code = %lu\r\n",
               static_cast<unsigned long>(hostStatus));
  }
  // A refused commit returns before the refresh, and nothing here has altered m_edited, so the
  // edits are still there for another try.
  if (status != 0) return status;
  // Runs after the block above has released m_lock, so this method does not hold the lock while
  // the host refreshes its teams.
  host->ReInit(kReInitTeams, false);
  return 0;
}

uint32_t TeamMgrDataInfoImp::ExportTeamConfigToFile(const Text& path, bool pciLocation) {
  if (path.IsEmpty()) return kEmptyPath;
  GAM_STATUS rc = kTeamInfoBufferTooSmall;
  std::vector<char> buffer;
  uint32_t size = 2048;
  DataObject* host = GetParentHost();
  // The size doubles before each call, so the first buffer is 4096 bytes and the last one tried is
  // 0x40000000, after which the loop gives up. With no parent host it never runs and rc keeps its
  // starting value.
  while (rc == kTeamInfoBufferTooSmall && host != nullptr && size < 0x40000000u) {
    size *= 2;
    buffer.assign(size, '\0');
    uint32_t length = size;
    rc = GAM_GetTeamConfig(host->GetHandle(), buffer.data(), &length, pciLocation ? 1 : 0);
  }
  std::string text;
  if (rc == 0 && !buffer.empty()) {
    // Ends the text inside the buffer even if the call filled it to the last byte; the conversion
    // to a string below stops at the first zero.
    buffer.back() = '\0';
    text = buffer.data();
  }
  // The file is put in place whole, never written through a link.
  if (vtdm::WriteNamedFile(path.GetString(), text) != vtdm::NamedFileRefusal::kNone) return kCannotOpen;
  return 0;
}

// Walks adapters, ports and functions down to their NDIS devices and returns the handles that no
// edited team holds. As it checks m_edited, a NIC freed by RemoveTeam shows up here before the
// commit, and one just put into a team no longer does.
std::vector<uint32_t> TeamMgrDataInfoImp::GetUnassignedNdisHandles(DataObject* hostObject) {
  ScopedLock lock(&m_lock);
  std::vector<uint32_t> out;
  Host* host = dynamic_cast<Host*>(hostObject);
  if (host == nullptr) return out;
  for (DataObject* a : host->GetAdapters()) {
    PhysicalAdapter* adapter = dynamic_cast<PhysicalAdapter*>(a);
    if (adapter == nullptr) continue;
    for (DataObject* p : adapter->GetPorts()) {
      PhysicalPort* port = dynamic_cast<PhysicalPort*>(p);
      if (port == nullptr) continue;
      for (DataObject* f : port->GetFunctions()) {
        Function* function = dynamic_cast<Function*>(f);
        Ndis* ndis = nullptr;
        if (function == nullptr || function->GetNDIS(ndis) != 0 || ndis == nullptr) continue;
        const uint32_t handle = ndis->GetHandle();
        bool teamed = false;
        for (const auto& entry : m_edited)
          for (uint32_t i = 0; i < entry.second.MemberCount && !teamed; ++i)
            teamed = entry.second.MemberHandles[i] == handle;
        if (!teamed) out.push_back(handle);
      }
    }
  }
  return out;
}

// Only Vista and later systems are checked; an older system, or one whose version cannot be read,
// counts as ready. There, a driver state that cannot be read counts as not ready. The object must
// really be an Ndis, since the cast is unchecked.
bool TeamMgrDataInfoImp::IsMemberDriverReady(Host* host, DataObject* object) {
  static const Utility util;
  OSVersionInfo system;
  if (host->GetSystemInfo(system) != 0 || !util.IsVistaOrLater(system)) return true;
  Ndis* ndis = static_cast<Ndis*>(object);
  NdisDriverState state;
  std::memset(&state, 0, sizeof state);
  const bool read = ndis->GetDriverState(state) == 0;
  if (read && state.DriverLoaded != 0) return true;
  if (read) TeamInfoLog::Print(kCliLogDebug, "Driver is not loaded\n");
  TeamInfoLog::Print(kCliLogDebug, "Failed to validate driver in Vista OS");
  return false;
}

// Gives the smallest MTU among the members whose driver is loaded: 9000 and 1500 give 1500, and a
// member without a loaded driver is passed over. The result is 0 when there is no host or no
// member counts.
uint32_t TeamMgrDataInfoImp::GetMinimumMemberValue(const std::vector<uint32_t>& members) {
  Host* host = ParentHostObject();
  if (host == nullptr) return 0;
  uint32_t smallest = 0;
  bool found = false;
  for (uint32_t handle : members) {
    Ndis* ndis = nullptr;
    NdisDriverState state;
    std::memset(&state, 0, sizeof state);
    if (!host->FindNdisByHandle(handle, ndis) || ndis == nullptr || ndis->GetDriverState(state) != 0 ||
        state.DriverLoaded == 0)
      continue;
    // The found flag lets the first usable member set the value; compared with the initial 0, no
    // unsigned MTU would ever be smaller.
    if (!found || state.Mtu < smallest) smallest = state.Mtu;
    found = true;
  }
  return smallest;
}

// Here 1 means answered and 0 means the host or its system information was not available, the
// reverse of the team statuses. An empty member list is answered with an empty text, while members
// with nothing in common give "N/A".
uint32_t TeamMgrDataInfoImp::GetCommonOffloads(const std::vector<uint32_t>& members, int32_t teamType, Text& out) {
  out.Empty();
  Host* host = ParentHostObject();
  OSVersionInfo system;
  if (host == nullptr || host->GetSystemInfo(system) != 0) return 0;
  if (members.empty()) return 1;
  bool toe = true, lso = true, co = true, rss = true;
  for (uint32_t handle : members) {
    Ndis* ndis = nullptr;
    if (!host->FindNdisByHandle(handle, ndis) || ndis == nullptr) continue;
    // An offload stays only while each member found supports it. If one of two members lacks LSO
    // and all else is supported, type 0 gives "TOE, CO, RSS" and type 1 gives "CO, RSS".
    toe = toe && ndis->IsTOESupported();
    lso = lso && ndis->IsLSOSupported();
    co = co && ndis->IsChecksumOffloadSupported();
    rss = rss && ndis->IsRSSSupported();
  }
  // Aggregating teams never offload TCP connections.
  if (teamType == 1 || teamType == 2 || teamType == -1) toe = false;
  const struct {
    bool offered;
    const char* name;
  } offloads[] = {{toe, "TOE"}, {lso, "LSO"}, {co, "CO"}, {rss, "RSS"}};
  for (const auto& o : offloads) {
    if (!o.offered) continue;
    if (!out.IsEmpty()) out += ", ";
    out += o.name;
  }
  if (out.IsEmpty()) out = "N/A";
  return 1;
}

uint32_t TeamMgrDataInfoImp::ValidateTeamMember(TeamInfoData& team, const Text& identifier, uint32_t slot,
                                                bool adding) {
  // The slot must lie within team.Members. It is cleared first so that an early refusal leaves no
  // old record behind; MemberCount is not changed here.
  std::memset(&team.Members[slot], 0, sizeof team.Members[slot]);
  unsigned domain = 0, bus = 0, device = 0, function = 0;
  char tail = 0;
  // The extra %c catches trailing characters: "1a:00.1" converts exactly three fields, bus 26,
  // device 0, function 1, while "1a:00.1x" converts four and is no location. A colon-separated MAC
  // address stops at the missing dot in both patterns, so it is compared as a MAC address below.
  bool byLocation = std::sscanf(identifier.GetString(), "%x:%x.%x%c", &bus, &device, &function, &tail) == 3;
  if (!byLocation)
    byLocation = std::sscanf(identifier.GetString(), "%x:%x:%x.%x%c", &domain, &bus, &device, &function, &tail) == 4;
  Host* host = ParentHostObject();
  if (host == nullptr) return kMemberNotFound;
  Ndis* ndis = nullptr;
  for (Ndis* candidate : host->GetNdisList()) {
    if (byLocation) {
      uint32_t b = 0, d = 0, f = 0;
      if (candidate->GetBDFValues(b, d, f) == 0 && b == bus && d == device && f == function) {
        ndis = candidate;
        break;
      }
    } else {
      Text mac;
      if (candidate->GetMACAddress(mac) == 0 && mac.CompareNoCase(identifier.GetString()) == 0) {
        ndis = candidate;
        break;
      }
    }
  }
  if (ndis == nullptr) return kMemberNotFound;
  if (!IsMemberDriverReady(host, ndis)) return kDriverNotReady;
  if (ndis->IsBoundToVSwitch()) {
    TeamInfoLog::Print(kCliLogDebug, "The Ndis is bound to Hyper-V virtual network and it can't be added to a team.");
    return kBoundToVSwitch;
  }
  // Current membership counts only when adding. A restore replaces the whole list, so its members
  // may well be in one of the host's teams now.
  if (adding && ndis->IsTeamMember()) return kAlreadyTeamed;
  const uint32_t handle = ndis->GetHandle();
  for (uint32_t i = 0; i < team.MemberCount && i < kTeamMaxMembers; ++i) {
    // Comparing handles, not the texts, catches a NIC named once by MAC address and once by PCI
    // location.
    if (team.MemberHandles[i] == handle) {
      TeamInfoLog::Print(kCliLogDebug, "Duplicate MAC/BDF address found in the team");
      return kDuplicateMember;
    }
  }
  Function* parent = dynamic_cast<Function*>(ndis->GetParent());
  if (parent != nullptr && parent->IsMFMode()) {
    // A function in multiple function mode is accepted for team types 0 and 4 only.
    if (team.TeamType != 0 && team.TeamType != 4) {
      TeamInfoLog::Print(kCliLogDebug, "Multiple function mode Ndis can only be added to KVO type team.\r\n");
      return kMfModeType;
    }
    PhysicalPort* port = dynamic_cast<PhysicalPort*>(parent->GetParent());
    // Looks for another function of the same port already in the team. The list includes the
    // member's own function, but the duplicate check above has already ruled that one out. Without
    // a port the list is empty and the check passes.
    for (DataObject* f : port != nullptr ? port->GetFunctions() : std::list<DataObject*>()) {
      Function* sibling = dynamic_cast<Function*>(f);
      Ndis* other = nullptr;
      if (sibling == nullptr || sibling->GetNDIS(other) != 0 || other == nullptr) continue;
      for (uint32_t i = 0; i < team.MemberCount && i < kTeamMaxMembers; ++i) {
        if (team.MemberHandles[i] != other->GetHandle()) continue;
        TeamInfoLog::Print(kCliLogDebug,
                   "In multiple function mode, only one Ndis in the port can be added to KVO type team.\r\n");
        return kMfModePort;
      }
    }
  }
  // These refuse the member too, but only after every check has run: the
  // last one that fails gives the answer.
  uint32_t result = 0;
  iSCSI* iscsi = nullptr;
  if (parent != nullptr && (team.TeamType == 1 || team.TeamType == 2) && parent->GetISCSI(iscsi) == 0 &&
      iscsi != nullptr) {
    TeamInfoLog::Print(kCliLogDebug,
                       "Network device( %s ) with iSCSI enabled is supported only in a KVO team type.  Please refer to "
                       "Help for assistance with disabling iSCSI if other team types are desired.\n",
                       identifier.GetString());
    result = kIscsiNeedsKvo;
  }
  FCoE* fcoe = nullptr;
  if (parent != nullptr && team.TeamType == 1 && parent->GetFCoE(fcoe) == 0 && fcoe != nullptr) {
    TeamInfoLog::Print(kCliLogDebug,
                       "Network device( %s ) with FCoE enabled is not supported in a FEC/GEC team type.  Please refer "
                       "to Help for assistance with disabling FCoE if FEC/GEC team types is desired.\n",
                       identifier.GetString());
    result = kFcoeInAggregation;
  }
  // Being last, this overrides the two above: a type 1 member with iSCSI and FCoE goes from 310 to
  // 311, and ends at 295 if teaming is unsupported as well.
  if (ndis->CheckTeamingSupport() == 2) {
    TeamInfoLog::Print(kCliLogDebug, "nic( %s ) does not support teaming.Please select a supported adapter.\n",
               identifier.GetString());
    result = kNoTeaming;
  }
  TeamAdapterInfo info;
  std::memset(&info, 0, sizeof info);
  // Without adapter information there is no record to store, so this answer replaces whatever
  // result holds.
  if (ndis->GetAdaptInfo(info) != 0) return kMemberNotFound;
  // The slot is filled even when result holds a refusal, so callers must go by the status and not
  // by the slot's contents.
  team.Members[slot].Info = info;
  team.MemberHandles[slot] = handle;
  return result;
}

TeamMemberSource::BdfLookup TeamMgrDataInfoImp::FindMemberBdf(uint32_t handle, uint32_t& bus, uint32_t& device,
                                                              uint32_t& function) {
  Host* host = ParentHostObject();
  Ndis* ndis = nullptr;
  // The three outputs are written only for kBdfFound; the other two answers leave the caller's
  // variables alone.
  if (host == nullptr || !host->FindNdisByHandle(handle, ndis)) return kBdfNotFound;
  if (ndis == nullptr) return kBdfNoObject;
  bus = device = function = 0;
  ndis->GetBDFValues(bus, device, function);
  return kBdfFound;
}

// ---- the handle
TeamMgrDataInfo::TeamMgrDataInfo() {
  SetKind(kObjTeamMgrDataInfo);
  SetImp(new TeamMgrDataInfoImp(this));
}

TeamMgrDataInfo::~TeamMgrDataInfo() = default;

// Reports the position of the first forbidden character: "a:b" gives true with index 1. On false
// the index is not set. Length is not judged, so a null or empty text has no invalid character.
bool TeamMgrDataInfo::FindInvalidNameChar(const Text& text, uint32_t& index) const {
  static const char kInvalid[] = "\"&*/:<>?\\|";
  const char* chars = text.GetString() == nullptr ? "" : text.GetString();
  const size_t at = strcspn(chars, kInvalid);
  if (chars[at] == '\0') return false;
  index = static_cast<uint32_t>(at);
  return true;
}

bool TeamMgrDataInfo::HasMemberOfKind0Or3(TeamInfoData team) const {
  return TeamMgrDataInfoImp::HasUncertifiedMember(team);
}

// Contains the return itself, so it serves as the whole body of a method that returns a status; a
// handle without an implementation answers kModelNoImp.
#define TEAMCFG_FORWARD(call)                 \
  do {                                        \
    TeamMgrDataInfoImp* imp = Imp();          \
    if (imp == nullptr) return kModelNoImp;   \
    return imp->call;                         \
  } while (0)

uint32_t TeamMgrDataInfo::ReInit(uint32_t flags, bool force) { TEAMCFG_FORWARD(ReInit(flags, force)); }
std::vector<TeamMgrDataInfo::Text> TeamMgrDataInfo::GetTeamNames() { return Imp()->GetTeamNames(); }
TeamInfoData TeamMgrDataInfo::GetTeamInfoData(const Text& name) { return Imp()->GetTeamInfo(name); }
uint32_t TeamMgrDataInfo::RemoveTeam(const Text& name) { TEAMCFG_FORWARD(RemoveTeam(name)); }
uint32_t TeamMgrDataInfo::AddTeamsFromText(const Text& text, uint32_t& lines) {
  TEAMCFG_FORWARD(AddTeamsFromText(text, lines));
}
uint32_t TeamMgrDataInfo::RestoreTeamsFromText(const Text& text, uint32_t& lines) {
  TEAMCFG_FORWARD(RestoreTeamsFromText(text, lines));
}
uint32_t TeamMgrDataInfo::CommitTeamsToTheSystem() { TEAMCFG_FORWARD(CommitTeamsToTheSystem()); }
uint32_t TeamMgrDataInfo::ExportTeamConfigToFile(const Text& path, bool pciLocation) {
  TEAMCFG_FORWARD(ExportTeamConfigToFile(path, pciLocation));
}
std::vector<uint32_t> TeamMgrDataInfo::GetUnassignedNdisHandles() {
  return Imp()->GetUnassignedNdisHandles(GetParent());
}

// TeamEditingOps.def is a list of TEAM_EDIT_OP entries, and each becomes one forwarding method
// here. Every entry brings its own fallback for a missing implementation, because the result types
// need not be statuses. The params and args must carry their own parentheses.
#define TEAM_EDIT_OP(result, name, params, args, fallback) \
  result TeamMgrDataInfo::name params {                      \
    TeamMgrDataInfoImp* imp = Imp();                         \
    if (imp == nullptr) return fallback;                     \
    return imp->name args;                                   \
  }
#include "TeamEditingOps.def"
#undef TEAM_EDIT_OP

bool TeamMgrDataInfo::HasUncertifiedMember(const TeamInfoData& team) {
  return TeamMgrDataInfoImp::HasUncertifiedMember(team);
}

#undef TEAMCFG_FORWARD
