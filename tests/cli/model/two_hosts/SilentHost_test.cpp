// A remembered host whose agent no longer answers (stopped: its port is
// still registered and the kernel still accepts connections on it) while
// PelorCli runs a local command one-shot: the host is named as unreachable
// and the local command runs and succeeds. The runs are guarded against a
// hang (a generous bound, not a measure of the wait).
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "TwoHostsRun.h"

namespace {

using two_hosts_test::TwoHostsRun;

const char kUnreachable[] =
    "Unable to establish communication to host 127.0.0.1. Please check network communication.\r\n";

class SilentHost : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(topology_.ready());
    ASSERT_EQ(0, run_.AddAgentHost());
    ASSERT_EQ(0, kill(topology_.agent().pid(), SIGSTOP));
  }
  void TearDown() override { kill(topology_.agent().pid(), SIGCONT); }

  // One-shot words, ended after two minutes at most.
  pelorcli_test::RunResult Guarded(const std::vector<std::string>& words) {
    std::vector<std::string> guarded{"-s", "KILL", "120", PELORCLI};
    guarded.insert(guarded.end(), words.begin(), words.end());
    return pelorcli_test::RunProgram("/usr/bin/timeout", guarded, run_.home(), topology_.localRoot());
  }

  vtlx_test::DemoTopology topology_;
  TwoHostsRun run_{topology_};
};

// The demo host's Morvik NIC at 04:00.00 (eth3, sim/builder/hosts/demo.host,
// MTU 9000) takes a jumbo packet of 5000; its information read afterwards
// shows it.
TEST_F(SilentHost, ALocalChangeRunsAndTheSilentHostIsNamed) {
  const auto changed = Guarded({"-t", "ndis", "-f", "bdf", "-i", "04:00.00", "cfg Advanced \"Jumbo Packet=5000\""});
  EXPECT_EQ(0, changed.status) << changed.out;
  EXPECT_NE(std::string::npos, changed.out.find(kUnreachable)) << changed.out;

  const auto shown = Guarded({"-t", "ndis", "-f", "bdf", "-i", "04:00.00", "info"});
  EXPECT_EQ(0, shown.status) << shown.out;
  EXPECT_NE(std::string::npos, shown.out.find(kUnreachable)) << shown.out;
  EXPECT_NE(std::string::npos, shown.out.find("MTU                       : 5000\r\n")) << shown.out;
}

}  // namespace
