// A NIC team of a Windows host: the handle that commands and displays hold
// (Team, kind 17) and its implementation (TeamImp), which reads the team,
// its members and its virtual NICs through the host API, keeps the team's
// statistics with their baseline and computes the team's summary.
#ifndef VTDM_CLI_MODEL_TEAM_H
#define VTDM_CLI_MODEL_TEAM_H

#include <cstdint>
#include <vector>

#include "DataObject.h"
#include "TeamRecords.h"

class VirNic;

class TeamImp : public DataObjectImp {
 public:
  typedef TslyStringT<char> Text;

  explicit TeamImp(DataObject* owner);
  ~TeamImp() override;

  // Reads the team, its members and (flags -1) its virtual NICs: 0, 21, 22, 26.
  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetTeamId() const { return m_teamId; }
  uint32_t GetTeamName(Text& out);
  uint32_t GetTeamInfo(TeamInfoData& out);
  uint32_t GetTeamSnapshot(TeamInfoData& out);
  uint32_t GetTeamRInfo(TeamSummary& out);
  uint32_t UpdateInfoData();
  uint32_t GetTeamPhyInfo(uint32_t memberHandle, TeamMemberEntry& out);
  // The member's entry and the addresses it probes from: 0, or 30 for no
  // such member.
  uint32_t GetTeamPhyInfoEx(uint32_t memberHandle, TeamMemberEntry& out, TeamAddressEntry& probeIPv4,
                            TeamAddressEntry& probeIPv6);
  std::vector<uint32_t> GetMemberHandles();
  std::vector<VirNic*>& GetVirNics();
  std::vector<uint32_t> GetVirNicHandles();
  bool FindVirNic(uint32_t handle, VirNic*& out);
  // The team record's entry of the virtual NIC (the virtual NICs loaded
  // first): 0, or 30 for no such handle.
  uint32_t GetVirNicInfo(uint32_t handle, TeamVlanEntry& out);
  uint32_t LoadVirNics();
  uint32_t UpdateLiveData(bool withMembers);
  uint32_t GetTeamStatistics(TeamStatsRecord& out);
  uint32_t getResetStatistics(TeamStatsRecord& out);
  void ResetStats();
  void ClearResetCounter();
  uint32_t FallbackToPrimary();

 private:
  void ClearTeamData();
  uint32_t HostHandle() const;
  Text CommonOffloads();

  TeamInfoData m_info;
  TeamStatsRecord m_stats;
  TeamStatsRecord m_baseline;
  uint32_t m_teamId = 0;
  TeamSummary m_summary;
  std::vector<VirNic*> m_virNics;
  bool m_virNicsLoaded = false;
};

class Team : public DataObject {
 public:
  typedef TslyStringT<char> Text;

  Team();
  ~Team() override;

  uint32_t ReInit(uint32_t flags, bool force) override;
  uint32_t GetTeamInfo(TeamInfoData& out);
  uint32_t GetTeamSnapshot(TeamInfoData& out);
  uint32_t GetTeamRInfo(TeamSummary& out);
  uint32_t GetTeamName(Text& out);
  uint32_t GetTeamStatistics(TeamStatsRecord& out);
  uint32_t getResetStatistics(TeamStatsRecord& out);
  uint32_t GetTeamPhyMemberInfo(uint32_t memberHandle, TeamMemberEntry& out);
  uint32_t GetTeamPhyInfoEx(uint32_t memberHandle, TeamMemberEntry& out, TeamAddressEntry& probeIPv4,
                            TeamAddressEntry& probeIPv6);
  uint32_t GetVirNicInfo(uint32_t handle, TeamVlanEntry& out);
  uint32_t FallbackToPrimary();
  uint32_t UpdateLiveData(bool withMembers);
  bool FindVirNicByHandle(uint32_t handle, VirNic*& out);
  void ClearResetCounter();
  void ResetStatistics();
  // -1 without an implementation.
  int32_t GetTeamId();
  // The implementation's own list of virtual NICs.
  std::vector<VirNic*>& GetVirNics();
  std::vector<uint32_t> GetVirNicHandles();
  std::vector<uint32_t> GetMemberHandles();

 private:
  TeamImp* Imp() const { return static_cast<TeamImp*>(GetImp()); }
};

// A team's member or virtual NIC handles from the host API's maps: 0 with
// the list, 0x70000001 when there are none, else the host API's status.
uint32_t GAMAPI_GetTeamPhyNicHandles(uint32_t teamHandle, std::vector<uint32_t>& out);
uint32_t GAMAPI_GetTeamVirNicHandles(uint32_t teamHandle, std::vector<uint32_t>& out);

#endif
