// scripts/demo run as an administrator runs it, on a private demo root with
// the programs of this build: one command with its words, and the shell on
// a terminal. Each run shows two hosts, the demo host locally and the second
// host "demo-agent-host" (sim/builder/hosts/demo-agent.host) through the
// agent at 127.0.0.1, and leaves no agent behind, however it ends. Expected
// texts are written from the two host descriptions and checked against them
// by hand (golden/SOURCES).
#include <dirent.h>
#include <netinet/in.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AgentProcess.h"
#include "PackageBuilder.h"
#include "PortmapperLock.h"
#include "PtySession.h"
#include "TestRoot.h"

namespace {

const char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n";
const char kPrompt[] = "demo-host\\host\\0>";

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The terminal turns each line feed the program writes into "\r\n".
std::string OnTerminal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The processes running this build's vtlxremote on the root.
std::vector<pid_t> AgentsOn(const std::string& root) {
  std::vector<pid_t> found;
  const std::string agent = VTLXREMOTE;
  const std::string rootEntry = "VTDM_SYSROOT=" + root;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return found;
  while (dirent* e = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(atoi(e->d_name));
    if (pid <= 0) continue;
    const std::string dir = "/proc/" + std::string(e->d_name);
    char exe[4096];
    const ssize_t n = readlink((dir + "/exe").c_str(), exe, sizeof exe - 1);
    if (n <= 0 || std::string(exe, static_cast<size_t>(n)) != agent) continue;
    std::string stat = FileText(dir + "/stat");
    const size_t close = stat.rfind(')');
    if (close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'Z') continue;
    std::istringstream env(FileText(dir + "/environ"));
    std::string entry;
    while (std::getline(env, entry, '\0')) {
      if (entry == rootEntry) found.push_back(pid);
    }
  }
  closedir(proc);
  return found;
}

// Whether the process ignores a signal (its "SigIgn" mask in /proc).
bool Ignores(pid_t pid, int signo) {
  std::istringstream status(FileText("/proc/" + std::to_string(pid) + "/status"));
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, 7, "SigIgn:") == 0) return (std::stoull(line.substr(7), nullptr, 16) >> (signo - 1) & 1) != 0;
  }
  return false;
}

class DemoScript : public ::testing::Test {
 protected:
  void SetUp() override {
    // An agent started by the script takes program 252525 on the machine's
    // portmapper: no other test run's agent may hold it meanwhile.
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    root_ = vtdm_test::MakeTempDir("demo");
    env_ = {std::string("DEMO_BUILD_DIR=") + DEMO_BUILD_DIR, "DEMO_ROOT=" + root_};
  }

  // Nothing of the run is left: no agent on the root, nothing registered
  // for the agent's program.
  void ExpectNothingLeft() {
    EXPECT_TRUE(AgentsOn(AgentRoot()).empty());
    EXPECT_EQ(0, vtlx_test::RegisteredPort(IPPROTO_TCP));
    EXPECT_EQ(0, vtlx_test::RegisteredPort(IPPROTO_UDP));
  }

  // The agent's host is built beside the demo host.
  std::string AgentRoot() const { return root_ + "-agent"; }

  std::string root_;
  std::vector<std::string> env_;
};

}  // namespace

// With words the script runs them as one PelorCli command (several words
// become one quoted command) on both hosts: the host view lists the local
// demo host and the agent's host, both connected, under their own names; the
// device tree holds each host's adapters, ports, NIC devices and storage
// (iSCSI and FCoE children with their targets and LUNs) under its own host
// group line, and so do the LUN and FCoE target views. The agent is gone
// afterwards.
TEST_F(DemoScript, OneShotRunsTheWordsAsOneCommandOnBothHosts) {
  const struct {
    std::vector<std::string> words;
    std::string golden;
  } cases[] = {
      {{"list"}, std::string(GOLDEN_DIR) + "/list_both_roads.txt"},
      {{"list", "devcon"}, std::string(GOLDEN_DIR) + "/devcon_both_roads.txt"},
      {{"list", "luns"}, std::string(GOLDEN_DIR) + "/luns_both_roads.txt"},
      {{"list", "fcoetargets"}, std::string(GOLDEN_DIR) + "/fcoetargets_both_roads.txt"},
  };
  setenv("DEMO_BUILD_DIR", DEMO_BUILD_DIR, 1);
  setenv("DEMO_ROOT", root_.c_str(), 1);
  for (const auto& c : cases) {
    std::vector<std::string> argv{"bash", DEMO_SCRIPT};
    argv.insert(argv.end(), c.words.begin(), c.words.end());
    std::string out;
    EXPECT_EQ(0, vtlx_test::RunProgram(argv, &out)) << out;
    const std::string expected = FileText(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    EXPECT_EQ(0u, out.rfind(kBanner, 0)) << out;
    EXPECT_TRUE(EndsWith(out, expected)) << out;
    ExpectNothingLeft();
  }
}

// On a terminal: the prompt of the local demo host, the host view with both
// hosts, info of the local host and, once host 1 is selected, of the host
// through the agent; q ends the script with 0. The agent runs while the
// shell does and is stopped with it.
TEST_F(DemoScript, InteractiveSessionShowsBothRoadsAndEndsWithQ) {
  vtdm_test::PtySession shell("/bin/bash", {DEMO_SCRIPT}, env_);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  EXPECT_EQ(1u, AgentsOn(AgentRoot()).size());
  EXPECT_NE(0, vtlx_test::RegisteredPort(IPPROTO_TCP));
  const size_t from = shell.Output().size();
  shell.TypeKeys("list\r");
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  const std::string shown = shell.Output().substr(from);
  const std::string view = OnTerminal(FileText(std::string(GOLDEN_DIR) + "/list_both_roads.txt"));
  EXPECT_NE(std::string::npos, shown.find(view + kPrompt)) << testing::PrintToString(shown);

  // info of host 0, the local road, then of host 1, the road through the agent.
  const std::string title =
      OnTerminal("\r\nHost Information         \r\n-----------\r\nHost Name:           demo-host\r\n");
  shell.TypeKeys("info\r");
  ASSERT_TRUE(shell.WaitFor(title));
  ASSERT_TRUE(shell.WaitFor(OnTerminal("Connection Details: \r\n    Protocol         Local\r\n")));
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  shell.TypeKeys("select 1\r");
  ASSERT_TRUE(shell.WaitFor("demo-agent-host\\host\\1>"));
  shell.TypeKeys("info\r");
  ASSERT_TRUE(shell.WaitFor(
      OnTerminal("\r\nHost Information         \r\n-----------\r\nHost Name:           demo-agent-host\r\n")));
  ASSERT_TRUE(shell.WaitFor(OnTerminal(
      "Connection Details: \r\n    Protocol         RPC\r\n    IP               127.0.0.1\r\n")));
  ASSERT_TRUE(shell.WaitFor("demo-agent-host\\host\\1>"));

  shell.TypeKeys("q\r");
  EXPECT_EQ(0, shell.WaitExit());
  ExpectNothingLeft();
}

// Ctrl-C at the prompt ends PelorCli and the script by the interrupt; the
// agent is stopped all the same, by the script alone: the terminal's
// interrupt does not reach it, so its own clean-up, which withdraws its
// registration, is not cut short by the script's stop.
TEST_F(DemoScript, InterruptStopsTheAgent) {
  vtdm_test::PtySession shell("/bin/bash", {DEMO_SCRIPT}, env_);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  const std::vector<pid_t> agents = AgentsOn(AgentRoot());
  ASSERT_EQ(1u, agents.size());
  EXPECT_TRUE(Ignores(agents[0], SIGINT)) << "the agent takes the terminal's interrupt";
  shell.TypeKeys("\x03");
  EXPECT_EQ(128 + SIGINT, shell.WaitExit());
  ExpectNothingLeft();
}

// On each host a NIC device's advanced parameter is changed at the prompt
// and its info shows the change, each on its own simulated host: Jumbo Packet
// of the demo host's first Morvik port (eth3, NIC device 3 of the list: MTU
// 9000), then of the agent's host's first Morvik port (eth0, NIC device 8,
// after the demo host's eight: MTU 1500). The change through the agent is
// allowed because the demo gave the agent its password; the other host's
// interface of the same name keeps its value.
TEST_F(DemoScript, AdvancedParameterChangesOnEachHostAndInfoShowsIt) {
  vtdm_test::PtySession shell("/bin/bash", {DEMO_SCRIPT}, env_);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  const std::string mtu = "MTU                       : ";
  struct Step {
    const char* host;
    const char* index;
    const char* mac;
    const char* value;
  } steps[] = {{"demo-host", "3", "026B00040000", "5000"}, {"demo-agent-host", "8", "026B00080000", "6000"}};
  for (const Step& step : steps) {
    shell.TypeKeys("list ndis\r");
    ASSERT_TRUE(shell.WaitFor(std::string(step.index) + (strlen(step.index) == 1 ? "   " : "  ") + step.mac));
    ASSERT_TRUE(shell.WaitFor(">"));
    shell.TypeKeys(std::string("select ") + step.index + "\r");
    ASSERT_TRUE(shell.WaitFor(std::string(step.host) + "\\"));
    ASSERT_TRUE(shell.WaitFor(">"));
    const size_t from = shell.Output().size();
    shell.TypeKeys(std::string("cfg Advanced \"Jumbo Packet=") + step.value + "\"\r");
    ASSERT_TRUE(shell.WaitFor(">"));
    EXPECT_EQ(std::string::npos, shell.Output().find("Failed", from)) << shell.Output().substr(from);
    shell.TypeKeys("info\r");
    ASSERT_TRUE(shell.WaitFor(mtu + step.value + "\r")) << step.host;
    ASSERT_TRUE(shell.WaitFor(">"));
  }
  shell.TypeKeys("q\r");
  EXPECT_EQ(0, shell.WaitExit());
  // Each change reached its own host's simulated adapter only.
  const auto mtuOf = [](const std::string& root, const char* ifname) {
    std::istringstream state(FileText(root + "/sim/" + ifname + "/state"));
    std::string line;
    while (std::getline(state, line))
      if (line.compare(0, 4, "mtu=") == 0) return line.substr(4);
    return std::string("<none>");
  };
  EXPECT_EQ("5000", mtuOf(root_, "eth3"));
  EXPECT_EQ("6000", mtuOf(AgentRoot(), "eth0"));
  EXPECT_EQ("1500", mtuOf(root_, "eth0"));
  EXPECT_EQ("1500", mtuOf(AgentRoot(), "eth3"));
  ExpectNothingLeft();
}

// The script runs PelorCli in the folder it was started from (not in the
// tree it works from): at the prompt, a package named by its bare name in
// that folder upgrades the demo host's Morvik adapter (the K8V47 row of the
// adapter list, host 0's first): the text of code 95, never "File does not
// exist.". The package holds one management firmware image (MFW1, behind
// its append header) for the adapter's PCI ids.
TEST_F(DemoScript, APackageNamedInTheStartingFolderUpgradesAtThePrompt) {
  const vtdm_test::ScopedTempDir start("start");
  char tree[4096];
  ASSERT_NE(nullptr, getcwd(tree, sizeof tree));
  ASSERT_EQ(0, chdir(start.path().c_str()));
  vtdm_test::PtySession shell("/bin/bash", {DEMO_SCRIPT}, env_);
  ASSERT_EQ(0, chdir(tree));
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(kPrompt));

  const size_t from = shell.Output().size();
  shell.TypeKeys("list phyadapters\r");
  // The list makes the adapters the current kind: the prompt names the first.
  ASSERT_TRUE(shell.WaitFor("demo-host\\adapter\\0>"));
  const auto id = [this](const char* name) {
    return static_cast<uint16_t>(std::stoul(FileText(root_ + "/sys/class/net/eth3/device/" + name), nullptr, 16));
  };
  vtdm_test::Bytes image;
  for (uint32_t w : {0x669955AAu, 1u, 0x3177666Du, 0u, 64u})
    for (int k = 0; k < 4; ++k) image.push_back(static_cast<uint8_t>(w >> (8 * k)));
  image.insert(image.end(), 64, 'd');
  vtdm_test::MbiSpec spec;
  spec.images = {{0x3177666D, image}};  // the management firmware's region
  spec.cards = {{id("vendor"), id("device"), id("subsystem_vendor"), id("subsystem_device"), 0x1}};
  const vtdm_test::Bytes package = vtdm_test::BuildMbi(spec);
  std::ofstream(start.path() + "/demo-morvik.bin", std::ios::binary)
      .write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));

  std::istringstream rows(shell.Output().substr(from));
  std::string row, index;
  while (index.empty() && std::getline(rows, row))
    if (row.find("K8V47") != std::string::npos) index = row.substr(0, row.find(' '));
  ASSERT_FALSE(index.empty()) << shell.Output().substr(from);
  shell.TypeKeys("select " + index + "\r");
  ASSERT_TRUE(shell.WaitFor("demo-host\\adapter\\" + index + ">"));
  const size_t upgradeFrom = shell.Output().size();
  shell.TypeKeys("upgrade -mbi demo-morvik.bin\r");
  ASSERT_TRUE(shell.WaitFor("demo-host\\adapter\\" + index + ">"));
  const std::string shown = shell.Output().substr(upgradeFrom);
  EXPECT_NE(std::string::npos,
            shown.find("Firmware Flash Upgrade is successful. Reboot is required for effective changes!!!"))
      << shown;
  EXPECT_EQ(std::string::npos, shown.find("File does not exist.")) << shown;
  shell.TypeKeys("q\r");
  EXPECT_EQ(0, shell.WaitExit());
  ExpectNothingLeft();
}

// Each host's Morvik adapter at the prompt: its VLAN table, as the host
// descriptions give it (the demo host filters eth3's VLAN 100 on port 0,
// the agent's host eth1's VLAN 210 on port 1), and its multi-function mode
// (the demo host's is partitioned and runs in multi-function mode, the
// agent's host's is not partitioned).
TEST_F(DemoScript, EachHostsMorvikShowsItsVlanTableAndMode) {
  vtdm_test::PtySession shell("/bin/bash", {DEMO_SCRIPT}, env_);
  ASSERT_TRUE(shell.Started());
  ASSERT_TRUE(shell.WaitFor(kPrompt));
  const struct {
    const char* host;
    const char* index;  // in "list phyadapters" of both hosts
    const char* table;
    std::string mode;
  } steps[] = {
      {"demo-host", "2", "vlan_table_host0.txt",
       "\r\nMulti-Function Info                \r\n------------------------------------\r\n"
       "Multi-Function mode                Multi-Function\r\n\n"},
      {"demo-agent-host", "5", "vlan_table_host1.txt", "Adapter is in Single-Function mode.\r\n"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.host);
    shell.TypeKeys("list phyadapters\r");
    ASSERT_TRUE(shell.WaitFor(std::string(step.index) + "   " + (step.index[0] == '2' ? "04:00" : "08:00")));
    ASSERT_TRUE(shell.WaitFor(">"));
    shell.TypeKeys(std::string("select ") + step.index + "\r");
    const std::string prompt = std::string(step.host) + "\\adapter\\" + step.index + ">";
    ASSERT_TRUE(shell.WaitFor(prompt));
    size_t from = shell.Output().size();
    shell.TypeKeys("cfg vlan\r");
    ASSERT_TRUE(shell.WaitFor(prompt));
    EXPECT_NE(std::string::npos,
              shell.Output().find(OnTerminal(FileText(std::string(GOLDEN_DIR) + "/" + step.table)) + prompt, from))
        << testing::PrintToString(shell.Output().substr(from));
    from = shell.Output().size();
    shell.TypeKeys("cfg Multi-Function Mode\r");
    ASSERT_TRUE(shell.WaitFor(prompt));
    EXPECT_NE(std::string::npos, shell.Output().find(OnTerminal(step.mode) + prompt, from))
        << testing::PrintToString(shell.Output().substr(from));
  }
  shell.TypeKeys("q\r");
  EXPECT_EQ(0, shell.WaitExit());
  ExpectNothingLeft();
}
