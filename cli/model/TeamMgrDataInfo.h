// A Windows host's team configuration (kind 19): the teams as last read from
// the host and the edited copy that team commands change, check against the
// host's NIC devices and commit to the host as a team configuration text.
#ifndef VTDM_CLI_MODEL_TEAM_MGR_DATA_INFO_H
#define VTDM_CLI_MODEL_TEAM_MGR_DATA_INFO_H

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "CliSync.h"
#include "DataObject.h"
#include "TeamConfigText.h"

class Host;

class TeamMgrDataInfoImp : public DataObjectImp, public TeamMemberSource {
 public:
  typedef TslyStringT<char> Text;

  explicit TeamMgrDataInfoImp(DataObject* owner);
  ~TeamMgrDataInfoImp() override;

  // Flags -1 reload both lists from the host's teams; other flags: 30.
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t LoadTeamsFromHost();
  std::vector<Text> GetTeamNames();
  // A copy of the edited team; Valid 0 when there is none of that name.
  TeamInfoData GetTeamInfo(const Text& name);
  uint32_t RemoveTeam(const Text& name);
  uint32_t AddTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t RestoreTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t CommitTeamsToTheSystem();
  uint32_t ExportTeamConfigToFile(const Text& path, bool pciLocation);
  std::vector<uint32_t> GetUnassignedNdisHandles(DataObject* host);

  uint32_t ValidateTeamMember(TeamInfoData& team, const Text& identifier, uint32_t slot, bool adding) override;
  BdfLookup FindMemberBdf(uint32_t handle, uint32_t& bus, uint32_t& device, uint32_t& function) override;

  // Editing of single teams of the edited list (TeamMgrEditing.cpp); every
  // operation answers 202 for a team the list does not hold.
  uint32_t SetTeamId(const Text& team, int32_t value);
  uint32_t SetTeamType(const Text& team, int32_t value);
  uint32_t SetHyperVMode(const Text& team, int32_t value);
  uint32_t SetTeamMode(const Text& team, int32_t value);
  uint32_t SetReservedWord(const Text& team, int32_t value);
  uint32_t SetTeamSecondText(const Text& team, const Text& value);
  uint32_t SetProbeEnabled(const Text& team, int32_t value);
  uint32_t SetProbeInterval(const Text& team, int32_t value);
  uint32_t SetProbeRetries(const Text& team, int32_t value);
  uint32_t SetProbeRetryInterval(const Text& team, int32_t value);
  uint32_t SetProbeVlanId(const Text& team, int32_t value);
  bool TeamExists(const Text& team);
  std::vector<Text> GetTeamNamesWithoutMembers();
  uint32_t GetStandbyMemberHandle(const Text& team);
  bool HasDefaultVlan(const Text& team);
  bool HasNamedUntaggedVlan(const Text& team);
  bool VlanNameExists(const Text& team, const Text& vlan);
  uint32_t GetFreeVlanId(const Text& team);
  uint32_t IsLastLoadBalanceMember(const Text& team, uint32_t handle);
  static bool HasUncertifiedMember(const TeamInfoData& team);
  // The smallest MTU among the listed NIC devices whose driver is loaded; 0
  // for none or without a host.
  uint32_t GetMinimumMemberValue(const std::vector<uint32_t>& members);
  // The offloads every listed device offers, as the team's text ("N/A" for
  // none): 1, or 0 without a host or its system record.
  uint32_t GetCommonOffloads(const std::vector<uint32_t>& members, int32_t teamType, Text& out);
  uint32_t RemoveTeamMember(const Text& team, uint32_t handle);
  uint32_t SetTargetAddresses(const Text& team, const std::vector<std::pair<uint32_t, Text>>& targets);
  uint32_t SetMemberProbeIpv4(const Text& team, const std::vector<std::pair<uint32_t, Text>>& addresses);
  uint32_t SetMemberProbeIpv6(const Text& team, const std::vector<std::pair<uint32_t, Text>>& addresses);
  uint32_t ValidateProbeFamilies(const Text& team);
  uint32_t CheckProbeAddress(const TeamInfoData& team, const TeamAddressEntry& address);
  uint32_t SetTeamVlans(const Text& team, const std::vector<std::pair<uint32_t, Text>>& vlans);
  uint32_t BeginNewVlan(const Text& team);
  uint32_t BeginEditVlan(const Text& team, const Text& vlan);
  uint32_t SetEditedVlanName(const Text& team, const Text& name);
  uint32_t SetEditedVlanId(const Text& team, int32_t id);
  uint32_t ValidateVlanEdit(const Text& team);
  uint32_t CommitVlanEdit(const Text& team);
  uint32_t ResetVlanEdit(const Text& team);
  uint32_t RemoveEditedVlan(const Text& team);
  uint32_t AddOrRenameTeam(const Text& oldName, const Text& newName, bool rename);

 private:
  template <class Edit>
  uint32_t EditTeam(const Text& team, Edit edit);
  uint32_t SetMemberProbe(const Text& team, const std::vector<std::pair<uint32_t, Text>>& addresses, bool ipv6);

  Host* ParentHostObject() const;
  bool IsMemberDriverReady(Host* host, DataObject* ndis);

  TeamList m_hostList;
  TeamList m_edited;
  // The VLAN being edited: its record, 0 new or 1 existing, and the name
  // and id it had before (empty and -1 for a new one).
  std::unique_ptr<TeamVlanEntry> m_vlanEdit;
  uint32_t m_vlanEditMode = 0;
  Text m_formerVlanName;
  int32_t m_formerVlanId = -1;
  CCriticalSectionPelorCli m_lock;
};

class TeamMgrDataInfo : public DataObject {
 public:
  typedef TslyStringT<char> Text;

  TeamMgrDataInfo();
  ~TeamMgrDataInfo() override;
  // Whether the text holds one of the characters " & * / : < > ? \ |, with
  // the index of the first; the index is left alone when it does not.
  bool FindInvalidNameChar(const Text& text, uint32_t& index) const;
  // Whether a member of the record is of adapter kind 0 or 3.
  bool HasMemberOfKind0Or3(TeamInfoData team) const;

  uint32_t ReInit(uint32_t flags, bool force) override;
  std::vector<Text> GetTeamNames();
  TeamInfoData GetTeamInfoData(const Text& name);
  uint32_t RemoveTeam(const Text& name);
  uint32_t AddTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t RestoreTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t CommitTeamsToTheSystem();
  uint32_t ExportTeamConfigToFile(const Text& path, bool pciLocation);
  std::vector<uint32_t> GetUnassignedNdisHandles();

 private:
  TeamMgrDataInfoImp* Imp() const { return static_cast<TeamMgrDataInfoImp*>(GetImp()); }
};

#endif
