// The port context's commands on the demo host: info and stats of every port
// through the local road and through the agent against hand-written texts,
// the usage texts and help listing, the word checks and the statistics
// baseline taken by resetstats.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "PhyPortCmdsProcessor.h"
#include "ProgramRun.h"
#include "PtySession.h"
#include "SimAdapter.h"
#include "SimHost.h"
#include "TestRoot.h"

using clicmd_test::Body;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;

namespace {

// The program's exit code of a command status.
int Exit(int status) { return status & 0xFF; }

// The words that select a port by its PCI location and run one command.
std::vector<std::string> OnPort(const std::string& bdf, const std::string& command) {
  return {"-t", "phyports", "-f", "bdf", "-i", bdf, command};
}

// The first port of the list (the Wexa port, which has no PCI location).
std::vector<std::string> OnFirstPort(const std::string& command) { return {"-t", "phyports", command}; }

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class PortCommandsLocal : public ::testing::Test {
 protected:
  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that reach the agent hold the machine's portmapper lock.
class PortCommands : public PortCommandsLocal {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_ = new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot());
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    delete agent_;
    agent_ = nullptr;
  }

  // Runs the words on both roads; each must print the expected text after
  // the banner and end with the status.
  void ExpectBothRoads(const std::vector<std::string>& words, const std::string& expected, int status) {
    for (bool remote : {false, true}) {
      auto run = remote ? RunRemote(words, home_.path()) : RunLocal(words, home_.path());
      SCOPED_TRACE(remote ? "through the agent" : "local");
      EXPECT_EQ(expected, Body(run.out));
      EXPECT_EQ(Exit(status), run.status);
    }
  }

  static vtlx_test::AgentProcess* agent_;
};

vtlx_test::AgentProcess* PortCommands::agent_ = nullptr;

struct PortCase {
  const char* name;
  const char* bdf;  // empty: the first port of the list
  const char* info;
  const char* stats;
  int statsStatus;
};

// Every demo port that a one-shot run can select (the other maker's port is
// reached through the shell below). The Morvik's ports run in multi-function
// mode: they keep no custom statistics, and their DCBX statistics show
// nothing while the driver counts no DCBX frames.
const PortCase kPorts[] = {
    {"wexa", "", "info_wexa.txt", "stats_wexa.txt", 1002},
    {"secondgen port 0", "03:00.00", "info_secondgen_p0.txt", "stats_secondgen.txt", 1002},
    {"secondgen port 1", "03:00.01", "info_secondgen_p1.txt", "stats_secondgen.txt", 1002},
    {"morvik port 0", "04:00.00", "info_morvik_p0.txt", "stats_morvik_mf.txt", 0},
    {"morvik port 1", "04:00.01", "info_morvik_p1.txt", "stats_morvik_mf.txt", 0},
    {"zr4 port 0", "05:00.00", nullptr, "stats_zr4.txt", 0},
    {"zr4 port 1", "05:00.01", nullptr, "stats_zr4.txt", 0},
};

std::vector<std::string> Words(const PortCase& c, const std::string& command) {
  return c.bdf[0] == '\0' ? OnFirstPort(command) : OnPort(c.bdf, command);
}

TEST_F(PortCommands, InfoAndStatsOfEveryPortOnBothRoads) {
  for (const PortCase& c : kPorts) {
    SCOPED_TRACE(c.name);
    if (c.info != nullptr) ExpectBothRoads(Words(c, "info"), Golden(c.info), 0);
    ExpectBothRoads(Words(c, "stats"), Golden(c.stats), c.statsStatus);
  }
}

// A Zr4 port ends its information with the transceiver block: the module's
// identity as the simulated SFP+ and QSFP28 modules carry it.
TEST_F(PortCommands, Zr4InfoEndsWithTheTransceiverData) {
  const struct {
    const char* bdf;
    const char* head;
    const char* identity;
  } cases[] = {{"05:00.00", "info_zr4_p0_head.txt", "         Part Number: VT-SFP-10G-SR"},
               {"05:00.01", "info_zr4_p1_head.txt", "              Vendor: VELTRIN"}};
  for (const auto& c : cases) {
    for (bool remote : {false, true}) {
      SCOPED_TRACE(std::string(c.bdf) + (remote ? " through the agent" : " local"));
      auto run = remote ? RunRemote(OnPort(c.bdf, "info"), home_.path()) : RunLocal(OnPort(c.bdf, "info"), home_.path());
      const std::string out = Body(run.out);
      const std::string head = Golden(c.head);
      EXPECT_EQ(head, out.substr(0, head.size()));
      EXPECT_NE(std::string::npos, out.find("\nMedia Information\n", head.size())) << out;
      EXPECT_NE(std::string::npos, out.find(c.identity, head.size())) << out;
      EXPECT_EQ(0, run.status);
    }
  }
  // "info dmi" alone prints the block only; on a port of another family
  // nothing at all, with status 0.
  auto dmi = RunLocal(OnPort("05:00.00", "info dmi"), home_.path());
  EXPECT_EQ(0u, Body(dmi.out).find("\r\nDMI Information               \r\n------------------------\r\n"));
  ExpectBothRoads(OnPort("04:00.00", "info dmi"), "", 0);
}

// Each named display alone; "-a" adds the local and remote tables.
TEST_F(PortCommands, InfoWordsSelectTheirDisplay) {
  const std::string morvik = Golden("info_morvik_p0.txt");
  const size_t dcbxAt = morvik.find("\r\nDCBX ");
  const size_t hardwareAt = morvik.find("\r\nHardware ");
  ASSERT_NE(std::string::npos, dcbxAt);
  ASSERT_NE(std::string::npos, hardwareAt);
  ExpectBothRoads(OnPort("04:00.00", "info DCBX"), morvik.substr(dcbxAt, hardwareAt - dcbxAt), 0);
  ExpectBothRoads(OnPort("04:00.00", "info hardware"), morvik.substr(hardwareAt), 0);
  // The Morvik's port has no EEE: said, with status 16.
  ExpectBothRoads(OnPort("04:00.00", "info eee"), "Feature not supported for the NIC.\r\n", 16);
  // The agent does not carry the peer's application-priority table, so
  // through it the peer's FCoE priority and group rows are absent.
  auto full = RunLocal(OnPort("04:00.00", "info dcbx -a"), home_.path());
  EXPECT_EQ(Golden("info_morvik_p0_dcbx_full.txt"), Body(full.out));
  auto fullRemote = RunRemote(OnPort("04:00.00", "info dcbx -a"), home_.path());
  EXPECT_EQ(Golden("info_morvik_p0_dcbx_full_agent.txt"), Body(fullRemote.out));
  // "-a" has no effect on another display and is no display word itself.
  auto vital = RunLocal(OnPort("04:00.00", "info vitalsigns -a"), home_.path());
  EXPECT_EQ(morvik.substr(0, morvik.find("\r\nResource ")), Body(vital.out));
  auto alone = RunLocal(OnPort("04:00.00", "info -a"), home_.path());
  EXPECT_EQ(std::string("Unexpected number of arguments.\n") + Golden("usage_info.txt"), Body(alone.out));
  EXPECT_EQ(2, alone.status);
}

TEST_F(PortCommands, UsageOfEveryCommand) {
  const char* const commands[] = {"info", "cfg", "diag", "stats", "resetstats", "bootcfg"};
  for (const char* command : commands) {
    SCOPED_TRACE(command);
    auto run = RunLocal(OnPort("04:00.00", std::string(command) + " ?"), home_.path());
    EXPECT_EQ(Golden(std::string("usage_") + command + ".txt"), Body(run.out));
    EXPECT_EQ(0, run.status);
  }
  // The cable analysis applies to no port of a Linux host: the command is
  // not found, so neither its usage nor its handler is reached.
  ExpectBothRoads(OnPort("04:00.00", "cablediag ?"), "Unknown command or invalid target identifier!\r\n", 1046);
}

// The port context's help lists the commands that apply to the port: the
// self tests apply, the cable analysis does not on a Linux host.
TEST_F(PortCommandsLocal, HelpListing) {
  auto run = RunLocal(OnPort("04:00.00", "help"), home_.path());
  const std::string out = Body(run.out);
  const std::string listing = Golden("help_port.txt");
  ASSERT_FALSE(listing.empty());
  EXPECT_NE(std::string::npos, out.find(listing)) << out;
  EXPECT_EQ(std::string::npos, out.find("cablediag")) << out;
}

// The usage callback outside a context: the cable analysis's text (its
// command is never found on a Linux host), nothing for an unknown id, and
// the port mode's own listing for id 0.
TEST(PortUsage, TextsByIdAndTheListing) {
  PhyPortCmdsProcessor port(nullptr, "Port", "-t", "use this command to query physical port devices", 0, 0);
  CmdArgs none;
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, PhyPortCmdsProcessor::Usage(&port, none, 7));
  fflush(stdout);
  EXPECT_EQ(Golden("usage_cablediag.txt"), testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  EXPECT_EQ(8, PhyPortCmdsProcessor::Usage(&port, none, 8));
  fflush(stdout);
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, PhyPortCmdsProcessor::Usage(&port, none, 0));
  fflush(stdout);
  const std::string listing = testing::internal::GetCapturedStdout();
  EXPECT_EQ(0u, listing.find("\r\nFollowing is the list of available commands in the PhyPorts command mode.\r\n"
                             "For detailed information of each command, please type 'command ?'\r\n"
                             "All commands are case insensitive.\r\n\r\n"))
      << listing;
}

// A port command typed in another context is not found.
TEST_F(PortCommands, WrongContext) {
  ExpectBothRoads({"resetstats"}, "Unknown command or invalid target identifier!\r\n", 1046);
  ExpectBothRoads({"-t", "phyadapters", "bootcfg"},
                  "Unknown command or invalid target identifier!\r\n", 1046);
}

TEST_F(PortCommandsLocal, DiagWordChecks) {
  const std::string bad = "Invaid command parameters.\n" + Golden("usage_diag.txt");
  // The Morvik port offers neither the CPU test nor the MAC loopback: words
  // that are right but ask only for those run nothing.
  const std::string header =
      "\r\nTest                Pass/Fail    Result\r\n"
      "---------------------------------------------------------\r\n";
  const std::string cpu = header + "On Chip CPU         0   /0       Unsupported\r\n";
  std::string twentySix = "diag";
  for (int i = 0; i < 13; ++i) twentySix += " -c CPU";
  std::string twentyFour = "diag";
  for (int i = 0; i < 12; ++i) twentyFour += " -c CPU";
  const struct {
    std::string command;
    std::string expected;
    int status;
  } cases[] = {
      {"diag -c", bad, 1042},
      {twentySix, bad, 1042},
      {"diag -l 0", bad, 1042},
      {"diag -v x", bad, 1042},
      {"diag -c FOO", bad, 1042},
      {"diag -x REG", bad, 1042},
      {twentyFour, cpu, 1062},
      {"diag -c cpu -l 3 -v 2", cpu, 1062},
      {"diag -c MACLB", header + "Loopback MAC        0   /0       Unsupported\r\n", 1062},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto run = RunLocal(OnPort("04:00.00", c.command), home_.path());
    EXPECT_EQ(c.expected, Body(run.out));
    EXPECT_EQ(Exit(c.status), run.status);
  }
  // The second-generation port's first function boots the host: its MAC
  // loopback is refused with a notice, and its register test is not offered.
  auto boot = RunLocal(OnPort("03:00.00", "diag -c MACLB -c REG"), home_.path());
  EXPECT_EQ("MAC Loopback test is not supported for this device.\r\n" + header +
                "Control Registers   0   /0       Unsupported\r\n",
            Body(boot.out));
  EXPECT_EQ(Exit(1062), boot.status);
}

TEST_F(PortCommandsLocal, BootCfgWordChecks) {
  const std::string bad = "The paramters are incorrect.\r\n" + Golden("usage_bootcfg.txt");
  const struct {
    std::string command;
    std::string expected;
    int status;
  } cases[] = {
      {"bootcfg -o show Initiator", bad, 1042},
      {"bootcfg -t nvme", bad, 1042},
      {"bootcfg -t", bad, 1042},
      {"bootcfg -o save", bad, 1042},
      {"bootcfg -o save /tmp/x.xml",
       "The paramters are incorrect. Configuration type not specified.\r\n" + Golden("usage_bootcfg.txt"), 1042},
      {"bootcfg -t iscsi -o restore /nonexistent/boot.xml",
       "Configuration file /nonexistent/boot.xml is not existing\n" + Golden("usage_bootcfg.txt"), 1042},
      // Shows the one section.
      {"bootcfg -t iscsi -o show Initiator",
       "\r\niSCSI: Initiator Configuration Parameters\r\n-----------------------------------\r\n"
       "IP Address                0.0.0.0   \r\nSubnet Mask               0.0.0.0   \r\n"
       "Default GateWay           0.0.0.0   \r\nPrimary DNS               0.0.0.0   \r\n"
       "Secondary DNS             0.0.0.0   \r\niSCSI Name                          \r\n"
       "CHAP ID                             \r\nCHAP Secret                         \r\n",
       0},
  };
  // On the Morvik's second port, whose partition carries the iSCSI device
  // (demo.host:29-30), with an empty iSCSI boot block.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command);
    auto run = RunLocal(OnPort("04:00.01", c.command), home_.path());
    EXPECT_EQ(c.expected, Body(run.out));
    EXPECT_EQ(Exit(c.status), run.status);
  }
}

TEST_F(PortCommands, StatsAndResetStatsRefusals) {
  auto word = RunLocal(OnPort("04:00.00", "stats errors"), home_.path());
  EXPECT_EQ("Unexpected number of arguments.\n" + Golden("usage_stats.txt"), Body(word.out));
  EXPECT_EQ(2, word.status);
  // A port with neither DCBX nor custom counters has nothing to reset.
  ExpectBothRoads(OnPort("03:00.00", "resetstats"), "Command not applicable on the device.\n", 1002);
  // "cfg" needs "Advanced"; a port of a family without port-level
  // parameters says so.
  auto none = RunLocal(OnPort("04:00.00", "cfg"), home_.path());
  EXPECT_EQ("Invalid Parameter. This command takes at least one parameter.\r\n" + Golden("usage_cfg.txt"),
            Body(none.out));
  auto other = RunLocal(OnPort("04:00.00", "cfg Basic"), home_.path());
  EXPECT_EQ("Invalid Parameter. This command takes \"Advanced\" as the first parameter.\r\n" + Golden("usage_cfg.txt"),
            Body(other.out));
  ExpectBothRoads(OnPort("04:00.00", "cfg Advanced"), "This command is not supported for this Adapter at Port Level\r\n", 0);
}

// What a shell command printed up to the next prompt, with the line ends as
// the program wrote them (the terminal adds a carriage return to each).
std::string RunInShell(vtdm_test::PtySession& shell, const std::string& command, const std::string& prompt) {
  const size_t start = shell.Output().size();
  shell.TypeKeys(command + "\r");
  if (!shell.WaitFor(prompt)) return std::string();
  std::string text = shell.Output().substr(start);
  for (size_t at = text.find("\r\r\n"); at != std::string::npos; at = text.find("\r\r\n", at)) text.erase(at, 1);
  return text;
}

// The simulated counters of one interface of the shell's root: its "stats"
// state (the driver's statistics in the order of its names) is changed for
// the test and put back at the end.
class SimCounters {
 public:
  SimCounters(const std::string& root, const std::string& ifname)
      : root_(root), ifname_(ifname), original_(ReadList()) {}
  ~SimCounters() { Write(original_); }
  // Sets the counter at a position of the list.
  void Set(size_t index, unsigned long long value) {
    std::vector<std::string> values;
    std::stringstream list(original_);
    for (std::string v; std::getline(list, v, ',');) values.push_back(v);
    ASSERT_LT(index, values.size());
    values[index] = std::to_string(value);
    std::string joined;
    for (size_t i = 0; i < values.size(); ++i) joined += (i == 0 ? "" : ",") + values[i];
    Write(joined);
  }

 private:
  std::string ReadList() const { return vtdm::GetSimState(root_, ifname_, "stats"); }
  void Write(const std::string& list) const {
    std::string why;
    EXPECT_TRUE(vtdm::SetSimState(root_, ifname_, "stats", list, &why)) << why;
  }

  std::string root_;
  std::string ifname_;
  std::string original_;
};

// In one shell on the demo host with its Morvik in single-function mode,
// where the Morvik's ports keep custom statistics: port 0's counters, a
// resetstats, then the same counters from the new baseline; port 1's
// counters; then the other maker's port.
TEST_F(PortCommandsLocal, ResetStatsTakesANewBaseline) {
  const std::string root = vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo());
  auto shell = pelorcli_test::StartShell(home_.path(), {}, root);
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("list phyports\r");
  ASSERT_TRUE(shell->WaitFor("Zr4 25Gb Ethernet Controller Adapter"));
  const std::string port3 = "demo-host\\port\\3>";
  shell->TypeKeys("select 3\r");
  ASSERT_TRUE(shell->WaitFor(port3));
  const std::string before = RunInShell(*shell, "stats", port3);
  EXPECT_NE(std::string::npos, before.find(Golden("stats_morvik_p0.txt"))) << before;
  EXPECT_EQ("resetstats\r\n" + port3, RunInShell(*shell, "resetstats", port3));
  const std::string after = RunInShell(*shell, "stats", port3);
  EXPECT_NE(std::string::npos, after.find(Golden("stats_morvik_p0_after_reset.txt"))) << after;
  {
    // The driver's fifteenth counter of eth3 (99 by the demo host's stat
    // lines) is the frames without a pause command.
    const std::string row = "MAC Rx. w/ no Pause Command                        : ";
    SimCounters counters(root, "eth3");
    counters.Set(14, 349);
    std::string moved = RunInShell(*shell, "stats", port3);
    EXPECT_NE(std::string::npos, moved.find(row + "250       \r\n")) << moved;
    // A counter below its baseline (the driver restarted) is shown raw and
    // the port drops its baseline: a later reading is raw throughout.
    counters.Set(14, 70);
    moved = RunInShell(*shell, "stats", port3);
    EXPECT_NE(std::string::npos, moved.find(row + "70        \r\n")) << moved;
    counters.Set(14, 150);
    moved = RunInShell(*shell, "stats", port3);
    EXPECT_NE(std::string::npos, moved.find(row + "150       \r\n")) << moved;
  }
  const std::string port4 = "demo-host\\port\\4>";
  shell->TypeKeys("select 4\r");
  ASSERT_TRUE(shell->WaitFor(port4));
  const std::string port1 = RunInShell(*shell, "stats", port4);
  EXPECT_NE(std::string::npos, port1.find(Golden("stats_morvik_p1.txt"))) << port1;

  // The other maker's port: the suite manages nothing of it, so its link
  // state is unknown and only its medium and PCI ids are shown.
  const std::string port5 = "demo-host\\port\\5>";
  shell->TypeKeys("select 5\r");
  ASSERT_TRUE(shell->WaitFor(port5));
  const std::string info = RunInShell(*shell, "info", port5);
  EXPECT_NE(std::string::npos, info.find(Golden("info_other.txt"))) << info;
  const std::string stats = RunInShell(*shell, "stats", port5);
  EXPECT_NE(std::string::npos, stats.find("Command not supported in the current mode.")) << stats;
  EXPECT_NE(std::string::npos, stats.find("No Stats are supported on this port.")) << stats;
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

}  // namespace
