// Discovery and login without "-if" on the administrator's topology
// (tests/e2e/DemoTopology.h): PelorCli one-shot on host 0, the demo host on
// a root of its own, and on host 1, demo-agent-host, through its agent on
// another root. Without an iface file named, a device discovers and logs in
// through its iface that takes its address by DHCP (iface.ipaddress
// 0.0.0.0); a device without one has nothing to use and the command fails.
// From the host descriptions (sim/builder/hosts/demo.host, demo-agent.host):
// the first HBA is eth1's iSCSI device (MAC 026B00030001) on host 0 and
// eth0's (026B00080001) on host 1, each with one iface file, which holds the
// port's static address. The test puts a SendTargets server at 10.0.0.9 on
// both hosts' simulated networks, offering one target at 10.0.0.7:3260; the
// iscsiadm stand-in logs every argument vector it gets.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "DemoTopology.h"

using clicmd_test::Printed;
using pelorcli_test::RunResult;

namespace {

constexpr char kOfferedTarget[] = "iqn.2024-01.com.example:sendtargets";
constexpr char kDhcpIface[] = "dhcp-journey";

struct DefaultIfaceRoad {
  const char* name;
  bool agent;
  const char* mac;
};

const DefaultIfaceRoad kDefaultIfaceRoads[] = {
    {"host 0, local", false, "026B00030001"},
    {"host 1, through the agent", true, "026B00080001"},
};

class DefaultIface : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    topology_.reset(new vtlx_test::DemoTopology());
    ASSERT_TRUE(topology_->ready());
    for (const std::string& root : {topology_->localRoot(), topology_->agentRoot()})
      vtdm_test::WriteText(root + "/sim/iscsi/st-server/10.0.0.9", std::string("10.0.0.7:3260,1 ") + kOfferedTarget + "\n");
  }
  static void TearDownTestSuite() { topology_.reset(); }

  // A one-shot command in the host context, or on the road's iSCSI device;
  // PelorCli always runs on host 0's root.
  RunResult On(const DefaultIfaceRoad& road, const std::string& command, bool onDevice = false) {
    std::vector<std::string> words;
    if (road.agent)
      words = {"-r", vtlx_test::DemoTopology::kAgentAddress, "-u", vtlx_test::DemoTopology::kUser, "-p",
               vtlx_test::DemoTopology::kPassword, "-protocol", "rpc"};
    if (onDevice)
      for (const char* w : {"-t", "iscsi", "-f", "mac", "-i", road.mac}) words.push_back(w);
    words.push_back(command);
    return pelorcli_test::RunPelorCli(words, home_.path(), topology_->localRoot());
  }
  std::string IscsiadmLog(const DefaultIfaceRoad& road) {
    return vtdm_test::ReadText((road.agent ? topology_->agentRoot() : topology_->localRoot()) +
                               "/sim/log/iscsiadm.log");
  }

  vtdm_test::ScopedTempDir home_{"home"};
  static std::unique_ptr<vtlx_test::DemoTopology> topology_;
};

std::unique_ptr<vtlx_test::DemoTopology> DefaultIface::topology_;

TEST_F(DefaultIface, WithoutAnIfaceFileTheDevicesDhcpIfaceIsUsed) {
  for (const DefaultIfaceRoad& road : kDefaultIfaceRoads) {
    SCOPED_TRACE(road.name);
    const std::string portal = std::string("adddiscoveryportal -m ") + road.mac + " -i 10.0.0.9";

    // Only the static iface: nothing to discover through.
    size_t logAt = IscsiadmLog(road).size();
    RunResult run = On(road, portal);
    EXPECT_EQ(1058 & 0xFF, run.status) << run.out;
    EXPECT_EQ("Failed to add target discovery portal: no discovery at 10.0.0.9 port 3260 answered; name the iface "
              "file of the device to discover through with -if <iface file>.\n",
              Printed(run));
    EXPECT_EQ(std::string::npos, IscsiadmLog(road).find("-t st", logAt)) << IscsiadmLog(road).substr(logAt);

    run = On(road, std::string("cfg iSCSIMgmt -a ") + kDhcpIface + " -dhcp4", true);
    ASSERT_EQ(0, run.status) << run.out;

    logAt = IscsiadmLog(road).size();
    run = On(road, portal);
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    EXPECT_NE(std::string::npos,
              IscsiadmLog(road).find(std::string("-m discovery -t st -I ") + kDhcpIface + " -p 10.0.0.9:3260\n", logAt))
        << IscsiadmLog(road).substr(logAt);

    logAt = IscsiadmLog(road).size();
    run = On(road, std::string("login -m ") + road.mac + " -t " + kOfferedTarget + " -i 10.0.0.7");
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ("", Printed(run));
    EXPECT_NE(std::string::npos, IscsiadmLog(road).find(std::string("-m node -I ") + kDhcpIface + " -T " +
                                                            kOfferedTarget + " -p 10.0.0.7:3260 --login\n",
                                                        logAt))
        << IscsiadmLog(road).substr(logAt);
  }
}

}  // namespace
