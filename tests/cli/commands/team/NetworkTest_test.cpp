// The network test. The procedure runs in process on a scripted device with
// a clock whose sleeps pass at once: its ticks, status queries, outcomes,
// time limit and user break. The commands run as processes against the
// Windows stand-in agent (a NIC device and a virtual NIC, each toward a
// host that answers and toward one that does not), and on the Linux demo
// host, where neither kind of device offers the test. Expected texts are the
// network test's own, and the link lines come from the stand-in's host
// description (WinHostFixture.h).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "CliConsole.h"
#include "CommandRun.h"
#include "Ndis.h"
#include "NetworkTestCxtInfo.h"
#include "TestRoot.h"
#include "WinAgentStandIn.h"

namespace {

typedef TslyStringT<char> NtText;

// What the procedure printed, read from the console's log file.
class ConsoleLog {
 public:
  ConsoleLog() {
    fd_ = fileno(file_);
    saved_ = g_hLogFile;
    g_hLogFile = fd_;
  }
  ~ConsoleLog() {
    g_hLogFile = saved_;
    fclose(file_);
  }
  std::string Text() const {
    std::string text;
    char buffer[512];
    ssize_t n;
    off_t at = 0;
    while ((n = pread(fd_, buffer, sizeof buffer, at)) > 0) {
      text.append(buffer, static_cast<size_t>(n));
      at += n;
    }
    return text;
  }

 private:
  FILE* file_ = tmpfile();
  int fd_ = -1;
  int saved_ = -1;
};

// A device whose answers are scripted: the start's status, the query that
// first reports the test done (0: never), the status and code of the
// queries, the result's status and code, and the link.
struct Script {
  bool offered = true;
  uint32_t start = 0;
  int doneAtQuery = 1;
  uint32_t queryStatus = 0;
  uint32_t queryCode = 0;
  uint32_t resultStatus = 0;
  uint32_t resultCode = 0;
  bool linkUp = true;
};

class ScriptedDevice : public NetworkTestSubject {
 public:
  explicit ScriptedDevice(const Script& s) : s_(s) {}
  bool Offered() override { return s_.offered; }
  uint32_t Start(const NtText& session, const NtText& address) override {
    ++starts;
    session_ = session.GetString();
    address_ = address.GetString();
    return s_.start;
  }
  uint32_t Status(const NtText& session, uint8_t& done, uint32_t& code) override {
    EXPECT_EQ(session_, session.GetString());
    ++queries;
    if (s_.doneAtQuery != 0 && queries >= s_.doneAtQuery) {
      done = 1;
      code = s_.queryCode;
    }
    return s_.queryStatus;
  }
  uint32_t Result(const NtText& session, uint32_t& code) override {
    EXPECT_EQ(session_, session.GetString());
    ++results;
    code = s_.resultCode;
    return s_.resultStatus;
  }
  bool PrintLink() override {
    if (s_.linkUp) LogPrintf(kColourPlain, "\r\nLink: 10 Gbps Full Duplex\r\n");
    return s_.linkUp;
  }
  int starts = 0, queries = 0, results = 0;
  std::string address_;

 private:
  Script s_;
  std::string session_;
};

std::string Dots(int n) { return std::string(static_cast<size_t>(n), '.'); }

TEST(NetworkTestProcedure, OutcomesOfARun) {
  const std::string link = "\r\nLink: 10 Gbps Full Duplex\r\n";
  struct Case {
    const char* what;
    Script script;
    std::string printed;
    bool result;
    int queries;
  };
  auto with = [](auto change) {
    Script s;
    change(s);
    return s;
  };
  const std::vector<Case> cases = {
      {"not offered", with([](Script& s) { s.offered = false; }), "Feature not supported for the NIC.\r\n\n", false,
       0},
      {"start refused with 32", with([](Script& s) { s.start = 32; }), "\r\nUnable to connect to host!\r\n", false, 0},
      {"start refused with 7", with([](Script& s) { s.start = 7; }), "\r\nDriver not loaded.\r\n", false, 0},
      {"start refused with 13", with([](Script& s) { s.start = 13; }), "\r\nNetwork test failed!\r\n", false, 0},
      {"done at once", Script(), Dots(5) + link + "Network test completed successfully.\r\n", true, 1},
      {"done at the third query", with([](Script& s) { s.doneAtQuery = 3; }),
       Dots(15) + link + "Network test completed successfully.\r\n", true, 3},
      {"the query fails once done", with([](Script& s) { s.queryStatus = 2039; }),
       Dots(5) + "Unable to connect to the host!\r\n", false, 1},
      {"done with a cable fault", with([](Script& s) { s.queryCode = 17; }),
       Dots(5) + "The cable is not connected or has broken pair(s).\r\n", false, 1},
      {"the result cannot be fetched", with([](Script& s) { s.resultStatus = 30; }),
       Dots(5) + "Unable to connect to the host!\r\n", false, 1},
      {"the result is a corrupted EEPROM", with([](Script& s) { s.resultCode = 225; }),
       Dots(5) + "EEPROM is corrupted.\r\n", false, 1},
      {"the result has no text of its own", with([](Script& s) { s.resultCode = 1; }),
       Dots(5) + "Unable to connect to the host!\r\n", false, 1},
      {"the link is down", with([](Script& s) { s.linkUp = false; }), Dots(5) + "Unable to connect to host!\r\n",
       false, 1},
      // No outcome within 31 seconds: a query on every fifth of 31 ticks.
      {"never done", with([](Script& s) { s.doneAtQuery = 0; }), Dots(31) + "Network test time out.\r\n", false, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    vtdm_test::ScopedFakeClock clock;
    ConsoleLog console;
    ScriptedDevice device(c.script);
    EXPECT_EQ(c.result, RunNetworkTest(device, "10.0.0.1"));
    EXPECT_EQ(c.printed, console.Text());
    EXPECT_EQ(c.script.offered ? 1 : 0, device.starts);
    EXPECT_EQ(c.script.offered ? "10.0.0.1" : "", device.address_);
    EXPECT_EQ(c.queries, device.queries);
  }
}

// A clock whose third sleep is interrupted by the user (SIGQUIT sets the
// break bit while the test waits).
class BreakingClock : public vtdm_test::FakeClock {
 public:
  void SleepMs(uint32_t ms) override {
    FakeClock::SleepMs(ms);
    if (++sleeps_ == 3) g_uFlags |= kCliFlagBreak;
  }

 private:
  int sleeps_ = 0;
};

TEST(NetworkTestProcedure, UserBreakEndsTheWait) {
  BreakingClock clock;
  vtdm::SetClock(&clock);
  ConsoleLog console;
  Script script;
  script.doneAtQuery = 0;
  ScriptedDevice device(script);
  EXPECT_FALSE(RunNetworkTest(device, ""));
  EXPECT_EQ("...\nBreaking...\r\n", console.Text());
  EXPECT_EQ(0, device.queries);
  // The test leaves the bit for the shell to clear.
  EXPECT_NE(0u, g_uFlags.load() & kCliFlagBreak);
  g_uFlags &= ~static_cast<uint32_t>(kCliFlagBreak);
  vtdm::SetClock(nullptr);
}

TEST(NetworkTestProcedure, LinkSpeedTexts) {
  const struct {
    uint32_t code, kbps;
    const char* text;
  } cases[] = {
      {0, 2500000, "2.5 Gbps"}, {0, 25000000, "25.0 Gbps"}, {0, 1000000, "1000 Mbps"}, {0, 100000, "100 Mbps"},
      {0, 40000000, "40.0 Gbps"}, {1, 0, "10 Mbps"},    {2, 0, "100 Mbps"},          {3, 0, "1000 Mbps"},
      {4, 0, "2.5 Gbps"},       {5, 0, "10 Gbps"},       {6, 10000000, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.text, std::string(NetworkTestSpeedText(c.code, c.kbps).GetString())) << c.code << " " << c.kbps;
}

// What is no NIC device has no link line to print.
TEST(NetworkTestProcedure, TheLinkLineNeedsANicDevice) {
  EXPECT_FALSE(PrintNetworkTestLink(nullptr));
  Ndis unread;
  EXPECT_FALSE(PrintNetworkTestLink(&unread));
}

TEST(NetworkTestProcedure, SessionIdentifiers) {
  NtText first, second;
  MakeTestSessionId(first);
  MakeTestSessionId(second);
  EXPECT_NE(std::string(first.GetString()), std::string(second.GetString()));
  char pid[16];
  snprintf(pid, sizeof pid, "%04x", static_cast<unsigned>(getpid()));
  // Eight groups of at least four hex digits; the third starts with 4, the
  // fourth lies between 0x8000 and 0xBFFE, the last is the process id.
  const std::regex form("[0-9a-f]{8,16}-4[0-9a-f]{3}-([0-9a-f]{4})-[0-9a-f]{4,8}-[0-9a-f]{8,16}" + std::string(pid));
  for (const NtText* id : {&first, &second}) {
    std::smatch m;
    const std::string text = id->GetString();
    ASSERT_TRUE(std::regex_match(text, m, form)) << text;
    const unsigned fourth = static_cast<unsigned>(std::stoul(m[1].str(), nullptr, 16));
    EXPECT_GE(fourth, 0x8000u);
    EXPECT_LE(fourth, 0xBFFEu);
  }
}

TEST(NetworkTestProcedure, NoSelectedDevicePrintsNothing) {
  ConsoleLog console;
  TargetItem none;
  NdisNetworkDiagCxtInfo nic(&none);
  VnicNetworkDiagCxtInfo vnic(&none);
  EXPECT_FALSE(nic.DisplayForAddress("10.0.0.1"));
  EXPECT_FALSE(vnic.DisplayForAddress("10.0.0.1"));
  EXPECT_EQ("", console.Text());
}

// ---- As processes ----------------------------------------------------------------

using clicmd_test::Printed;

struct CommandCase {
  std::vector<std::string> words;
  std::string printed;
  int exitCode;  // the status's low byte
};

const char kSuccess[] = "Network test completed successfully.\r\n";
const char kNoHost[] = "\r\nUnable to connect to host!\r\n";

TEST(NetworkTestCommands, AgainstAWindowsHost) {
  WinAgentStandIn agent;
  ASSERT_TRUE(agent.Registered());
  vtdm_test::ScopedTempDir home("home");
  namespace fx = win_fixture;
  const std::string unreachable = std::string("networkdiag -p ") + fx::kUnreachable;
  const std::vector<CommandCase> cases = {
      // The first virtual NIC ("Default"): speed code 0 and 20,000,000 kbit/s.
      {{"-t", "vnic", "networkdiag -p 10.0.0.1"}, ".....\r\nLink: 20.0 Gbps\r\n" + std::string(kSuccess), 0},
      // The VLAN's virtual NIC by name, toward an IPv6 address; the first of
      // the two words is not examined. Speed code 5, no duplex text.
      {{"-t", "vnic", "-f", "name", "-i", "VLAN10", "networkdiag x fe80::1"},
       ".....\r\nLink: 10 Gbps\r\n" + std::string(kSuccess), 0},
      // The host answers 290 toward this address: the start fails.
      {{"-t", "vnic", unreachable}, kNoHost, 0},
      // Without an address the virtual NIC refuses the test (32).
      {{"-t", "vnic", "networkdiag"}, kNoHost, 0},
      {{"-t", "vnic", "networkdiag -p"},
       "Invaid command parameters.\n"
       "Usage: networkdiag [-p <IP Address>]\r\n"
       "       run network test on selected target.\r\n"
       "       -p option to specify the IP address for the test,\r\n"
       "       if it's missing, DunmarCli will try IP addresses found in Gateway IP list.\r\n",
       1042 & 0xFF},
      // The NIC devices: "Ethernet 1" at speed code 5, "Ethernet 2" at code 0
      // and 10,000,000 kbit/s, both full duplex.
      {{"-t", "ndis", "networkdiag -p 10.0.0.1"}, ".....\r\nLink: 10 Gbps Full Duplex\r\n" + std::string(kSuccess),
       0},
      {{"-t", "ndis", "-f", "mac", "-i", "001018AA0002", "networkdiag -p 10.0.0.1"},
       ".....\r\nLink: 10.0 Gbps Full Duplex\r\n" + std::string(kSuccess), 0},
      {{"-t", "ndis", unreachable}, kNoHost, 0},
      {{"-t", "ndis", "networkdiag ?"},
       "Usage: networkdiag [-p <IP Address>]\r\n"
       "       Run network test on selected target.\r\n"
       "       -p option to specify the IP address for the test,\r\n"
       "       if it's missing, DunmarCli will try IP addresses found in Gateway IP list.\r\n",
       0},
  };
  for (const CommandCase& c : cases) {
    SCOPED_TRACE(c.words.back());
    const auto run = clicmd_test::RunRemote(c.words, home.path());
    EXPECT_EQ(c.printed, Printed(run));
    EXPECT_EQ(c.exitCode, run.status);
  }
}

// A Linux host has no virtual NICs, and its NIC devices (kind 20) do not
// offer the test: the command is not found, on either road.
TEST(NetworkTestCommands, NotOfferedOnTheLinuxDemoHost) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  vtdm_test::ScopedTempDir home("home");
  const char notFound[] = "Unknown command or invalid target identifier!\r\n";
  const std::vector<CommandCase> cases = {
      {{"-t", "ndis", "-f", "bdf", "-i", "04:00.00", "networkdiag -p 10.0.0.1"}, notFound, 1046 & 0xFF},
      {{"-t", "vnic", "networkdiag -p 10.0.0.1"}, notFound, 1046 & 0xFF},
  };
  for (const CommandCase& c : cases)
    for (bool remote : {false, true}) {
      SCOPED_TRACE(c.words.front() + " " + c.words[1] + (remote ? " through the agent" : " local"));
      const auto run = remote ? clicmd_test::RunRemote(c.words, home.path()) : clicmd_test::RunLocal(c.words, home.path());
      EXPECT_EQ(c.printed, Printed(run));
      EXPECT_EQ(c.exitCode, run.status);
    }
}

}  // namespace
