// Which member of a team has an FCoE or iSCSI device on its PCI function,
// or a function in multi-function mode: the checks a team change makes
// before it offers offloads the members cannot all give.
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "Storage.h"
#include "TeamMgrDataInfo.h"
#include "TeamRecords.h"
#include "Utility.h"

namespace {

typedef bool (Utility::*MemberTest)(Host*, uint32_t, Utility::Text&) const;

// The member's NIC device and the function above it; false when either is
// missing.
bool MemberFunction(Host* host, uint32_t member, Ndis*& device, Function*& function) {
  device = nullptr;
  function = nullptr;
  if (host == nullptr || !host->FindNdisByHandle(member, device) || device == nullptr) return false;
  function = dynamic_cast<Function*>(device->GetParent());
  return function != nullptr;
}

bool FindTeamMember(const Utility& util, MemberTest test, TeamMgrDataInfo* teams, const Utility::Text& teamName,
                    Utility::Text& out) {
  out = Utility::Text();
  if (teams == nullptr) return false;
  const TeamInfoData team = teams->GetTeamInfoData(teamName);
  if (team.Valid == 0) return false;
  Host* host = dynamic_cast<Host*>(teams->GetParent());
  if (host == nullptr) return false;
  for (uint32_t i = 0; i < team.MemberCount && i < kTeamMaxMembers; ++i) {
    Utility::Text title;
    if (!(util.*test)(host, team.MemberHandles[i], title)) continue;
    out.Append(title);
    out.Append("\n");
    return true;
  }
  return false;
}

}  // namespace

bool Utility::IsMemberWithFCoE(Host* host, uint32_t member, Text& title) const {
  Ndis* device = nullptr;
  Function* function = nullptr;
  if (!MemberFunction(host, member, device, function)) return false;
  FCoE* fcoe = nullptr;
  if (function->GetFCoE(fcoe) != 0 || fcoe == nullptr) return false;
  device->GetTitle(title);
  return true;
}

bool Utility::IsMemberWithISCSI(Host* host, uint32_t member, Text& title) const {
  Ndis* device = nullptr;
  Function* function = nullptr;
  if (!MemberFunction(host, member, device, function)) return false;
  iSCSI* iscsi = nullptr;
  if (function->GetISCSI(iscsi) != 0 || iscsi == nullptr) return false;
  device->GetTitle(title);
  return true;
}

bool Utility::IsMemberInMFMode(Host* host, uint32_t member, Text& title) const {
  Ndis* device = nullptr;
  Function* function = nullptr;
  if (!MemberFunction(host, member, device, function)) return false;
  device->GetTitle(title);
  return function->IsMFMode();
}

bool Utility::FindTeamMemberWithFCoE(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const {
  return FindTeamMember(*this, &Utility::IsMemberWithFCoE, teams, teamName, out);
}

bool Utility::FindTeamMemberWithISCSI(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const {
  return FindTeamMember(*this, &Utility::IsMemberWithISCSI, teams, teamName, out);
}

bool Utility::FindTeamMemberInMFMode(TeamMgrDataInfo* teams, const Text& teamName, Text& out) const {
  return FindTeamMember(*this, &Utility::IsMemberInMFMode, teams, teamName, out);
}
