// The host context's iSCSI initiator on the administrator's topology
// (tests/e2e/DemoTopology.h): PelorCli one-shot on host 0, the demo host on a
// root of its own, and on host 1, demo-agent-host, through its agent on
// another root. From the host descriptions (sim/builder/hosts/demo.host,
// demo-agent.host): the first HBA is eth1's iSCSI device (MAC 026B00030001)
// on host 0 and eth0's (026B00080001) on host 1, each with the one initiator
// portal of its port's address (192.168.20.11, 192.168.80.21); the initiator
// names are iqn.2001-04.com.veltrin: and the host's name. The test puts
// SendTargets servers at 10.0.0.9 and 10.0.0.10 on both hosts' simulated
// networks; the iscsiadm stand-in logs every argument vector it gets and
// keeps a discovery record per address and port (send_targets/<address>,<port>).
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

class HostIscsiTwoHosts : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    topology_.reset(new vtlx_test::DemoTopology());
    ASSERT_TRUE(topology_->ready());
    for (const std::string& root : {topology_->localRoot(), topology_->agentRoot()}) {
      vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.9", "10.0.0.7:3260,1 iqn.2024-01.com.example:sendtargets\n");
      vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.10", "10.0.0.8:3260,1 iqn.2024-01.com.example:ports\n");
      // The server of 10.0.0.9 answers at the bounds of the port range too
      // (a server answers only at the ports it listens on).
      for (const char* port : {"1", "65535"})
        vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.9," + port,
                             "10.0.0.7:3260,1 iqn.2024-01.com.example:sendtargets\n");
      vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.10,65535", "10.0.0.8:3260,1 iqn.2024-01.com.example:ports\n");
    }
  }
  static void TearDownTestSuite() { topology_.reset(); }

  RunResult OnHost0(const std::string& command) {
    return pelorcli_test::RunPelorCli({command}, home_.path(), topology_->localRoot());
  }
  // Through host 1's agent; PelorCli runs on host 0's root.
  RunResult OnHost1(const std::string& command) {
    return pelorcli_test::RunPelorCli({"-r", vtlx_test::DemoTopology::kAgentAddress, "-u",
                                       vtlx_test::DemoTopology::kUser, "-p", vtlx_test::DemoTopology::kPassword,
                                       "-protocol", "rpc", command},
                                      home_.path(), topology_->localRoot());
  }
  RunResult On(bool agent, const std::string& command) { return agent ? OnHost1(command) : OnHost0(command); }
  std::string RootOf(bool agent) { return agent ? topology_->agentRoot() : topology_->localRoot(); }
  std::string IscsiadmLog(bool agent) { return vtdm_test::ReadText(RootOf(agent) + "/sim/log/iscsiadm.log"); }
  // Whether the host keeps a SendTargets discovery record of the address and port.
  bool HasDiscoveryRecord(bool agent, const std::string& portal) {
    return vtdm_test::Exists(RootOf(agent) + "/var/lib/iscsi/send_targets/" + portal + "/st_config");
  }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::DemoTopology> topology_;
};

std::unique_ptr<vtlx_test::DemoTopology> HostIscsiTwoHosts::topology_;

// The first HBA of each host, and the iface of its static portal.
struct TwoHostsHba {
  bool agent;
  const char* mac;
  const char* iface;
};
const TwoHostsHba kTwoHostsHbas[] = {{false, "026B00030001", "kzx2i.02:6b:00:03:00:01"},
                                     {true, "026B00080001", "kzx2i.02:6b:00:08:00:01"}};

// A port outside 1 to 65535, or no number at all, is refused before any
// discovery is sent; the bounds themselves are taken.
TEST_F(HostIscsiTwoHosts, ADiscoveryPortalPortOutsideItsRangeIsRefused) {
  for (const TwoHostsHba& h : kTwoHostsHbas) {
    SCOPED_TRACE(h.agent ? "host 1, through the agent" : "host 0, local");
    const std::string add = std::string("adddiscoveryportal -i 10.0.0.9 -m ") + h.mac + " -if " + h.iface + " -n ";
    for (const char* port : {"0", "65536", "99999", "3260x", "-1"}) {
      const size_t logAt = IscsiadmLog(h.agent).size();
      const RunResult run = On(h.agent, add + port);
      EXPECT_EQ(1042 & 0xFF, run.status) << port;
      const std::string printed = Printed(run);
      EXPECT_EQ("Invalid parameter value.\n", printed.substr(0, printed.find("Usage:"))) << port;
      EXPECT_EQ(std::string::npos, IscsiadmLog(h.agent).find("-p 10.0.0.9", logAt))
          << port << IscsiadmLog(h.agent).substr(logAt);
    }
    for (const char* port : {"1", "65535"}) {
      const size_t logAt = IscsiadmLog(h.agent).size();
      const RunResult run = On(h.agent, add + port);
      EXPECT_EQ(0, run.status) << port << run.out;
      EXPECT_EQ("", Printed(run)) << port;
      EXPECT_NE(std::string::npos, IscsiadmLog(h.agent).find(std::string("-p 10.0.0.9:") + port + "\n", logAt))
          << port << IscsiadmLog(h.agent).substr(logAt);
    }
    const RunResult removed = On(h.agent, std::string("removediscoveryportal -i 10.0.0.9 -m ") + h.mac + " -n 70000");
    EXPECT_EQ(1042 & 0xFF, removed.status);
    const std::string printed = Printed(removed);
    EXPECT_EQ("Invalid parameter value.\r\n", printed.substr(0, printed.find("Usage:")));
  }
}

// Two portals of one address on the ports 3260 and 65535: removing the one
// on 65535 deletes that discovery record and no other.
TEST_F(HostIscsiTwoHosts, ADiscoveryPortalIsRemovedByItsAddressAndPort) {
  for (const TwoHostsHba& h : kTwoHostsHbas) {
    SCOPED_TRACE(h.agent ? "host 1, through the agent" : "host 0, local");
    for (const char* port : {"3260", "65535"}) {
      const RunResult added = On(h.agent, std::string("adddiscoveryportal -i 10.0.0.10 -m ") + h.mac + " -if " +
                                              h.iface + " -n " + port);
      ASSERT_EQ(0, added.status) << port << added.out;
    }
    ASSERT_TRUE(HasDiscoveryRecord(h.agent, "10.0.0.10,3260"));
    ASSERT_TRUE(HasDiscoveryRecord(h.agent, "10.0.0.10,65535"));
    const size_t logAt = IscsiadmLog(h.agent).size();
    const RunResult removed = On(h.agent, std::string("removediscoveryportal -i 10.0.0.10 -m ") + h.mac + " -n 65535");
    EXPECT_EQ(0, removed.status) << removed.out;
    EXPECT_EQ("", Printed(removed));
    EXPECT_FALSE(HasDiscoveryRecord(h.agent, "10.0.0.10,65535"));
    EXPECT_TRUE(HasDiscoveryRecord(h.agent, "10.0.0.10,3260"));
    const std::string log = IscsiadmLog(h.agent).substr(logAt);
    EXPECT_NE(std::string::npos, log.find("-m discovery -o delete -p 10.0.0.10,65535\n")) << log;
    EXPECT_EQ(std::string::npos, log.find("-m discovery -o delete -p 10.0.0.10,3260")) << log;
  }
}

// Host information ends with the iSCSI initiator of a host that has iSCSI
// devices: its name and its devices' initiator portals.
TEST_F(HostIscsiTwoHosts, HostInformationShowsTheIscsiInitiator) {
  RunResult run = OnHost0("info");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Golden("host_info_iscsi_host0.txt"), Printed(run));
  run = OnHost1("info");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Golden("host_info_iscsi_host1.txt"), Printed(run));
}

}  // namespace
