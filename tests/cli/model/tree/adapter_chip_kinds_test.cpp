// The chip-number kinds of an adapter in the model of the demo host,
// connected locally: a K8W77 is a Morvik-family adapter whose chip number
// (the chip revision word shifted right by 12) is 0x168A, and the two
// 0x168A tests give the same answer; 0x168D is the other chip-number test.
// The simulated adapters carry only their devices' chip numbers, so the
// host API's double gives the demo's adapters the words of the cases.
#include "HostApiDouble.h"
#include "Function.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PhysicalPortImp.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

PhysicalAdapter* AdapterWithDevice(tree_test::ModelHostOnly& m, uint16_t device) {
  for (DataObject* a : m.host.GetAdapters()) {
    GAM_AdapterEntry entry;
    if (static_cast<PhysicalAdapter*>(a)->GetAdapterEntry(entry) == 0 && entry.DeviceID == device)
      return static_cast<PhysicalAdapter*>(a);
  }
  return nullptr;
}

class AdapterChipKinds : public tree_test::LocalDemoHost {
 protected:
  void TearDown() override {
    api_double::adapterChipRevID = 0;
    api_double::portRecordServed = false;
    api_double::linkServed = false;
    api_double::vpdServed = false;
    api_double::functionPhyServed = false;
    api_double::partitionPreventsFcoe = false;
    api_double::vpdRecords.clear();
    tree_test::LocalDemoHost::TearDown();
  }
};

TEST_F(AdapterChipKinds, AK8W77IsAMorvikOfChipNumber168A) {
  const struct {
    uint16_t device;  // the demo's Morvik (0x168E) or Wexa (0x1687) adapter
    uint32_t chipRevID;
    bool k8w77;
    bool chip168D;
  } cases[] = {
      {0x168E, 0x0168A0B1, true, false},   // chip number 0x168A, revision bits below
      {0x168E, 0x0168AFFF, true, false},
      {0x168E, 0x0168D0B1, false, true},
      {0x168E, 0x168A0000, false, false},  // 0x168A shifted by 16: chip number 0x168A0
      {0x168E, 0x01689FFF, false, false},
      {0x1687, 0x0168A0B1, false, false},  // not of the Morvik family
  };
  for (const auto& c : cases) {
    api_double::adapterChipRevID = c.chipRevID;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true)) << std::hex << c.chipRevID;
    PhysicalAdapter* a = AdapterWithDevice(m, c.device);
    ASSERT_NE(nullptr, a) << std::hex << c.device;
    GAM_AdapterEntry entry;
    ASSERT_EQ(0u, a->GetAdapterEntry(entry));
    ASSERT_EQ(c.chipRevID, entry.ChipRevID);
    EXPECT_EQ(c.k8w77, a->IsK8W77Adapter()) << std::hex << c.device << " " << c.chipRevID;
    EXPECT_EQ(c.k8w77, a->IsChipNum168A()) << std::hex << c.device << " " << c.chipRevID;
    EXPECT_EQ(c.k8w77, a->IsChipNum168AEx()) << std::hex << c.device << " " << c.chipRevID;
    EXPECT_EQ(c.chip168D, a->IsChipNum168D()) << std::hex << c.device << " " << c.chipRevID;
    // A port asks the adapter above it, twice the same test.
    ASSERT_FALSE(a->GetPorts().empty());
    PhysicalPort* port = static_cast<PhysicalPort*>(a->GetPorts().front());
    EXPECT_EQ(c.k8w77, port->IsChipNum168A()) << std::hex << c.device << " " << c.chipRevID;
    EXPECT_EQ(c.k8w77, port->IsChipNum168AEx()) << std::hex << c.device << " " << c.chipRevID;
  }
}

// A port's own queries of its record and link status: an external PHY of
// type 9 or 10 (bits 8-15) beside a second configuration of 0x00 or 0xFF;
// the driver loaded (the word 1 alone); the supported flags' bit 0x1000.
TEST_F(AdapterChipKinds, APortsQueriesOfItsRecordAndLinkStatus) {
  const struct {
    uint32_t phy, phy2;
    bool type9or10;
  } phys[] = {
      {0x0900, 0x0000, true},  {0x0A00, 0xFF00, true},  {0xFFFF0AFF, 0x00FF, true},
      {0x0900, 0x0100, false}, {0x0B00, 0x0000, false}, {0x0008, 0x0000, false},
      {0x0A00, 0xFE00, false},
  };
  for (const auto& c : phys) {
    api_double::portRecordServed = true;
    api_double::portExtPhyConfig = c.phy;
    api_double::portExtPhyConfig2 = c.phy2;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    ASSERT_FALSE(a->GetPorts().empty());
    PhysicalPortImp* port = static_cast<PhysicalPortImp*>(a->GetPorts().front()->GetImp());
    EXPECT_EQ(c.type9or10, port->IsExtPhyType9or10()) << std::hex << c.phy << " " << c.phy2;
  }
  api_double::portRecordServed = false;
  const struct {
    uint32_t loaded, flags;
    bool driverLoaded, flag1000;
  } links[] = {
      {1, 0x1000, true, true}, {1, 0xEFFF, true, false}, {2, 0x3000, false, true}, {0, 0, false, false},
  };
  for (const auto& c : links) {
    api_double::linkServed = true;
    api_double::linkDriverLoaded = c.loaded;
    api_double::linkSupportedFlags = c.flags;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    ASSERT_FALSE(a->GetPorts().empty());
    PhysicalPortImp* port = static_cast<PhysicalPortImp*>(a->GetPorts().front()->GetImp());
    EXPECT_EQ(c.driverLoaded, port->IsDriverLoadedFlag()) << c.loaded;
    EXPECT_EQ(c.flag1000, port->IsLinkFlag1000()) << std::hex << c.flags;
  }
  // A port never read answers false to all three.
  PhysicalPort unread;
  PhysicalPortImp* imp = static_cast<PhysicalPortImp*>(unread.GetImp());
  EXPECT_FALSE(imp->IsExtPhyType9or10());
  EXPECT_FALSE(imp->IsDriverLoadedFlag());
  EXPECT_FALSE(imp->IsLinkFlag1000());
}

// An adapter's VPD as label and value texts: the short keywords one pair
// each (PN with its label), a long field's segments (a five-character
// keyword, index in its third to fifth characters) joined under its
// two-character prefix.
TEST_F(AdapterChipKinds, VpdListsShortKeywordsAndJoinsALongFieldsSegments) {
  const struct {
    std::vector<std::pair<std::string, std::string>> records;
    std::vector<std::string> list;
  } cases[] = {
      {{{"PN", "MV-1"}, {"X1", "x-one"}, {"V0", "v-zero"}, {"YA001", "first-"}, {"YA002", "second"}},
       {"Product Number", "MV-1", "X1", "x-one", "V0", "v-zero", "YA", "first-second"}},
      // The scan starts at the first segment; a segment one past the
      // expected index is taken, a smaller one passed over.
      {{{"EC", "E7"}, {"SN", "S9"}, {"ZB003", "-z"}, {"ZB001", "a"}, {"ZB003", "-c"}, {"ZB002", "-b"}},
       {"Engineering Change Level", "E7", "Serial Number", "S9", "ZB", "a-c"}},
      // A field's later segment alone adds nothing.
      {{{"PN", "P"}, {"QQ002", "later"}}, {"Product Number", "P"}},
  };
  for (const auto& c : cases) {
    api_double::vpdServed = true;
    api_double::vpdRecords = c.records;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    std::vector<TslyStringT<char>> vpd;
    ASSERT_EQ(0u, a->GetVPDList(vpd));
    std::vector<std::string> got;
    for (const auto& text : vpd) got.push_back(text.GetString() == nullptr ? "" : text.GetString());
    EXPECT_EQ(c.list, got) << c.list.back();
  }
}

// The PHY-dependent capability (code 25) of an adapter: external PHY types
// 9 and 10 (bits 8-15 of the first function's word) never have it, no
// external PHY has it unless bit 25 of the port default configuration is
// set, any other type has it. Energy Efficient Ethernet (code 21) is a
// Windows host's only.
TEST_F(AdapterChipKinds, ThePhyDependentCapabilityAndEnergyEfficientEthernet) {
  const struct {
    uint32_t phy, portDefault;
    bool supported;
  } cases[] = {
      {0x0900, 0, false},        {0x0A00, 0, false},          {0x0000, 0x2000000, false},
      {0x0000, 0, true},         {0x0100, 0x2000000, true},   {0xFFFF0BFF, 0xFDFFFFFF, true},
      {0x000000FF, 0x2000000, false},
  };
  for (const auto& c : cases) {
    api_double::functionPhyServed = true;
    api_double::functionExtPhyConfig = c.phy;
    api_double::functionPortDefaultCfg = c.portDefault;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    EXPECT_EQ(c.supported, a->IsThisFeatureSupported(25)) << std::hex << c.phy << " " << c.portDefault;
  }
  api_double::functionPhyServed = false;
  tree_test::ModelHostOnly m(hostId);
  ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
  for (DataObject* a : m.host.GetAdapters())
    EXPECT_FALSE(static_cast<PhysicalAdapter*>(a)->IsThisFeatureSupported(21)) << a->GetHandle();
}

// FCoE prevented by the adapter's partitioning takes the FCoE capability
// (code 3) and the FCoE boot (code 8) from each of its ports.
TEST_F(AdapterChipKinds, APreventedFCoEIsNoPortsCapability) {
  bool before3 = false;
  for (const bool prevented : {false, true}) {
    api_double::partitionPreventsFcoe = prevented;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    bool flag = !prevented;
    ASSERT_EQ(0u, a->IsFCoEPrevented(flag));
    EXPECT_EQ(prevented, flag);
    ASSERT_FALSE(a->GetPorts().empty());
    for (DataObject* p : a->GetPorts()) {
      PhysicalPort* port = static_cast<PhysicalPort*>(p);
      if (!prevented) {
        // The Morvik adapter offers FCoE (its first port's function carries it).
        EXPECT_TRUE(port->IsThisFeatureSupported(3)) << port->GetHandle();
        before3 = true;
        continue;
      }
      EXPECT_FALSE(port->IsThisFeatureSupported(3)) << port->GetHandle();
      EXPECT_FALSE(port->IsThisFeatureSupported(8)) << port->GetHandle();
    }
  }
  EXPECT_TRUE(before3);
}

// SR-IOV (code 20) of a partition of an adapter in multi-function mode: a
// partition carrying a storage personality has none, a pure NIC partition
// has it. The demo's Morvik partitions carry FCoE (port 0) and iSCSI
// (port 1); with FCoE prevented the first is a NIC partition alone.
TEST_F(AdapterChipKinds, SriovOfAPartitionFollowsItsPersonality) {
  for (const bool prevented : {false, true}) {
    api_double::partitionPreventsFcoe = prevented;
    tree_test::ModelHostOnly m(hostId);
    ASSERT_EQ(0u, m.host.ReInit(0xFFFFFFFF, true));
    PhysicalAdapter* a = AdapterWithDevice(m, 0x168E);
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(2u, a->GetPorts().size());
    for (DataObject* p : a->GetPorts()) {
      PhysicalPort* port = static_cast<PhysicalPort*>(p);
      ASSERT_FALSE(port->GetFunctions().empty());
      Function* f = static_cast<Function*>(port->GetFunctions().front());
      const bool nicOnly = prevented && port->GetPortNumber() == 0;
      EXPECT_EQ(nicOnly, f->IsThisFeatureSupported(20)) << "port " << port->GetPortNumber() << " prevented " << prevented;
    }
  }
}

}  // namespace
