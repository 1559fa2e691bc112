// The NIC device's SR-IOV and teaming views by name, run one-shot by PelorCli
// on a host of one single-function Morvik adapter whose first port has two
// virtual functions enabled, locally and through a vtlxremote serving the
// same host built on a root of its own. The NIC device (eth0) shows the
// views of its PCI function.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "SimHost.h"
#include "TestRoot.h"

namespace ndis_sriov_test {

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

// The host with two VFs enabled on eth0's function, as the kernel shows it
// after "echo 2 > sriov_numvfs".
std::string BuildSriovHost() {
  std::string r = vtdm_test::BuildHost(kSriovHost);
  vtdm_test::WriteText(r + "/sys/bus/pci/devices/0000:08:00.0/sriov_numvfs", "2\n");
  return r;
}

// That host for the local road, and again for the agent: the two share no
// file, segment or lock.
const std::string& NdisSriovRoot() {
  static const std::string root = BuildSriovHost();
  return root;
}
const std::string& AgentNdisSriovRoot() {
  static const std::string root = BuildSriovHost();
  return root;
}

std::vector<std::string> OnDevice(const std::string& command) {
  return {"-t", "ndis", "-f", "bdf", "-i", "08:00.00", command};
}

std::string ViewText(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t dots = text.find_first_not_of('.');
  return dots == std::string::npos ? std::string() : text.substr(dots);
}

class NdisSriov : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }
  pelorcli_test::RunResult Local(const std::string& command) {
    return pelorcli_test::RunPelorCli(OnDevice(command), home_.path(), NdisSriovRoot());
  }
  // PelorCli runs on the demo host and reaches the SR-IOV host through its agent.
  pelorcli_test::RunResult Remote(const std::string& command) {
    std::vector<std::string> words = RemoteWords();
    for (const std::string& w : OnDevice(command)) words.push_back(w);
    return pelorcli_test::RunPelorCli(words, home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

// Each view by name on both roads, byte for byte; the teaming counters of a
// device of a Linux host are none, and the command still succeeds.
TEST_F(NdisSriov, ViewsByNameOnBothRoads) {
  vtlx_test::AgentProcess agent(AgentNdisSriovRoot());
  ASSERT_TRUE(agent.WaitRegistered());
  const struct {
    const char* command;
    std::string expected;
  } cases[] = {
      {"info switch", Golden("sriov_info_switch.txt")},
      {"info vf", Golden("sriov_info_vf.txt")},
      {"stats switch", Golden("sriov_stats_switch.txt")},
      {"stats vf", Golden("sriov_stats_vf.txt")},
      {"stats tarvos", "\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.expected.empty()) << c.command;
    const auto local = Local(c.command);
    EXPECT_EQ(0, local.status) << c.command;
    EXPECT_EQ(c.expected, ViewText(local.out)) << c.command << " (local)";
    const auto remote = Remote(c.command);
    EXPECT_EQ(0, remote.status) << c.command;
    EXPECT_EQ(c.expected, ViewText(remote.out)) << c.command << " (remote)";
  }
  // The whole listings end with the SR-IOV views, in the order of the
  // single ones.
  const std::string vf = Golden("sriov_info_vf.txt").substr(2);
  const std::string sw = Golden("sriov_info_switch.txt").substr(2);
  const std::string info = ViewText(Remote("info").out);
  ASSERT_GE(info.size(), sw.size() + vf.size());
  EXPECT_EQ(sw + vf, info.substr(info.size() - sw.size() - vf.size())) << info;
  const std::string statsTail =
      Golden("sriov_stats_switch.txt").substr(2) + Golden("sriov_stats_vf.txt").substr(2);
  const std::string stats = ViewText(Local("stats all").out);
  ASSERT_GE(stats.size(), statsTail.size());
  EXPECT_EQ(statsTail, stats.substr(stats.size() - statsTail.size())) << stats;
}

}  // namespace ndis_sriov_test
