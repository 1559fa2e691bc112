// The FCoE side of the storage commands typed at PelorCli's prompt in a tmux
// window, with two hosts listed: host 0, the demo host on the local road,
// and host 1, a host of the demo's description under a name of its own
// ("fcoe-agent-host"), served by a vtlxremote on this machine. The targets
// a one-shot line cannot select (the Zr4's FC port, the FC LUNs, an NPIV
// port) are selected by their rows at the prompt; the screen's text is
// compared with hand-written texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "DemoHostNamed.h"
#include "FcoeVports.h"
#include "RemoteTestUtil.h"
#include "SimHost.h"
#include "TmuxShell.h"

namespace {

using clicmd_test::Golden;
using tmux_test::ScreenText;
using tmux_test::TmuxShell;

constexpr char kLocalHost[] = "demo-host";
constexpr char kAgentHost[] = "fcoe-agent-host";

// The demo description with another host name and serial number: a host of
// its own, which PelorCli lists beside the demo host.
const std::string& AgentRoot() {
  static const std::string root = vtdm_test::BuildHost(clicmd_test::DemoHostNamed(kAgentHost, "OS2400-DEMO-0045"));
  return root;
}

std::string RootOf(const std::string& host) { return host == kLocalHost ? pelorcli_test::DemoRoot() : AgentRoot(); }

// The number at the start of the listing row below the host's heading row
// that holds the text; -1 when there is none.
int RowOf(const std::string& listing, const std::string& host, const std::string& text) {
  std::istringstream lines(listing);
  bool inHost = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.find(" Host ") != std::string::npos) {
      inHost = line.size() >= host.size() && line.compare(line.size() - host.size(), host.size(), host) == 0;
      continue;
    }
    if (inHost && line.find(text) != std::string::npos && !line.empty() && isdigit(static_cast<unsigned char>(line[0])))
      return atoi(line.c_str());
  }
  return -1;
}

using fcoe_test::VportNames;

// The port lines below the "FCPort" heading of a device's information, in
// name order (through the agent the ports come in the order of their
// handles).
std::vector<std::string> PortLines(const std::string& info) {
  const std::string heading = "\nFCPort\n------------------------------\n";
  std::vector<std::string> out;
  const size_t at = info.find(heading);
  if (at == std::string::npos) return out;
  std::istringstream lines(info.substr(at + heading.size()));
  for (std::string line; std::getline(lines, line) && line.compare(0, 9, "    Port ") == 0;) out.push_back(line);
  std::sort(out.begin(), out.end());
  return out;
}

std::string FirstLine(const std::string& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class FcoeShell : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(vtlx_test::HoldPortmapperLock()); }

  // PelorCli at its prompt with the agent's host added as host 1.
  std::unique_ptr<TmuxShell> StartWithBothHosts() {
    std::unique_ptr<TmuxShell> shell(new TmuxShell(PELORCLI, {}, pelorcli_test::ProgramEnv(home_.path())));
    EXPECT_TRUE(shell->Started());
    EXPECT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
    const std::string added = shell->Run("addhost 127.0.0.1 -u root -p secret", "demo-host\\host\\0>");
    EXPECT_NE(std::string::npos, added.find("1   connected    fcoe-agent-host")) << added;
    return shell;
  }

  // Lists the kind and selects the host's row that holds the text; the
  // prompt of the selection, empty when there is no such row.
  std::string Select(TmuxShell& shell, const std::string& kind, const std::string& segment, const std::string& host,
                     const std::string& row) {
    const std::string listing = shell.Run("list " + kind, ">");
    const int index = RowOf(listing, host, row);
    EXPECT_LE(0, index) << host << " has no row " << row << " in:\n" << listing;
    if (index < 0) return std::string();
    const std::string prompt = host + "\\" + segment + "\\" + std::to_string(index) + ">";
    shell.Run("select " + std::to_string(index), prompt);
    return prompt;
  }

  vtdm_test::ScopedTempDir home_{"home"};
};

// The Zr4's FC port and the two FC LUNs of each host. Through the agent a
// volume's device numbers read 0: the agent sends them in the wire record's
// reserved words, which the client's record transforms leave out.
TEST_F(FcoeShell, FcPortsAndFcLunsOfBothHosts) {
  vtlx_test::AgentProcess agent(AgentRoot());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto shell = StartWithBothHosts();
  struct Case {
    const char* kind;
    const char* segment;
    const char* row;
    const char* golden;
    const char* remoteGolden;
  };
  const Case cases[] = {
      {"fcport", "FCPort", "026B00050006 FCPort  -Port 20:01:02:6B:00:05:00:06", "info_fcport1.txt", "info_fcport1.txt"},
      {"fcport", "FCPort", "026B00040002 FCPort  -Port 20:01:02:6B:00:04:00:02", "info_fcport0.txt", "info_fcport0.txt"},
      // A volume's device numbers come through the agent as well.
      {"luns", "lun", "LUN0 - VELTRIN - VtStore FC Disk", "info_lun_fc0.txt", "info_lun_fc0.txt"},
      {"luns", "lun", "LUN1 - VELTRIN - VtStore FC Disk", "info_lun_fc1.txt", "info_lun_fc1.txt"},
  };
  for (const Case& c : cases)
    for (const char* host : {kLocalHost, kAgentHost}) {
      SCOPED_TRACE(std::string(host) + ": " + c.row);
      const std::string expected = Golden(host == kLocalHost ? c.golden : c.remoteGolden);
      ASSERT_FALSE(expected.empty());
      const std::string prompt = Select(*shell, c.kind, c.segment, host, c.row);
      ASSERT_FALSE(prompt.empty());
      EXPECT_EQ(ScreenText(expected), shell->Run("info", prompt));
    }
  shell->Type("q");
  EXPECT_EQ(0, shell->WaitExit());
}

// An NPIV port made and removed at the prompt of the Morvik's FCoE device of
// each host, and its fabric information while it exists; the target
// removal timeout set and shown. After an NPIV command the prompt stays on
// the device it ran on.
TEST_F(FcoeShell, NpivPortsAndTimeoutsAtThePromptOnBothHosts) {
  // A change through the agent needs its configuration password.
  vtlx_test::AgentProcess agent(AgentRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto shell = StartWithBothHosts();
  const std::string morvikFcoe = "026B00040002 FCoE    -FCoE over eth3";
  for (const char* host : {kLocalHost, kAgentHost}) {
    SCOPED_TRACE(host);
    const std::string root = RootOf(host);
    ASSERT_TRUE(VportNames(root).empty());
    std::string prompt = Select(*shell, "fcoe", "FCoE", host, morvikFcoe);
    ASSERT_FALSE(prompt.empty());
    // Silent, and the next prompt is the device's.
    EXPECT_EQ(prompt.substr(0, prompt.size() - 1), shell->Run("createnpivport -p 21:0a:02:6b:00:04:00:02", ">"));
    EXPECT_EQ(std::vector<std::string>{"0x210a026b00040002"}, VportNames(root));

    prompt = Select(*shell, "fcport", "FCPort", host, "0EFC000A0B02 026B00040002 FCPort  -Port 21:0A:02:6B:00:04:00:02");
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ(ScreenText(Golden("info_fcport_npiv.txt")), shell->Run("info", prompt));

    // The device lists the NPIV port beside its physical port.
    prompt = Select(*shell, "fcoe", "FCoE", host, morvikFcoe);
    const std::string info = shell->Run("info", prompt);
    EXPECT_EQ((std::vector<std::string>{"    Port 20:01:02:6b:00:04:00:02", "    Port 21:0a:02:6b:00:04:00:02"}),
              PortLines(info))
        << info;
    // Silent, and the next prompt is the device's.
    EXPECT_EQ(prompt.substr(0, prompt.size() - 1), shell->Run("removenpivport -p 21:0a:02:6b:00:04:00:02", ">"));
    EXPECT_TRUE(VportNames(root).empty());

    // The timeout lands in the FC host's device-loss attribute.
    const std::string devLoss = root + "/sys/class/fc_host/host5/dev_loss_tmo";
    EXPECT_EQ("60", FirstLine(devLoss));
    prompt = Select(*shell, "fcoe", "FCoE", host, morvikFcoe);
    EXPECT_EQ("", shell->Run("cfg Advanced PDTIMEOUT=45", prompt));
    EXPECT_EQ("45", FirstLine(devLoss));
    EXPECT_EQ(ScreenText(Golden("cfg_pdtimeout45_fcoe0.txt")), shell->Run("cfg Advanced pdtimeout", prompt));
    EXPECT_EQ("", shell->Run("cfg Advanced PDTIMEOUT=60", prompt));
    EXPECT_EQ("60", FirstLine(devLoss));

    // The iSCSI boot device's crash-dump setting: a Linux host keeps none,
    // on either road.
    prompt = Select(*shell, "ndis", "L2NIC", host, "(eth1)");
    ASSERT_FALSE(prompt.empty());
    EXPECT_EQ("Device does not support iSCSI boot dump config\n", shell->Run("cfg iSCSIBoot", prompt));
    EXPECT_EQ("Device does not support Iscsi boot dump config\n", shell->Run("cfg iSCSIBoot CDUMP", prompt));
    EXPECT_EQ("Set Iscsi boot dump info failed\n", shell->Run("cfg iSCSIBoot CDUMP=Enable", prompt));
  }
  shell->Type("q");
  EXPECT_EQ(0, shell->WaitExit());
}

}  // namespace
