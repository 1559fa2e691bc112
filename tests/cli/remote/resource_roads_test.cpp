// A function's offload resource configuration through the host API on both
// roads: the library on a demo host of this test's own, and one vtlxremote
// serving an equal demo host on another root. The
// library keeps no resource configuration for a Linux host: the local road
// answers not supported and leaves the caller's record alone. Through the
// agent the configuration is the part of the function's record the agent
// sends, which it sends zero; a change goes out as a request the agent does
// not serve, so the client's failure is the answer.
#include "HostApi.h"
#include "AgentProcess.h"
#include "ResourceTransforms.h"
#include "SimHost.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using remote_test::List;

constexpr GAM_STATUS kNotSupported = 0x70000018;
constexpr GAM_STATUS kInvalidParameter = 0x70000015;
constexpr GAM_STATUS kHostNotFound = 0x70000058;
// The agent client's answer to a call that brings no result.
constexpr GAM_STATUS kNoReply = -26;

const std::string& ResourceRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

const std::string& ResourceAgentRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

GAM_RESOURCE_CONFIG_PARAMS Filled(unsigned char byte) {
  GAM_RESOURCE_CONFIG_PARAMS r;
  memset(&r, byte, sizeof r);
  return r;
}

class ResourceRoads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scopedRoot_.reset(new vtdm_test::ScopedRoot(ResourceRoot()));
    agent_.reset(new vtlx_test::AgentProcess(ResourceAgentRoot(), remote_test::WithPassword()));
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    agent_.reset();
    scopedRoot_.reset();
  }
  void SetUp() override { ASSERT_EQ(0, GAM_Initialize(0, 0)); }
  void TearDown() override {
    if (hostId_ != 0) GAM_DisconnectHost(&hostId_);
    GAM_UnInitialize();
  }
  void Through(GAM_CONNECT_RECORD record) { ASSERT_EQ(0, GAM_ConnectHost(&record, &hostId_)); }
  // Every PCI function of the demo host (ten: the description's network,
  // iSCSI and FCoE functions).
  std::vector<uint32_t> Functions() {
    std::vector<uint32_t> functions;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId_))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : List(GAM_GetFunctionHandles, p)) functions.push_back(f);
    return functions;
  }
  static std::unique_ptr<vtdm_test::ScopedRoot> scopedRoot_;
  static std::unique_ptr<vtlx_test::AgentProcess> agent_;
  uint32_t hostId_ = 0;
};

std::unique_ptr<vtdm_test::ScopedRoot> ResourceRoads::scopedRoot_;
std::unique_ptr<vtlx_test::AgentProcess> ResourceRoads::agent_;

TEST_F(ResourceRoads, LocalHostAnswersNotSupportedAndLeavesTheRecord) {
  Through(remote_test::Local());
  const std::vector<uint32_t> functions = Functions();
  ASSERT_EQ(10u, functions.size());
  for (uint32_t f : functions) {
    GAM_RESOURCE_CONFIG_PARAMS record = Filled(0xA5);
    EXPECT_EQ(kNotSupported, GAM_GetResourceConfigParams(f, &record)) << f;
    const GAM_RESOURCE_CONFIG_PARAMS untouched = Filled(0xA5);
    EXPECT_EQ(0, memcmp(&untouched, &record, sizeof record)) << f;
    GAM_RESOURCE_CONFIG_PARAMS change = Filled(0);
    change.Version = 1;
    change.StorageEnum = 1;
    EXPECT_EQ(kNotSupported, GAM_SetResourceConfigParams(f, &change, 0)) << f;
  }
}

TEST_F(ResourceRoads, AgentSendsTheFunctionsConfigurationZero) {
  Through(remote_test::Remote());
  const std::vector<uint32_t> functions = Functions();
  ASSERT_EQ(10u, functions.size());
  GAM_RESOURCE_CONFIG_PARAMS expected = Filled(0);
  expected.Version = 1;
  for (uint32_t f : functions) {
    GAM_RESOURCE_CONFIG_PARAMS record = Filled(0xA5);
    EXPECT_EQ(0, GAM_GetResourceConfigParams(f, &record)) << f;
    EXPECT_EQ(0, memcmp(&expected, &record, sizeof record)) << f;
  }
}

// The agent does not serve the change: the answer is the client's failure,
// never success.
TEST_F(ResourceRoads, AgentLeavesAChangeUnanswered) {
  Through(remote_test::Remote());
  const std::vector<uint32_t> functions = Functions();
  ASSERT_FALSE(functions.empty());
  GAM_RESOURCE_CONFIG_PARAMS change = Filled(0);
  change.Version = 1;
  change.EnableISCSI = 1;
  change.StorageEnum = 2;
  EXPECT_EQ(kNoReply, GAM_SetResourceConfigParams(functions[0], &change, 0));
  GAM_RESOURCE_CONFIG_PARAMS record = Filled(0xA5);
  ASSERT_EQ(0, GAM_GetResourceConfigParams(functions[0], &record));
  EXPECT_EQ(0u, remote_test::V(record.StorageEnum));
}

TEST_F(ResourceRoads, MissingRecordAndUnknownFunctionAreRefusedOnBothRoads) {
  for (int remote = 0; remote < 2; ++remote) {
    Through(remote != 0 ? remote_test::Remote() : remote_test::Local());
    const std::vector<uint32_t> functions = Functions();
    ASSERT_FALSE(functions.empty());
    EXPECT_EQ(kInvalidParameter, GAM_GetResourceConfigParams(functions[0], nullptr)) << remote;
    EXPECT_EQ(kInvalidParameter, GAM_SetResourceConfigParams(functions[0], nullptr, 0)) << remote;
    GAM_RESOURCE_CONFIG_PARAMS record = Filled(0);
    EXPECT_EQ(kHostNotFound, GAM_GetResourceConfigParams(0x1234567u, &record)) << remote;
    EXPECT_EQ(kHostNotFound, GAM_SetResourceConfigParams(0x1234567u, &record, 0)) << remote;
    GAM_DisconnectHost(&hostId_);
    hostId_ = 0;
  }
}

// The transform, field by field as the wire record names them: counts in
// order, the ten switches as booleans, then prevent FCoE, prevent iSCSI and
// the storage enumeration; toward the host API the Version becomes 1.
TEST(ResourceTransform, CarriesEveryFieldBothWays) {
  GAM_RESOURCE_CONFIG_PARAMS gam;
  memset(&gam, 0, sizeof gam);
  gam.Version = 1;
  gam.ToeAuxConnections = 1;
  gam.ToeReservedConnections = 2;
  gam.ToeMaxConnections = 3;
  gam.ToeConnectionLimit = 4;
  gam.IscsiAuxConnections = 5;
  gam.IscsiReservedConnections = 6;
  gam.IscsiMaxConnections = 7;
  gam.IscsiPendingTask = 8;
  gam.FcoeAuxConnections = 9;
  gam.FcoeMaxConnections = 10;
  gam.FcoePendingTask = 11;
  gam.FcoePendingTaskSession = 12;
  gam.RdmaAuxConnections = 13;
  gam.RdmaReservedConnections = 14;
  gam.RdmaMaxConnections = 15;
  gam.IserAuxConnections = 16;
  gam.IserReservedConnections = 17;
  gam.MemoryConsumption = 75;
  gam.ToeRssPossible = 1;
  gam.EnableNDIS = 1;
  gam.EnableISCSI = 1;
  gam.FirstComeFirstServedDisabled = 1;
  gam.ConfigIscsiIpv6 = 1;
  gam.PreventISCSI = 1;
  gam.StorageEnum = 2;
  ResourceConfigParams wire;
  memset(&wire, 0x5A, sizeof wire);
  gu_xform_GamResCfgParm_And_RpcResCfgParm(&gam, &wire, 0);
  const int counts[] = {wire.iToeAuxConnections,     wire.iToeReservedConnections, wire.iToeMaxConnections,
                        wire.iToeConnectionLimit,    wire.iIscsiAuxConnections,    wire.iIscsiReservedConnections,
                        wire.iIscsiMaxConnections,   wire.iIscsiPendingTask,       wire.iFcoeAuxConnections,
                        wire.iFcoeMaxConnections,    wire.iFcoePendingTask,        wire.iFcoePendingTaskSession,
                        wire.iRdmaAuxConnections,    wire.iRdmaReservedConnections, wire.iRdmaMaxConnections,
                        wire.iIserAuxConnections,    wire.iIserReservedConnections};
  for (int i = 0; i < 17; ++i) EXPECT_EQ(i + 1, counts[i]) << i;
  EXPECT_EQ(75, wire.iMemoryConsumption);
  EXPECT_EQ(2, wire.iStorageEnum);
  EXPECT_EQ(0, wire.iStatus);
  EXPECT_EQ(0, wire.iReserved3);
  const bool_t switches[] = {wire.bToeRssPossible, wire.bEnableToeRSS,    wire.bEnableNDIS,
                             wire.bEnableTOEChimney, wire.bEnableISCSI,   wire.bEnableFCOE,
                             wire.bEnableRDMA,     wire.bFirstComeFirstServedDisabled,
                             wire.bConfigToeIpv6,  wire.bConfigIscsiIpv6, wire.bPreventFCoE,
                             wire.bPreventISCSI};
  const bool_t expected[] = {1, 0, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(expected[i], switches[i]) << i;
  GAM_RESOURCE_CONFIG_PARAMS back;
  memset(&back, 0xA5, sizeof back);
  gu_xform_GamResCfgParm_And_RpcResCfgParm(&back, &wire, 1);
  EXPECT_EQ(0, memcmp(&gam, &back, sizeof gam));
}

}  // namespace
