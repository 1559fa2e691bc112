// The team displays. Statistics rows print each counter against the
// baseline that "resetstats" took (StatsFormat.h).
#include "TeamDisplays.h"

#include <cinttypes>
#include <cstring>
#include <vector>

#include "CliConsole.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "StatsFormat.h"
#include "Team.h"
#include "Utility.h"
#include "VirNic.h"

// The row formats keep the utility's own texts ("%-025s" included).
#pragma GCC diagnostic ignored "-Wformat"

namespace {

typedef TslyStringT<char> TeamString;

// Built on first use and shared by all the displays here.
const Utility& Util() {
  static const Utility u;
  return u;
}

// Labels are padded to 25 columns but not cut; "Team Offload Capabilities" fills the column
// exactly, so a longer label would push its colon out of line.
void TextRow(const char* label, const char* value) { LogPrintf(kColourPlain, "%-025s : %-10s\r\n", label, value); }
void TeamNumberRow(const char* label, uint32_t value) { LogPrintf(kColourPlain, "%-025s : %-10u\r\n", label, value); }
void TeamStatRow(const char* label, const TeamString& value) { LogPrintf(kColourPlain, "%-026s %s\r\n", label, value.GetString()); }

// Failover counters are shown only on a Windows host whose "EnableFOFBStat"
// setting reads "1" with a teaming driver that counts them; this utility
// reads no host settings, so they never are.
bool FailoverStatsShown(Host* host) { return Util().IsFOFBStatEnabled(host); }

// The sum of some member counters over the entries of a record; all ones
// when the record has no member entries.
uint64_t MemberSum(const TeamStatsRecord& r, std::initializer_list<int> counters) {
  // FormatCounterDelta reads all ones as "N/A" when it is the current value and as "no baseline"
  // when it is the baseline, so an empty record works on either side.
  if (r.MemberCount == 0) return ~0ull;
  uint64_t sum = 0;
  // The second bound keeps the loop inside the member array even when the record reports more
  // members than it can hold.
  for (uint32_t i = 0; i < r.MemberCount && i < kTeamMaxMembers; ++i)
    for (int c : counters) sum += r.Members[i].Counters[c];
  return sum;
}

}  // namespace

// Type 0, the unset value -1 and any unlisted number share the default text, so a caller that
// wants no row for an unset type must test for -1 first, as TeamGeneralCxtInfo does.
const char* TeamTypeText(int32_t type) {
  switch (type) {
    case 2: return "802.3 ad";
    case 4: return "KVO (Auto-Fallback Disable)";
    case 1: return "FEC/GEC";
    default: return "Kelvo(TM) and Failover";
  }
}

// Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, while 6 & 5 is 4.
// Both 0 and 1 are refused by the lower bound.
bool IsPowerOfTwo(uint32_t value) { return value >= 2 && (value & (value - 1)) == 0; }

bool IsListedDeviceId(uint32_t deviceId) {
  // The maker's network controllers: the chip families the model knows and
  // the further parts of the same lines.
  static const uint32_t kListed[26] = {
      0x5706, 0x5708, 0x5709, 0x1651, 0x1652, 0x1662, 0x1663, 0x168A, 0x168D, 0x168E, 0x164E, 0x164F, 0x1650,
      0x1639, 0x163A, 0x1643, 0x1657, 0x165F, 0x1687, 0x1634, 0x1644, 0x1654, 0x1656, 0x165C, 0x165E, 0x1664,
  };
  // An exact match over the whole table. Its size is written out, so keep it equal to the number
  // of entries: unused places would hold zero and make device id 0 count as listed.
  for (uint32_t id : kListed)
    if (id == deviceId) return true;
  return false;
}

bool TeamGeneralCxtInfo::Display() {
  Team* team = dynamic_cast<Team*>(GetSelectedObject());
  if (team == nullptr || team->GetType() != kObjTeam) return false;
  TeamSummary s;
  if (team->GetTeamRInfo(s) != 0) return true;
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", "Team Information");
  LogPrintf(kColourPlain, "-----------\r\n");
  if (!s.TeamName.IsEmpty()) TextRow("Team Name", s.TeamName.GetString());
  // A row is left out when its field holds the unset mark: -1 for signed numbers, all ones for the
  // MTU, empty for texts. Zero is a real value, so a probe interval of 0 still prints.
  if (s.TeamType != -1) TextRow("Team Type", TeamTypeText(s.TeamType));
  // The mode is shown for type 4 alone, where 0 reads as Primary and any other set value as
  // Standby.
  if (s.TeamType == 4 && s.TeamMode != -1) TextRow("Team Mode", s.TeamMode == 0 ? "Primary" : "Standby");
  if (!s.Offloads.IsEmpty()) TextRow("Team Offload Capabilities", s.Offloads.GetString());
  if (s.Mtu != 0xFFFFFFFFu) TeamNumberRow("Team MTU", s.Mtu);
  if (!s.DriverName.IsEmpty()) TextRow("Driver Name", s.DriverName.GetString());
  if (!s.DriverVersion.IsEmpty()) TextRow("Driver Version", s.DriverVersion.GetString());
  if (team->IsDriverDateSupported() && !s.DriverDate.IsEmpty()) TextRow("Driver Date", s.DriverDate.GetString());
  if (s.ProbeInterval != -1) TeamNumberRow("Probe Interval", static_cast<uint32_t>(s.ProbeInterval));
  if (s.ProbeRetries != -1) TeamNumberRow("Probe Max Retries", static_cast<uint32_t>(s.ProbeRetries));
  if (s.ProbeVlanId != -1) TeamNumberRow("Probe Vlan ID", static_cast<uint32_t>(s.ProbeVlanId));
  for (uint32_t i = 0; i < kTeamMaxTargets; ++i) {
    const TeamString address = Util().IPAddrToString(s.Targets[i]);
    // Empty targets are skipped but the numbering follows the slot: with only slots 0 and 2
    // filled, the rows read "Team Probe Target 1" and "Team Probe Target 3".
    if (address.IsEmpty()) continue;
    TeamString label;
    label.Format("Team Probe Target %u", i + 1);
    TextRow(label.GetString(), address.GetString());
  }
  return true;
}

bool TeamStatCxtInfo::Display() {
  Team* team = dynamic_cast<Team*>(GetSelectedObject());
  if (team == nullptr || team->GetType() != kObjTeam) return false;
  Host* host = nullptr;
  if (team->GetHost(host) != 0 || host == nullptr) return false;
  const bool failover = FailoverStatsShown(host);
  TeamStatsRecord current, baseline;
  std::memset(&current, 0, sizeof current);
  // Both records start zeroed because the plain rows below use them without looking at the read
  // statuses; against a zero baseline a row simply shows the raw counter.
  std::memset(&baseline, 0, sizeof baseline);
  const bool haveCurrent = team->GetTeamStatistics(current) == 0;
  const bool haveBaseline = team->getResetStatistics(baseline) == 0;
  TeamInfoData info;
  // Read before the heading is printed, so a failure here leaves no half-finished block on the
  // console.
  if (team->GetTeamInfo(info) != 0) return false;
  LogPrintf(kColourPlain, "\r\n\r\n%-026s \r\n", "Team Statistics");
  LogPrintf(kColourPlain, "%-025s \r\n", "------------------");
  const struct {
    const char* label;
    TeamCounter counter;
  } rows[] = {{"Tx. Packet", kTeamPacketsSent},
              {"Tx. Packet Discarded", kTeamSendsDiscarded},
              {"Tx. Packet Queued", kTeamSendsQueued},
              {"Rx. Packet", kTeamPacketsReceived},
              {"Rx. Packet Discarded", kTeamReceivesDiscarded}};
  // The team is passed as owner so that a fallen counter clears its baseline. The local copy does
  // not change, so the remaining rows of this display still subtract the values read above.
  for (const auto& r : rows)
    TeamStatRow(r.label, FormatCounterDelta32(baseline.Counters[r.counter], current.Counters[r.counter], team));
  // Without current statistics the row is "N/A"; without a baseline the raw sum prints and nothing
  // is cleared. Otherwise the sums are subtracted: members counting 2 and 4 against a baseline sum
  // of 5 print 1.
  auto failoverRow = [&](const char* label, std::initializer_list<int> counters) {
    if (!haveCurrent) {
      TeamStatRow(label, TeamString("N/A"));
      return;
    }
    const uint64_t base = haveBaseline ? MemberSum(baseline, counters) : ~0ull;
    TeamStatRow(label, FormatCounterDelta(base, MemberSum(current, counters), team));
  };
  // Probe counters appear only while probing is enabled, and the link-check failure row also needs
  // the failover statistics to be shown.
  if (info.ProbeEnabled != 0) {
    TeamStatRow("Probes Sent", FormatCounterDelta32(baseline.ProbesSent, current.ProbesSent, team));
    TeamStatRow("Probes Retried", FormatCounterDelta32(baseline.ProbesRetried, current.ProbesRetried, team));
    if (failover) failoverRow("Failures Due To TerVane", {kMemberLinkCheckDown});
  }
  if (failover) {
    // The totals add the link-check and the plain link events of all members, so this figure
    // includes the failures of the probe row above.
    failoverRow("Total Failures", {kMemberLinkCheckDown, kMemberLinkDown});
    failoverRow("Total Restored Connections", {kMemberLinkCheckUp, kMemberLinkUp});
  }
  return true;
}

bool VnicInfoCxtInfo::Display() {
  VirNic* vnic = dynamic_cast<VirNic*>(GetSelectedObject());
  if (vnic == nullptr || vnic->GetType() != kObjVirNic) return false;
  VirNicSummary s;
  vnic->GetVirNicRInfo(s);
  TeamString name;
  vnic->GetDisplayName(name);
  LogPrintf(kColourPlain, "\r\n%-025s : %-10s\r\n", "Vital Signs", name.GetString());
  LogPrintf(kColourPlain, "%-025s : %-10s\r\n", "-----------", "----------------------");
  // Addresses and link status are shown only with the driver loaded; the team rows, driver status
  // and MTU print either way.
  const bool loaded = s.DriverLoaded != 0;
  if (loaded) TextRow("MAC Address", s.MacAddress.GetString());
  TextRow("Team Name", s.TeamName.GetString());
  TextRow("Team Type", TeamTypeText(s.TeamType));
  TextRow("Offload Capabilities", s.Offloads.GetString());
  if (s.TeamType == 4 && s.TeamMode != -1) TextRow("Team Mode", s.TeamMode != 0 ? "Standby" : "Primary");
  if (loaded) TextRow("IPv4 Address", s.IPv4Address.GetString());
  if (loaded) TextRow("IPv6 Address", s.IPv6Address.GetString());
  // The VLAN's name decides whether the row appears, not its number, so a named VLAN with id 0 is
  // still shown.
  if (!s.VlanName.IsEmpty()) TeamNumberRow("Vlan ID", s.VlanId);
  TextRow("Driver Status", loaded ? "Loaded" : "Not loaded");
  // Only the value 1 counts as up; every other value reads as down.
  if (loaded) TextRow("Link Status", s.LinkUp == 1 ? "Up" : "Down");
  TeamNumberRow("MTU", s.Mtu);
  return true;
}

bool VnicStatCxtInfo::Display() {
  VirNic* vnic = dynamic_cast<VirNic*>(GetSelectedObject());
  if (vnic == nullptr || vnic->GetType() != kObjVirNic) return true;
  VirNicStatsRecord baseline, current;
  std::memset(&baseline, 0, sizeof baseline);
  std::memset(&current, 0, sizeof current);
  // Both reads must succeed before anything is printed, and the current counters are not fetched
  // when the baseline read fails.
  if (vnic->GetResetStats(baseline) != 0 || vnic->GetVirNicStats(current) != 0) return false;
  LogPrintf(kColourPlain, "\r\n\r\n%-025s \r\n", "Tarvos Statistics");
  LogPrintf(kColourPlain, "%-025s \r\n", "----------");
  TeamStatRow("Tx. Packet", FormatCounterDelta32(baseline.SendCompleted, current.SendCompleted, vnic));
  TeamStatRow("Tx. Packet Queued", FormatCounterDelta32(baseline.SendQueued, current.SendQueued, vnic));
  TeamStatRow("Rx. Packet", FormatCounterDelta32(baseline.ReceiveIndicated, current.ReceiveIndicated, vnic));
  return true;
}

bool NdisSorbeStatCxtInfo::Display() {
  Ndis* ndis = dynamic_cast<Ndis*>(GetSelectedObject());
  if (ndis == nullptr || ndis->GetType() != kObjNdisWindows) return false;
  if (!ndis->IsTeamMember()) {
    LogPrintf(kColourWarning, "The selected NDIS is not part of a team.\r\n");
    return false;
  }
  Function* function = dynamic_cast<Function*>(ndis->GetParent());
  // This family reports its counters as a list with names, printed in the order received. Other
  // families, and a NIC whose parent is not a function, use the fixed record further down.
  if (function != nullptr && function->GetChipFamily() == 96) {
    std::vector<GAM_NDIS_STATS_INFO_V2> current, baseline;
    if (ndis->GetTeamMemberStatsEx(current, baseline) != 0) return false;
    LogPrintf(kColourPlain, "\r\n\r\n%-026s \r\n", "Tarvos Statistics");
    LogPrintf(kColourPlain, "%-025s \r\n", "------------------");
    for (size_t i = 0; i < current.size(); ++i) {
      const uint64_t now = current[i].Value;
      // Baseline entries are paired with current ones by position, not by name; an entry past the
      // end of the baseline list counts from zero.
      const uint64_t base = i < baseline.size() ? static_cast<uint64_t>(baseline[i].Value) : 0;
      // One character more than the stored name, which leaves room for a terminator when the name
      // fills its field.
      char label[sizeof current[i].Name + 1];
      CopyTeamText(label, sizeof label, current[i].Name);
      TeamString value;
      value.Format("%" PRIu64, now - base);
      TeamStatRow(label, value);
    }
    return false;
  }
  TeamMemberStats current, baseline;
  std::memset(&current, 0, sizeof current);
  std::memset(&baseline, 0, sizeof baseline);
  if (ndis->GetTeamMemberStats(current, baseline) != 0) return false;
  LogPrintf(kColourPlain, "\r\n\r\n%-026s \r\n", "Tarvos Statistics");
  LogPrintf(kColourPlain, "%-025s \r\n", "------------------");
  // The table order is the print order, and each label is tied to its index in the member
  // counters, so a new row needs only a new pair.
  const struct {
    const char* label;
    int counter;
  } rows[] = {{"Tx. Packet", kMemberPacketsSent},
              {"Tx. Packet Discarded", kMemberSendsDiscarded},
              {"Rx. Packet", kMemberPacketsReceived},
              {"Rx. Packet Discarded", kMemberReceivesDiscarded}};
  for (const auto& r : rows)
    TeamStatRow(r.label, FormatCounterDelta32(baseline.Counters[r.counter], current.Counters[r.counter], ndis));
  return false;
}

bool NdisSorbeStateInfoCxtInfo::Display() {
  Ndis* ndis = dynamic_cast<Ndis*>(GetSelectedObject());
  if (ndis == nullptr) return false;
  NdisInfo info;
  // The state is looked at only after a successful read. State 0 prints nothing and returns false,
  // 1 shows as "Active" and any other value as "Not active".
  if (ndis->GetNdisInfo(info) != 0 || info.TeamMemberState == 0) return false;
  LogPrintf(kColourPlain, "\r\n%-025s\r\n", "Tarvos Info");
  LogPrintf(kColourPlain, "-----------\r\n");
  TextRow("Tarvos State", info.TeamMemberState == 1 ? "Active" : "Not active");
  return true;
}
