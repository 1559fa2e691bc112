// The model's records of a NIC team: the team record TeamInfoData with the IP
// configuration of each of its VLANs, the team's statistics and the summaries
// that the team and virtual NIC displays print. The team record is also the
// unit of the team configuration text and of its editing.
#ifndef VTDM_CLI_MODEL_TEAM_RECORDS_H
#define VTDM_CLI_MODEL_TEAM_RECORDS_H

#include <cstdint>
#include <map>
#include <vector>

#include "NdisImp.h"
#include "TslyString.h"
#include "Utility.h"

// Limits of a team.
constexpr uint32_t kTeamMaxMembers = 8;
constexpr uint32_t kTeamMaxVlans = 64;
constexpr uint32_t kTeamMaxTargets = 4;
constexpr uint32_t kTeamMaxTeams = 16;
constexpr uint32_t kTeamNameMax = 39;

// An address entry: family (2 IPv4, 23 IPv6, 0 none), a zero word, 16 bytes.
typedef ModelShortIPAddress TeamAddressEntry;

// The IP configuration of one VLAN adapter of a team. The lists belong to the
// record: a copy copies them, a clear empties them.
struct VlanIpConfig {
  uint32_t Configured = 0;
  std::vector<AdapterIpConfiguration::IPv4WithMask> IPv4Addresses;
  std::vector<AdapterIpConfiguration::IPv6WithPrefix> IPv6Addresses;
  std::vector<AdapterIpConfiguration::IPv4Text> IPv4Gateways;
  std::vector<AdapterIpConfiguration::IPv6Text> IPv6Gateways;
  std::vector<AdapterIpConfiguration::IPv4Text> IPv4DnsServers;
  std::vector<AdapterIpConfiguration::IPv6Text> IPv6DnsServers;
  char WinsPrimary[20] = {};
  char WinsSecondary[20] = {};
  uint32_t Reserved = 0;

  void Clear();
};

// A member of a team: its adapter-information record (the role in
// TeamMemberType: 0 load balancing, 1 standby), the link-state word again.
struct TeamMemberEntry {
  TeamAdapterInfo Info;
  uint32_t LinkState;
  uint8_t Reserved[28];
};

// A virtual NIC (VLAN) of a team: the VLAN name and id in the record.
struct TeamVlanEntry {
  TeamAdapterInfo Info;
  uint8_t Reserved[36];
};

struct TeamInfoData {
  uint32_t Valid = 0;
  TslyStringT<char> TeamName;
  int32_t TeamId = -1;
  int32_t TeamType = -1;  // 0 LB+FO, 1 FEC/GEC, 2 802.3ad, 4 LB without auto-fallback
  TslyStringT<char> SecondText;
  uint32_t TeamMode = 0;
  uint32_t Reserved = 1;
  uint32_t ProbeEnabled = 0;
  uint32_t ProbeInterval = 2000;
  uint32_t ProbeRetries = 5;
  uint32_t ProbeRetryInterval = 1000;
  uint32_t MemberCount = 0;
  uint32_t MemberHandles[kTeamMaxMembers];
  TeamMemberEntry Members[kTeamMaxMembers];
  uint32_t VirNicCount = 0;
  uint32_t VirNicHandles[kTeamMaxVlans];
  TeamVlanEntry VirNics[kTeamMaxVlans];
  VlanIpConfig VlanIp[kTeamMaxVlans];
  TeamAddressEntry ProbeTargets[kTeamMaxTargets];
  TeamAddressEntry ProbeIPv4[kTeamMaxMembers];
  uint32_t ProbeVlanId = 0;
  TeamAddressEntry ProbeIPv6[kTeamMaxMembers];
  uint32_t HyperVMode = 0;

  TeamInfoData();
  // The values of a team model that holds no team: not valid, team id and
  // type -1, the probe defaults, no members, no VLANs, every list emptied.
  void ClearTeamData();
  // The values a team configuration block starts from: as ClearTeamData but
  // team id 0.
  void ResetTeamInfo();
};

// Team names are compared ignoring case; the map is the edited team list.
struct TeamNameLess {
  bool operator()(const TslyStringT<char>& a, const TslyStringT<char>& b) const {
    return a.CompareNoCase(b.GetString()) < 0;
  }
};
typedef std::map<TslyStringT<char>, TeamInfoData, TeamNameLess> TeamList;

// The counters of one virtual NIC in the team statistics.
struct VirNicStatsRecord {
  uint32_t Handle;
  uint32_t SendAllDown;
  uint32_t SendQueued;
  uint32_t SendCompleted;
  uint32_t ReceiveIndicated;
  uint32_t Reserved[32];
};

// The team counters in the order of the host API's record.
// The team types of a team record and of the configuration text's "type:".
enum eVtDM_TeamType : int32_t {
  VtDM_kTeamLBFO = 0,    // load balancing with failover
  VtDM_kTeamFECGEC = 1,  // FEC/GEC link aggregation
  VtDM_kTeam802 = 2,     // 802.3ad link aggregation
  VtDM_kReserved = 3,
  VtDM_kTeamSLBAFD = 4,  // load balancing, auto-fallback disabled
};

enum TeamCounter {
  kTeamPacketsSent,
  kTeamSendsDiscarded,
  kTeamSendsAllDown,
  kTeamSendsQueued,
  kTeamSendsAdjusted,
  kTeamPacketsReceived,
  kTeamReceivesDiscarded,
  kTeamOversizeReceives,
  kTeamReceivesIndicated,
  kTeamCounterCount
};

// A member's teaming counters as the NIC device keeps them (TeamMemberStats):
// word 0 and then Counters[0..11]; the thirteen words count, in this order,
// sends while all down, packets sent, sends discarded, sends dispatched,
// packets received, receives discarded, oversize receives, probes sent,
// probes retried, link-check up, link-check down, link up, link down.
enum TeamMemberCounter {
  kMemberPacketsSent = 0,
  kMemberSendsDiscarded = 1,
  kMemberPacketsReceived = 3,
  kMemberReceivesDiscarded = 4,
  kMemberLinkCheckUp = 8,
  kMemberLinkCheckDown = 9,
  kMemberLinkUp = 10,
  kMemberLinkDown = 11,
};

struct TeamStatsRecord {
  uint32_t Valid;
  char TeamName[40];
  uint32_t Counters[kTeamCounterCount];
  uint32_t MemberCount;
  TeamMemberStats Members[kTeamMaxMembers];
  uint32_t VirNicCount;
  VirNicStatsRecord VirNics[kTeamMaxVlans];
  uint32_t ProbesSent;
  uint32_t ProbesRetried;
};

// What the team display prints.
struct TeamSummary {
  TslyStringT<char> TeamName;
  int32_t TeamType = -1;
  int32_t TeamMode = 0;
  TslyStringT<char> Offloads;
  uint32_t Mtu = 0;
  TslyStringT<char> DriverName;
  TslyStringT<char> DriverVersion;
  TslyStringT<char> DriverDate;
  int32_t ProbeInterval = -1;
  int32_t ProbeRetries = -1;
  int32_t ProbeVlanId = -1;
  TeamAddressEntry Targets[kTeamMaxTargets] = {};
  uint32_t Valid = 0;
};

// What the virtual NIC display prints.
struct VirNicSummary {
  TslyStringT<char> MacAddress;
  TslyStringT<char> IPv4Address;
  TslyStringT<char> IPv6Address;
  TslyStringT<char> TeamName;
  int32_t TeamType = -1;
  int32_t TeamMode = -1;
  TslyStringT<char> VlanName;
  uint32_t VlanId = 0;
  uint32_t DriverLoaded = 0;
  uint32_t LinkUp = 0;
  TslyStringT<char> Offloads;
  uint32_t Mtu = 0;
  uint32_t Valid = 0;
};

// Copies text into a fixed field, cut to fit and always terminated.
void CopyTeamText(char* field, size_t size, const char* text);

#endif
