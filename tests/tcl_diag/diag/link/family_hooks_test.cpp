// The family descriptors: one per chip family, found by NIC type, and the
// "not served" answers of an operation whose family has no hook for it.
#include "AdvParams.h"
#include "ChipFamily.h"
#include "LinkTestUtil.h"
#include "NvramAccess.h"
#include "PciDev.h"

#include <cstring>
#include <string>

namespace {

TEST(ChipFamily, OneDescriptorPerFamilyByNicType) {
  const struct {
    uint32_t nicType;
    const char* name;
  } cases[] = {{2, "Wexa"}, {4, "second generation"}, {5, "Morvik"}, {6, "Zr4"}, {7, "Rvu"},
               {0, ""},     {3, ""},                  {103, ""},      {105, ""}};
  for (const auto& c : cases) {
    const ChipFamily* f = FamilyOf(c.nicType);
    ASSERT_NE(nullptr, f) << c.nicType;
    EXPECT_EQ(std::string(c.name), f->name) << c.nicType;
    EXPECT_EQ(c.name[0] == '\0', FamilyHooksOf(c.nicType) == nullptr) << c.nicType;
  }
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = 5;
  EXPECT_EQ(std::string("Morvik"), FamilyOf(&a)->name);
}

// The RDMA parameters: 36 for a family without them, and for Zr4 once its
// hooks are taken away; setting them answers 0 whatever the family.
TEST(ChipFamily, MissingHooksAnswerNotServed) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  strcpy(a.service_name, "eth0");
  char value[32];
  uint32_t len = sizeof value;
  a.adapter.nic_type = 2;  // Wexa: no RDMA
  EXPECT_EQ(36, GetCurrentVal(&a, "RDMAMode", value, &len));
  EXPECT_EQ(0, SetCurrentVal(&a, "RDMACurrMTU", "1"));

  a.adapter.nic_type = 6;
  ChipFamilyHooks* zr4 = FamilyHooksOf(6);
  ASSERT_NE(nullptr, zr4);
  ASSERT_NE(nullptr, zr4->rdma_mode_get);
  const ChipFamilyHooks saved = *zr4;
  *zr4 = ChipFamilyHooks{};
  len = sizeof value;
  EXPECT_EQ(36, GetCurrentVal(&a, "RDMAMode", value, &len));
  len = sizeof value;
  EXPECT_EQ(36, GetCurrentVal(&a, "RDMACurrMTU", value, &len));
  EXPECT_EQ(0, SetCurrentVal(&a, "RDMAMode", "1"));
  *zr4 = saved;
}

// The core's facts of a family that has none: the largest EEPROM access is
// 0 and the chip revision is chip_rev_id as it is; the storage children keep
// their port's revision decode.
TEST(ChipFamily, MissingFactsAnswerTheDefault) {
  const struct {
    uint32_t nicType;
    uint32_t rev;
  } cases[] = {{6, 0x12345}, {7, 0x12345}, {0, 0x12345}, {103, 0x1234}, {105, 0x1234}};
  for (const auto& c : cases) {
    ADAPTER_INFO a;
    memset(&a, 0, sizeof a);
    a.adapter.nic_type = c.nicType;
    a.chip_rev_id = 0x12345;
    EXPECT_EQ(0u, GetEepromMaxAccessSize(&a, 100)) << c.nicType;
    EXPECT_EQ(c.rev, MapChipRev(&a)) << c.nicType;
  }
}

}  // namespace
