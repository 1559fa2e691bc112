// "cfg iSCSIMgmt" of the administrator's topology (tests/e2e/DemoTopology.h):
// PelorCli one-shot and on a terminal on host 0, the demo host on a root of
// its own. From sim/builder/hosts/demo.host: eth1's iSCSI device (offload MAC
// 026B00030001) has one iface file, kzx2i.02:6b:00:03:00:01, static address
// 192.168.20.11, VLAN 0, which the boot session (session 1) runs over; the
// host's iSCSI tools refuse to change an iface a session uses.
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

constexpr char kEth1Iface[] = "kzx2i.02:6b:00:03:00:01";

// A command's exit status: the low 8 bits of the utility's status.
int ExitOf(int status) { return status & 0xFF; }

class IscsiTwoHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    topology_.reset(new vtlx_test::DemoTopology());
    ASSERT_TRUE(topology_->ready());
  }
  static void TearDownTestSuite() { topology_.reset(); }

  // A one-shot command on eth1's iSCSI device of host 0.
  RunResult OnEth1(const std::string& command) {
    return pelorcli_test::RunPelorCli({"-t", "iscsi", "-f", "mac", "-i", "026B00030001", command}, home_.path(),
                                      topology_->localRoot());
  }
  std::string IfaceFile(const std::string& name) {
    return vtdm_test::ReadText(topology_->localRoot() + "/var/lib/iscsi/ifaces/" + name);
  }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::DemoTopology> topology_;
};

std::unique_ptr<vtlx_test::DemoTopology> IscsiTwoHosts::topology_;

// The tools refuse the change: the utility says so and fails, and the iface
// file is as it was.
TEST_F(IscsiTwoHosts, AnIfaceChangeTheToolsRefuseIsReportedAsFailedOnHost0) {
  const std::string before = IfaceFile(kEth1Iface);
  ASSERT_NE(std::string::npos, before.find("iface.vlan_id = 0\n")) << before;
  for (const char* command : {"cfg iSCSIMgmt IPV4VLANID0=12", "cfg iSCSIMgmt IPV4IFNUM0=3"}) {
    const RunResult run = OnEth1(command);
    EXPECT_EQ(ExitOf(1066), run.status) << command;
    EXPECT_EQ("iSCSI Configuration failed due to existing session. Please logout the session and try again.\n",
              Printed(run))
        << command;
    EXPECT_EQ(before, IfaceFile(kEth1Iface)) << command;
  }
}

// Each indexed key that the table lists is shown alone, as the other keys
// are; an index the table does not list is unknown.
TEST_F(IscsiTwoHosts, AListedIfaceKeyIsShownAloneOnHost0) {
  const struct {
    const char* key;
    const char* golden;
  } shown[] = {{"IPV4VLANID0", "cfg_key_ipv4vlanid0_eth1.txt"},
               {"ipv4vlanid0", "cfg_key_ipv4vlanid0_eth1.txt"},
               {"IPV4ADDR0", "cfg_key_ipv4addr0_eth1.txt"}};
  for (const auto& c : shown) {
    const RunResult run = OnEth1(std::string("cfg iSCSIMgmt ") + c.key);
    EXPECT_EQ(0, run.status) << c.key;
    EXPECT_EQ(Golden(c.golden), Printed(run)) << c.key;
  }
  for (const char* key : {"IPV4VLANID1", "IPV4VLANID", "IPV4VLANIDX", "DHCP4VLANID0", "IPV6VLANID0"}) {
    const RunResult run = OnEth1(std::string("cfg iSCSIMgmt ") + key);
    EXPECT_EQ(2, run.status) << key;
    const std::string printed = Printed(run);
    EXPECT_EQ(std::string("Unknown parameter ") + key + "\n", printed.substr(0, printed.find("Usage:"))) << key;
  }
}

// On an iface no session uses the change is written, and read back through
// its key; the iface file is removed again.
TEST_F(IscsiTwoHosts, AnIfaceKeyChangeIsWrittenAndReadBackOnHost0) {
  RunResult run = OnEth1("cfg iSCSIMgmt -a vt.dhcp -dhcp4");
  ASSERT_EQ(0, run.status) << run.out;
  EXPECT_EQ("", Printed(run));
  run = OnEth1("cfg iSCSIMgmt DHCP4VLANID0=12");
  EXPECT_EQ(0, run.status) << run.out;
  EXPECT_EQ("", Printed(run));
  EXPECT_NE(std::string::npos, IfaceFile("vt.dhcp").find("iface.vlan_id = 12\n")) << IfaceFile("vt.dhcp");
  run = OnEth1("cfg iSCSIMgmt DHCP4VLANID0");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Golden("cfg_key_dhcp4vlanid0_changed.txt"), Printed(run));
  run = OnEth1("cfg iSCSIMgmt -d vt.dhcp");
  EXPECT_EQ(0, run.status) << run.out;
  EXPECT_EQ("", IfaceFile("vt.dhcp"));
}

// At the prompt, an iface file added and deleted from the iSCSI device
// context leaves the prompt on that device.
TEST_F(IscsiTwoHosts, TheEditFormKeepsThePromptOnTheDeviceOnHost0) {
  std::unique_ptr<vtdm_test::PtySession> shell = pelorcli_test::StartShell(home_.path(), {}, topology_->localRoot());
  ASSERT_TRUE(shell->Started());
  const std::string prompt = "demo-host\\iSCSI\\0>";
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("list iscsi\r");
  ASSERT_TRUE(shell->WaitFor(prompt));
  shell->TypeKeys("select 0\r");
  ASSERT_TRUE(shell->WaitFor(prompt));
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
  EXPECT_NE(std::string::npos, selected.find("026B00030001 iSCSI   -iSCSI over eth1")) << selected;
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

}  // namespace
