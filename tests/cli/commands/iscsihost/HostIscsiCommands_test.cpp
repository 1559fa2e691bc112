// The host's iSCSI initiator commands, logins and logouts, run as PelorCli
// processes on the demo host: one-shot on the local road (host 0) and
// through an agent serving its own demo root (host 1), and at the
// interactive prompt on a terminal.
//
// From the demo host's description: eth1's iSCSI device (MAC 026B00030001)
// logs in through its offload iface kzx2i.02:6b:00:03:00:01 and is the
// host's first HBA; the host boots from iqn.2001-04.com.veltrin:storage.lun0
// (session 1), has no discovery portal, and its initiator name is
// iqn.2001-04.com.veltrin:demo-host. The tests put a SendTargets server at
// 10.0.0.9 on each root's simulated network, offering one target at
// 10.0.0.7:3260, and an iSNS server at 10.0.0.30; the iscsiadm stand-in
// logs every argument vector it gets.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "RemoteTestUtil.h"
#include "TestRoot.h"

using clicmd_test::Golden;
using clicmd_test::Printed;
using pelorcli_test::RunResult;

namespace {

constexpr char kHba[] = "026B00030001";
constexpr char kIface[] = "kzx2i.02:6b:00:03:00:01";
constexpr char kTarget[] = "iqn.2024-01.com.example:sendtargets";

int Exit(int status) { return status & 0xFF; }

enum class Road { kLocal, kAgent };

const char* NameOf(Road road) { return road == Road::kLocal ? "host 0, local" : "host 1, through the agent"; }

// The root a road's commands reach.
const std::string& RootOf(Road road) {
  return road == Road::kLocal ? pelorcli_test::DemoRoot() : vtlx_test::AgentDemoRoot();
}

std::string Log(Road road) { return vtdm_test::ReadText(RootOf(road) + "/sim/log/iscsiadm.log"); }

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) lines.push_back(text.substr(at, end - at));
  return lines;
}

// Whether the wanted lines come in this order among the lines.
bool InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t next = 0;
  for (const std::string& l : lines)
    if (next < wanted.size() && l == wanted[next]) ++next;
  return next == wanted.size();
}

// The root's help listing, which "help" in any context prints first.
std::string RootHelp() {
  std::ifstream in(std::string(ISCSI_GOLDEN_DIR) + "/help_root.txt", std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

class HostIscsiCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    for (Road road : {Road::kLocal, Road::kAgent}) {
      vtdm_test::WriteText(RootOf(road) + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kTarget + "\n");
      vtdm_test::WriteText(RootOf(road) + "/sim/iscsi/isns-server/10.0.0.30", "10.0.0.8:3260,1 iqn.2024-01.com.example:isns\n");
    }
    agent_.reset(new vtlx_test::AgentProcess(vtlx_test::AgentDemoRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() { agent_.reset(); }

  RunResult Run(Road road, const std::vector<std::string>& words) {
    return road == Road::kLocal ? clicmd_test::RunLocal(words, home_.path())
                                : clicmd_test::RunRemote(words, home_.path());
  }
  RunResult Run(Road road, const std::string& command) { return Run(road, std::vector<std::string>{command}); }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
};

std::unique_ptr<vtlx_test::AgentProcess> HostIscsiCommands::agent_;

const std::string kPortalAdd = std::string("adddiscoveryportal -m ") + kHba + " -i 10.0.0.9 -if " + kIface;
const std::string kPortalRemove = std::string("removediscoveryportal -m ") + kHba + " -i 10.0.0.9";

TEST_F(HostIscsiCommands, ADiscoveryPortalIsAddedListedAndRemovedOnBothRoads) {
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    RunResult run = Run(road, "listdiscoveryportals");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Golden("list_portals_none.txt"), Printed(run));
    const size_t logStart = Log(road).size();
    run = Run(road, kPortalAdd);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    // The discovery ran over the HBA's iface at the portal asked for.
    const std::vector<std::string> log = LinesOf(Log(road).substr(logStart));
    EXPECT_TRUE(InOrder(log, {"-m discoverydb -t st -p 10.0.0.9:3260 -o new",
                              std::string("-m discovery -t st -I ") + kIface + " -p 10.0.0.9:3260"}))
        << Log(road).substr(logStart);
    run = Run(road, "listdiscoveryportals");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Golden("list_portals_one.txt"), Printed(run));
    run = Run(road, kPortalRemove);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    run = Run(road, "listdiscoveryportals");
    EXPECT_EQ(Golden("list_portals_none.txt"), Printed(run));
  }
}

TEST_F(HostIscsiCommands, TheInitiatorNameIsShownAndRewrittenOnBothRoads) {
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    const std::string file = RootOf(road) + "/etc/iscsi/initiatorname.iscsi";
    RunResult run = Run(road, "cfg iSCSIInitiator");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("\r\niSCSI Initiator Name     \r\n----------------------\r\n"
              "iSCSI Initiator Name      : iqn.2001-04.com.veltrin:demo-host\r\n\r\n",
              Printed(run));
    run = Run(road, "cfg iSCSIInitiator iqn.2024-01.com.example:pelor");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    EXPECT_EQ("InitiatorName=iqn.2024-01.com.example:pelor\n", vtdm_test::ReadText(file));
    run = Run(road, "cfg iscsiinitiator");
    EXPECT_EQ("\r\niSCSI Initiator Name     \r\n----------------------\r\n"
              "iSCSI Initiator Name      : iqn.2024-01.com.example:pelor\r\n\r\n",
              Printed(run));
    // An empty name sets nothing; a word that is no iSCSI name is refused.
    run = Run(road, "cfg iSCSIInitiator \"\"");
    EXPECT_EQ(0, run.status);
    run = Run(road, "cfg iSCSIInitiator host-one");
    EXPECT_EQ(Exit(1057), run.status);
    EXPECT_EQ("\r\nSet iSCSI Initiator Name failed\r\n", Printed(run));
    EXPECT_EQ("InitiatorName=iqn.2024-01.com.example:pelor\n", vtdm_test::ReadText(file));
    // Put back for the other tests.
    run = Run(road, "cfg iSCSIInitiator iqn.2001-04.com.veltrin:demo-host");
    EXPECT_EQ(0, run.status);
  }
}

// The host does not support a CHAP shared secret: neither through the agent
// with its password nor with another password is anything changed.
TEST_F(HostIscsiCommands, TheChapSecretIsNotSupported) {
  const std::string conf = vtlx_test::AgentDemoRoot() + "/etc/iscsi/iscsid.conf";
  const std::string before = vtdm_test::ReadText(conf);
  RunResult run = pelorcli_test::RunPelorCli(
      {"-r", "127.0.0.1", "-u", "root", "-p", "not-the-password", "-protocol", "rpc", "cfg iSCSISecret w0rdS3cret12"},
      home_.path());
  EXPECT_EQ(Exit(1057), run.status);
  EXPECT_EQ("\r\nSet iSCSI CHAP shared Secret failed\r\n", Printed(run));
  EXPECT_EQ(before, vtdm_test::ReadText(conf));
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    run = Run(road, "cfg iSCSISecret w0rdS3cret12");
    EXPECT_EQ(Exit(1057), run.status);
    EXPECT_EQ("\r\nSet iSCSI CHAP shared Secret failed\r\n", Printed(run));
    EXPECT_EQ(before, vtdm_test::ReadText(conf));
  }
}

TEST_F(HostIscsiCommands, IsnsServersAreAddedListedAndRemoved) {
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    const std::string none = "\r\nC   iSNS Server Address   \r\n-   ----------------------\r\n\r\n";
    RunResult run = Run(road, "listisnsservers");
    EXPECT_EQ(none, Printed(run));
    run = Run(road, "addisnsserver -i 10.0.0.30");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("Successful!  Added iSNS server.\n", Printed(run));
    run = Run(road, "listisnsservers");
    EXPECT_EQ("\r\nC   iSNS Server Address   \r\n-   ----------------------\r\n0   10.0.0.30             \r\n\r\n",
              Printed(run));
    run = Run(road, "removeisnsserver -i 10.0.0.30");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("Successful!  Removed iSNS server.\n", Printed(run));
    EXPECT_EQ(none, Printed(Run(road, "listisnsservers")));
    run = Run(road, "addisnsserver -i 10.0.0.300");
    EXPECT_EQ(35, run.status);
    EXPECT_EQ("Invalid IP Address.\n", Printed(run));
  }
}

// The HBA's session table: the boot session to 192.168.20.200, and the
// sessions the tests log in to the SendTargets server's target.
std::string SessionTable(const std::vector<std::string>& rows) {
  std::string text = "\r\n\r\niSCSI Session Id                   Session Name\r\n---------------------------------- \r\n";
  text += "1                                : 192.168.20.200,iqn.2001-04.com.veltrin:storage.lun0\r\n";
  for (const std::string& row : rows) text += row + "\r\n";
  return text;
}

// A login through the HBA of the host context, then the session found by
// its identifier and logged out; the stand-in's log shows the node settings
// before the login and the session's logout. The HBA's session table shows
// the new session between the two.
TEST_F(HostIscsiCommands, ALoginMakesASessionThatALogoutRemovesOnBothRoads) {
  const std::vector<std::string> sessions = {"-t", "iscsi", "-f", "mac", "-i", kHba, "sessions"};
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    const std::string root = RootOf(road);
    ASSERT_EQ(0, Run(road, kPortalAdd).status);
    const size_t logStart = Log(road).size();
    RunResult run = Run(road, std::string("login -m ") + kHba + " -t " + kTarget + " -i 10.0.0.7 -if " + kIface);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    // The demo's boot session is session 1: the new one is session 2.
    EXPECT_EQ(std::string(kTarget) + "\n", vtdm_test::ReadText(root + "/sim/iscsi/session2/target"));
    const std::string node = std::string("-m node -I ") + kIface + " -T " + kTarget + " -p 10.0.0.7:3260";
    EXPECT_TRUE(InOrder(LinesOf(Log(road).substr(logStart)),
                        {node + " -o update -n node.startup -v manual",
                         node + " -o update -n node.session.auth.authmethod -v None",
                         node + " -o update -n node.session.auth.username -v ",
                         node + " -o update -n node.session.auth.username_in -v ",
                         node + " -o update -n node.conn[0].iscsi.HeaderDigest -v None", node + " --login"}))
        << Log(road).substr(logStart);
    // The target is listed as connected.
    run = Run(road, "list iscsitargets");
    EXPECT_NE(std::string::npos, Printed(run).find(std::string("connected    iSCSI.T ") + kTarget)) << Printed(run);
    run = Run(road, sessions);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(SessionTable({std::string("2                                : 10.0.0.7,") + kTarget}), Printed(run));

    run = Run(road, "logout -s 9");
    EXPECT_EQ(Exit(1058), run.status);
    EXPECT_EQ("Cannot find the session.\n", Printed(run));
    const size_t logoutStart = Log(road).size();
    run = Run(road, "logout -s 2");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", Printed(run));
    EXPECT_TRUE(InOrder(LinesOf(Log(road).substr(logoutStart)), {"-m session -r 2 -u"}));
    EXPECT_FALSE(Exists(root + "/sim/iscsi/session2"));
    EXPECT_TRUE(Exists(root + "/sim/iscsi/session1"));
    run = Run(road, sessions);
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(SessionTable({}), Printed(run));
    ASSERT_EQ(0, Run(road, kPortalRemove).status);
  }
}

// The iSCSI device context logs in through the selected HBA; a MAC of
// another HBA (the demo Morvik eth4's) is refused.
TEST_F(HostIscsiCommands, TheIscsiDeviceContextLogsInAndOut) {
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    ASSERT_EQ(0, Run(road, kPortalAdd).status);
    auto onHba = [&](const std::string& command) {
      return Run(road, std::vector<std::string>{"-t", "iscsi", "-f", "mac", "-i", kHba, command});
    };
    RunResult run = onHba(std::string("login -t ") + kTarget + " -i 10.0.0.7 -m 026B00040005");
    EXPECT_EQ(Exit(1042), run.status);
    EXPECT_EQ(0u, Printed(run).find(
                      "Invalid parameter, the MAC address specified is not belong to current iSCSI HBA.\n"));
    run = onHba(std::string("login -t ") + kTarget + " -i 10.0.0.7 -if " + kIface);
    EXPECT_EQ(0, run.status);
    EXPECT_TRUE(Exists(RootOf(road) + "/sim/iscsi/session2"));
    run = onHba("logout -s 2");
    EXPECT_EQ(0, run.status);
    EXPECT_FALSE(Exists(RootOf(road) + "/sim/iscsi/session2"));
    ASSERT_EQ(0, Run(road, kPortalRemove).status);
  }
}

// The target context logs in to the selected target through its first
// portal when no address is given.
TEST_F(HostIscsiCommands, TheTargetContextLogsInThroughTheTargetsPortal) {
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    ASSERT_EQ(0, Run(road, kPortalAdd).status);
    auto onTarget = [&](const std::string& command) {
      return Run(road, std::vector<std::string>{"-t", "iscsitargets", "-f", "name", "-i", kTarget, command});
    };
    RunResult run = onTarget(std::string("login -m ") + kHba + " -if " + kIface);
    EXPECT_EQ(0, run.status) << Printed(run);
    EXPECT_TRUE(Exists(RootOf(road) + "/sim/iscsi/session2"));
    run = onTarget("logout -s 2");
    EXPECT_EQ(0, run.status) << Printed(run);
    EXPECT_FALSE(Exists(RootOf(road) + "/sim/iscsi/session2"));
    run = onTarget("login -m 02-00");
    EXPECT_EQ(Exit(1042), run.status);
    // The host searched is named: the selected target's (both roads serve
    // the demo host).
    EXPECT_EQ("Can not find HBA specified in the host.\n"
              "Host demo-host has no iSCSI HBA 02-00: select a target of the HBA's host, or name it with -h.\n" +
                  Golden("usage_target_login.txt"),
              Printed(run));
    ASSERT_EQ(0, Run(road, kPortalRemove).status);
  }
}

// The boot target as the demo host sees it: reached at 192.168.20.200,
// listed from the boot firmware's record (which the host's library files
// with the SendTargets targets), its node started automatically at boot
// (persistent), its disk and tape, and the boot session: a normal session
// of one connection, one-way CHAP, header digest on, the negotiated values
// of the session's kernel attributes. The agent carries a target's
// persistency only in the host's own target records, not for the same
// target listed under a discovery portal: the host's record is the one
// read, and the flag reads "Yes" on both roads.
// A word after "info" that is no help word changes nothing.
TEST_F(HostIscsiCommands, TheTargetContextShowsTheBootTargetOnBothRoads) {
  const std::string golden = Golden("info_target_boot.txt");
  ASSERT_NE(std::string::npos, golden.find("Persistency Flag          Yes\r\n"));
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    for (const char* command : {"info", "info more"}) {
      const RunResult run =
          Run(road, std::vector<std::string>{"-t", "iscsitargets", "-f", "name", "-i",
                                             "iqn.2001-04.com.veltrin:storage.lun0", command});
      EXPECT_EQ(0, run.status) << command;
      EXPECT_EQ(golden, Printed(run)) << command;
    }
  }
}

TEST_F(HostIscsiCommands, ThePortalAndTargetContextsShowTheirTexts) {
  const std::string boot = "iqn.2001-04.com.veltrin:storage.lun0";
  const std::vector<std::string> target = {"-t", "iscsitargets", "-f", "name", "-i", boot};
  const struct {
    const char* command;
    const char* golden;
  } targetCases[] = {
      {"info ?", "usage_info.txt"},
      {"sessionstats ?", "usage_sessionstats.txt"},
      {"resetsessionstats ?", "usage_resetsessionstats.txt"},
      {"removepersistenttarget ?", "usage_target_removepersistenttarget.txt"},
      {"login ?", "usage_target_login.txt"},
      {"logout ?", "usage_target_logout.txt"},
  };
  for (Road road : {Road::kLocal, Road::kAgent}) {
    SCOPED_TRACE(NameOf(road));
    for (const auto& c : targetCases) {
      std::vector<std::string> words = target;
      words.push_back(c.command);
      const RunResult run = Run(road, words);
      EXPECT_EQ(0, run.status) << c.command;
      EXPECT_EQ(Golden(c.golden), Printed(run)) << c.command;
    }
    std::vector<std::string> help = target;
    help.push_back("help");
    EXPECT_EQ(RootHelp() + Golden("help_target.txt"), Printed(Run(road, help)));
    for (const char* command : {"info ?", "sessionstats ?", "resetsessionstats ?", "help"}) {
      const RunResult run = Run(road, std::vector<std::string>{"-t", "iscsiportal", command});
      const std::string expected = std::string(command) == "help"
                                       ? RootHelp() + Golden("help_portal.txt")
                                   : std::string(command) == "info ?" ? Golden("usage_info.txt")
                                   : std::string(command) == "sessionstats ?"
                                       ? Golden("usage_sessionstats.txt")
                                       : Golden("usage_resetsessionstats.txt");
      EXPECT_EQ(expected, Printed(run)) << command;
    }
  }
}

}  // namespace

namespace {

// At the prompt of a terminal: "cfg iSCSISecret" alone asks for the secret
// without showing it; neither it nor a line that carries a secret enters
// the history (the up key brings back the line before them); the host does
// not support the secret and its iSCSI configuration file stays as it was. Host 0 is the demo host;
// host 1 is added at the prompt through an agent serving a host of another
// name (one host, one entry), its password typed at the hidden prompt.
void SecretAtThePrompt(vtdm_test::PtySession& shell, const std::string& prompt, const std::string& conf) {
  const std::string before = vtdm_test::ReadText(conf);
  shell.TypeKeys("listisnsservers\r");
  ASSERT_TRUE(shell.WaitFor("iSNS Server Address"));
  ASSERT_TRUE(shell.WaitFor(prompt));
  const size_t start = shell.Output().size();
  shell.TypeKeys("cfg iSCSISecret\r");
  ASSERT_TRUE(shell.WaitFor("enter CHAP secret: "));
  shell.TypeKeys("hiddenS3cret\r");
  ASSERT_TRUE(shell.WaitFor("Set iSCSI CHAP shared Secret failed"));
  ASSERT_TRUE(shell.WaitFor(prompt));
  EXPECT_EQ(before, vtdm_test::ReadText(conf));
  shell.TypeKeys("cfg iSCSISecret inl1neS3cret\r");
  ASSERT_TRUE(shell.WaitFor("Set iSCSI CHAP shared Secret failed"));
  ASSERT_TRUE(shell.WaitFor(prompt));
  EXPECT_EQ(before, vtdm_test::ReadText(conf));
  shell.Mark();
  shell.TypeKeys("\x1b[A");
  ASSERT_TRUE(shell.WaitFor("listisnsservers"));
  shell.TypeKeys("\r");
  ASSERT_TRUE(shell.WaitFor("iSNS Server Address"));
  ASSERT_TRUE(shell.WaitFor(prompt));
  // Nothing shown from the typing of the hidden secret onwards carries it
  // (an echo of it would fail here); the up key recalled neither secret line.
  EXPECT_EQ(std::string::npos, shell.Output().find("hiddenS3cret", start));
  EXPECT_EQ(std::string::npos, shell.SinceMark().find("S3cret"));
}

TEST_F(HostIscsiCommands, ASecretTypedAtThePromptIsNeverShownNorKept) {
  // The agent of the demo root makes way for one of the second host.
  agent_.reset();
  vtlx_test::AgentProcess agent(vtlx_test::AgentHostRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  auto shell = pelorcli_test::StartShell(home_.path());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  SecretAtThePrompt(*shell, "demo-host\\host\\0>", pelorcli_test::DemoRoot() + "/etc/iscsi/iscsid.conf");
  shell->TypeKeys("addhost 127.0.0.1 -u root\r");
  ASSERT_TRUE(shell->WaitFor("enter password: "));
  shell->TypeKeys("secret\r");
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("select 1\r");
  ASSERT_TRUE(shell->WaitFor("agent-host\\host\\1>")) << shell->Output();
  SecretAtThePrompt(*shell, "agent-host\\host\\1>", vtlx_test::AgentHostRoot() + "/etc/iscsi/iscsid.conf");
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
  EXPECT_EQ(std::string::npos, shell->Output().find("hiddenS3cret"));
}

}  // namespace
