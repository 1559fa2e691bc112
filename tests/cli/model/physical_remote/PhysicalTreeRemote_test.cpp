// The model's adapters and ports of the demo host through a vtlxremote
// serving a build of it on a root of its own: they hold the host API's
// records, print as the local road's demo host, and a port's advanced
// parameter changed through the agent reads back through it and through the
// library on the agent's root.
#include "AgentProcess.h"
#include "ApiTestUtil.h"
#include "PhysicalTreeView.h"
#include "RemoteSettings.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using tree_test::ModelHost;

class RemoteTree : public remote_test::RoadsTest {};

using tree_test::FindParam;
using tree_test::Zr4Port0;

TEST_F(RemoteTree, TheAgentsTreeHoldsItsRecordsAndPrintsAsTheLocalOne) {
  std::string remotePrint;
  {
    vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    uint32_t hostId = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId);
    ModelHost m(hostId);
    EXPECT_EQ(0u, m.status);
    EXPECT_EQ(vtdm_test::DemoDesc().adapters.size(), m.Adapters().size());
    tree_test::ExpectSameAsHostApi(m, hostId);
    remotePrint = tree_test::Print(m);
    m.host.reset();
    GAM_DisconnectHost(&hostId);
  }
  uint32_t hostId = Connect(remote_test::Local());
  ASSERT_NE(0u, hostId);
  ModelHost m(hostId);
  const std::string localPrint = tree_test::Print(m);
  m.host.reset();
  GAM_DisconnectHost(&hostId);
  EXPECT_NE(std::string::npos, localPrint.find("param BriskAN(TM)")) << localPrint;
  EXPECT_EQ(localPrint, remotePrint);
}

TEST_F(RemoteTree, APortParameterChangedThroughTheAgentReadsBackOnBothRoads) {
  uint32_t wanted = 0;
  {
    vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    uint32_t hostId = Connect(remote_test::Remote());
    ASSERT_NE(0u, hostId);
    ModelHost m(hostId);
    PhysicalPort* port = Zr4Port0(m);
    ASSERT_NE(nullptr, port);
    std::vector<AdvancedParamInfo> ps;
    ASSERT_EQ(0u, port->GetAdvConfig(ps));
    AdvancedParamInfo* roce = FindParam(ps, "RoCE");
    ASSERT_NE(nullptr, roce);
    wanted = roce->IntCurrentValue == 6 ? 4 : 6;
    roce->IntCurrentValue = wanted;
    uint32_t count = static_cast<uint32_t>(ps.size());
    ASSERT_EQ(0u, port->SaveAdvConfig(ps, &count, false));
    std::vector<AdvancedParamInfo> back;
    ASSERT_EQ(0u, port->GetAdvConfig(back));
    ASSERT_NE(nullptr, FindParam(back, "RoCE"));
    EXPECT_EQ(wanted, FindParam(back, "RoCE")->IntCurrentValue);
    m.host.reset();
    GAM_DisconnectHost(&hostId);
  }
  // The library on the agent's root reads what the agent wrote: the change
  // reached the host's adapter, not only the agent's memory.
  const uint32_t landed = remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [](uint32_t hostId) {
    ModelHost m(hostId);
    PhysicalPort* port = Zr4Port0(m);
    EXPECT_NE(nullptr, port);
    std::vector<AdvancedParamInfo> ps;
    const uint32_t read = port == nullptr ? 0u : port->GetAdvConfig(ps);
    EXPECT_EQ(0u, read);
    const AdvancedParamInfo* roce = FindParam(ps, "RoCE");
    EXPECT_NE(nullptr, roce);
    return roce == nullptr ? 0u : roce->IntCurrentValue;
  });
  EXPECT_EQ(wanted, landed);
}

}  // namespace
