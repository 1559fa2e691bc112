// The ports of the bundled demo host, built through the whole tree: each has
// its information record with media class and BriskAN capability, its
// functions, and on the Zr4 adapter the link settings, which are written
// through to the simulated adapter's NVRAM configuration options.
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

class PortsOnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new ModelOnHost("demo");
    demo_->Start();
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }

  // Every port of every adapter, with its adapter's NIC type.
  static std::vector<std::pair<TmPhysicalPort*, eNicType>> Ports() {
    std::vector<std::pair<TmPhysicalPort*, eNicType>> out;
    TmHost* host = demo_->host();
    for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        if (adapter->GetPhyPort(static_cast<U16>(p), port) == eOk)
          out.push_back({port, adapter->NicType()});
      }
    }
    return out;
  }
  // The port whose first function's id names the interface.
  static TmPhysicalPort* PortOf(const std::string& ifname) {
    for (auto& pn : Ports()) {
      TmFunctionPtr f;
      if (pn.first->GetFunction(U16{0}, f) != eOk) continue;
      std::string id = f->GetId();
      if (id.size() > ifname.size() && id.compare(id.size() - ifname.size() - 1, std::string::npos,
                                                  ":" + ifname) == 0)
        return pn.first;
    }
    return nullptr;
  }

  static ModelOnHost* demo_;
};

ModelOnHost* PortsOnDemo::demo_ = nullptr;

}  // namespace

TEST_F(PortsOnDemo, EveryPortHasItsInformationRecord) {
  auto ports = Ports();
  ASSERT_GE(ports.size(), 7u) << "the demo's managed ports";
  for (auto& pn : ports) {
    TmPhysicalPort* port = pn.first;
    PHYSICAL_PORT_R_INFO info;
    ASSERT_EQ(eOk, port->GetPhyPortInfo(info)) << port->GetId();
    EXPECT_EQ(1u, info.valid) << port->GetId();
    EXPECT_FALSE(std::string(info.Title.GetString()).empty()) << port->GetId();
    EXPECT_LE(info.HW_Cfg_PhyMediaType, 2u) << port->GetId();
    EXPECT_GE(port->GetFunctionCount(), 1u) << port->GetId();
    if (pn.second == kNIC_TSLYK8YXX) {
      EXPECT_FALSE(info.Is1GOnly) << "10G and 25G";
    }
  }
}

TEST_F(PortsOnDemo, LinkOfTheZr4PortsFromTheDeviceLayer) {
  TmPhysicalPort* eth5 = PortOf("eth5");
  ASSERT_NE(nullptr, eth5);
  PHYSICAL_PORT_R_INFO info;
  ASSERT_EQ(eOk, eth5->GetPhyPortInfo(info));
  EXPECT_EQ(kLinkUp, info.LinkState);
  EXPECT_EQ(7u, info.LinkSpeed) << "25 Gbit/s";
  TmPhysicalPort* eth4 = PortOf("eth4");
  ASSERT_NE(nullptr, eth4);
  ASSERT_EQ(eOk, eth4->GetPhyPortInfo(info));
  EXPECT_EQ(kLinkDown, info.LinkState) << "the demo's Morvik port without link";
}

TEST_F(PortsOnDemo, Zr4LinkSettingsReachTheAdapter) {
  TmPhysicalPort* eth6 = PortOf("eth6");
  ASSERT_NE(nullptr, eth6);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ASSERT_EQ(eOk, eth6->GetLinkSettingsAdvancedParams(params, enums, false));
  ASSERT_EQ(7u, params.size());
  EXPECT_EQ(4u, enums.size());
  PHYSICAL_PORT_R_INFO info;
  ASSERT_EQ(eOk, eth6->GetPhyPortInfo(info));

  std::vector<ADVANCED_PARAM_INFO> set(1);
  set[0].Name = "NVM";
  set[0].Type = kEnumParam;
  set[0].EnumCurrentValue = 4;
  ASSERT_EQ(eOk, eth6->SetLinkSettingsAdvancedParams(set, false, false));
  std::string expect = "29:" + std::to_string(info.PortNumber) + ":0x4,31:" +
                       std::to_string(info.PortNumber) + ":0x4";
  // The demo adapter's partitioning options (400 and up) follow the port's.
  const std::string stored = vtdm::GetSimState(demo_->root(), "eth6", "nvm_cfg");
  EXPECT_EQ(expect, stored.substr(0, stored.find(",400:")));
  ASSERT_EQ(eOk, eth6->GetLinkSettingsAdvancedParams(params, enums, false));
  EXPECT_EQ(4u, params[0].EnumCurrentValue);

  set[0].Name = "RoCE";
  set[0].Type = kIntParam;
  set[0].IntCurrentValue = 9;
  EXPECT_EQ(eInvalidParameter, eth6->SetLinkSettingsAdvancedParams(set, false, false));

  TmPhysicalPort* eth3 = PortOf("eth3");
  ASSERT_NE(nullptr, eth3);
  EXPECT_EQ(eInvalidAdapterType, eth3->GetLinkSettingsAdvancedParams(params, enums, false));
  EXPECT_EQ(eFailed, eth3->SetLinkSettingsAdvancedParams(set, false, false));
}
