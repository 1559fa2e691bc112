// The builder's device table against the rules by which the library tells
// the chip families and their kinds apart.
#include "DeviceTable.h"
#include "VendorIds.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

namespace vtdm_test {
namespace {

using namespace vtdm::simhost;

// Functions that discovery drops (virtual functions).
bool Dropped(uint16_t vendor, uint16_t device) {
  // The vendor is part of the test: 0x1664 is dropped under 0x1E6C but not under 0x1E6B.
  if (vendor == 0x1E6B) return device == 0x16A9 || device == 0x16AF || device == 0x16AD || device == 0x163F;
  if (vendor == 0x1E6C) return device == 0x1664 || device == 0x8090;
  return false;
}

// Fast-Ethernet-only parts of the first generation.
bool FastEthernetOnly(uint16_t device) {
  const uint16_t ids[] = {0x166e, 0x167e, 0x167f, 0x169a, 0x16fe, 0x170c,
                          0x170d, 0x170e, 0x170f, 0x1712, 0x1713, 0x4401};
  // std::find returns the end of the array when the id is not in it.
  return std::find(std::begin(ids), std::end(ids), device) != std::end(ids);
}

TEST(BuilderDevices, EveryManagedFamilyHasANetworkFunction) {
  for (HostFamily f : {HostFamily::kWexa, HostFamily::kSecondGen, HostFamily::kMorvik, HostFamily::kZr4,
                       HostFamily::kOther}) {
    // Asserted, not merely expected, since the row is dereferenced next.
    const DeviceRow* r = DefaultDeviceRow(f, FunctionKind::kNetwork);
    ASSERT_NE(nullptr, r) << HostFamilyName(f);
    // The ids of a family's default row must lead back to that same family.
    EXPECT_EQ(f, ClassifyDevice(r->vendor, r->device));
    vtdm::SimFamily sim;
    // Every family except kOther has a counterpart in the simulator. Only the return value is
    // checked, so sim needs no initial value.
    EXPECT_EQ(f != HostFamily::kOther, ToSimFamily(f, &sim));
  }
  // The loop asks for network functions only. Zr4 storage functions are rows of their own and are
  // looked up separately.
  EXPECT_NE(nullptr, DefaultDeviceRow(HostFamily::kZr4, FunctionKind::kIscsi));
  EXPECT_NE(nullptr, DefaultDeviceRow(HostFamily::kZr4, FunctionKind::kFcoe));
  // The vendor alone does not make a device managed: an unknown device id under 0x1E6B is still
  // kOther.
  EXPECT_EQ(HostFamily::kOther, ClassifyDevice(0x1E6B, 0x0001));
  EXPECT_EQ(HostFamily::kOther, ClassifyDevice(0x1F0A, 0x0E10));
}

TEST(BuilderDevices, RowsFollowTheFamilyRules) {
  std::set<std::pair<uint16_t, uint16_t>> seen;
  for (const DeviceRow& r : DeviceRows()) {
    SCOPED_TRACE(r.name);
    // insert reports false for a pair already present. The key is vendor and device together, so
    // two vendors may use the same device number.
    EXPECT_TRUE(seen.insert({r.vendor, r.device}).second) << "ids listed twice";
    EXPECT_FALSE(Dropped(r.vendor, r.device)) << "discovery would drop it";
    bool managed = r.family != HostFamily::kOther;
    EXPECT_EQ(managed, vtdm::IsManagedVendor(r.vendor));
    if (r.kind == FunctionKind::kNetwork) {
      EXPECT_GT(r.maxFunctions, 0);
      EXPECT_GT(r.ports, 0);
      EXPECT_LE(r.ports, r.maxFunctions);
      EXPECT_NE(0u, r.speedsMbps[0]);
    }
    // A row without MSI-X may still use one vector, hence the lower bound of 1: msixVectors 0
    // allows 1, and 17 allows 17. The template argument is needed because the literal 1 is an int.
    EXPECT_LE(r.vectorsInUse, std::max<uint16_t>(r.msixVectors, 1));
    switch (r.family) {
      case HostFamily::kWexa: {
        // Told apart by the ASIC revision; every chip of the table is one with
        // the management processor.
        uint32_t asic = r.chipRevId >> 12;
        // The shift removes the low 12 bits, so a chipRevId of 0x05719001 gives 0x5719.
        EXPECT_TRUE(asic == 0x5717 || asic == 0x5719 || asic == 0x5720 || asic == 0x5761 || asic == 0x5762);
        EXPECT_FALSE(FastEthernetOnly(r.device));
        EXPECT_STREQ("wx3", r.driver);
        break;
      }
      case HostFamily::kSecondGen:
        EXPECT_EQ(0x1E6B, r.vendor);
        EXPECT_NE(0x164A, r.device) << "not a PCI Express part";
        EXPECT_STREQ("kzx2", r.driver);
        break;
      case HostFamily::kMorvik: {
        const uint16_t k8v49[] = {0x164E, 0x164F, 0x1650, 0x1651, 0x1652, 0x1662, 0x1663, 0x1685,
                                  0x168A, 0x168B, 0x168D, 0x168E, 0x168F, 0x16A1, 0x16A2, 0x16A4,
                                  0x16A5, 0x16A9, 0x16AB, 0x16AD, 0x16AE, 0x16AF};
        EXPECT_NE(std::end(k8v49), std::find(std::begin(k8v49), std::end(k8v49), r.device));
        // The upper 16 bits must repeat the device id: device 0x1662 needs a chipRevId of the form
        // 0x1662xxxx.
        EXPECT_EQ(r.device, r.chipRevId >> 16) << "the chip number register holds the device";
        EXPECT_STREQ("kzx2x", r.driver);
        EXPECT_TRUE(r.fibre);
        break;
      }
      case HostFamily::kZr4: {
        EXPECT_EQ(vtdm::kVendorPartnerA, r.vendor);
        // The high byte of the device id selects the adapter kind flags.
        unsigned hi = r.device >> 8;
        EXPECT_TRUE(hi == 0x16 || hi == 0x80 || hi == 0x81) << std::hex << r.device;
        // Each kind of Zr4 function has its own driver, and whatever is neither network nor iSCSI
        // is held to the FCoE one.
        const char* driver = r.kind == FunctionKind::kNetwork ? "ozde"
                             : r.kind == FunctionKind::kIscsi ? "ozdi"
                                                              : "ozdf";
        EXPECT_STREQ(driver, r.driver);
        // The second speed is tested, so the first one may be lower. The rule covers the storage
        // rows too.
        EXPECT_GE(r.speedsMbps[1], 25000u);
        break;
      }
      case HostFamily::kOther:
        EXPECT_EQ(FunctionKind::kNetwork, r.kind);
        break;
    }
  }
}

TEST(BuilderDevices, FamilyWordsRoundTrip) {
  for (const char* w : {"wexa", "secondgen", "morvik", "zr4", "other"}) {
    HostFamily f;
    // f has no value until the parse succeeds, so a failure must stop the test before f is used.
    ASSERT_TRUE(ParseHostFamily(w, &f)) << w;
    EXPECT_STREQ(w, HostFamilyName(f));
  }
  HostFamily f;
  // Family words are case-sensitive.
  EXPECT_FALSE(ParseHostFamily("Wexa", &f));
}

}  // namespace
}  // namespace vtdm_test
