// "cfg iSCSIMgmt" of the administrator's topology (tests/e2e/DemoTopology.h):
// PelorCli one-shot and on a terminal, on host 0, the demo host on a root of
// its own, and on host 1, demo-agent-host, through its agent on another
// root. From the host descriptions (sim/builder/hosts/demo.host,
// demo-agent.host): the iSCSI device of host 0's eth1 (offload MAC
// 026B00030001) and of host 1's eth0 (026B00080001) each have one iface
// file, named after the offload MAC, with the port's static address
// (192.168.20.11, 192.168.80.21) and VLAN 0, which the host's boot session
// runs over; the host's iSCSI tools refuse to change an iface a session uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "DemoTopology.h"

using clicmd_test::Golden;
using clicmd_test::Printed;
using pelorcli_test::RunResult;

namespace {

// A command's exit status: the low 8 bits of the utility's status.
int ExitOf(int status) { return status & 0xFF; }

// One host of the topology as a test reaches it: its iSCSI device, the
// device's iface file and the VLAN ID its description gives it, and the
// golden suffix of what the device shows.
struct IscsiHostRoad {
  const char* name;
  bool agent;
  const char* mac;
  const char* iface;
  const char* golden;  // "host0" or "host1"
  int vlan = 0;
};

const IscsiHostRoad kIscsiRoads[] = {
    {"host 0, local", false, "026B00030001", "kzx2i.02:6b:00:03:00:01", "host0", 23},
    {"host 1, through the agent", true, "026B00080001", "kzx2i.02:6b:00:08:00:01", "host1", 31},
};

class IscsiTwoHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    topology_.reset(new vtlx_test::DemoTopology());
    ASSERT_TRUE(topology_->ready());
  }
  static void TearDownTestSuite() { topology_.reset(); }

  // The words that reach host 1 through its agent.
  static std::vector<std::string> AgentWords() {
    return {"-r", vtlx_test::DemoTopology::kAgentAddress, "-u", vtlx_test::DemoTopology::kUser, "-p",
            vtlx_test::DemoTopology::kPassword, "-protocol", "rpc"};
  }
  // A one-shot command on the road's iSCSI device; PelorCli always runs on
  // host 0's root.
  RunResult OnDevice(const IscsiHostRoad& road, const std::string& command) {
    std::vector<std::string> words = road.agent ? AgentWords() : std::vector<std::string>();
    for (const char* w : {"-t", "iscsi", "-f", "mac", "-i", road.mac}) words.push_back(w);
    words.push_back(command);
    return pelorcli_test::RunPelorCli(words, home_.path(), topology_->localRoot());
  }
  std::string IfaceFile(const IscsiHostRoad& road, const std::string& name) {
    const std::string& root = road.agent ? topology_->agentRoot() : topology_->localRoot();
    return vtdm_test::ReadText(root + "/var/lib/iscsi/ifaces/" + name);
  }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::DemoTopology> topology_;
};

std::unique_ptr<vtlx_test::DemoTopology> IscsiTwoHosts::topology_;

// The tools refuse the change: the utility says so and fails, and the iface
// file is as it was.
TEST_F(IscsiTwoHosts, AnIfaceChangeTheToolsRefuseIsReportedAsFailed) {
  for (const IscsiHostRoad& road : kIscsiRoads) {
    SCOPED_TRACE(road.name);
    const std::string before = IfaceFile(road, road.iface);
    ASSERT_NE(std::string::npos, before.find("iface.vlan_id = " + std::to_string(road.vlan) + "\n")) << before;
    for (const char* command : {"cfg iSCSIMgmt IPV4VLANID0=12", "cfg iSCSIMgmt IPV4IFNUM0=3"}) {
      const RunResult run = OnDevice(road, command);
      EXPECT_EQ(ExitOf(1066), run.status) << command;
      EXPECT_EQ("iSCSI Configuration failed due to existing session. Please logout the session and try again.\n",
                Printed(run))
          << command;
      EXPECT_EQ(before, IfaceFile(road, road.iface)) << command;
    }
  }
}

// Each indexed key that the table lists is shown alone, as the other keys
// are; an index the table does not list is unknown.
TEST_F(IscsiTwoHosts, AListedIfaceKeyIsShownAlone) {
  for (const IscsiHostRoad& road : kIscsiRoads) {
    SCOPED_TRACE(road.name);
    const struct {
      const char* key;
      std::string golden;
    } shown[] = {{"IPV4VLANID0", std::string("cfg_key_ipv4vlanid0_") + road.golden + ".txt"},
                 {"ipv4vlanid0", std::string("cfg_key_ipv4vlanid0_") + road.golden + ".txt"},
                 {"IPV4ADDR0", std::string("cfg_key_ipv4addr0_") + road.golden + ".txt"}};
    for (const auto& c : shown) {
      const RunResult run = OnDevice(road, std::string("cfg iSCSIMgmt ") + c.key);
      EXPECT_EQ(0, run.status) << c.key;
      EXPECT_EQ(Golden(c.golden), Printed(run)) << c.key;
    }
    for (const char* key : {"IPV4VLANID1", "IPV4VLANID", "IPV4VLANIDX", "DHCP4VLANID0", "IPV6VLANID0"}) {
      const RunResult run = OnDevice(road, std::string("cfg iSCSIMgmt ") + key);
      EXPECT_EQ(2, run.status) << key;
      const std::string printed = Printed(run);
      EXPECT_EQ(std::string("Unknown parameter ") + key + "\n", printed.substr(0, printed.find("Usage:"))) << key;
    }
  }
}

// On an iface no session uses the change is written, and read back through
// its key; the iface file is removed again.
TEST_F(IscsiTwoHosts, AnIfaceKeyChangeIsWrittenAndReadBack) {
  for (const IscsiHostRoad& road : kIscsiRoads) {
    SCOPED_TRACE(road.name);
    RunResult run = OnDevice(road, "cfg iSCSIMgmt -a vt.dhcp -dhcp4");
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    run = OnDevice(road, "cfg iSCSIMgmt DHCP4VLANID0=12");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    EXPECT_NE(std::string::npos, IfaceFile(road, "vt.dhcp").find("iface.vlan_id = 12\n")) << IfaceFile(road, "vt.dhcp");
    run = OnDevice(road, "cfg iSCSIMgmt DHCP4VLANID0");
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(Golden("cfg_key_dhcp4vlanid0_changed.txt"), Printed(run));
    run = OnDevice(road, "cfg iSCSIMgmt -d vt.dhcp");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", IfaceFile(road, "vt.dhcp"));
  }
}

// On host 0's iSCSI devices that no session runs over (the Morvik eth4's,
// MAC 026B00040005, and the Zr4's iSCSI function on eth5, 026B00050001) an
// iface file is added and deleted silently, with success.
TEST_F(IscsiTwoHosts, AnIfaceFileOfADeviceWithoutSessionsIsAddedAndDeleted) {
  const IscsiHostRoad devices[] = {{"eth4", false, "026B00040005", "", "host0"},
                                   {"eth5", false, "026B00050001", "", "host0"}};
  const char* hwaddress[] = {"02:6b:00:04:00:05", "02:6b:00:05:00:01"};
  for (size_t i = 0; i < 2; ++i) {
    const IscsiHostRoad& road = devices[i];
    SCOPED_TRACE(road.name);
    RunResult run = OnDevice(road, "cfg iSCSIMgmt -a vt.nosession -dhcp4");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    const std::string file = IfaceFile(road, "vt.nosession");
    EXPECT_NE(std::string::npos, file.find(std::string("iface.hwaddress = ") + hwaddress[i] + "\n")) << file;
    run = OnDevice(road, "cfg iSCSIMgmt -d vt.nosession");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    EXPECT_EQ("", IfaceFile(road, "vt.nosession"));
  }
}

// An added iface file takes its MTU (1500 unless "-mtu" says otherwise)
// without touching the network interface of the device's port: host 0's
// Morvik eth4 (the partition with the iSCSI device) keeps the MTU of 1500
// it has by default against an iface of 2000, and host 1's eth0 its 1500
// against the iface's default, in the running interface and in its
// interface file. A change of an iface's MTU reaches the port as before.
TEST_F(IscsiTwoHosts, AnAddedIfaceLeavesThePortsMtuAlone) {
  const struct {
    IscsiHostRoad road;
    const char* port;
    const char* mtu;
    const char* added;  // the iface's MTU, "" for the default
    const char* edited;
  } ports[] = {{{"host 0, eth4", false, "026B00040005", "", "host0"}, "eth4", "1500", "2000", "9600"},
               {{"host 1, eth0, through the agent", true, "026B00080001", "", "host1"}, "eth0", "1500", "", "9000"}};
  for (const auto& p : ports) {
    SCOPED_TRACE(p.road.name);
    const std::string& root = p.road.agent ? topology_->agentRoot() : topology_->localRoot();
    const std::string sysfs = root + "/sys/class/net/" + p.port + "/mtu";
    const std::string ifcfg = root + "/etc/sysconfig/network-scripts/ifcfg-" + p.port;
    const std::string ifconfigLog = root + "/sim/log/ifconfig.log";
    ASSERT_EQ(std::string(p.mtu) + "\n", vtdm_test::ReadText(sysfs));
    const std::string config = vtdm_test::ReadText(ifcfg);
    ASSERT_NE("", config);
    const size_t logAt = vtdm_test::ReadText(ifconfigLog).size();

    RunResult run = OnDevice(p.road, std::string("cfg iSCSIMgmt -a vt.mtu -ipv4 10.20.30.40 -m 255.255.255.0") +
                                         (*p.added ? std::string(" -mtu ") + p.added : std::string()));
    ASSERT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    EXPECT_NE(std::string::npos,
              IfaceFile(p.road, "vt.mtu").find(std::string("iface.mtu = ") + (*p.added ? p.added : "1500") + "\n"))
        << IfaceFile(p.road, "vt.mtu");
    EXPECT_EQ(std::string(p.mtu) + "\n", vtdm_test::ReadText(sysfs));
    EXPECT_EQ(config, vtdm_test::ReadText(ifcfg));
    EXPECT_EQ("", vtdm_test::ReadText(ifconfigLog).substr(logAt));

    run = OnDevice(p.road, std::string("cfg iSCSIMgmt -e vt.mtu -mtu ") + p.edited);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(std::string(p.port) + " mtu " + p.edited + "\n", vtdm_test::ReadText(ifconfigLog).substr(logAt));
    EXPECT_EQ(std::string(p.edited) + "\n", vtdm_test::ReadText(sysfs));
    run = OnDevice(p.road, std::string("cfg iSCSIMgmt -e vt.mtu -mtu ") + p.mtu);
    EXPECT_EQ(0, run.status) << run.out;
    run = OnDevice(p.road, "cfg iSCSIMgmt -d vt.mtu");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ(std::string(p.mtu) + "\n", vtdm_test::ReadText(sysfs));
  }
}

// At the prompt, with both hosts listed (host 1 remembered, as the demo
// remembers it), an iface file added and deleted from the iSCSI device
// context leaves the prompt on that device, on either host.
TEST_F(IscsiTwoHosts, TheEditFormKeepsThePromptOnTheDevice) {
  std::vector<std::string> remember = AgentWords();
  remember.insert(remember.end(), {"-persist", "list"});
  ASSERT_EQ(0, pelorcli_test::RunPelorCli(remember, home_.path(), topology_->localRoot()).status);
  std::unique_ptr<vtdm_test::PtySession> shell = pelorcli_test::StartShell(home_.path(), {}, topology_->localRoot());
  ASSERT_TRUE(shell->Started());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("list iscsi\r");
  ASSERT_TRUE(shell->WaitFor("demo-host\\iSCSI\\0>"));
  // The list: host 0's four iSCSI devices, then host 1's one.
  const struct {
    const char* position;
    const char* prompt;
    const char* row;
  } devices[] = {{"0", "demo-host\\iSCSI\\0>", "026B00030001 iSCSI   -iSCSI over eth1"},
                 {"4", "demo-agent-host\\iSCSI\\4>", "026B00080001 iSCSI   -iSCSI over eth0"}};
  for (const auto& d : devices) {
    SCOPED_TRACE(d.prompt);
    const std::string prompt = d.prompt;
    shell->TypeKeys(std::string("select ") + d.position + "\r");
    ASSERT_TRUE(shell->WaitFor("\r\n" + prompt));
    // The next prompt, whatever it reads, ends at the first ">" after the
    // command's words.
    for (const char* edit : {"cfg iSCSIMgmt -a vt.prompt -dhcp4\r", "cfg iSCSIMgmt -d vt.prompt\r"}) {
      const size_t from = shell->Output().size();
      shell->TypeKeys(edit);
      ASSERT_TRUE(shell->WaitFor(">"));
      const std::string seen = shell->Output().substr(from);
      ASSERT_EQ(prompt, seen.substr(seen.size() >= prompt.size() ? seen.size() - prompt.size() : 0)) << edit << seen;
    }
    const size_t from = shell->Output().size();
    shell->TypeKeys("select\r");
    ASSERT_TRUE(shell->WaitFor("\r\n" + prompt));
    const std::string selected = shell->Output().substr(from);
    EXPECT_NE(std::string::npos, selected.find(d.row)) << selected;
  }
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

}  // namespace
