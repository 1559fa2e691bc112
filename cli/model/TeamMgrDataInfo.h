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
  // The team configuration text parsed into the edited list (emptied first
  // with `replace`); `lines` counts the non-empty lines read.
  uint32_t ParseTeamConfig(const Text& text, bool replace, uint32_t& lines);
  // The edited list rendered into `text` (replaced): 0, or the status of
  // the connection profile's lookup with the text unchanged.
  uint32_t SaveTeamConfig(Text& text, bool pciLocation, bool exportForm);
  uint32_t AddTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t RestoreTeamsFromText(const Text& text, uint32_t& lines);
  uint32_t CommitTeamsToTheSystem();
  uint32_t ExportTeamConfigToFile(const Text& path, bool pciLocation);
  std::vector<uint32_t> GetUnassignedNdisHandles(DataObject* host);

  uint32_t ValidateTeamMember(TeamInfoData& team, const Text& identifier, uint32_t slot, bool adding) override;
  BdfLookup FindMemberBdf(uint32_t handle, uint32_t& bus, uint32_t& device, uint32_t& function) override;

  // Editing of single teams of the edited list (TeamMgrEditing.cpp).
#define TEAM_EDIT_OP(result, name, params, args, fallback) result name params;
#include "TeamEditingOps.def"
#undef TEAM_EDIT_OP
  static bool HasUncertifiedMember(const TeamInfoData& team);

 private:
  template <class Edit>
  uint32_t EditTeam(const Text& team, Edit edit);
  uint32_t CheckMemberVendors(const TeamInfoData& team, const std::vector<uint32_t>& handles,
                              std::vector<TeamMemberEntry>* records);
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
  // The editing operations of the implementation, forwarded.
#define TEAM_EDIT_OP(result, name, params, args, fallback) result name params;
#include "TeamEditingOps.def"
#undef TEAM_EDIT_OP
  static bool HasUncertifiedMember(const TeamInfoData& team);

 private:
  TeamMgrDataInfoImp* Imp() const { return static_cast<TeamMgrDataInfoImp*>(GetImp()); }
};

#endif
