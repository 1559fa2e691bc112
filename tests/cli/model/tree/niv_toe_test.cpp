// An adapter's NIV (VN-Tag) configuration and a NIC device's TCP offload
// switch in the model of the demo host, connected locally. The host API
// never reads an NIV configuration (0x70000002) and writes one only through
// an agent (0x700000B5 on the local host): the model answers 30 and 31. A
// configuration the host API's double serves is read into the model (the
// FCoE bit cleared where FCoE is prevented), a write goes out converted and
// is read back, and the write's answers become the model's. A resource
// record read with the TOE chimney byte set switches the function's NIC
// device's TOE as the byte says. The demo's Morvik adapter (sim/builder/
// hosts/demo.host) offers NIV, its Wexa adapter does not.
#include "HostApiDouble.h"
#include "Ndis.h"
#include "TreeTestUtil.h"
#include "TreeWalk.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

PhysicalAdapter* AdapterOfDevice(tree_test::ModelHostOnly& m, uint16_t device) {
  for (DataObject* a : m.host.GetAdapters()) {
    GAM_AdapterEntry entry;
    if (static_cast<PhysicalAdapter*>(a)->GetAdapterEntry(entry) == 0 && entry.DeviceID == device)
      return static_cast<PhysicalAdapter*>(a);
  }
  return nullptr;
}

constexpr uint16_t kMorvik = 0x168E, kWexa = 0x1687;

class NivTree : public tree_test::LocalDemoHost {
 protected:
  void TearDown() override {
    api_double::nivServed = false;
    api_double::nivWrites.clear();
    api_double::nivAnswer = 0;
    api_double::toeSwitches.clear();
    api_double::resourceServed = false;
    api_double::partitionUnflagged = false;
    tree_test::LocalDemoHost::TearDown();
  }
  // An NIV configuration in force, every field distinct: two NIC
  // functions, one of them with FCoE too.
  static GAM_NIV_CFG Served(uint32_t preventFcoe) {
    GAM_NIV_CFG r;
    memset(&r, 0, sizeof r);
    r.version = 3;
    r.flags = 1;
    r.port_cfg[0].flow_control = 2;
    r.port_cfg[1].flow_control = 1;
    r.func_cfg[0].flags = 0x2;
    r.func_cfg[0].bw_weight = 100;
    r.func_cfg[0].bw_max = 90;
    r.func_cfg[0].net_mac_addr = 0x026B00040000ull;
    r.func_cfg[1].flags = 0x2 | 0x8;
    r.func_cfg[1].bw_weight = 100;
    r.func_cfg[1].bw_max = 80;
    r.func_cfg[1].fcoe_port_wwn = 0x2000026B00040004ull;
    r.prevent_fcoe = preventFcoe;
    return r;
  }
};

TEST_F(NivTree, TheLocalHostKeepsNoNivConfiguration) {
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  PhysicalAdapter* morvik = AdapterOfDevice(m, kMorvik);
  PhysicalAdapter* wexa = AdapterOfDevice(m, kWexa);
  ASSERT_NE(nullptr, morvik);
  ASSERT_NE(nullptr, wexa);
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  EXPECT_EQ(30u, morvik->GetVNTAGCfg(cfg));
  EXPECT_EQ(32u, wexa->GetVNTAGCfg(cfg));
  cfg.version = 3;
  cfg.func[0].flags = 0x2;
  EXPECT_EQ(31u, morvik->SetVNTAGCfg(cfg));
  EXPECT_EQ(0u, wexa->SetVNTAGCfg(cfg)) << "no NIV: nothing to write";
}

TEST_F(NivTree, AServedConfigurationIsReadIntoTheModel) {
  for (uint32_t prevent : {0u, 1u}) {
    SCOPED_TRACE(prevent);
    api_double::nivServed = true;
    api_double::nivRecord = Served(prevent);
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* morvik = AdapterOfDevice(m, kMorvik);
    ASSERT_NE(nullptr, morvik);
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    ASSERT_EQ(0u, morvik->GetVNTAGCfg(cfg));
    EXPECT_EQ(3u, cfg.version);
    EXPECT_EQ(1u, cfg.flags);
    EXPECT_EQ(2u, cfg.port[0].flow_control);
    EXPECT_EQ(1u, cfg.port[1].flow_control);
    EXPECT_EQ(0x2u, cfg.func[0].flags);
    EXPECT_EQ(100u, cfg.func[0].min_bw);
    EXPECT_EQ(90u, cfg.func[0].max_bw);
    EXPECT_EQ(0x026B00040000ull, cfg.func[0].net_mac_addr);
    EXPECT_EQ(prevent != 0 ? 0x2u : 0xAu, cfg.func[1].flags);
    EXPECT_EQ(80u, cfg.func[1].max_bw);
    EXPECT_EQ(0x2000026B00040004ull, cfg.func[1].fcoe_port_wwn);
    EXPECT_EQ(prevent, cfg.prevent_fcoe);
    // Read once: a changed host record is not seen until a write.
    api_double::nivRecord.flags = 0;
    ASSERT_EQ(0u, morvik->GetVNTAGCfg(cfg));
    EXPECT_EQ(1u, cfg.flags);
    api_double::nivServed = false;
  }
}

// The configuration in force: the partitioning record when its flags are
// set; else the NIV configuration when it reads with flags set; else the
// partitioning record as read. The demo's Morvik partitions carry 0xB and
// 0x7 on its first two functions, the served NIV configuration 0x2 and 0xA.
TEST_F(NivTree, TheConfigurationInForceIsThePartitioningOrTheNivOne) {
  const struct {
    const char* what;
    bool partitionFlagged;
    bool nivServed;
    uint32_t nivFlags;
    uint32_t first, second;
  } cases[] = {
      {"partitioning in force, NIV too", true, true, 1, 0xB, 0x7},
      {"partitioning not in force, NIV in force", false, true, 1, 0x2, 0xA},
      {"neither in force", false, true, 0, 0xB, 0x7},
      {"partitioning not in force, no NIV read", false, false, 0, 0xB, 0x7},
  };
  for (const auto& c : cases) {
    api_double::partitionUnflagged = !c.partitionFlagged;
    api_double::nivServed = c.nivServed;
    api_double::nivRecord = Served(0);
    api_double::nivRecord.flags = c.nivFlags;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true)) << c.what;
    PhysicalAdapter* morvik = AdapterOfDevice(m, kMorvik);
    ASSERT_NE(nullptr, morvik);
    EXPECT_EQ(c.first, morvik->GetFunctionProtocolFlags(0)) << c.what;
    EXPECT_EQ(c.second, morvik->GetFunctionProtocolFlags(1)) << c.what;
  }
}

TEST_F(NivTree, AWriteGoesOutConvertedAndIsReadBack) {
  api_double::nivServed = true;
  api_double::nivRecord = Served(0);
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  PhysicalAdapter* morvik = AdapterOfDevice(m, kMorvik);
  ASSERT_NE(nullptr, morvik);
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  ASSERT_EQ(0u, morvik->GetVNTAGCfg(cfg));

  const struct {
    GAM_STATUS answer;
    uint32_t status;
    bool readBack;
  } cases[] = {{0, 0, true}, {0x70000133, 268, true}, {0x70000155, 31, false}, {0x70000001, 31, false}};
  uint8_t weight = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    api_double::nivAnswer = c.answer;
    api_double::nivWrites.clear();
    const uint16_t kept = cfg.func[0].max_bw;
    cfg.func[0].max_bw = static_cast<uint16_t>(60 + ++weight);
    api_double::nivRecord.func_cfg[0].bw_max = 70 + weight;  // what the host holds after the write
    EXPECT_EQ(c.status, morvik->SetVNTAGCfg(cfg));
    ASSERT_EQ(1u, api_double::nivWrites.size());
    const GAM_NIV_CFG& sent = api_double::nivWrites[0];
    EXPECT_EQ(3u, sent.version);
    EXPECT_EQ(1u, sent.flags);
    EXPECT_EQ(60u + weight, sent.func_cfg[0].bw_max);
    EXPECT_EQ(0xAu, sent.func_cfg[1].flags);
    EXPECT_EQ(0x2000026B00040004ull, sent.func_cfg[1].fcoe_port_wwn);
    MultiFunctionCfg after;
    ASSERT_EQ(0u, morvik->GetVNTAGCfg(after));
    // A refused write leaves the configuration read before.
    EXPECT_EQ(c.readBack ? 70u + weight : kept, after.func[0].max_bw);
    cfg = after;
  }
}

TEST_F(NivTree, TheChimneyByteOfAResourceRecordSwitchesTheDevicesTOE) {
  const struct {
    uint8_t chimney;
    bool switched;
    uint8_t enable;
  } cases[] = {{0, false, 0}, {1, true, 1}, {2, true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.chimney));
    api_double::toeSwitches.clear();
    api_double::resourceServed = true;
    GAM_RESOURCE_CONFIG_PARAMS r;
    memset(&r, 0, sizeof r);
    r.Version = 1;
    r.EnableNDIS = 1;
    r.EnableTOEChimney = c.chimney;
    api_double::resourceRecord = r;
    tree_test::ModelFunctions model(hostId);
    Function* eth3 = nullptr;
    for (Function* f : model.Functions()) {
      Ndis* ndis = nullptr;
      if (f->GetNDIS(ndis) == 0 && ndis->GetHandle() == tree_test::DeviceOf(hostId, "eth3")) eth3 = f;
    }
    ASSERT_NE(nullptr, eth3);
    Ndis* device = nullptr;
    ASSERT_EQ(0u, eth3->GetNDIS(device));
    RESOURCE_CFG cfg;
    ASSERT_EQ(0u, eth3->GetResourceCfg(cfg));
    if (!c.switched) {
      EXPECT_TRUE(api_double::toeSwitches.empty());
      continue;
    }
    ASSERT_EQ(1u, api_double::toeSwitches.size());
    EXPECT_EQ(device->GetHandle(), api_double::toeSwitches[0].first);
    EXPECT_EQ(c.enable, api_double::toeSwitches[0].second);
  }
  // The local host has no TOE switch: the device answers 34.
  tree_test::ModelFunctions model(hostId);
  Ndis* device = nullptr;
  ASSERT_EQ(0u, model.Functions()[0]->GetNDIS(device));
  EXPECT_EQ(34u, device->SetTOE(true));
  // A Linux host keeps no iSCSI crash-dump setting.
  uint32_t value = 5;
  bool fixed = false;
  EXPECT_EQ(32u, device->SetiSCSIDump(1));
  EXPECT_EQ(32u, device->GetiSCSIDump(value, fixed));
  EXPECT_EQ(5u, value);
}

}  // namespace
