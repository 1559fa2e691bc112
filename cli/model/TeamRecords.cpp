// Clearing and resetting the team records.
#include "TeamRecords.h"

#include <cstring>

void VlanIpConfig::Clear() {
  Configured = 0;
  IPv4Addresses.clear();
  IPv6Addresses.clear();
  IPv4Gateways.clear();
  IPv6Gateways.clear();
  IPv4DnsServers.clear();
  IPv6DnsServers.clear();
  std::memset(WinsPrimary, 0, sizeof WinsPrimary);
  std::memset(WinsSecondary, 0, sizeof WinsSecondary);
  Reserved = 0;
}

TeamInfoData::TeamInfoData() { ClearTeamData(); }

void TeamInfoData::ClearTeamData() {
  for (VlanIpConfig& v : VlanIp) v.Clear();
  Valid = 0;
  TeamName.Empty();
  TeamId = -1;
  TeamType = -1;
  SecondText.Empty();
  TeamMode = 0;
  Reserved = 1;
  ProbeEnabled = 0;
  ProbeInterval = 2000;
  ProbeRetries = 5;
  ProbeRetryInterval = 1000;
  MemberCount = 0;
  std::memset(MemberHandles, 0, sizeof MemberHandles);
  std::memset(Members, 0, sizeof Members);
  VirNicCount = 0;
  std::memset(VirNicHandles, 0, sizeof VirNicHandles);
  std::memset(VirNics, 0, sizeof VirNics);
  std::memset(ProbeTargets, 0, sizeof ProbeTargets);
  std::memset(ProbeIPv4, 0, sizeof ProbeIPv4);
  ProbeVlanId = 0;
  std::memset(ProbeIPv6, 0, sizeof ProbeIPv6);
  HyperVMode = 0;
}

void TeamInfoData::ResetTeamInfo() {
  ClearTeamData();
  TeamId = 0;
}

void CopyTeamText(char* field, size_t size, const char* text) {
  if (size == 0) return;
  size_t n = text != nullptr ? std::strlen(text) : 0;
  if (n >= size) n = size - 1;
  if (n > 0) std::memcpy(field, text, n);
  field[n] = '\0';
}
