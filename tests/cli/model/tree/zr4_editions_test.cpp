// The partitioning rules of the Zr4 OEM editions, on the demo host's Zr4
// adapter connected locally. The simulated adapters carry only the maker's
// own ids, so the host API's double gives the adapter the device and
// subsystem ids of an edition of the edition table (Corrin: 0x1656 of
// subsystem vendor 0x1E6F, 0x0102; Stavro: 0x8070 of the maker, 0x0081).
// Two ports: functions 0, 2, ... 14 on port 0.
#include "HostApiDouble.h"
#include "PhysicalAdapter.h"
#include "PhysicalAdapterImp.h"
#include "PhysicalPort.h"
#include "PhysicalPortImp.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

enum : uint8_t { kEth = 0x2, kIscsi = 0x4, kFcoe = 0x8, kRoce = 0x10 };

struct Fn {
  uint32_t index;
  uint8_t flags;
  uint32_t vfs;
};

MultiFunctionCfgForZr4 Cfg(uint32_t mode, uint32_t portDefault, const std::vector<Fn>& functions) {
  MultiFunctionCfgForZr4 cfg;
  memset(&cfg, 0, sizeof cfg);
  cfg.valid = 1;
  cfg.version = 8;
  cfg.flags = mode;
  cfg.sriov = 1;
  cfg.port[0].default_mode_protocol = portDefault;
  cfg.port[1].default_mode_protocol = 0x1;
  for (const Fn& f : functions) {
    cfg.func[f.index].flags = f.flags;
    cfg.func[f.index].pf_allocation = f.vfs;
  }
  return cfg;
}

class Zr4EditionRules : public tree_test::LocalDemoHost {
 protected:
  void TearDown() override {
    api_double::adapterEditionServed = false;
    api_double::adapterLinkSettingServed = false;
    api_double::portRecordServed = false;
    tree_test::LocalDemoHost::TearDown();
  }
  // The demo's adapter of a device id (the Zr4's by default) of a model
  // built with the edition's ids.
  PhysicalAdapterImp* Edition(tree_test::ModelHostOnly& m, uint32_t device, uint32_t subVendor, uint32_t sub,
                              uint32_t demoDevice = 0x1656) {
    uint32_t handle = 0;
    {
      tree_test::ModelHostOnly plain(hostId);
      EXPECT_EQ(0u, plain.host.ReInit(0xFFFFFFFF, true));
      for (DataObject* a : plain.host.GetAdapters()) {
        GAM_AdapterEntry entry;
        if (static_cast<PhysicalAdapter*>(a)->GetAdapterEntry(entry) == 0 && entry.DeviceID == demoDevice)
          handle = a->GetHandle();
      }
    }
    EXPECT_NE(0u, handle);
    api_double::adapterEditionServed = true;
    api_double::adapterEditionHandle = handle;
    api_double::adapterDeviceID = device;
    api_double::adapterSubsystemVendorID = subVendor;
    api_double::adapterSubsystemID = sub;
    EXPECT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    for (DataObject* a : m.host.GetAdapters())
      if (a->GetHandle() == handle) return static_cast<PhysicalAdapterImp*>(a->GetImp());
    return nullptr;
  }
};

TEST_F(Zr4EditionRules, TheCorrinEditionsRules) {
  tree_test::ModelHostOnly m(hostId);
  PhysicalAdapterImp* imp = Edition(m, 0x1656, 0x1E6F, 0x0102);
  ASSERT_NE(nullptr, imp);
  ASSERT_TRUE(imp->IsZr4CorrinAdapter());
  // Multi-function mode: Ethernet functions without VFs get 16 (functions 0
  // to 13) or 8 (14 and 15).
  MultiFunctionCfgForZr4 cfg = Cfg(1, 0x1, {{2, kEth, 0}, {3, kEth, 0}, {14, kEth, 0}, {15, kEth, 0}, {1, kEth, 24}});
  EXPECT_EQ(0u, imp->ValidateNPAR(cfg, false));
  EXPECT_EQ(16u, cfg.func[3].pf_allocation);
  EXPECT_EQ(8u, cfg.func[14].pf_allocation);
  EXPECT_EQ(8u, cfg.func[15].pf_allocation);
  EXPECT_EQ(24u, cfg.func[1].pf_allocation);
  const struct {
    const char* what;
    MultiFunctionCfgForZr4 cfg;
    uint32_t answer;
  } cases[] = {
      {"iSCSI and FCoE on port 0", Cfg(1, 0x1, {{0, kIscsi, 0}, {2, kFcoe, 0}}), 162},
      {"iSCSI and FCoE on different ports", Cfg(1, 0x1, {{0, kIscsi, 0}, {1, kFcoe, 0}}), 0},
      {"Ethernet and iSCSI on one function", Cfg(1, 0x1, {{4, kEth | kIscsi, 0}}), 157},
      {"RoCE without Ethernet", Cfg(1, 0x1, {{6, kRoce, 0}}), 317},
      {"single-function, iSCSI by default on port 0", Cfg(0, 0x1 | 0x4, {}), 193},
      {"single-function, RoCE without Ethernet by default", Cfg(0, 0x8, {}), 317},
      {"single-function, Ethernet by default", Cfg(0, 0x1, {}), 0},
  };
  for (auto c : cases) EXPECT_EQ(c.answer, imp->ValidateNPAR(c.cfg, false)) << c.what;
}

// The Stavro edition allows both storage types on one port; every Ethernet
// function's VF count is set whatever it held.
TEST_F(Zr4EditionRules, TheStavroEditionAllowsBothStorageTypesOnAPort) {
  tree_test::ModelHostOnly m(hostId);
  PhysicalAdapterImp* imp = Edition(m, 0x8070, 0x1E6C, 0x0081);
  ASSERT_NE(nullptr, imp);
  MultiFunctionCfgForZr4 cfg = Cfg(1, 0x1, {{0, kIscsi, 0}, {2, kFcoe, 0}, {4, kEth, 40}, {9, kEth, 40}});
  EXPECT_EQ(0u, imp->ValidateNPAR(cfg, false));
  EXPECT_EQ(16u, cfg.func[4].pf_allocation);
  EXPECT_EQ(8u, cfg.func[9].pf_allocation);
}

PhysicalPortImp* FirstPort(PhysicalAdapterImp* adapter) {
  PhysicalAdapter* handle = adapter == nullptr ? nullptr : static_cast<PhysicalAdapter*>(adapter->GetOwner());
  if (handle == nullptr || handle->GetPorts().empty()) return nullptr;
  return static_cast<PhysicalPortImp*>(handle->GetPorts().front()->GetImp());
}

// The boot link speeds of a Zr4 port follow the adapter's link setting
// bits: 10 to 13 the bits 0x8 to 0x40; 1 to 5, 7, 9 and above 13 never;
// 0 always.
TEST_F(Zr4EditionRules, AZr4PortsBootLinkSpeedsFollowTheLinkSetting) {
  for (const uint32_t bits : {0x0000u, 0x0078u, 0x0048u, 0xFFFFu}) {
    api_double::adapterLinkSettingServed = true;
    api_double::adapterLinkSetting = 0xABCD0000u | bits;
    tree_test::ModelHostOnly m(hostId);
    PhysicalAdapterImp* zr4 = Edition(m, 0x1656, 0x1E6C, 0x1656);
    PhysicalPortImp* port = FirstPort(zr4);
    ASSERT_NE(nullptr, port);
    EXPECT_TRUE(port->IsBootLinkSpeedSupported(0)) << std::hex << bits;
    for (uint32_t code : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 14u, 15u})
      EXPECT_FALSE(port->IsBootLinkSpeedSupported(code)) << code << " " << std::hex << bits;
    const uint32_t codeBits[][2] = {{10, 0x8}, {11, 0x10}, {12, 0x20}, {13, 0x40}};
    for (const auto& cb : codeBits)
      EXPECT_EQ((bits & cb[1]) != 0, port->IsBootLinkSpeedSupported(cb[0])) << cb[0] << " " << std::hex << bits;
    // Code 19 of the feature tests is no port's.
    EXPECT_FALSE(port->IsThisFeatureSupported(19));
  }
}

// On the older generation a fixed-speed PHY (external PHY type 9, no second
// configuration) boots at the speeds of its board and not by
// auto-negotiation; a second PHY configuration makes the speed negotiable.
// The demo's Morvik adapter is a plain Zr3 part; given the ids of the Zr3
// edition made for Corrin it is a fixed-speed board.
TEST_F(Zr4EditionRules, AnOlderPortsBootLinkSpeedsFollowItsPhy) {
  const struct {
    const char* what;
    uint32_t subVendor;
    uint32_t phy2;
    bool autoNeg, code6, code8;
  } cases[] = {
      {"plain, second PHY configuration", 0x1E6B, 0x0100, true, false, false},
      {"plain, fixed PHY", 0x1E6B, 0x0000, false, false, true},
      {"Corrin edition, second PHY configuration", 0x1E6F, 0x0100, true, false, false},
      {"Corrin edition, fixed PHY", 0x1E6F, 0xFF00, false, true, true},
  };
  for (const auto& c : cases) {
    api_double::adapterLinkSettingServed = true;
    api_double::adapterLinkSetting = 0xFFFF;
    api_double::portRecordServed = true;
    api_double::portExtPhyConfig = 0x0900;
    api_double::portExtPhyConfig2 = c.phy2;
    tree_test::ModelHostOnly m(hostId);
    PhysicalAdapterImp* morvik = Edition(m, 0x168E, c.subVendor, 0x168E, 0x168E);
    PhysicalPortImp* port = FirstPort(morvik);
    ASSERT_NE(nullptr, port) << c.what;
    EXPECT_EQ(c.autoNeg, port->IsBootLinkSpeedSupported(0)) << c.what;
    EXPECT_EQ(c.code6, port->IsBootLinkSpeedSupported(6)) << c.what;
    EXPECT_EQ(c.code8, port->IsBootLinkSpeedSupported(8)) << c.what;
    for (uint32_t code : {1u, 9u, 10u, 13u, 14u}) EXPECT_FALSE(port->IsBootLinkSpeedSupported(code)) << c.what << code;
  }
}

}  // namespace
