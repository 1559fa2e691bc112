// The team configuration text: what the parser makes of a text, what it
// refuses (code and line), and the text the writer renders, against texts
// written by hand from the format's description.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "TeamConfigText.h"

namespace {

typedef TslyStringT<char> Text;

// NIC devices the texts name: the identifier the text uses, the handle, MAC
// and PCI location of the device, and the member check's answer.
struct TeamTextNic {
  const char* id;
  uint32_t handle;
  const char* mac;
  uint32_t bus, device, function;
  uint32_t code;
};

const TeamTextNic kTeamTextNics[] = {
    {"0200004a5d6e", 101, "0200004A5D6E", 3, 0, 1, 0},
    {"020000112233", 102, "020000112233", 4, 0, 0, 0},
    {"020000aabbcc", 103, "020000AABBCC", 0x1a, 0xd, 2, 0},
    {"0200000000f1", 104, "0200000000F1", 5, 0, 0, 0},
    {"020000000bad", 105, "020000000BAD", 6, 0, 0, 295},
};

class TeamTextHost : public TeamMemberSource {
 public:
  uint32_t ValidateTeamMember(TeamInfoData& team, const Text& identifier, uint32_t slot, bool adding) override {
    lastAdding = adding;
    for (const TeamTextNic& n : kTeamTextNics) {
      if (identifier.CompareNoCase(n.id) != 0) continue;  // MAC texts match ignoring case
      if (n.code != 0) return n.code;
      std::memset(&team.Members[slot], 0, sizeof team.Members[slot]);
      std::strcpy(team.Members[slot].Info.CurrentMac, n.mac);
      team.Members[slot].Info.Handle = n.handle;
      team.MemberHandles[slot] = n.handle;
      return 0;
    }
    return 292;
  }
  BdfLookup FindMemberBdf(uint32_t handle, uint32_t& bus, uint32_t& device, uint32_t& function) override {
    for (const TeamTextNic& n : kTeamTextNics) {
      if (n.handle != handle) continue;
      bus = n.bus;
      device = n.device;
      function = n.function;
      return kBdfFound;
    }
    return kBdfNotFound;
  }
  bool lastAdding = false;
};

// Two teams: a probing load-balancing team with a standby member and two
// VLANs, and an 802.3ad team with the untagged form.
const char kTwoTeams[] =
    "name:  Beta\r\n"
    "type:  0\r\n"
    "hyperV_mode: 1\r\n"
    "target_ip:  10.1.1.1\r\n"
    "target_ip:  10.1.1.2\r\n"
    "retry:  3\n"
    "freq:  1000\n"
    "retry_freq: 2000\n"
    "tervane_vid: 7\n"
    "pnic:  0200004a5d6e\n"
    "tervane_ip:  10.1.1.10\n"
    "snic:  020000112233\n"
    "tervane_ip: 10.1.1.11\n"
    "\n\n"
    "vname:  sales\n"
    "vid:  20\n"
    "ip:  192.168.20.5\n"
    "smask:  255.255.255.0\n"
    "gw:  192.168.20.1\n"
    "dns:  192.168.20.2\n"
    "wsp:  192.168.20.3\n"
    "wss:  192.168.20.4\n"
    "vname:  Admin\n"
    "vid:  10\n"
    "ipv6:  fd00::5\n"
    "ipv6_snetmask:  64\n"
    "ipv6_gateway:  fd00::1\n"
    "ipv6_dnsaddr:  fd00::2\n"
    "name:  alpha\r\n"
    "type:  2\r\n"
    "pnic:  020000aabbcc\r\n"
    "pnic:  0200000000f1\r\n"
    "ip:  10.0.0.7\r\n"
    "smask:  255.0.0.0\r\n"
    "ip:  10.0.0.8\r\n"
    "smask:  255.0.0.0\r\n";

// What the writer renders of it: teams by name ignoring case, VLANs by name
// in byte order, the retry interval written as 1000, the team ids of the
// commit form (0 for teams read from a text).
const char kTwoTeamsWritten[] =
    "name:         alpha\r\n"
    "teamid:       0\r\n"
    "type:         2\r\n"
    "hyperV_mode:  0\r\n"
    "pnic:         020000AABBCC\r\n"
    "pnic:         0200000000F1\r\n"
    "ip:           10.0.0.7\r\n"
    "smask:        255.0.0.0\r\n"
    "ip:           10.0.0.8\r\n"
    "smask:        255.0.0.0\r\n"
    "\r\n"
    "name:         Beta\r\n"
    "teamid:       0\r\n"
    "type:         0\r\n"
    "hyperV_mode:  1\r\n"
    "target_ip:    10.1.1.1\r\n"
    "target_ip:    10.1.1.2\r\n"
    "retry:        3\r\n"
    "freq:         1000\r\n"
    "retry_freq:   1000\r\n"
    "tervane_vid: 7\r\n"
    "pnic:         0200004A5D6E\r\n"
    "tervane_ip:   10.1.1.10\r\n"
    "snic:         020000112233\r\n"
    "tervane_ip:   10.1.1.11\r\n"
    "vname:        Admin\r\n"
    "vid:          10\r\n"
    "ipv6:         fd00::5\r\n"
    "ipv6_snetmask:  64\r\n"
    "ipv6_gateway:  fd00::1\r\n"
    "ipv6_dnsaddr:  fd00::2\r\n"
    "vname:        sales\r\n"
    "vid:          20\r\n"
    "ip:           192.168.20.5\r\n"
    "smask:        255.255.255.0\r\n"
    "gw:           192.168.20.1\r\n"
    "dns:          192.168.20.2\r\n"
    "wsp:          192.168.20.3\r\n"
    "wss:          192.168.20.4\r\n"
    "\r\n";

TEST(TeamConfigText, ReadsTeamsMembersProbesAndVlans) {
  TeamTextHost host;
  TeamList edited, hostList;
  uint32_t lines = 0;
  ASSERT_EQ(0u, ParseTeamConfig(Text(kTwoTeams), true, lines, edited, hostList, host));
  EXPECT_EQ(35u, lines);
  ASSERT_EQ(2u, edited.size());

  const TeamInfoData& beta = edited.at(Text("BETA"));
  EXPECT_EQ(1u, beta.Valid);
  EXPECT_STREQ("Beta", beta.TeamName.GetString());
  EXPECT_EQ(0, beta.TeamType);
  EXPECT_EQ(1u, beta.HyperVMode);
  EXPECT_EQ(1u, beta.ProbeEnabled);
  EXPECT_EQ(3u, beta.ProbeRetries);
  EXPECT_EQ(1000u, beta.ProbeInterval);
  EXPECT_EQ(2000u, beta.ProbeRetryInterval);
  EXPECT_EQ(7u, beta.ProbeVlanId);
  const uint8_t target2[4] = {10, 1, 1, 2};
  EXPECT_EQ(2, beta.ProbeTargets[1].Family);
  EXPECT_EQ(0, std::memcmp(target2, beta.ProbeTargets[1].Address, 4));
  EXPECT_EQ(0, beta.ProbeTargets[2].Family);
  ASSERT_EQ(2u, beta.MemberCount);
  EXPECT_EQ(101u, beta.MemberHandles[0]);
  EXPECT_EQ(0u, beta.Members[0].Info.TeamMemberType);
  EXPECT_EQ(102u, beta.MemberHandles[1]);
  EXPECT_EQ(1u, beta.Members[1].Info.TeamMemberType);
  const uint8_t probe1[4] = {10, 1, 1, 11};
  EXPECT_EQ(0, std::memcmp(probe1, beta.ProbeIPv4[1].Address, 4));
  ASSERT_EQ(2u, beta.VirNicCount);
  EXPECT_STREQ("sales", beta.VirNics[0].Info.VlanName);
  EXPECT_EQ(20u, beta.VirNics[0].Info.VlanId);
  EXPECT_EQ(0u, beta.VirNicHandles[0]);
  EXPECT_STREQ("192.168.20.5", beta.VirNics[0].Info.IPAddress);
  EXPECT_STREQ("192.168.20.1", beta.VirNics[0].Info.DefaultGateway);
  const VlanIpConfig& sales = beta.VlanIp[0];
  EXPECT_EQ(1u, sales.Configured);
  ASSERT_EQ(1u, sales.IPv4Addresses.size());
  EXPECT_STREQ("255.255.255.0", sales.IPv4Addresses[0].Mask);
  EXPECT_STREQ("192.168.20.3", sales.WinsPrimary);
  EXPECT_STREQ("192.168.20.4", sales.WinsSecondary);
  ASSERT_EQ(1u, beta.VlanIp[1].IPv6Addresses.size());
  EXPECT_STREQ("fd00::5", beta.VlanIp[1].IPv6Addresses[0].Address);
  EXPECT_STREQ("64", beta.VlanIp[1].IPv6Addresses[0].Prefix);

  const TeamInfoData& alpha = edited.at(Text("alpha"));
  EXPECT_EQ(2, alpha.TeamType);
  EXPECT_EQ(0u, alpha.ProbeEnabled);
  EXPECT_EQ(2000u, alpha.ProbeInterval);
  EXPECT_EQ(1u, alpha.VirNicCount);
  EXPECT_EQ(0u, alpha.VirNics[0].Info.VlanId);
  EXPECT_EQ(2u, alpha.VlanIp[0].IPv4Addresses.size());
  EXPECT_FALSE(host.lastAdding);
}

TEST(TeamConfigText, WritesTeamsInNameOrderAndVlansInByteOrder) {
  TeamTextHost host;
  TeamList edited, hostList;
  uint32_t lines = 0;
  ASSERT_EQ(0u, ParseTeamConfig(Text(kTwoTeams), false, lines, edited, hostList, host));
  EXPECT_TRUE(host.lastAdding);
  Text out("left over");
  WriteTeamConfig(edited, false, false, host, out);
  EXPECT_STREQ(kTwoTeamsWritten, out.GetString());
}

TEST(TeamConfigText, ExportFormLeavesOutTeamIdsAndReadsBack) {
  TeamTextHost host;
  TeamList edited, hostList, again;
  uint32_t lines = 0;
  ASSERT_EQ(0u, ParseTeamConfig(Text(kTwoTeams), true, lines, edited, hostList, host));
  Text exported;
  WriteTeamConfig(edited, false, true, host, exported);
  EXPECT_EQ(-1, exported.Find("teamid:"));
  ASSERT_EQ(0u, ParseTeamConfig(exported, true, lines, again, hostList, host));
  Text first, second;
  WriteTeamConfig(edited, false, false, host, first);
  WriteTeamConfig(again, false, false, host, second);
  EXPECT_STREQ(first.GetString(), second.GetString());
}

TEST(TeamConfigText, PciLocationFormNamesMembersByBusDeviceFunction) {
  TeamTextHost host;
  TeamList edited, hostList;
  uint32_t lines = 0;
  ASSERT_EQ(0u, ParseTeamConfig(Text("name: t1\ntype: 0\npnic: 020000aabbcc\nsnic: 0200004a5d6e\n"), true, lines,
                                edited, hostList, host));
  edited.begin()->second.MemberHandles[0] = 999;  // a device the host no longer has
  Text out;
  WriteTeamConfig(edited, true, true, host, out);
  EXPECT_STREQ(
      "name:         t1\r\ntype:         0\r\nhyperV_mode:  0\r\n"
      "pnic:         00:00.0\r\nsnic:         03:00.01\r\n\r\n",
      out.GetString());
}

TEST(TeamConfigText, EmptyListIsWrittenAsTheDeleteSentinel) {
  TeamTextHost host;
  TeamList edited;
  Text out;
  WriteTeamConfig(edited, false, false, host, out);
  EXPECT_STREQ("name:         DeleteAllTeams123\r\n", out.GetString());
}

struct TeamTextCase {
  const char* text;
  uint32_t code;
  uint32_t lines;
  uint32_t teams;  // teams in the list after a successful parse
};

const char kProbeHead[] = "name: p\ntype: 0\ntarget_ip: 10.1.1.1\n";

class TeamTextCases : public ::testing::TestWithParam<TeamTextCase> {};

TEST_P(TeamTextCases, AnswerAndLineCount) {
  const TeamTextCase& c = GetParam();
  TeamTextHost host;
  TeamList edited, hostList;
  hostList[Text("kept")].TeamName = "kept";
  edited = hostList;
  uint32_t lines = 77;
  EXPECT_EQ(c.code, ParseTeamConfig(Text(c.text), true, lines, edited, hostList, host)) << c.text;
  EXPECT_EQ(c.lines, lines) << c.text;
  if (c.code != 0) {
    // A refusal puts the whole edited list back to the host's teams.
    ASSERT_EQ(1u, edited.size()) << c.text;
    EXPECT_EQ(1u, edited.count(Text("kept")));
  } else {
    EXPECT_EQ(c.teams, edited.size()) << c.text;
  }
}

std::string Probe(const char* rest) { return std::string(kProbeHead) + rest; }

std::string ManyVlans(int count, bool withUntagged) {
  std::string t = "name: v\ntype: 0\n";
  for (int i = 0; i < count; ++i) {
    const int id = withUntagged && i == 0 ? 0 : i + 1;
    t += "vname: v" + std::to_string(i) + "\nvid: " + std::to_string(id) + "\n";
  }
  return t;
}

std::string ManyTeams(int count) {
  std::string t;
  for (int i = 0; i < count; ++i) t += "name: team" + std::to_string(i) + "\n";
  return t;
}

// Texts kept alive for the parameter table.
const std::string kProbeTexts[] = {
    Probe("retry: 0\n"),
    Probe("retry: 10\n"),
    Probe("freq: 1500\n"),
    Probe("retry_freq: 1500\n"),
    Probe("target_ip: 10.1.1.2\ntarget_ip: 10.1.1.3\ntarget_ip: 10.1.1.4\ntarget_ip: 10.1.1.5\n"),
    Probe("pnic: 0200004a5d6e\npnic: 020000112233\n"),
    Probe("pnic: 0200004a5d6e\ntervane_ip: 10.1.1.9\ntervane_ip: 10.1.1.8\n"),
    Probe("pnic: 0200004a5d6e\ntervane_ipv6: fd00::9\n"),
    Probe("pnic: 0200004a5d6e\ntervane_ip: 10.1.1.9\n"),
    ManyVlans(64, true),
    ManyVlans(64, false),
    ManyVlans(65, true),
    ManyTeams(16),
    ManyTeams(17),
};

INSTANTIATE_TEST_SUITE_P(
    Lines, TeamTextCases,
    ::testing::Values(
        TeamTextCase{"", 0, 0, 0}, TeamTextCase{"\r\n\n\r\r\n", 0, 0, 0},
        TeamTextCase{"name: DELETEALLTEAMS123\nname: never\ngarbage\n", 0, 1, 0},
        TeamTextCase{"name: a\nname: deleteallteams123\nname: b\n", 0, 2, 1},
        TeamTextCase{"name:\n", 289, 1, 0}, TeamTextCase{"name:    \n", 201, 1, 0},
        TeamTextCase{"name: a/b\n", 201, 1, 0},
        TeamTextCase{"name: 0123456789012345678901234567890123456789\n", 201, 1, 0},
        TeamTextCase{"name: t\n type: 0\n", 289, 2, 0}, TeamTextCase{"name: t\ntype: 3\n", 0, 2, 1},
        TeamTextCase{"name: t\ntype: 5\n", 213, 2, 0}, TeamTextCase{"name: t\ntype: -1\n", 213, 2, 0},
        TeamTextCase{"name: t\ntype: 0\nhyperV_mode: 2\n", 214, 3, 0},
        TeamTextCase{"name: t\ntype: 0\ntype: 0\n", 289, 3, 0},
        TeamTextCase{"type: 0\n", 289, 1, 0}, TeamTextCase{"name: t\ntarget_ip: 10.1.1.1\n", 291, 2, 0},
        TeamTextCase{"name: t\ntype: 1\ntarget_ip: 10.1.1.1\n", 291, 3, 0},
        TeamTextCase{"name: t\ntype: 4\ntarget_ip: 300.1.1.1\n", 238, 3, 0},
        TeamTextCase{kProbeTexts[0].c_str(), 242, 4, 0}, TeamTextCase{kProbeTexts[1].c_str(), 0, 4, 1},
        TeamTextCase{kProbeTexts[2].c_str(), 243, 4, 0}, TeamTextCase{kProbeTexts[3].c_str(), 242, 4, 0},
        TeamTextCase{kProbeTexts[4].c_str(), 0, 7, 1}, TeamTextCase{kProbeTexts[5].c_str(), 241, 5, 0},
        TeamTextCase{kProbeTexts[6].c_str(), 241, 6, 0}, TeamTextCase{kProbeTexts[7].c_str(), 241, 5, 0},
        TeamTextCase{kProbeTexts[8].c_str(), 0, 5, 1},
        TeamTextCase{"name: t\nsnic: 0200004a5d6e\n", 289, 2, 0},
        TeamTextCase{"name: t\npnic: 0200004a5d6e\nsnic: 020000112233\nsnic: 020000aabbcc\n", 289, 4, 0},
        TeamTextCase{"name: t\ntype: 2\npnic: 0200004a5d6e\nsnic: 020000112233\n", 293, 4, 0},
        TeamTextCase{"name: t\npnic: 020000000bad\n", 295, 2, 0},
        TeamTextCase{"name: t\npnic: 0200ffffffff\n", 292, 2, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\n", 289, 2, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\nsmask: 255.0.0.0\nip: 10.0.0.2\nsmask: 255.0.0.0\n", 0, 5, 1},
        TeamTextCase{"name: t\nip: 127.0.0.1\nsmask: 255.0.0.0\n", 241, 2, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\ngw: 10.0.0.9\n", 289, 3, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\nsmask: x\n", 241, 3, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\nsmask: 255.0.0.0\nwss: 10.0.0.3\n", 289, 4, 0},
        TeamTextCase{"name: t\nip: 10.0.0.1\nsmask: 255.0.0.0\nvname: x\nvid: 2\n", 289, 4, 0},
        TeamTextCase{"name: t\nipv6: fd00::1\nipv6_snetmask: 64\nipv6: fd00::2\nipv6_snetmask: 64\n", 289, 4, 0},
        TeamTextCase{"name: t\nipv6: fd00::1\nipv6_snetmask: 64\nvname: x\nvid: 2\n", 0, 5, 1},
        TeamTextCase{"name: t\nipv6: fd00::1\nipv6_snetmask: 12345\n", 289, 3, 0},
        TeamTextCase{"name: t\nvname: x\n", 45, 2, 0}, TeamTextCase{"name: t\nvname: x\nvid: 4095\n", 244, 3, 0},
        TeamTextCase{"name: t\nvname: x\nvid: 5\nvname: X\nvid: 6\n", 250, 5, 0},
        TeamTextCase{"name: t\nvname: x\nvid: 5\nvname: y\nvid: 5\n", 250, 5, 0},
        TeamTextCase{"name: t\nteamid: 4\n", 289, 2, 0}, TeamTextCase{"name: t\n   \n", 289, 2, 0},
        TeamTextCase{kProbeTexts[9].c_str(), 0, 130, 1}, TeamTextCase{kProbeTexts[10].c_str(), 261, 130, 0},
        TeamTextCase{kProbeTexts[11].c_str(), 260, 131, 0}, TeamTextCase{kProbeTexts[12].c_str(), 0, 16, 16},
        TeamTextCase{kProbeTexts[13].c_str(), 284, 17, 0}));

TEST(TeamConfigText, AddingATeamOfAListedNameIsRefused) {
  TeamTextHost host;
  TeamList edited, hostList;
  hostList[Text("Gold")].TeamName = "Gold";
  edited = hostList;
  uint32_t lines = 0;
  EXPECT_EQ(212u, ParseTeamConfig(Text("name: new\nname: GOLD\n"), false, lines, edited, hostList, host));
  EXPECT_EQ(2u, lines);
  EXPECT_EQ(1u, edited.size());
  ASSERT_EQ(0u, ParseTeamConfig(Text("name: new\n"), false, lines, edited, hostList, host));
  EXPECT_EQ(2u, edited.size());
}

}  // namespace
