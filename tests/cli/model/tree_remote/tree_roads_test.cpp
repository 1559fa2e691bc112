// The model's PCI functions and NIC devices of the demo host through a
// vtlxremote serving a build of it on a root of its own: the same as the
// local host's, and a NIC device's advanced parameters changed, refused and
// read back through the agent, and read by the library on the agent's root
// as the agent wrote them.
#include "AgentProcess.h"
#include "RemoteTestUtil.h"
#include "TreeWalk.h"

#include <gtest/gtest.h>

namespace {

using tree_test::Movable;
using tree_test::Named;

class TreeRoads : public remote_test::RoadsTest {};

TEST_F(TreeRoads, FunctionsAndNicDevicesAreTheSameOnBothRoads) {
  const auto [remote, local] = Roads([](uint32_t hostId) {
    tree_test::ModelFunctions model(hostId);
    EXPECT_EQ(0u, model.status);
    return tree_test::Print(model);
  });
  ASSERT_FALSE(local.empty());
  size_t nics = 0;
  for (const auto& line : local) nics += line.compare(0, 4, "nic ") == 0 ? 1 : 0;
  EXPECT_GE(nics, 7u) << "the described ports' NIC devices";
  EXPECT_EQ(local, remote);
}

TEST_F(TreeRoads, ANicDevicesParametersChangeThroughTheAgent) {
  vtlx_test::AgentProcess agent(vtlx_test::AgentDemoRoot(), remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(remote_test::Remote());
  ASSERT_NE(0u, hostId);
  std::string changed;
  uint32_t written = 0;
  {
    // Below its host, so that a write refreshes the host's view.
    tree_test::ModelHostOnly host(hostId);
    Ndis device;
    device.SetParent(&host.host);
    device.SetHandle(tree_test::DeviceOf(hostId, "eth3"));
    ASSERT_NE(0u, device.GetHandle());
    Ndis* eth3 = &device;

    std::vector<AdvancedParamInfo> list, after;
    ASSERT_EQ(0u, eth3->GetAdvConfig(list));
    AdvancedParamInfo* param = Movable(list);
    ASSERT_NE(nullptr, param);
    const std::string name = param->Name;
    const uint32_t before = param->IntCurrentValue, min = param->IntMin;
    uint32_t count = static_cast<uint32_t>(list.size());
    param->IntCurrentValue = param->IntMax + 1;
    EXPECT_EQ(30u, eth3->SaveAdvConfig(list, count, false)) << "off the range";
    ASSERT_EQ(0u, eth3->GetAdvConfig(after));
    ASSERT_NE(nullptr, Named(after, name));
    EXPECT_EQ(before, Named(after, name)->IntCurrentValue);
    param->IntCurrentValue = min;
    EXPECT_EQ(0u, eth3->SaveAdvConfig(list, count, false));
    ASSERT_EQ(0u, eth3->GetAdvConfig(after));
    EXPECT_EQ(min, Named(after, name)->IntCurrentValue);

    changed = name;
    written = min;
  }
  GAM_DisconnectHost(&hostId);

  // The library on the agent's root reads the value written through the agent.
  const std::vector<AdvancedParamInfo> list = remote_test::LibraryOn(vtlx_test::AgentDemoRoot(), [](uint32_t local) {
    Ndis device;
    device.SetHandle(tree_test::DeviceOf(local, "eth3"));
    std::vector<AdvancedParamInfo> read;
    EXPECT_EQ(0u, device.GetAdvConfig(read));
    return read;
  });
  ASSERT_NE(nullptr, Named(list, changed)) << changed;
  EXPECT_EQ(written, Named(list, changed)->IntCurrentValue) << changed;
}

}  // namespace

namespace {

// The demo's Morvik adapter offers NIV, which neither road keeps: no
// configuration is read (30) and a write is refused (31, on the local host
// at once, through the agent because it does not serve the request); the
// TOE switch of eth3's NIC device is refused alike (34).
TEST_F(TreeRoads, NivAndTheTOESwitchAreRefusedAlikeOnBothRoads) {
  const auto [remote, local] = Roads([](uint32_t hostId) {
    tree_test::ModelHostOnly m(hostId);
    EXPECT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    std::vector<uint32_t> answers;
    for (DataObject* a : m.host.GetAdapters()) {
      auto* adapter = static_cast<PhysicalAdapter*>(a);
      GAM_AdapterEntry entry;
      if (adapter->GetAdapterEntry(entry) != 0 || entry.DeviceID != 0x168E) continue;
      MultiFunctionCfg cfg;
      memset(&cfg, 0, sizeof cfg);
      answers.push_back(adapter->GetVNTAGCfg(cfg));
      cfg.version = 3;
      cfg.func[0].flags = 0x2;
      answers.push_back(adapter->SetVNTAGCfg(cfg));
    }
    Ndis* eth3 = nullptr;
    EXPECT_TRUE(m.host.FindNdisByHandle(tree_test::DeviceOf(hostId, "eth3"), eth3));
    if (eth3 != nullptr) answers.push_back(eth3->SetTOE(true));
    return answers;
  });
  EXPECT_EQ((std::vector<uint32_t>{30, 31, 34}), local);
  EXPECT_EQ(local, remote);
}

}  // namespace
