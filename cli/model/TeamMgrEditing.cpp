// Editing single teams of a host's edited team list: field setters, member
// and probe-address changes, the VLAN list and the one-VLAN-at-a-time VLAN
// editor, adding and renaming teams. Nothing reaches the host before a
// commit. A refused change leaves the team as it was.
#include <algorithm>
#include <cstring>

#include "CliDebugLog.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "TeamMgrDataInfo.h"
#include "Utility.h"

namespace {

typedef TslyStringT<char> TeamEditingString;
typedef TslyDebugPelorCli TeamEditingLog;

// Status codes the editing methods return, with 0 for success. The enum is its own type, which is
// why the lambdas below cast its values to uint32_t: a lambda that also returns 0u needs one
// return type throughout.
enum : uint32_t {
  kAdapterInfoUnread = 5,
  kMemberDeviceMissing = 43,
  kNoParentHost = 44,
  kTeamEditingNoSuchTeam = 202,
  kDuplicateTeamName = 212,
  kRemoveMemberFailed = 218,
  kLastLoadBalanceMember = 219,
  kMemberDataCorrupted = 230,
  kNoMakersAdapter = 235,
  kUncertifiedInVlan = 234,
  kTeamEditingBadAddress = 238,
  kDuplicateAddress = 239,
  kTeamEditingBadVlanId = 244,
  kNoSuchVlan = 246,
  kNoVlanEdit = 248,
  kEmptyVlanName = 249,
  kVlanIdUsed = 250,
  kVlanNameUsed = 251,
  kVlanNameBlank = 253,
  kVlanNameChar = 254,
  kLastUntagged = 256,
  kDefaultVlanCommit = 257,
  kTeamEditingTooManyVlans = 260,
  kTeamEditingTooManyTagged = 261,
  kVlanNameTooLong = 274,
  kProbeFamilyMismatch = 283,
  kProbeTeamType = 315,
};

const Utility& TeamEditingUtil() {
  static const Utility u;
  return u;
}

// Compares raw bytes, so two entries are equal just when family, address and unused bytes all
// match. Entries must therefore be built from zeroed memory, as ParseProbe does; leftover bytes
// would hide a duplicate.
bool SameEntry(const TeamAddressEntry& a, const TeamAddressEntry& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool IsZero(const TeamAddressEntry& e) {
  static const TeamAddressEntry kZero = {};
  return SameEntry(e, kZero);
}
bool NameIs(const char* field, const char* name) { return TeamEditingString(field).CompareNoCase(name) == 0; }
// An empty name marks a VLAN as unnamed. Many checks below count named VLANs and pass over the
// others, so the default VLAN (no name, id 0) does not clash with an id being tested.
bool IsNamed(const TeamVlanEntry& v) { return v.Info.VlanName[0] != '\0'; }

// Whether a VLAN name is refused: 0, or the status.
uint32_t CheckVlanName(const TeamEditingString& name) {
  // The first broken rule decides the status: " a/b" gives 253 for the leading blank, although the
  // slash alone would give 254.
  if (name.IsEmpty()) return kEmptyVlanName;
  if (name.GetLength() > static_cast<int>(kTeamNameMax)) return kVlanNameTooLong;
  if (name.GetString()[0] == ' ') return kVlanNameBlank;
  if (name.FindOneOf("*&\\/:?<>|\"") >= 0) return kVlanNameChar;
  return 0;
}

// The VLAN of the team with this name (ignoring case) and id; -1 for none.
int FindVlan(const TeamInfoData& t, const TeamEditingString& name, int32_t id) {
  // The loop is bounded by the array size as well as by the count, so a count larger than the
  // array cannot lead past its end. An empty name matches an unnamed VLAN, which HasDefaultVlan
  // relies on.
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i)
    if (NameIs(t.VirNics[i].Info.VlanName, name.GetString()) && static_cast<int32_t>(t.VirNics[i].Info.VlanId) == id)
      return static_cast<int>(i);
  return -1;
}

// Counts VLANs that have a name and a non-zero id. For "A" id 5, "B" id 0 and an unnamed one the
// result is 1.
uint32_t TaggedCount(const TeamInfoData& t) {
  uint32_t n = 0;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i)
    if (IsNamed(t.VirNics[i]) && t.VirNics[i].Info.VlanId != 0) ++n;
  return n;
}

bool ParseProbe(const TeamEditingString& text, bool ipv6, TeamAddressEntry& out) {
  // Zeroing first keeps the bytes behind a 4-byte IPv4 address equal in every entry, which
  // SameEntry needs. It also lets a caller try IPv4 and then IPv6 with the same `out`.
  std::memset(&out, 0, sizeof out);
  if (ipv6) {
    if (!TeamEditingUtil().IsValidIPv6Address(text.GetString(), out.Address)) return false;
    out.Family = kModelFamilyIPv6;
    return true;
  }
  uint32_t v4 = 0;
  if (!TeamEditingUtil().IsValidIPv4Address(text.GetString(), &v4)) return false;
  out.Family = kModelFamilyIPv4;
  std::memcpy(out.Address, &v4, 4);
  return true;
}

}  // namespace

// Runs one change under the lock on a copy of the team, then writes the copy back. A result of 0
// stores the copy whatever `store` says; with any other result `store` decides. It starts out
// true, so an edit that can fail halfway has to clear it to leave the team untouched. The edit
// must not erase the team from m_edited, because `found` is used again after it returns.
template <class Edit>
uint32_t TeamMgrDataInfoImp::EditTeam(const TeamEditingString& team, Edit edit) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  TeamInfoData copy = found->second;
  bool store = true;
  const uint32_t code = edit(copy, store);
  if (code == 0 || store) found->second = copy;
  return code;
}

// Defines a setter that converts the value to the field's own type and stores it through EditTeam
// without checking it. Its one failure is 202 for an unknown team.
#define TEAM_FIELD_SETTER(name, field, type)                                     \
  uint32_t TeamMgrDataInfoImp::name(const TeamEditingString& team, type value) { \
    return EditTeam(team, [&](TeamInfoData& t, bool&) {                          \
      t.field = static_cast<decltype(t.field)>(value);                           \
      return 0u;                                                                 \
    });                                                                          \
  }
TEAM_FIELD_SETTER(SetTeamId, TeamId, int32_t)
TEAM_FIELD_SETTER(SetHyperVMode, HyperVMode, int32_t)
TEAM_FIELD_SETTER(SetTeamMode, TeamMode, int32_t)
TEAM_FIELD_SETTER(SetReservedWord, Reserved, int32_t)
TEAM_FIELD_SETTER(SetTeamSecondText, SecondText, const TeamEditingString&)
TEAM_FIELD_SETTER(SetProbeEnabled, ProbeEnabled, int32_t)
TEAM_FIELD_SETTER(SetProbeInterval, ProbeInterval, int32_t)
TEAM_FIELD_SETTER(SetProbeRetries, ProbeRetries, int32_t)
TEAM_FIELD_SETTER(SetProbeRetryInterval, ProbeRetryInterval, int32_t)
TEAM_FIELD_SETTER(SetProbeVlanId, ProbeVlanId, int32_t)
#undef TEAM_FIELD_SETTER

uint32_t TeamMgrDataInfoImp::SetTeamType(const TeamEditingString& team, int32_t value) {
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    // Team types 1 and 2 are refused while probing is enabled, so a caller that wants one of them
    // has to switch probing off first.
    if (t.ProbeEnabled != 0 && (value == 1 || value == 2)) return static_cast<uint32_t>(kProbeTeamType);
    t.TeamType = value;
    return 0u;
  });
}

bool TeamMgrDataInfoImp::TeamExists(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  return m_edited.count(team) != 0;
}

std::vector<TslyStringT<char>> TeamMgrDataInfoImp::GetTeamNamesWithoutMembers() {
  std::vector<TeamEditingString> names;
  for (const auto& e : m_edited)
    if (e.second.MemberCount == 0) names.push_back(e.first);
  return names;
}

// Returns the handle of the first member whose type is 1, the standby role; type 0 is a
// load-balancing member. The result is 0 both for an unknown team and for a team with no standby
// member.
uint32_t TeamMgrDataInfoImp::GetStandbyMemberHandle(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return 0;
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.MemberCount && i < kTeamMaxMembers; ++i)
    if (t.Members[i].Info.TeamMemberType == 1) return t.MemberHandles[i];
  return 0;
}

bool TeamMgrDataInfoImp::HasDefaultVlan(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  // The default VLAN is the one with an empty name and id 0. A named VLAN with id 0 does not count
  // here; HasNamedUntaggedVlan finds that one.
  return found != m_edited.end() && FindVlan(found->second, TeamEditingString(), 0) >= 0;
}

bool TeamMgrDataInfoImp::HasNamedUntaggedVlan(const TeamEditingString& team) {
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return false;
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i)
    if (IsNamed(t.VirNics[i]) && t.VirNics[i].Info.VlanId == 0) return true;
  return false;
}

bool TeamMgrDataInfoImp::VlanNameExists(const TeamEditingString& team, const TeamEditingString& vlan) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return false;
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i)
    if (IsNamed(t.VirNics[i]) && NameIs(t.VirNics[i].Info.VlanName, vlan.GetString())) return true;
  return false;
}

// Finds the lowest id from 1 up that no named VLAN of the team uses: with ids 0, 1, 2 and 5 taken
// the result is 3. Id 0 means untagged and is not offered, so 0 can report an unknown team or no
// free id.
uint32_t TeamMgrDataInfoImp::GetFreeVlanId(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return 0;
  const TeamInfoData& t = found->second;
  // There are 4095 flags, so the indexes run from 0 to 4094. The range test below keeps a larger
  // stored id from being used as an index.
  std::vector<bool> used(4095, false);
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i)
    if (IsNamed(t.VirNics[i]) && t.VirNics[i].Info.VlanId <= 4094) used[t.VirNics[i].Info.VlanId] = true;
  for (uint32_t id = 1; id <= 4094; ++id)
    if (!used[id]) return id;
  return 0;
}

uint32_t TeamMgrDataInfoImp::IsLastLoadBalanceMember(const TeamEditingString& team, uint32_t handle) {
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  const TeamInfoData& t = found->second;
  // A team of one member gives 219 for whatever handle is asked about, before roles are looked at.
  if (t.MemberCount == 1) return kLastLoadBalanceMember;
  uint32_t loadBalancing = 0, last = 0;
  for (uint32_t i = 0; i < t.MemberCount && i < kTeamMaxMembers; ++i) {
    if (t.Members[i].Info.TeamMemberType != 0) continue;
    ++loadBalancing;
    last = t.MemberHandles[i];
  }
  // With handle 10 load-balancing and handle 11 standby, asking about 10 gives 219 and asking
  // about 11 gives 0. With two load-balancing members neither is the last.
  return loadBalancing == 1 && last == handle ? static_cast<uint32_t>(kLastLoadBalanceMember) : 0u;
}

bool TeamMgrDataInfoImp::HasUncertifiedMember(const TeamInfoData& team) {
  for (uint32_t i = 0; i < team.MemberCount && i < kTeamMaxMembers; ++i) {
    // Adapter types 0 and 3 are the ones that bar named VLANs in ValidateVlanEdit.
    const uint32_t adapterClass = team.Members[i].Info.AdapterType;
    if (adapterClass == 0 || adapterClass == 3) return true;
  }
  return false;
}

// The maker's-adapter rules of a team's members: at least one maker's
// adapter, and another maker's adapter only while the team has no named
// VLAN. 0, or the status.
uint32_t TeamMgrDataInfoImp::CheckMemberVendors(const TeamInfoData& t, const std::vector<uint32_t>& handles,
                                                std::vector<TeamMemberEntry>* records) {
  Host* host = ParentHostObject();
  if (host == nullptr) return kNoParentHost;
  // An empty handle list leaves both flags false and ends in status 235, so a team cannot be given
  // an empty member set through SetTeamMembers.
  bool makers = false, others = false;
  for (uint32_t handle : handles) {
    Ndis* ndis = nullptr;
    if (!host->FindNdisByHandle(handle, ndis) || ndis == nullptr) return kMemberDataCorrupted;
    // Whose adapter it is gets decided by the Function above the NDIS device. A device with any
    // other kind of parent cannot be judged and fails the whole check.
    Function* function = dynamic_cast<Function*>(ndis->GetParent());
    if (function == nullptr) return kMemberDataCorrupted;
    // With `records` the adapter data is read as well. Records gathered before a failure stay in
    // the vector, so a caller must not use it unless the result is 0.
    if (records != nullptr) {
      TeamMemberEntry member;
      std::memset(&member, 0, sizeof member);
      if (ndis->GetAdaptInfo(member.Info) != 0) return kAdapterInfoUnread;
      // Each new record starts as a load-balancing member. Setting the members thereby drops a
      // former standby choice, and SetStandbyMember has to be called after SetTeamMembers, not
      // before.
      member.Info.TeamMemberType = 0;
      records->push_back(member);
    }
    if (function->IsUnknownAdapter())
      others = true;
    else
      makers = true;
  }
  if (!makers) return kNoMakersAdapter;
  bool namedVlan = false;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) namedVlan = namedVlan || IsNamed(t.VirNics[i]);
  // This looks at the VLANs the team has now: the same mixed member list passes for a team with
  // just the default VLAN and gives 234 once a VLAN has a name.
  if (others && namedVlan) return kUncertifiedInVlan;
  return 0;
}

uint32_t TeamMgrDataInfoImp::SetTeamMembers(const TeamEditingString& team, const std::vector<uint32_t>& handles) {
  // Tested before the team is looked up, so a missing host is reported as 44 even when the team is
  // unknown too.
  if (ParentHostObject() == nullptr) return kNoParentHost;
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    std::vector<TeamMemberEntry> records;
    if (const uint32_t rc = CheckMemberVendors(t, handles, &records)) return rc;
    std::memset(t.Members, 0, sizeof t.Members);
    std::memset(t.MemberHandles, 0, sizeof t.MemberHandles);
    // Handles beyond the member slots are dropped without a status, although the check above
    // covered them as well. records[i] belongs to handles[i] because the check adds one record per
    // handle, in order.
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(records.size(), kTeamMaxMembers));
    for (uint32_t i = 0; i < count; ++i) {
      t.Members[i] = records[i];
      t.MemberHandles[i] = handles[i];
    }
    t.MemberCount = count;
    return 0u;
  });
}

uint32_t TeamMgrDataInfoImp::ValidateTeamVendors(const TeamEditingString& team) {
  if (ParentHostObject() == nullptr) return kNoParentHost;
  // Changes nothing; EditTeam serves here as a locked lookup. Passing no record vector means the
  // adapter data is not read again.
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    const std::vector<uint32_t> handles(t.MemberHandles, t.MemberHandles + std::min(t.MemberCount, kTeamMaxMembers));
    return CheckMemberVendors(t, handles, nullptr);
  });
}

// Rebuilds each member record from its device and gives the standby role to the one with this
// handle, load balancing to the others. A handle that matches no member leaves the team without a
// standby. If one device cannot be read, the records already rebuilt are discarded with the copy.
uint32_t TeamMgrDataInfoImp::SetStandbyMember(const TeamEditingString& team, uint32_t handle) {
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    Host* host = ParentHostObject();
    for (uint32_t i = 0; i < t.MemberCount && i < kTeamMaxMembers; ++i) {
      Ndis* ndis = nullptr;
      if (host == nullptr || !host->FindNdisByHandle(t.MemberHandles[i], ndis) || ndis == nullptr)
        return static_cast<uint32_t>(kMemberDeviceMissing);
      TeamMemberEntry fresh;
      std::memset(&fresh, 0, sizeof fresh);
      if (ndis->GetAdaptInfo(fresh.Info) != 0) return static_cast<uint32_t>(kAdapterInfoUnread);
      fresh.Info.TeamMemberType = t.MemberHandles[i] == handle ? 1 : 0;
      t.Members[i] = fresh;
    }
    store = true;
    return 0u;
  });
}

uint32_t TeamMgrDataInfoImp::RemoveTeamMember(const TeamEditingString& team, uint32_t handle) {
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    const uint32_t count = std::min(t.MemberCount, kTeamMaxMembers);
    // One pass collects what the checks below need: the number of load-balancing members, the
    // first standby's index, and how often and where the handle occurs.
    uint32_t loadBalancing = 0, matches = 0, at = 0;
    int standby = -1;
    for (uint32_t i = 0; i < count; ++i) {
      if (t.Members[i].Info.TeamMemberType == 0) ++loadBalancing;
      if (t.Members[i].Info.TeamMemberType == 1 && standby < 0) standby = static_cast<int>(i);
      if (t.MemberHandles[i] == handle) {
        ++matches;
        at = i;
      }
    }
    // Without a standby to take over, the single load-balancing member has to stay. This comes
    // before the handle test, so an unknown handle gives 219 in such a team, not 218.
    if (standby < 0 && loadBalancing == 1) return static_cast<uint32_t>(kLastLoadBalanceMember);
    // The handle must occur exactly once. This also stops a team with no members, for which the
    // `count - 1` indexes below would wrap.
    if (matches != 1) return static_cast<uint32_t>(kRemoveMemberFailed);
    // The member's slots, its probe addresses with them, close up behind it.
    for (uint32_t i = at; i + 1 < count; ++i) {
      t.MemberHandles[i] = t.MemberHandles[i + 1];
      t.Members[i] = t.Members[i + 1];
      t.ProbeIPv4[i] = t.ProbeIPv4[i + 1];
      t.ProbeIPv6[i] = t.ProbeIPv6[i + 1];
    }
    // The last slot still holds a second copy of the member moved down from it, or the removed
    // member itself, so it is cleared.
    t.MemberHandles[count - 1] = 0;
    std::memset(&t.Members[count - 1], 0, sizeof t.Members[count - 1]);
    std::memset(&t.ProbeIPv4[count - 1], 0, sizeof t.ProbeIPv4[count - 1]);
    std::memset(&t.ProbeIPv6[count - 1], 0, sizeof t.ProbeIPv6[count - 1]);
    t.MemberCount = count - 1;
    // When the last load-balancing member goes, the member now in slot 0 takes over its role.
    // Handles 10 (type 0) and 11 (type 1): removing 10 moves 11 to slot 0, and its type changes
    // from 1 to 0.
    if (standby >= 0 && loadBalancing == 1 && static_cast<int>(at) != standby && t.MemberCount > 0)
      t.Members[0].Info.TeamMemberType = 0;
    return 0u;
  });
}

uint32_t TeamMgrDataInfoImp::SetTargetAddresses(const TeamEditingString& team,
                                                const std::vector<std::pair<uint32_t, TeamEditingString>>& targets) {
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    for (const auto& entry : targets) {
      // An empty text leaves its target as it is; it does not clear it.
      if (entry.second.IsEmpty()) continue;
      TeamAddressEntry address;
      if (!ParseProbe(entry.second, false, address) && !ParseProbe(entry.second, true, address)) {
        store = true;  // the entries before the bad one stay
        return static_cast<uint32_t>(kTeamEditingBadAddress);
      }
      // Target numbers count from 1, unlike the member indexes in SetMemberProbe. A number out of
      // range is ignored, but only after its text has been parsed, so a bad address there is still
      // refused.
      if (entry.first < 1 || entry.first > kTeamMaxTargets) continue;
      const uint32_t slot = entry.first - 1;
      // The comparison runs against the copy, which already holds this call's earlier entries.
      // With targets 1 = A and 2 = B, setting 1 = B is refused even if 2 = A follows, since slot 2
      // still holds B at that point. Unlike a bad address, a duplicate discards all the changes of
      // the call.
      for (uint32_t other = 0; other < kTeamMaxTargets; ++other) {
        if (other != slot && SameEntry(t.ProbeTargets[other], address)) {
          store = false;
          return static_cast<uint32_t>(kDuplicateAddress);
        }
      }
      t.ProbeTargets[slot] = address;
    }
    return 0u;
  });
}

// Tests an address against one team: first its targets, then the address family, then its members'
// probe addresses. The address must not be all zeros, because it would equal an empty target slot
// and be reported as a duplicate.
uint32_t TeamMgrDataInfoImp::CheckProbeAddress(const TeamInfoData& team, const TeamAddressEntry& address) {
  bool anyTarget = false, sameFamily = false;
  TeamEditingLog::Print(kCliLogInfo, "(ipAddr.sin_family = %d", static_cast<int>(address.Family));
  for (const TeamAddressEntry& target : team.ProbeTargets) {
    if (SameEntry(target, address)) return kDuplicateAddress;
    // Family 0 marks an unused target slot; it says nothing about which family the team probes.
    if (target.Family == 0) continue;
    anyTarget = true;
    TeamEditingLog::Print(kCliLogInfo, "(phyIp.sin_family = %u", static_cast<unsigned>(target.Family));
    if (target.Family == address.Family) sameFamily = true;
  }
  TeamEditingLog::Print(kCliLogInfo, "(bSameFamily = %u", static_cast<unsigned>(sameFamily));
  // A team with no targets accepts either family. One with IPv4 targets alone gives 283 for an
  // IPv6 address, and one with targets of both families accepts both.
  if (anyTarget && !sameFamily) {
    TeamEditingLog::Print(kCliLogInfo, "(Not SameFamily, so returning ERR_ProbeFamilyMismatch, bSameFamily = %d",
               static_cast<int>(sameFamily));
    return kProbeFamilyMismatch;
  }
  for (uint32_t i = 0; i < team.MemberCount && i < kTeamMaxMembers; ++i)
    if (SameEntry(team.ProbeIPv4[i], address) || SameEntry(team.ProbeIPv6[i], address)) return kDuplicateAddress;
  return 0;
}

uint32_t TeamMgrDataInfoImp::SetMemberProbe(const TeamEditingString& team, const std::vector<std::pair<uint32_t, TeamEditingString>>& addresses,
                                            bool ipv6) {
  return EditTeam(team, [&](TeamInfoData& t, bool& store) {
    store = false;
    TeamAddressEntry* probes = ipv6 ? t.ProbeIPv6 : t.ProbeIPv4;
    // Clears the whole family, so the call replaces all its addresses and a member that is not
    // listed ends up with none. This happens on the copy, and a refusal below leaves the former
    // addresses in place.
    std::memset(probes, 0, sizeof(TeamAddressEntry) * kTeamMaxMembers);
    const uint16_t family = ipv6 ? kModelFamilyIPv6 : kModelFamilyIPv4;
    bool familyTarget = false;
    for (const TeamAddressEntry& target : t.ProbeTargets) familyTarget = familyTarget || target.Family == family;
    // Once a target of this family exists, there must be at least as many addresses as members:
    // three members, an IPv4 target and two addresses give 283. Without such a target a shorter or
    // empty list is accepted, and an empty one clears the family.
    if (familyTarget && addresses.size() < t.MemberCount) {
      TeamEditingLog::Print(kCliLogInfo, ipv6 ? "(bProbeTargetHasValidIPv6 = %d" : "(bProbeTargetHasValidIPv4 = %d",
                            static_cast<int>(familyTarget));
      TeamEditingLog::Print(kCliLogInfo, "(ipAddresses.size() = %u", static_cast<unsigned>(addresses.size()));
      TeamEditingLog::Print(kCliLogInfo, ipv6 ? "(configInfo->phy_count = %u" : "(configInfo.phy_count = %u",
                            static_cast<unsigned>(t.MemberCount));
      return static_cast<uint32_t>(kProbeFamilyMismatch);
    }
    for (const auto& entry : addresses) {
      TeamAddressEntry address;
      if (!ParseProbe(entry.second, ipv6, address)) return static_cast<uint32_t>(kTeamEditingBadAddress);
      // An all-zero entry stands for no address and must not reach CheckProbeAddress, where it
      // would match empty slots.
      if (!IsZero(address)) {
        for (const auto& other : m_edited) {
          // The team itself is passed over because m_edited still holds its former record here;
          // giving a member the address it already has would otherwise count as a duplicate.
          if (other.first.CompareNoCase(team.GetString()) == 0) continue;
          const uint32_t rc = CheckProbeAddress(other.second, address);
          if (rc != 0) return rc;
        }
      }
      // Member indexes beyond the record's eight slots name no member.
      if (entry.first < kTeamMaxMembers) probes[entry.first] = address;
    }
    store = true;
    return 0u;
  });
}

uint32_t TeamMgrDataInfoImp::SetMemberProbeIpv4(const TeamEditingString& team,
                                                const std::vector<std::pair<uint32_t, TeamEditingString>>& addresses) {
  return SetMemberProbe(team, addresses, false);
}

uint32_t TeamMgrDataInfoImp::SetMemberProbeIpv6(const TeamEditingString& team,
                                                const std::vector<std::pair<uint32_t, TeamEditingString>>& addresses) {
  return SetMemberProbe(team, addresses, true);
}

// Checks that each member's probe addresses fit the families of the team's targets: one for each
// family that has a target, none for a family without. A team with no targets passes whatever its
// members hold.
uint32_t TeamMgrDataInfoImp::ValidateProbeFamilies(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  const TeamInfoData& t = found->second;
  bool v4 = false, v6 = false;
  for (const TeamAddressEntry& target : t.ProbeTargets) {
    v4 = v4 || target.Family == kModelFamilyIPv4;
    v6 = v6 || target.Family == kModelFamilyIPv6;
  }
  TeamEditingLog::Print(kCliLogDebug, "bValidIPv4Addr = %d", static_cast<int>(v4));
  TeamEditingLog::Print(kCliLogDebug, "bValidIPv6Addr = %d", static_cast<int>(v6));
  for (uint32_t i = 0; i < t.MemberCount && i < kTeamMaxMembers; ++i) {
    const bool v4Empty = IsZero(t.ProbeIPv4[i]);
    const bool v6Empty = IsZero(t.ProbeIPv6[i]);
    TeamEditingLog::Print(kCliLogDebug, "bProbeIPv4Empty = %d", static_cast<int>(v4Empty));
    TeamEditingLog::Print(kCliLogDebug, "bProbeIPv6Empty = %d", static_cast<int>(v6Empty));
    // The first two cases are a missing address, the last two an address too many. With IPv4
    // targets alone, a member without an IPv4 address fails the first case, and one with both
    // addresses fails the third.
    const char* failed = nullptr;
    if (v4 && v4Empty)
      failed = "(bValidIPv4Addr && bProbeIPv4Empty) check failed";
    else if (v6 && v6Empty)
      failed = "(bValidIPv6Addr && bProbeIPv6Empty) check failed";
    else if (v4 && !v6 && !v6Empty)
      failed = "(bValidIPv4Addr && !bValidIPv6Addr && !bProbeIPv6Empty) check failed";
    else if (v6 && !v4 && !v4Empty)
      failed = "(bValidIPv6Addr && !bValidIPv4Addr && !bProbeIPv4Empty) check failed";
    if (failed != nullptr) {
      TeamEditingLog::Print(kCliLogInfo, "%s", failed);
      return kProbeFamilyMismatch;
    }
  }
  return 0;
}

uint32_t TeamMgrDataInfoImp::SetTeamVlans(const TeamEditingString& team, const std::vector<std::pair<uint32_t, TeamEditingString>>& vlans) {
  if (GetParentHost() == nullptr) return kNoParentHost;
  return EditTeam(team, [&](TeamInfoData& t, bool&) {
    // The given list replaces all the team's VLANs; entries beyond the last slot are dropped
    // without a status.
    std::memset(t.VirNics, 0, sizeof t.VirNics);
    std::memset(t.VirNicHandles, 0, sizeof t.VirNicHandles);
    uint32_t n = 0;
    for (const auto& v : vlans) {
      if (n >= kTeamMaxVlans) break;
      t.VirNics[n].Info.VlanId = v.first;
      CopyTeamText(t.VirNics[n].Info.VlanName, kTeamNameMax + 1, v.second.GetString());
      // The VLAN's id is stored as its handle too, as CommitVlanEdit and RemoveEditedVlan also do.
      t.VirNicHandles[n] = v.first;
      ++n;
    }
    t.VirNicCount = n;
    return 0u;
  });
}

// ---- the VLAN editor
uint32_t TeamMgrDataInfoImp::BeginNewVlan(const TeamEditingString& team) {
  // BeginEditVlan and ResetVlanEdit call this with the lock held, and GetFreeVlanId takes it again
  // below, so m_lock has to allow re-entry by the same thread.
  ScopedLock lock(&m_lock);
  if (m_edited.count(team) == 0) return kTeamEditingNoSuchTeam;
  // Starting a new VLAN throws away an edit in progress, committed or not. The record begins with
  // no name and the lowest free id as a proposal.
  m_vlanEdit.reset(new TeamVlanEntry());
  std::memset(m_vlanEdit.get(), 0, sizeof *m_vlanEdit);
  m_vlanEdit->Info.VlanId = GetFreeVlanId(team);
  m_vlanEditMode = 0;
  m_formerVlanName.Empty();
  m_formerVlanId = -1;
  return 0;
}

uint32_t TeamMgrDataInfoImp::BeginEditVlan(const TeamEditingString& team, const TeamEditingString& vlan) {
  ScopedLock lock(&m_lock);
  if (vlan.IsEmpty()) return kEmptyVlanName;
  if (vlan.GetLength() > static_cast<int>(kTeamNameMax)) return kVlanNameTooLong;
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  // Makes sure there is a record to fill. If the VLAN is then not found, the result is 246 and the
  // editor stays as it was, or holds a blank new VLAN when nothing was being edited.
  if (!m_vlanEdit) BeginNewVlan(team);
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) {
    if (!NameIs(t.VirNics[i].Info.VlanName, vlan.GetString())) continue;
    *m_vlanEdit = t.VirNics[i];
    m_vlanEditMode = 1;
    // `vlan` may be m_formerVlanName itself, passed by ResetVlanEdit, so it must not be read after
    // this assignment.
    m_formerVlanName = t.VirNics[i].Info.VlanName;
    m_formerVlanId = static_cast<int32_t>(t.VirNics[i].Info.VlanId);
    return 0;
  }
  return kNoSuchVlan;
}

uint32_t TeamMgrDataInfoImp::SetEditedVlanName(const TeamEditingString& team, const TeamEditingString& name) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  if (!m_vlanEdit) return kNoVlanEdit;
  if (const uint32_t rc = CheckVlanName(name)) return rc;
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) {
    const char* other = t.VirNics[i].Info.VlanName;
    // The stored VLAN being edited is recognised by its former name and passed over, so it may
    // keep that name. For a new VLAN no entry is passed over.
    if (other[0] == '\0' || (m_vlanEditMode == 1 && NameIs(other, m_formerVlanName.GetString()))) continue;
    if (NameIs(other, name.GetString())) return kVlanNameUsed;
  }
  // Names are compared without regard to case, so changing "Lab" to "lab" leaves the text as it
  // is.
  if (!NameIs(m_vlanEdit->Info.VlanName, name.GetString()))
    CopyTeamText(m_vlanEdit->Info.VlanName, sizeof m_vlanEdit->Info.VlanName, name.GetString());
  return 0;
}

uint32_t TeamMgrDataInfoImp::SetEditedVlanId(const TeamEditingString& team, int32_t id) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  if (!m_vlanEdit) return kNoVlanEdit;
  // Id 0 is allowed and means untagged; 4094 is the highest VLAN id accepted.
  if (id < 0 || id > 4094) return kTeamEditingBadVlanId;
  const TeamInfoData& t = found->second;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) {
    const TeamVlanEntry& v = t.VirNics[i];
    if (!IsNamed(v) || (m_vlanEditMode == 1 && v.Info.VlanId == m_vlanEdit->Info.VlanId)) continue;
    if (static_cast<int32_t>(v.Info.VlanId) == id) return kVlanIdUsed;
  }
  if (TaggedCount(t) >= kTeamMaxVlans) return kTeamEditingTooManyTagged;
  m_vlanEdit->Info.VlanId = static_cast<uint32_t>(id);
  return 0;
}

// Checks the VLAN being edited against the team's other VLANs. The VLAN
// passed over is the one being edited (its former name and id); every other
// VLAN that has the new name or, named, the new id is a clash.
uint32_t TeamMgrDataInfoImp::ValidateVlanEdit(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  // A new VLAN passes at once; its name and id are tested by SetEditedVlanName and SetEditedVlanId
  // when they are set.
  if (m_vlanEditMode != 1) return 0;
  if (!m_vlanEdit) return kNoVlanEdit;
  const TeamInfoData& t = found->second;
  // The team's list keeps the old name and id until the commit, so the VLAN has to be looked up by
  // those and not by the edited values.
  const int edited = FindVlan(t, m_formerVlanName, m_formerVlanId);
  if (edited < 0) return kNoSuchVlan;
  const TeamEditingString name(m_vlanEdit->Info.VlanName);
  if (const uint32_t rc = CheckVlanName(name)) return rc;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) {
    if (static_cast<int>(i) == edited) continue;
    if (NameIs(t.VirNics[i].Info.VlanName, name.GetString())) return kVlanNameUsed;
    if (IsNamed(t.VirNics[i]) && t.VirNics[i].Info.VlanId == m_vlanEdit->Info.VlanId) return kVlanIdUsed;
  }
  if (m_vlanEdit->Info.VlanId > 4094) return kTeamEditingBadVlanId;
  bool anyNamed = false;
  for (uint32_t i = 0; i < t.VirNicCount && i < kTeamMaxVlans; ++i) anyNamed = anyNamed || IsNamed(t.VirNics[i]);
  if (anyNamed && HasUncertifiedMember(t)) return kUncertifiedInVlan;
  if (t.VirNicCount > kTeamMaxVlans) return kTeamEditingTooManyVlans;
  if (TaggedCount(t) >= kTeamMaxVlans) return kTeamEditingTooManyTagged;
  return 0;
}

uint32_t TeamMgrDataInfoImp::CommitVlanEdit(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  // RemoveEditedVlan drops the record but leaves the mode at 1, so a commit that follows a removal
  // has nothing to do and succeeds.
  if (!m_vlanEdit) return m_vlanEditMode == 1 ? 0 : static_cast<uint32_t>(kNoVlanEdit);
  if (const uint32_t rc = ValidateVlanEdit(team)) return rc;
  TeamInfoData t = found->second;
  int slot = -1;
  if (m_vlanEditMode == 1) {
    slot = FindVlan(t, m_formerVlanName, m_formerVlanId);
    if (slot < 0) return kNoSuchVlan;
  }
  // An unnamed VLAN with id 0 is the default VLAN, which cannot be committed from the editor.
  if (m_vlanEdit->Info.VlanId == 0 && m_vlanEdit->Info.VlanName[0] == '\0') return kDefaultVlanCommit;
  if (m_vlanEditMode == 0) {
    // The first new VLAN takes the place of a lone unnamed one, and the count stays 1. Otherwise
    // it is appended: with two VLANs it goes to slot 2 and the count becomes 3.
    if (t.VirNicCount == 1 && !IsNamed(t.VirNics[0])) {
      slot = 0;
    } else {
      if (t.VirNicCount >= kTeamMaxVlans) return kTeamEditingTooManyVlans;
      slot = static_cast<int>(t.VirNicCount++);
    }
  }
  t.VirNics[slot] = *m_vlanEdit;
  t.VirNicHandles[slot] = m_vlanEdit->Info.VlanId;
  found->second = t;
  // This must come before the reset, which reopens the VLAN by its former name. After renaming
  // "Lab" to "Test" the reset would otherwise look for "Lab" and return 246.
  if (m_vlanEditMode == 1) {
    m_formerVlanName = m_vlanEdit->Info.VlanName;
    m_formerVlanId = static_cast<int32_t>(m_vlanEdit->Info.VlanId);
  }
  return ResetVlanEdit(team);
}

// Drops uncommitted changes: a new VLAN starts again blank, an existing one is reloaded from the
// team's list. CommitVlanEdit ends with it, so the editor stays open after a commit.
uint32_t TeamMgrDataInfoImp::ResetVlanEdit(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  if (!m_vlanEdit) return kNoVlanEdit;
  return m_vlanEditMode == 0 ? BeginNewVlan(team) : BeginEditVlan(team, m_formerVlanName);
}

uint32_t TeamMgrDataInfoImp::RemoveEditedVlan(const TeamEditingString& team) {
  ScopedLock lock(&m_lock);
  auto found = m_edited.find(team);
  if (found == m_edited.end()) return kTeamEditingNoSuchTeam;
  if (!m_vlanEdit) return kNoVlanEdit;
  TeamInfoData t = found->second;
  // Looks for the VLAN as it was opened, so name or id changes not yet committed do not matter
  // here.
  const int at = FindVlan(t, m_formerVlanName, m_formerVlanId);
  if (at < 0) return kNoSuchVlan;
  // The default VLAN cannot be removed.
  if (!IsNamed(t.VirNics[at]) && t.VirNics[at].Info.VlanId == 0) return kLastUntagged;
  m_vlanEdit.reset();
  // The VLANs behind it close up, each with its IP configuration.
  const uint32_t count = std::min(t.VirNicCount, kTeamMaxVlans);
  for (uint32_t i = static_cast<uint32_t>(at); i + 1 < count; ++i) {
    t.VirNics[i] = t.VirNics[i + 1];
    t.VlanIp[i] = t.VlanIp[i + 1];
  }
  // Clears the slot left over at the end. If the removed VLAN was the only one, that is slot 0,
  // and its zeros (no name, id 0) make it the default VLAN, which is why the count below does not
  // drop under 1.
  std::memset(&t.VirNics[count - 1], 0, sizeof t.VirNics[count - 1]);
  t.VlanIp[count - 1].Clear();
  // The rebuilt list names each VLAN by its id, the host's handles of the
  // former list no longer apply.
  for (uint32_t i = 0; i < count; ++i) t.VirNicHandles[i] = i + 1 < count ? t.VirNics[i].Info.VlanId : 0;
  // A team keeps at least its default VLAN.
  t.VirNicCount = count - 1 > 0 ? count - 1 : 1;
  m_formerVlanName.Empty();
  m_formerVlanId = -1;
  found->second = t;
  return 0;
}

uint32_t TeamMgrDataInfoImp::AddOrRenameTeam(const TeamEditingString& oldName, const TeamEditingString& newName, bool rename) {
  ScopedLock lock(&m_lock);
  // An empty old name means adding a team, and `rename` is not looked at.
  if (oldName.IsEmpty()) {
    TeamInfoData t;
    t.ResetTeamInfo();
    t.Valid = 1;
    t.TeamName = newName;
    // Emplace keeps an entry that already exists, so a team of this name is erased first and
    // replaced by the empty one.
    m_edited.erase(newName);
    m_edited.emplace(newName, t);
    return 0;
  }
  // Names that differ in case alone count as the same team: the call succeeds and the stored
  // spelling stays.
  if (oldName.CompareNoCase(newName.GetString()) == 0) return 0;
  if (!rename) return kDuplicateTeamName;
  TeamInfoData t;
  auto found = m_edited.find(oldName);
  if (found != m_edited.end()) {
    // Copied out before the erase, which destroys the stored record. An old name that is not in
    // the list yields a reset record under the new name.
    t = found->second;
    m_edited.erase(found);
  } else {
    t.ResetTeamInfo();
  }
  // The name is held twice, in the record and as the list's key, and both have to change together.
  // A team already stored under the new name is replaced.
  t.TeamName = newName;
  m_edited.erase(newName);
  m_edited.emplace(newName, t);
  return 0;
}
