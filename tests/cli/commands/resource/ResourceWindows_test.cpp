// Resource reservations on a Windows host, whose functions carry their
// resource configuration and whose agent takes a change: PelorCli one-shot
// against the Windows stand-in agent reporting the host of
// WinResourceFixture.h (a Morvik K8V47 function at 0a:00.00 whose changes
// need a restart, a Gorse K375 function at 0b:00.00 whose changes are done at
// once). Texts hand-written from the fixture's configurations.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommandRun.h"
#include "WinAgentStandIn.h"

namespace {

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunRemote;

constexpr char kWinMorvik[] = "0a:00.00";
constexpr char kWinGorse[] = "0b:00.00";

std::vector<std::string> ResourceOn(const std::string& bdf, const std::string& command) {
  return {"-t", "vbd", "-f", "bdf", "-i", bdf, command};
}

// What follows the banner, without the dots of a slow connection.
std::string TextAfterDots(const std::string& out) {
  std::string text = AfterBanner(out);
  const size_t start = text.find_first_not_of('.');
  return start == std::string::npos ? std::string() : text.substr(start);
}

class ResourceOnWindows : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(agent_.Registered()); }

  // The command's text and exit status.
  std::pair<std::string, int> Run(const char* bdf, const std::string& command) {
    const auto run = RunRemote(ResourceOn(bdf, command), home_.path());
    return {TextAfterDots(run.out), run.status};
  }

  WinAgentStandIn agent_{"", "resource"};
  vtdm_test::ScopedTempDir home_{"home"};
};

// The Morvik function: NDIS and iSCSI reserved, 64 iSCSI connections of 128
// pending tasks (the most at 128: 8192 / 128), no TOE (the host reports no
// chimney state), no FCoE on a K8V47.
TEST_F(ResourceOnWindows, MorvikReservationsAreShownAndRefusedByTheirRules) {
  const struct {
    std::string command;
    std::string output;
    int status;
  } cases[] = {
      {"cfg Resource", Golden("morvik_all_keys.txt"), 0},
      {"cfg Resource CONFIGURABLE", Golden("morvik_configurable.txt"), 0},
      {"cfg Resource MEMCONSUMPTION=30", "\r\nInvalid Resource Value specified, 30.\n", 26},
      {"cfg Resource ISCSICONN=65", "\r\nInvalid Resource Value specified, 65.\n", 26},
      {"cfg Resource ISCSIPT=256", "\r\nThe parameter is read only.\n", 20},
      {"cfg Resource TOECONN=10", "\r\nThe parameter is read only.\n", 20},
      // The host's driver is not above 6.3: FCoE is no key of it.
      {"cfg Resource FCOE=Enable", "\r\nInvalid Resource Parameter specified, FCOE.\n", 25},
      {"cfg Resource NDIS=maybe", "\r\nInvalid Resource Value specified, maybe.\n", 26},
      // Already so: nothing to write.
      {"cfg Resource NDIS=Enable", "\r\n", 0},
  };
  for (const auto& c : cases) {
    const auto run = Run(kWinMorvik, c.command);
    EXPECT_EQ(c.output, run.first) << c.command;
    EXPECT_EQ(c.status, run.second) << c.command;
  }
}

// A change the host takes but that needs a restart: the one-shot run ends
// with 18, and the host keeps what it was sent.
TEST_F(ResourceOnWindows, AMorvikChangeNeedingARestartExits18) {
  const std::string restart = "\r\nFailed to restart adapter.\r\nPlease manually restart the driver or the system.\r\n";
  auto run = Run(kWinMorvik, "cfg Resource ISCSICONN=32");
  EXPECT_EQ(restart, run.first);
  EXPECT_EQ(18, run.second);
  std::string shown = Golden("morvik_all_keys.txt");
  const std::string before = "Max iSCSI Offload Engine Conn:\t\t64\n";
  ASSERT_NE(std::string::npos, shown.find(before));
  shown.replace(shown.find(before), before.size(), "Max iSCSI Offload Engine Conn:\t\t32\n");
  run = Run(kWinMorvik, "cfg Resource");
  EXPECT_EQ(shown, run.first);
  EXPECT_EQ(0, run.second);
  run = Run(kWinMorvik, "cfg Resource MEMCONSUMPTION=75");
  EXPECT_EQ(restart, run.first);
  EXPECT_EQ(18, run.second);
  run = Run(kWinMorvik, "cfg Resource");
  EXPECT_NE(std::string::npos, run.first.find("Memory Consumption(%):\t\t\t75\n")) << run.first;
}

// Disabling iSCSI leaves NDIS; disabling NDIS then would leave nothing and
// is refused with nothing written.
TEST_F(ResourceOnWindows, TheLastMorvikProtocolStays) {
  auto run = Run(kWinMorvik, "cfg Resource ISCSI=Disable");
  EXPECT_EQ(18, run.second) << run.first;
  run = Run(kWinMorvik, "cfg Resource");
  EXPECT_NE(std::string::npos, run.first.find("Pre-Allocated Resources:\t\tNDIS\n\n")) << run.first;
  EXPECT_EQ(std::string::npos, run.first.find("\t\t\t\t\tiSCSI Offload Engine\n")) << run.first;
  EXPECT_NE(std::string::npos, run.first.find("Max iSCSI Offload Engine Conn:\t\t0\n")) << run.first;
  run = Run(kWinMorvik, "cfg Resource NDIS=Disable");
  EXPECT_EQ("\r\nDisable NDIS is not allowed right now.\nEither NDIS,iSCSI or FCoE has to be present.\n", run.first);
  EXPECT_EQ(0, run.second);
}

// The Gorse K375 function reserves 10 iSCSI connections over IPv6 (3 units
// each of 1024: 3%); 20 take 6%, and the IPv6 choice is written back as it
// was read.
TEST_F(ResourceOnWindows, AGorseChangeKeepsTheIscsiIpv6Choice) {
  auto run = Run(kWinGorse, "cfg Resource");
  EXPECT_EQ(Golden("gorse_win_all_keys.txt"), run.first);
  EXPECT_EQ(0, run.second);
  run = Run(kWinGorse, "cfg Resource ISCSICONN=20");
  EXPECT_EQ("\r\n", run.first);
  EXPECT_EQ(0, run.second);
  run = Run(kWinGorse, "cfg Resource");
  EXPECT_EQ(Golden("gorse_win_changed.txt"), run.first);
  EXPECT_EQ(0, run.second);
}

}  // namespace
