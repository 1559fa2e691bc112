// The SR-IOV displays of the function context, run one-shot by PelorCli on a
// host of one single-function Morvik adapter whose first port has two
// virtual functions enabled, locally and through a vtlxremote serving the
// same host built on a root of its own; and the not-supported answers on a
// partitioned function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace vbd_sriov_test {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RemoteWords;

// A Morvik adapter (64 virtual functions in hardware) in single-function
// mode on its own host.
const char kSriovHost[] =
    "host sriov-host\n"
    "os redhat 7.6\n"
    "kernel 3.10.0-957.el7.x86_64\n"
    "system manufacturer=\"Ostrel Systems\" product=\"OS-2400 Server\" version=1.0 serial=SRIOV-0001\n"
    "adapter morvik device=0x168E bus=0x08 slot=1\n"
    "port eth0 ipv4=192.168.80.21/24\n"
    "port eth1 ipv4=192.168.81.21/24\n";

// The host with two VFs enabled on its first function (eth0), as the
// kernel shows it after "echo 2 > sriov_numvfs".
std::string BuildSriovHost() {
  std::string r = vtdm_test::BuildHost(kSriovHost);
  vtdm_test::WriteText(r + "/sys/bus/pci/devices/0000:08:00.0/sriov_numvfs", "2\n");
  return r;
}

// That host for the local road, and again for the agent: the two share no
// file, segment or lock.
const std::string& SriovRoot() {
  static const std::string root = BuildSriovHost();
  return root;
}
const std::string& AgentSriovRoot() {
  static const std::string root = BuildSriovHost();
  return root;
}

std::vector<std::string> OnFunction(const std::string& bdf, const std::string& command) {
  return {"-t", "vbd", "-f", "bdf", "-i", bdf, command};
}

std::string CommandText(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t dots = text.find_first_not_of('.');
  return dots == std::string::npos ? std::string() : text.substr(dots);
}

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class VbdSriovLocal : public ::testing::Test {
 protected:
  pelorcli_test::RunResult Local(const std::string& command) {
    return pelorcli_test::RunPelorCli(OnFunction("08:00.00", command), home_.path(), SriovRoot());
  }
  // PelorCli runs on the demo host and reaches the SR-IOV host through its agent.
  pelorcli_test::RunResult Remote(const std::string& command) {
    std::vector<std::string> words = RemoteWords();
    for (const std::string& w : OnFunction("08:00.00", command)) words.push_back(w);
    return pelorcli_test::RunPelorCli(words, home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

// The cases that start an agent hold the machine's portmapper lock.
class VbdSriov : public VbdSriovLocal {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
};

struct DisplayCase {
  const char* command;
  const char* golden;
};

// The switch information, the VF lists and the switch statistics on both
// roads, byte for byte.
TEST_F(VbdSriov, SwitchVirtualFunctionsAndStatisticsOnBothRoads) {
  vtlx_test::AgentProcess agent(AgentSriovRoot());
  ASSERT_TRUE(agent.WaitRegistered());
  const DisplayCase cases[] = {
      {"info switch", "sriov_info_switch.txt"},
      {"info vf", "sriov_info_vf.txt"},
      {"stats switch", "sriov_stats_switch.txt"},
      {"stats vf", "sriov_stats_vf.txt"},
  };
  for (const DisplayCase& c : cases) {
    const std::string expected = Golden(c.golden);
    ASSERT_FALSE(expected.empty()) << c.golden;
    const auto local = Local(c.command);
    EXPECT_EQ(0, local.status) << c.command;
    EXPECT_EQ(expected, CommandText(local.out)) << c.command << " (local)";
    const auto remote = Remote(c.command);
    EXPECT_EQ(0, remote.status) << c.command;
    EXPECT_EQ(expected, CommandText(remote.out)) << c.command << " (remote)";
  }
}

// "info" and "stats" without a word add the SR-IOV blocks after the
// function's own ones, in the order of the single displays.
TEST_F(VbdSriovLocal, WholeListingsEndWithTheSriovBlocks) {
  const std::string info = CommandText(Local("info").out);
  const std::string vf = Golden("sriov_info_vf.txt").substr(2);
  ASSERT_GE(info.size(), vf.size());
  EXPECT_EQ(vf, info.substr(info.size() - vf.size()));
  const size_t vitalSigns = info.find("\r\nVital Signs");
  const size_t sriovSwitch = info.find("\r\nSRIOV Switch Information");
  EXPECT_NE(std::string::npos, vitalSigns);
  EXPECT_NE(std::string::npos, sriovSwitch);
  EXPECT_LT(vitalSigns, sriovSwitch);

  const std::string stats = CommandText(Local("stats").out);
  const std::string sw = Golden("sriov_stats_switch.txt").substr(2);
  const std::string vfStats = Golden("sriov_stats_vf.txt").substr(2);
  const std::string tail = sw + vfStats;
  ASSERT_GE(stats.size(), tail.size());
  EXPECT_EQ(tail, stats.substr(stats.size() - tail.size()));
  EXPECT_NE(std::string::npos, stats.find("Custom Statistics"));
}

struct AnswerCase {
  const char* command;
  const char* output;
};

// A function of the second-generation family offers no SR-IOV on a Linux
// host: the information displays say so under their title, the statistics
// displays without one; "info" and "stats" leave the SR-IOV blocks out.
TEST_F(VbdSriovLocal, SecondGenerationFunctionHasNoSriov) {
  const std::string notSupported =
      "SRIOV is not supported on this device or the host operating system or the link is down.\r\n";
  const AnswerCase cases[] = {
      {"info switch", "\r\n\r\nSRIOV Switch Information \r\n-----------\r\n"},
      {"info VF", "\r\n\r\nSRIOV VF Information     \r\n-----------\r\n"},
      {"stats switch", "\r\n"},
      {"stats vf", "\r\n"},
  };
  for (const AnswerCase& c : cases) {
    const auto run = pelorcli_test::RunPelorCli(OnFunction("03:00.00", c.command), home_.path());
    EXPECT_EQ(0, run.status) << c.command;
    EXPECT_EQ(std::string(c.output) + notSupported, CommandText(run.out)) << c.command;
  }
  EXPECT_EQ(std::string::npos, pelorcli_test::RunPelorCli(OnFunction("03:00.00", "info"), home_.path()).out.find("SRIOV"));
  EXPECT_EQ(std::string::npos, pelorcli_test::RunPelorCli(OnFunction("03:00.00", "stats"), home_.path()).out.find("SRIOV"));
}

}  // namespace vbd_sriov_test
