// The demo's two hosts at once through the host API, as PelorCli holds them:
// host 0 on the local road, host 1 through its agent on a root of its own,
// reached by the client PelorCli uses. Expected values are the two host
// descriptions' (sim/builder/hosts/demo.host and demo-agent.host).
#include "DemoTopology.h"
#include "HostApi.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

using remote_test::List;
using vtlx_test::DemoTopology;

class TwoHosts : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(topology_.ready());
    ASSERT_EQ(0, GAM_Initialize(0, 0));
  }
  void TearDown() override { GAM_UnInitialize(); }

  // The PCI buses of a host's functions, through its adapters and ports.
  static std::set<uint32_t> Buses(uint32_t hostId) {
    std::set<uint32_t> buses;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a))
        for (uint32_t f : List(GAM_GetFunctionHandles, p)) {
          GAM_FunctionInfo info = {};
          EXPECT_EQ(0, GAM_GetFunctionInfosByHandle(f, &info)) << f;
          const uint32_t bus = info.BusNo;  // a member of a packed record: copied, not bound
          buses.insert(bus);
        }
    return buses;
  }

  DemoTopology topology_;
  vtdm_test::ScopedRoot root_{topology_.localRoot()};
};

TEST_F(TwoHosts, EachHostIsListedWithItsOwnNameAndAdapters) {
  GAM_CONNECT_RECORD local = remote_test::Local();
  GAM_CONNECT_RECORD remote = remote_test::Remote();
  strcpy(remote.HostAddress, DemoTopology::kAgentAddress);
  strcpy(remote.RemoteAuth.UserName, DemoTopology::kUser);
  strcpy(remote.RemoteAuth.Password, DemoTopology::kPassword);
  uint32_t host0 = 0, host1 = 0;
  ASSERT_EQ(0, GAM_ConnectHost(&local, &host0));
  ASSERT_EQ(0, GAM_ConnectHost(&remote, &host1));
  EXPECT_NE(host0, host1);
  uint32_t ids[4], count = 0;
  GAM_GetHostHandleIDList(4, &count, ids);
  EXPECT_EQ(2u, count);

  GAM_HostInfo info0 = {}, info1 = {};
  ASSERT_EQ(0, GAM_GetHostInfo(host0, &info0));
  ASSERT_EQ(0, GAM_GetHostInfo(host1, &info1));
  EXPECT_STREQ(DemoTopology::kLocalHostName, info0.HostName);
  EXPECT_STREQ(DemoTopology::kAgentHostName, info1.HostName);
  // demo.host: adapters on buses 2 to 6; demo-agent.host: a Morvik on bus 8
  // and a Zr4 on bus 9.
  EXPECT_EQ(2u, List(GAM_GetAdapterHandles, host1).size());
  EXPECT_EQ((std::set<uint32_t>{8, 9}), Buses(host1));
  const std::set<uint32_t> local0 = Buses(host0);
  EXPECT_EQ(0u, local0.count(8));
  EXPECT_EQ(0u, local0.count(9));
  EXPECT_EQ(1u, local0.count(4));
  GAM_DisconnectHost(&host1);
  GAM_DisconnectHost(&host0);
}

}  // namespace
