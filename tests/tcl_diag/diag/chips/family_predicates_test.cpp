// The family predicates: ASF capability and the partner-branded Morvik parts.
#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "ChipSupport.h"
#include "LinkTestUtil.h"

namespace {

ADAPTER_INFO Record(uint32_t nicType, uint32_t vendor, uint32_t device, uint32_t subsys,
                    uint32_t chipRev, const char* driver) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  a.adapter.nic_type = nicType;
  a.vendor_id = vendor;
  a.device_id = device;
  a.subsystem_id = subsys;
  a.chip_rev_id = chipRev;
  snprintf(a.driver_name, sizeof a.driver_name, "%s", driver);
  // Driver versions as the simulated drivers report them; wx3 before 3.37 is
  // not driven through ethtool.
  bool old = strcmp(driver, "wx3-old") == 0;
  if (old) snprintf(a.driver_name, sizeof a.driver_name, "wx3");
  snprintf(a.adapter.driver_version, sizeof a.adapter.driver_version, "%s", old ? "3.10.0" : "3.137.5");
  sscanf(a.adapter.driver_version, "%u.%u.%u", &a.major_version_number, &a.minor_version_number,
         &a.drv_build_ver_num);
  return a;
}

}  // namespace

TEST(FamilyPredicates, AsfPossibleOnlyForCapableFirstGenerationParts) {
  struct Case {
    ADAPTER_INFO a;
    int expected;
  } cases[] = {
      {Record(VT_NIC_K377, 0x1E6B, 0x1643, 0, 0x05762000, "wx3"), 1},
      {Record(VT_NIC_K377, 0x1E6B, 0x1657, 0, 0x05719001, "wx3"), 1},
      {Record(VT_NIC_K377, 0x1E6B, 0x1687, 0, 0x05762000, "wx3"), 0},      // not an ASF part
      {Record(VT_NIC_K377, 0x1E6B, 0x1643, 0, 0x05719000, "wx3"), 0},      // other ASIC
      {Record(VT_NIC_K377, 0x1E6C, 0x1643, 0, 0x05762000, "wx3"), 0},      // other vendor
      {Record(VT_NIC_K373, 0x1E6B, 0x1643, 0, 0x05762000, "kzx2"), 0},     // other family
      {Record(VT_NIC_K377, 0x1E6B, 0x1643, 0, 0x05762000, "tqmk377"), 0},  // unsupported driver
      {Record(VT_NIC_K377, 0x1E6B, 0x1643, 0, 0x05762000, "wx3-old"), 0},  // driver too old
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, IsASFPossible(&c.a)) << std::hex << c.a.device_id << " " << c.a.driver_name;
}

TEST(FamilyPredicates, VeltrinZv2) {
  struct Case {
    ADAPTER_INFO a;
    int expected;
  } cases[] = {
      {Record(VT_NIC_K8V47, 0x1E6C, 0x168E, 0xEC, 0, "kzx2x"), 1},
      {Record(VT_NIC_K8V47, 0x1E6C, 0x168E, 0x22ED, 0, "kzx2x"), 1},
      {Record(VT_NIC_K8V47, 0x1E6C, 0x168E, 0xED, 0, "kzx2x"), 0},
      {Record(VT_NIC_K8V47, 0x1E6B, 0x168E, 0xEC, 0, "kzx2x"), 0},
      {Record(VT_NIC_K8YXX, 0x1E6C, 0x168E, 0xEC, 0, "ozde"), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, IsVeltrinZV2(&c.a)) << std::hex << c.a.subsystem_id;
}

// Each family that reads the boot agent block names its reader for the log.
TEST(FamilyPredicates, BootAgentReadersAreNamed) {
  RegisterChipFamilies();
  const struct {
    uint32_t nicType;
    const char* reader;
  } kReaders[] = {{4, "GetK373RbxCfg"}, {5, "GetK8V47RbxCfg"}, {6, "GetK8YXXRbxCfg"}};
  for (const auto& r : kReaders) {
    const ChipFamilyHooks* h = FamilyHooksOf(r.nicType);
    ASSERT_NE(nullptr, h) << r.nicType;
    ASSERT_NE(nullptr, h->rbx_config_name) << r.nicType;
    EXPECT_STREQ(r.reader, h->rbx_config_name);
  }
}
