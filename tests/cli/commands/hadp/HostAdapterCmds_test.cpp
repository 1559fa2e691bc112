// The host and adapter contexts run one-shot on the demo host, locally and
// through an agent serving the demo host on a root of its own: information
// displays of the host and of each adapter family, refresh, the usage texts and
// help listings, and the refusals of the commands' own checks.
#include <gtest/gtest.h>

#include <cstdio>

#include <memory>

#include "CommandRun.h"
#include "PhyAdapterCmdsProcessor.h"
#include "TestRoot.h"

using clicmd_test::AfterBanner;
using clicmd_test::Golden;
using clicmd_test::RunLocal;
using clicmd_test::RunRemote;
using pelorcli_test::RunResult;

namespace {

// The start-up prints one empty line after connecting its hosts.
std::string Output(const RunResult& run) {
  std::string text = AfterBanner(run.out);
  return text.compare(0, 2, "\r\n") == 0 ? text.substr(2) : text;
}

// The exit status of a command that answered a status above 255.
int ExitOf(int status) { return status & 0xFF; }

// The command goes to the program as one quoted word.
std::string Command(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

std::vector<std::string> Adapter(const std::string& bdf, const std::vector<std::string>& words) {
  return {"-t", "phyadapters", "-f", "bdf", "-i", bdf, Command(words)};
}

class HostAdapterCmds : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtlx_test::AgentProcess> HostAdapterCmds::agent_;

// The cases of the local road alone: no agent, no portmapper, so they run
// beside the tests that hold the portmapper lock.
class HostAdapterCmdsLocal : public ::testing::Test {
 protected:
  vtdm_test::ScopedTempDir home_{"home"};
};

TEST_F(HostAdapterCmds, HostInformationOnBothRoads) {
  RunResult local = RunLocal({"info"}, home_.path());
  EXPECT_EQ(0, local.status);
  EXPECT_EQ(Golden("host_info_local.txt"), Output(local));
  RunResult remote = RunRemote({"info"}, home_.path());
  EXPECT_EQ(0, remote.status);
  EXPECT_EQ(Golden("host_info_remote.txt"), Output(remote));
}

TEST_F(HostAdapterCmds, EveryAdapterFamilyPrintsTheSameInformationOnBothRoads) {
  const struct {
    const char* bdf;
    const char* golden;
  } cases[] = {{"02:00", "adapter_wexa.txt"},      {"03:00", "adapter_secondgen.txt"},
               {"04:00", "adapter_morvik.txt"},    {"05:00", "adapter_zr4.txt"},
               {"06:00", "adapter_other.txt"}};
  for (const auto& c : cases) {
    RunResult local = RunLocal(Adapter(c.bdf, {"info"}), home_.path());
    EXPECT_EQ(0, local.status) << c.bdf;
    EXPECT_EQ(Golden(c.golden), Output(local)) << c.bdf;
    RunResult remote = RunRemote(Adapter(c.bdf, {"info", "all"}), home_.path());
    EXPECT_EQ(0, remote.status) << c.bdf;
    EXPECT_EQ(Golden(c.golden), Output(remote)) << c.bdf;
  }
}

// A display named alone prints only itself; the hardware display starts
// where the resource display of the same adapter ends.
TEST_F(HostAdapterCmdsLocal, InfoPrintsOneDisplayWhenNamed) {
  const std::string whole = Golden("adapter_secondgen.txt");
  const size_t split = whole.find("\r\nHardware");
  ASSERT_NE(std::string::npos, split);
  RunResult resource = RunLocal(Adapter("03:00", {"info", "RESOURCE"}), home_.path());
  EXPECT_EQ(0, resource.status);
  EXPECT_EQ(whole.substr(0, split), Output(resource));
  RunResult hardware = RunLocal(Adapter("03:00", {"info", "hardware"}), home_.path());
  EXPECT_EQ(0, hardware.status);
  EXPECT_EQ(whole.substr(split), Output(hardware));
}

TEST_F(HostAdapterCmdsLocal, InfoWithAnUnknownWordShowsTheUsage) {
  RunResult run = RunLocal(Adapter("03:00", {"info", "vpd"}), home_.path());
  EXPECT_EQ(2, run.status);
  EXPECT_EQ("Unexpected number of arguments.\r\n" + Golden("usage_adapter_info.txt"), Output(run));
}

TEST_F(HostAdapterCmds, RefreshAndRefreshAllOnBothRoads) {
  for (bool remote : {false, true}) {
    auto run = [&](const std::vector<std::string>& w) {
      return remote ? RunRemote(w, home_.path()) : RunLocal(w, home_.path());
    };
    RunResult one = run({"refresh"});
    EXPECT_EQ(0, one.status) << remote;
    EXPECT_EQ(Golden("refresh.txt"), Output(one)) << remote;
    RunResult all = run({"refreshall"});
    EXPECT_EQ(0, all.status) << remote;
    EXPECT_EQ(Golden("refreshall.txt"), Output(all)) << remote;
  }
}

TEST_F(HostAdapterCmdsLocal, EveryHostCommandShowsItsUsage) {
  const char* const commands[] = {
      "info", "refresh", "refreshall", "cfg", "updatepassword", "adddiscoveryportal", "removediscoveryportal",
      "refreshdiscoveryportal", "listdiscoveryportals", "addisnsserver", "removeisnsserver", "refreshisnsserver",
      "listisnsservers", "addtarget", "removetarget", "removepersistenttarget", "login", "logout"};
  for (const char* command : commands) {
    RunResult run = RunLocal({Command({command, "?"})}, home_.path());
    EXPECT_EQ(0, run.status) << command;
    EXPECT_EQ(Golden(std::string("usage_host_") + command + ".txt"), Output(run)) << command;
  }
}

TEST_F(HostAdapterCmdsLocal, EveryAdapterCommandShowsItsUsage) {
  for (const char* command : {"info", "cfg", "upgrade"}) {
    RunResult run = RunLocal(Adapter("05:00", {command, "?"}), home_.path());
    EXPECT_EQ(0, run.status) << command;
    EXPECT_EQ(Golden(std::string("usage_adapter_") + command + ".txt"), Output(run)) << command;
  }
}

// "help" is the root's listing: its own commands, then those of the
// processor of the current context.
TEST_F(HostAdapterCmdsLocal, HelpListsTheCommandsOfTheContext) {
  RunResult host = RunLocal({"help"}, home_.path());
  EXPECT_EQ(0, host.status);
  EXPECT_EQ(Golden("help_host.txt"), Output(host));
  RunResult adapter = RunLocal(Adapter("04:00", {"help"}), home_.path());
  EXPECT_EQ(0, adapter.status);
  EXPECT_EQ(Golden("help_adapter.txt"), Output(adapter));
}

TEST_F(HostAdapterCmdsLocal, ACommandOfAnotherContextIsUnknown) {
  const std::vector<std::vector<std::string>> cases = {
      {"-t", "phyports", "refreshall"}, {"-t", "phyports", "updatepassword -p x"},
      {"-t", "phyadapters", "refresh"}, {"upgrade -mbi image.bin"}};
  for (const auto& words : cases) {
    RunResult run = RunLocal(words, home_.path());
    EXPECT_EQ(ExitOf(1046), run.status) << words.back();
    EXPECT_EQ("Unknown command or invalid target identifier!\r\n", Output(run)) << words.back();
  }
}

// A usage callback's text and status, in this process.
template <class Processor>
std::string UsageText(Processor& processor, unsigned int id, int& status) {
  CmdArgs none;
  testing::internal::CaptureStdout();
  status = Processor::Usage(&processor, none, id);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

// The adapter context's listing, which only Usage with id 0 prints (no
// command has that id; "help" here is the main context's).
TEST(AdapterUsage, IdZeroListsTheAdapterCommands) {
  PhyAdapterCmdsProcessor adapter(nullptr, "Adapter", "-t", "use this command to query physical adapter devices", 0, 0);
  int status = -1;
  EXPECT_EQ(std::string(
      "\r\nFollowing is the list of available commands in the PhyAdapter command mode.\r\n"
      "For detailed information of each command, please type 'command ?'\r\n"
      "All commands are case insensitive.\r\n\r\n"
      "info        : display PhyAdapter information\r\n"
      "cfg         : display/configure multi-function config\r\n"
      "upgrade     : upgrade the firmwares on the adapter\r\n"),
            UsageText(adapter, 0, status));
  EXPECT_EQ(0, status);
  EXPECT_EQ("", UsageText(adapter, 4, status));
  EXPECT_EQ(8, status);
  EXPECT_EQ("Usage: upgrade < -mbi {<filename>} >\r\nNOTE: It will Upgrade/Downgrade the FW Image forcefully.\r\n",
            UsageText(adapter, 3, status));
  EXPECT_EQ(0, status);
}

}  // namespace

namespace {

const std::string kUpgradeStart = "Starting FW-Upgrade Operation.. Please Wait.. It may take some time !! \r\n";

struct Refusal {
  std::vector<std::string> words;  // options, then the command as one word
  int status;                      // the command's status before the exit truncates it
  std::string out;
};

void ExpectRefusals(const std::vector<Refusal>& cases, const std::string& home) {
  for (const Refusal& c : cases) {
    RunResult run = RunLocal(c.words, home);
    EXPECT_EQ(ExitOf(c.status), run.status) << c.words.back();
    EXPECT_EQ(c.out, Output(run)) << c.words.back();
  }
}

}  // namespace

TEST_F(HostAdapterCmdsLocal, HostCommandsCheckTheirWordsContextAndHost) {
  const std::string tooFew = "Invalid Parameter. Parameter is too few.\n";
  const std::string count = "Invalid Parameter. Number of Parameters is not correct.\n";
  std::string many = "adddiscoveryportal";
  for (int i = 0; i < 16; ++i) many += " w";
  ExpectRefusals(
      {
          {{"updatepassword"}, 1042, tooFew + Golden("usage_host_updatepassword.txt")},
          {{"updatepassword -p old -n new -v new"}, 20, "Update password is only supported on remote hosts.\n"},
          {{"removediscoveryportal -m 02-00 -i 10.0.0.1 -n"}, 1042,
           count + Golden("usage_host_removediscoveryportal.txt")},
          {{"refreshdiscoveryportal -m 02-00 -i"}, 1042, count + Golden("usage_host_refreshdiscoveryportal.txt")},
          {{many}, 1042, count + Golden("usage_host_adddiscoveryportal.txt")},
          {{"addisnsserver -i"}, 1042, count + Golden("usage_host_addisnsserver.txt")},
          {{"addtarget -t"}, 1042, tooFew + Golden("usage_host_addtarget.txt")},
          {{"logout"}, 1042, tooFew + Golden("usage_host_logout.txt")},
          // No HBA of the demo host has the MAC "02-00".
          {{"removediscoveryportal -m 02-00 -i 10.0.0.1"}, 1030, "Can not find match MAC address.\n"},
          {{"removediscoveryportal -m 02-00 -i 10.0.0.1 -n 3260"}, 1030, "Can not find match MAC address.\n"},
          {{"removediscoveryportal -m 02-00 -i 10.0.0"}, 35, "Invalid IP Address.\r\n"},
          {{"login -m 02-00 -t iqn.x -i 10.0.0.1"}, 1042,
           "Can not find HBA specified.\n" + Golden("usage_host_login.txt")},
          {{"cfg"}, 1042, tooFew + Golden("usage_host_cfg.txt")},
          {{"cfg SysToe"}, 11, "Command is not supported for Linux.\r\n"},
          {{"cfg iscsisecret a b"}, 25, "Invalid Parameter number\n"},
          {{"cfg Teaming"}, 25, "Invalid system Parameter specified, Teaming\n"},
          // Only an iSCSI node name names the initiator.
          {{"cfg iSCSIInitiator host-one"}, 1057, "\r\nSet iSCSI Initiator Name failed\r\n"},
          // The adapter context has no host commands.
          {{"-t", "phyadapters", "updatepassword -p old -n new -v new"}, 1046,
           "Unknown command or invalid target identifier!\r\n"},
      },
      home_.path());
}

// On a remote host the command reads its options: without the host login
// (-hu, -hp) it stops before asking the agent.
TEST_F(HostAdapterCmds, UpdatePasswordOnARemoteHostPassesTheLocalRefusal) {
  RunResult run = RunRemote({"updatepassword -p old -n new -v new"}, home_.path());
  EXPECT_EQ(ExitOf(1042), run.status);
  EXPECT_EQ("Missing parameter value.\n" + Golden("usage_host_updatepassword.txt"), Output(run));
}

TEST_F(HostAdapterCmdsLocal, AdapterCommandsCheckTheirWordsAndAdapter) {
  const std::string cfg = Golden("usage_adapter_cfg.txt");
  const std::string upgrade = Golden("usage_adapter_upgrade.txt");
  const std::string unexpected = "Unexpected number of arguments.\r\n";
  const std::string mfHeader =
      "\r\nMulti-Function Info                \r\n------------------------------------\r\n"
      "Multi-Function mode                Multi-Function\r\n\n";
  ExpectRefusals(
      {
          {Adapter("05:00", {"cfg"}), 1049, cfg},
          {Adapter("05:00", {"cfg help"}), 1049, cfg},
          {Adapter("05:00", {"cfg Bogus"}), 2, "Unknown parameter Bogus\n" + cfg},
          {Adapter("05:00", {"cfg vlan"}), 16, "Not supported for this family of adapters\n"},
          // The demo's Zr4 adapter has subsystem id 0x1656: no adapter-level parameters.
          {Adapter("05:00", {"cfg Advanced"}), 0, "This command is not supported for this Adapter\r\n"},
          {Adapter("04:00", {"cfg Advanced"}), 0, "This command is not supported for this Adapter\r\n"},
          // The demo's Morvik adapter filters the VLAN of eth3 (its port 0,
          // function 0): the table shows it; a file that is not there is
          // refused, named (1058, of which the exit status keeps 34).
          {Adapter("04:00", {"cfg VLAN"}), 0,
           "\r\nVLAN Table Info                    \r\n------------------------------------\r\n"
           "Port 0    \r\nVLAN_MODE                          Filtering\r\n"
           "  Function                           0    \r\n  VLAN_ID                            0    \r\n"
           "  VLAN_PRIORITY                      0    \r\n  VLAN_ID_POOL                       100  \r\n"
           "Port 1    \r\nVLAN_MODE                          Normal\r\n"
           "  Function                           1    \r\n  VLAN_ID                            0    \r\n"
           "  VLAN_PRIORITY                      0    \r\n  VLAN_ID_POOL                            \r\n"},
          {Adapter("04:00", {"cfg VLAN Mode"}), 2, unexpected + cfg},
          {Adapter("04:00", {"cfg VLAN -c vlan.xml"}), 1058 & 0xFF, "Configuration file vlan.xml is not existing\n"},
          // The demo's Zr4 adapter is partitioned: one enabled Ethernet
          // function per port with the whole bandwidth, functions 2 and 3 off.
          {Adapter("05:00", {"cfg Multi-Function"}), 0, Golden("cfg_multifunction_zr4.txt")},
          {Adapter("05:00", {"cfg multi-function mode"}), 0, mfHeader},
          {Adapter("05:00", {"cfg Multi-Function Bandwidth"}), 2, unexpected + cfg},
          {Adapter("05:00", {"cfg Multi-Function -x npar.xml"}), 0, ""},
          // This generation shows no flow control: only the port's line.
          {Adapter("05:00", {"cfg Multi-Function -p 1 FlowControl"}), 0, mfHeader + "Port 1    \r\n"},
          {Adapter("05:00", {"cfg Multi-Function -q 1 FlowControl"}), 2, unexpected + cfg},
          {Adapter("05:00", {"cfg Multi-Function -p 1 -f 3"}), 2, unexpected + cfg},
          // Function 3 is not 1 modulo this generation's four ports.
          {Adapter("05:00", {"cfg Multi-Function -p 1 -f 3 FlowControl"}), 0, "Invalid function index for port 1.\r\n"},
          {Adapter("05:00", {"cfg SRIOV"}), 0, Golden("cfg_sriov_zr4.txt")},
          {Adapter("05:00", {"cfg SRIOV -s"}), 2, unexpected + cfg},
          {Adapter("05:00", {"cfg SRIOV -z sriov.xml"}), 0, ""},
          {Adapter("05:00", {"upgrade"}), 1049, upgrade},
          {Adapter("05:00", {"upgrade -mbi"}), 1049, upgrade},
          {Adapter("05:00", {"upgrade -MBI image.bin"}), 1049, " Only MBI type is supported.\r\n" + upgrade},
          // Through the Zr4 adapter's network function, and the first
          // function of any other adapter: the file is missing (code 63).
          {Adapter("05:00", {"upgrade -mbi image.bin"}), 63, kUpgradeStart + "File does not exist.\r\n\r\n"},
          {Adapter("03:00", {"upgrade -mbi image.bin"}), 63, kUpgradeStart + "File does not exist.\r\n\r\n"},
      },
      home_.path());
}

// A Zr4 adapter of a board the port-mode table knows, built for this test.
TEST(HostAdapterBoards, AKnownZr4BoardShowsItsPortModeAndTakesAdvancedParameters) {
  const std::string root = vtdm_test::BuildHost(
      "host board-host\nos redhat 7.6\nkernel 3.10.0-957.el7.x86_64\n"
      "adapter zr4 device=0x1656 subvendor=0x1E6C subdevice=0xE4F8 bus=0x05 slot=4\n"
      "port eth0 ipv4=192.168.50.11/24\nport eth1\n");
  vtdm_test::ScopedTempDir home("home");
  RunResult hardware = pelorcli_test::RunPelorCli(Adapter("05:00", {"info hardware"}), home.path(), root);
  EXPECT_EQ(0, hardware.status);
  const std::string head = "\r\nHardware                 \r\n-----------\r\nPort Mode                        4x25\r\n";
  EXPECT_EQ(head, Output(hardware).substr(0, head.size()));
  RunResult advanced = pelorcli_test::RunPelorCli(Adapter("05:00", {"cfg Advanced"}), home.path(), root);
  EXPECT_EQ(std::string::npos, Output(advanced).find("not supported for this Adapter")) << Output(advanced);
}

// A host whose kernel runs on an ARM64 processor refuses the firmware
// upgrade before choosing a function.
TEST(HostAdapterBoards, AnArm64HostRefusesTheFirmwareUpgrade) {
  const std::string root = vtdm_test::BuildHost(
      "host arm-host\nos redhat 7.6\nkernel 4.18.0-80.el8.aarch64\n"
      "adapter morvik device=0x168E bus=0x04 slot=3\nport eth0 ipv4=192.168.30.11/24\nport eth1\n");
  vtdm_test::ScopedTempDir home("home");
  RunResult info = pelorcli_test::RunPelorCli({"info"}, home.path(), root);
  EXPECT_EQ(0, info.status);
  EXPECT_NE(std::string::npos, Output(info).find("\r\nPlatform:            64 bit (ARM)\r\n")) << Output(info);
  RunResult upgrade = pelorcli_test::RunPelorCli(Adapter("04:00", {"upgrade -mbi image.bin"}), home.path(), root);
  EXPECT_EQ(0, upgrade.status);
  EXPECT_EQ("FW Upgrade is not supported for ARM64 Architecture.\r\n", Output(upgrade));
}
