// The NIC device commands run one-shot on the demo host's eight NIC devices,
// through the local road and through an agent, against hand-written texts
// (golden/SOURCES), checked against demo.host by hand: the Morvik's eth3 and
// eth4 partitions carry FCoE and iSCSI and so show no SR-IOV blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "TestRoot.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::Printed;
using clicmd_test::RunResult;

// The demo host's NIC devices: interface and PCI address.
struct Device {
  const char* ifname;
  const char* bdf;
};
const Device kDevices[] = {{"eth0", "02:00.00"}, {"eth1", "03:00.00"}, {"eth2", "03:00.01"},
                           {"eth3", "04:00.00"}, {"eth4", "04:00.01"}, {"eth7", "06:00.00"},
                           {"eth5", "05:00.00"}, {"eth6", "05:00.01"}};

// The words that select a NIC device by its address, then the command.
std::vector<std::string> On(const char* bdf, const std::string& command) {
  return {"-t", "ndis", "-f", "bdf", "-i", bdf, command};
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

TEST(NdisOneShot, InfoOfEveryDeviceOnBothRoads) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (const Device& d : kDevices) {
    const std::string expected = Golden(std::string("info_") + d.ifname + ".txt");
    ASSERT_FALSE(expected.empty()) << d.ifname;
    vtdm_test::ScopedTempDir home("home");
    const RunResult local = clicmd_test::RunLocal(On(d.bdf, "info"), home.path());
    EXPECT_EQ(0, local.status) << d.ifname;
    EXPECT_EQ(expected, Printed(local)) << d.ifname;
    const RunResult remote = clicmd_test::RunRemote(On(d.bdf, "info"), home.path());
    EXPECT_EQ(0, remote.status) << d.ifname;
    EXPECT_EQ(expected, Printed(remote)) << d.ifname;
    // "all" is the same listing.
    EXPECT_EQ(expected, Printed(clicmd_test::RunLocal(On(d.bdf, "info ALL"), home.path()))) << d.ifname;
  }
}

// The Zr4 devices' (eth5, eth6) general and IEEE rows in their goldens
// were written by hand from demo.host's stat lines: the driver's "pkts"
// frame counters and their sums, the CRC, alignment, collision and deferral
// counters.
TEST(NdisOneShot, StatsOfEveryDeviceOnBothRoads) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  for (const Device& d : kDevices) {
    const std::string expected = Golden(std::string("stats_") + d.ifname + ".txt");
    const std::string remoteExpected = Golden(std::string("stats_remote_") + d.ifname + ".txt");
    ASSERT_FALSE(expected.empty()) << d.ifname;
    ASSERT_FALSE(remoteExpected.empty()) << d.ifname;
    vtdm_test::ScopedTempDir home("home");
    // Through an agent of a Linux host the link statistics are never
    // chosen: every device shows the three views.
    const RunResult remote = clicmd_test::RunRemote(On(d.bdf, "stats"), home.path());
    EXPECT_EQ(0, remote.status) << d.ifname;
    EXPECT_EQ(remoteExpected, Printed(remote)) << d.ifname;
    // Locally a Zr4 device shows its link statistics instead (below).
    const bool zr4 = std::string(d.bdf).compare(0, 2, "05") == 0;
    if (!zr4) {
      const RunResult local = clicmd_test::RunLocal(On(d.bdf, "stats"), home.path());
      EXPECT_EQ(0, local.status) << d.ifname;
      EXPECT_EQ(expected, Printed(local)) << d.ifname;
    }
    // The views by name print their one block, on a Zr4 device too.
    const size_t at = expected.find("\r\n\r\nIEEE");
    const std::string general = Printed(clicmd_test::RunLocal(On(d.bdf, "stats general"), home.path()));
    EXPECT_EQ(expected.substr(0, at), general) << d.ifname;
    const std::string ieee = Printed(clicmd_test::RunLocal(On(d.bdf, "stats ieee"), home.path()));
    EXPECT_EQ(expected.substr(at, expected.find("\r\n\r\nCustom") - at), ieee) << d.ifname;
  }
}

// The cases of the local road alone start no agent: they run beside the
// tests that hold the portmapper lock.
TEST(NdisOneShotLocal, LinkStatisticsOfZr4DevicesLocallyEndWithTheInput) {
  for (const char* name : {"eth5", "eth6"}) {
    const char* bdf = std::string(name) == "eth5" ? "05:00.00" : "05:00.01";
    const std::string dump = Golden(std::string("ldump_") + name + ".txt");
    ASSERT_FALSE(dump.empty());
    vtdm_test::ScopedTempDir home("home");
    // End of input: one pass.
    const RunResult once = clicmd_test::RunLocal(On(bdf, "stats"), home.path());
    EXPECT_EQ(0, once.status);
    const std::string out = Printed(once);
    EXPECT_EQ(0u, out.find("\r\n\r\nStatistics                 \r\n------------------        \r\n")) << out;
    EXPECT_TRUE(EndsWith(out, dump)) << out;
    EXPECT_EQ(1u, Count(out, "Again(y/n) ?"));
    // Counters of the name/value list, from the driver's unicast frames sent
    // and broadcast frames received that the demo host's stat lines give the
    // port (eth5 15011 and 253, eth6 16011 and 263).
    const bool eth5 = std::string(name) == "eth5";
    EXPECT_NE(std::string::npos, out.find(std::string("Directed Frames Transmitted ") + (eth5 ? "15011" : "16011") +
                                          "\r\n"))
        << out;
    EXPECT_NE(std::string::npos, out.find(std::string("Broadcast Frames Received  ") + (eth5 ? "253" : "263") + "\r\n"))
        << out;
    // None of the link-state names is listed among the counters.
    const std::string counters = out.substr(0, out.find("LDUMP Info"));
    for (const char* linkName : {"Chip Mode", "MFW Link State", "Pcs Link", "Module ", "LfaState"})
      EXPECT_EQ(std::string::npos, counters.find(linkName)) << linkName;

    // "y" then "n": two passes, the line ends consumed.
    const std::string input = home.path() + "/answers";
    vtdm_test::WriteText(input, "y\nn\n");
    const RunResult twice = pelorcli_test::RunPelorCli(On(bdf, "stats all"), home.path(),
                                                       pelorcli_test::DemoRoot(), input);
    EXPECT_EQ(0, twice.status);
    const std::string two = Printed(twice);
    EXPECT_EQ(2u, Count(two, "Again(y/n) ?"));
    EXPECT_EQ(2u, Count(two, "LDUMP Info"));
    EXPECT_TRUE(EndsWith(two, dump)) << two;
    // The second pass follows the first question at once.
    EXPECT_NE(std::string::npos, two.find("Again(y/n) ?\r\n\r\nStatistics ")) << two;
    // "Y" then end of input: two passes as well.
    vtdm_test::WriteText(input, "Y\n");
    EXPECT_EQ(2u, Count(Printed(pelorcli_test::RunPelorCli(On(bdf, "stats"), home.path(),
                                                             pelorcli_test::DemoRoot(), input)),
                        "Again(y/n) ?"));
  }
}

TEST(NdisOneShotLocal, UsageTextsOfEveryCommand) {
  const struct {
    const char* command;
    const char* golden;
  } cases[] = {
      {"info ?", "usage_info.txt"},
      {"cfg ?", "usage_cfg.txt"},
      {"stats ?", "usage_stats.txt"},
      {"resetstats ?", "usage_resetstats.txt"},
      // A help word after iSCSIBoot shows the text with its paragraph.
      {"cfg iSCSIBoot ?", "usage_cfg_iscsiboot.txt"},
  };
  for (const auto& c : cases) {
    vtdm_test::ScopedTempDir home("home");
    const RunResult run = clicmd_test::RunLocal(On("03:00.00", c.command), home.path());
    EXPECT_EQ(Golden(c.golden), Printed(run)) << c.command;
    EXPECT_FALSE(Golden(c.golden).empty()) << c.golden;
  }
}

TEST(NdisOneShotLocal, HelpInTheContextListsTheNdisCommands) {
  vtdm_test::ScopedTempDir home("home");
  const std::string out = Printed(clicmd_test::RunLocal(On("03:00.00", "help"), home.path()));
  // The lines of the context's listing, in table order, among the others.
  const std::string golden = Golden("help_ndis.txt");
  const std::string entries = golden.substr(golden.find("info        :"));
  EXPECT_NE(std::string::npos, out.find(entries)) << out;
  EXPECT_EQ(std::string::npos, out.find("networkdiag")) << out;
}

const char kNoSriov[] =
    "SRIOV is not supported on this device or the host operating system or the link is down.\r\n";

TEST(NdisOneShotLocal, WrongWordsPrintTheirMessageThenTheUsage) {
  vtdm_test::ScopedTempDir home("home");
  const struct {
    const char* command;
    std::string expected;
    int status;
  } cases[] = {
      {"info foo", "Unexpected number of arguments.\n" + Golden("usage_info.txt"), 2},
      {"stats foo", "Unexpected number of arguments.\n" + Golden("usage_stats.txt"), 2},
      {"cfg", "Invalid Parameter. Parameter is too few.\n" + Golden("usage_cfg.txt"), 1042 % 256},
      {"cfg foo", "Unknown parameter foo\n" + Golden("usage_cfg.txt"), 2},
      {"cfg Resource", "Command is valid for VBD NIC only\n", 1004 % 256},
      {"cfg iSCSIMgmt", "Command is valid for iSCSI NIC only\n", 1004 % 256},
      {"cfg iSCSIBoot CDUMP=On", "Invalid iSCSI parameter value: On\n", 24},
      {"cfg iSCSIBoot FOO=Enable", "Invalid iSCSI parameter: FOO\n", 23},
      {"cfg iSCSIBoot FOO", "Invalid ISCSIboot parameter: FOO\n", 23},
      {"cfg iSCSIBoot a b", Golden("usage_cfg_iscsiboot.txt"), 2},
      // A Linux host keeps no iSCSI crash-dump setting: shown, asked for
      // or changed, the command fails with 1056 and changes nothing.
      {"cfg iSCSIBoot", "Device does not support iSCSI boot dump config\r\n", 1056 % 256},
      {"cfg iSCSIBoot CDUMP", "Device does not support Iscsi boot dump config\r\n", 1056 % 256},
      {"cfg iSCSIBoot cdump=enable", "Set Iscsi boot dump info failed\r\n", 1056 % 256},
      {"cfg StorageMgmt", "Feature not supported for the NIC.\r\n\n", 16},
      // A Linux host's NIC device has no teaming-driver state: nothing is
      // shown, and the command succeeds.
      {"info tarvos", "", 0},
      // The views by name show themselves whatever the device: the
      // teaming counters are a Windows member's (none here), the SR-IOV
      // views say that the function offers none.
      {"stats tarvos", "", 0},
      {"stats switch", kNoSriov, 0},
      {"stats vf", kNoSriov, 0},
      {"info switch", std::string("\r\nSRIOV Switch Information \r\n-----------\r\n") + kNoSriov, 0},
      {"info vf", std::string("\r\nSRIOV VF Information     \r\n-----------\r\n") + kNoSriov, 0},
  };
  for (const auto& c : cases) {
    const RunResult run = clicmd_test::RunLocal(On("03:00.00", c.command), home.path());
    EXPECT_EQ(c.expected, Printed(run)) << c.command;
    EXPECT_EQ(c.status, run.status) << c.command;
  }
}

TEST(NdisOneShotLocal, NdisCommandsInAnotherContextAreUnknown) {
  vtdm_test::ScopedTempDir home("home");
  // The host context, where no NIC device command applies ("cfg" is the
  // host's own there).
  const std::vector<std::vector<std::string>> cases = {{"resetstats"}, {"stats"}, {"networkdiag"}};
  for (const auto& words : cases) {
    const RunResult run = clicmd_test::RunLocal(words, home.path());
    EXPECT_EQ("Unknown command or invalid target identifier!\r\n", Printed(run)) << words.back();
    EXPECT_EQ(1046 % 256, run.status) << words.back();
  }
  // The network test is offered only for NIC devices of Windows hosts.
  const RunResult diag = clicmd_test::RunLocal(On("03:00.00", "networkdiag"), home.path());
  EXPECT_EQ("Unknown command or invalid target identifier!\r\n", Printed(diag));
}

}  // namespace
