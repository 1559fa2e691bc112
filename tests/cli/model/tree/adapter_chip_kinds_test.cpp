// The chip-number kinds of an adapter in the model of the demo host,
// connected locally: a K8W77 is a Morvik-family adapter whose chip number
// (the chip revision word shifted right by 12) is 0x168A, and the two
// 0x168A tests give the same answer; 0x168D is the other chip-number test.
// The simulated adapters carry only their devices' chip numbers, so the
// host API's double gives the demo's adapters the words of the cases.
#include "HostApiDouble.h"
#include "PhysicalAdapter.h"
#include "TreeTestUtil.h"

#include <gtest/gtest.h>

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
  }
}

}  // namespace
