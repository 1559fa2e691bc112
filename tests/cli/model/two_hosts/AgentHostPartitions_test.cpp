// Save then restore of the multi-function configuration of host 1's adapters
// (sim/builder/hosts/demo-agent.host: a Morvik at 08:00 and a Zr4 at 09:00,
// neither partitioned, each port's base function up) through the agent: the
// saved file marks the base functions' Ethernet enabled and the other
// functions disabled, and applies back to the adapter it came from, which
// then saves the same file again.
#include <gtest/gtest.h>

#include <string>

#include "TwoHostsRun.h"

namespace {

using two_hosts_test::TwoHostsRun;

struct PartitionCase {
  const char* bdf;
  const char* firstFunction;   // a base function's element
  const char* thirdFunction;   // a function that is not a port's own
  const char* defaultMode;     // port 0's default mode, "" where the format has none
};

// Part formats: a Morvik's file is of version 5 with the storage protocols
// and the port's flow control; a Zr4's of version 8 with the default mode's
// protocols of each port.
const PartitionCase kPartitionCases[] = {
    {"08:00",
     "<FunctionConfig><Function>0</Function><EthernetNdis>Enable</EthernetNdis><iSCSI>Disable</iSCSI>"
     "<FCoE>Disable</FCoE><RelativeBandwidth>0</RelativeBandwidth><MaxBandwidth>100</MaxBandwidth></FunctionConfig>",
     "<FunctionConfig><Function>2</Function><EthernetNdis>Disable</EthernetNdis><iSCSI>Disable</iSCSI>"
     "<FCoE>Disable</FCoE><RelativeBandwidth>0</RelativeBandwidth><MaxBandwidth>0</MaxBandwidth></FunctionConfig>",
     ""},
    {"09:00",
     "<FunctionConfig><Function>0</Function><EthernetNdis>Enable</EthernetNdis>"
     "<RelativeBandwidth>0</RelativeBandwidth><MaxBandwidth>100</MaxBandwidth></FunctionConfig>",
     "<FunctionConfig><Function>2</Function><EthernetNdis>Disable</EthernetNdis>"
     "<RelativeBandwidth>0</RelativeBandwidth><MaxBandwidth>0</MaxBandwidth></FunctionConfig>",
     "<DefaultMode_PortConfig><Port>0</Port><EthernetNdis>Enable</EthernetNdis></DefaultMode_PortConfig>"},
};

class AgentHostPartitions : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(topology_.ready());
    ASSERT_EQ(0, run_.AddAgentHost());
  }
  pelorcli_test::RunResult OnAdapter(const std::string& bdf, const std::string& command) {
    return run_.Run({"-t", "phyadapters", "-f", "bdf", "-i", bdf, command});
  }

  vtlx_test::DemoTopology topology_;
  TwoHostsRun run_{topology_};
};

TEST_F(AgentHostPartitions, ASavedFileAppliesBackToItsAdapter) {
  for (const PartitionCase& c : kPartitionCases) {
    SCOPED_TRACE(c.bdf);
    const std::string saved = run_.home() + "/saved-" + c.bdf + ".xml";
    const std::string again = run_.home() + "/again-" + c.bdf + ".xml";
    const auto save = OnAdapter(c.bdf, "cfg Multi-Function -s " + saved);
    ASSERT_EQ(0, save.status) << save.out;
    const std::string file = vtdm_test::ReadText(saved);
    EXPECT_NE(std::string::npos, file.find("<MultiFunctionMode>Single-Function</MultiFunctionMode>")) << file;
    EXPECT_NE(std::string::npos, file.find(c.firstFunction)) << file;
    EXPECT_NE(std::string::npos, file.find(c.thirdFunction)) << file;
    EXPECT_NE(std::string::npos, file.find(c.defaultMode)) << file;

    const auto restore = OnAdapter(c.bdf, "cfg Multi-Function -c " + saved);
    EXPECT_EQ(0, restore.status) << restore.out;
    EXPECT_EQ(std::string::npos, restore.out.find("cannot be Disabled")) << restore.out;
    ASSERT_EQ(0, OnAdapter(c.bdf, "cfg Multi-Function -s " + again).status);
    EXPECT_EQ(file, vtdm_test::ReadText(again));
  }
}

}  // namespace
