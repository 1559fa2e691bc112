// NVRAM configuration options of the demo host's Zr4 ports: lengths, lists
// read and written in both forms, all-or-nothing writes, defaults restored,
// and one option by NIC handle for the port of that NIC.
#include "DemoRoot.h"
#include "LinkTestUtil.h"
#include "Zr4NvmCfg.h"

#include <cstring>
#include <sstream>
#include <string>

using namespace vtdm_test;

namespace {

// GoogleTest builds a new fixture for each test, so demo_ gives each one a fresh host. It exists
// before SetUp starts the library, which then finds the adapters on it.
class Zr4NvmCfgOnDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, VtmapiInitializeEx(1));
    ASSERT_TRUE(FindNic("eth5", &eth5_));
    ASSERT_TRUE(FindNic("eth6", &eth6_));
    ASSERT_TRUE(FindNic("eth3", &eth3_));
  }
  void TearDown() override { VtmapiUninitialize(); }

  // Stores the value low byte first: 0x12345678 with size 4 becomes 78 56 34 12. The size is kept
  // as given even above 8, which lets a test pass a size of 9; bytes past the eighth stay zero.
  static Vt_NVM_CFG_OPTION Option(uint32_t id, uint32_t entity, uint32_t size, uint64_t value) {
    Vt_NVM_CFG_OPTION o;
    memset(&o, 0, sizeof o);
    o.version = 1;
    o.option_id = id;
    o.entity_id = entity;
    o.size = size;
    for (uint32_t b = 0; b < size && b < 8; ++b) o.value[b] = static_cast<uint8_t>(value >> (8 * b));
    return o;
  }
  // Takes eight bytes whatever the size says, so the result is right only if the bytes past the
  // option's size are zero.
  static uint64_t ValueOf(const Vt_NVM_CFG_OPTION& o) {
    uint64_t v = 0;
    for (uint32_t b = 0; b < 8; ++b) v |= static_cast<uint64_t>(o.value[b]) << (8 * b);
    return v;
  }
  // The options stored, less the partitioning options (400 and up) that the
  // demo host's partitioned Zr4 adapter carries from the start.
  std::string Stored(const char* ifname) {
    // Items read id:entity:value and are joined by commas. From 26:0:0x2 the number before the
    // first colon, 26, is compared with 400, and the item is kept whole; with nothing to keep the
    // result is empty.
    std::string out, item;
    std::istringstream in(SimState(ifname, "nvm_cfg"));
    while (std::getline(in, item, ','))
      if (std::stoul(item.substr(0, item.find(':'))) < 400) out += (out.empty() ? "" : ",") + item;
    return out;
  }

  DemoRoot demo_;
  ADAPTER_INFO eth5_, eth6_, eth3_;
};

// The two forms differ only in how a real adapter is reached.
struct Form {
  const char* name;
  uint32_t (*get)(const _ADAPTER_INFO*, uint32_t, Vt_NVM_CFG_OPTION*);
  uint32_t (*set)(const _ADAPTER_INFO*, uint32_t, const Vt_NVM_CFG_OPTION*);
  uint32_t (*len)(const _ADAPTER_INFO*, uint32_t, Vt_NVM_CFG_OPTION_LEN*);
};
// The list tests run the same steps through both rows, so the two forms are held to the same
// results.
const Form kForms[] = {
    {"klp", vt_klp_get_nvm_cfg_list, vt_klp_set_nvm_cfg_list,
     vt_klp_get_nvm_cfg_option_length_list},
    {"legacy", vt_legacy_get_nvm_cfg_list, vt_legacy_set_nvm_cfg_list,
     vt_legacy_get_nvm_cfg_length_list},
};

}  // namespace

// One unknown id makes the call fail for the whole list.
TEST_F(Zr4NvmCfgOnDemo, LengthsOfAList) {
  for (const Form& f : kForms) {
    Vt_NVM_CFG_OPTION_LEN lens[3];
    memset(lens, 0, sizeof lens);
    const uint32_t ids[] = {29, 34, 272};
    for (int i = 0; i < 3; ++i) lens[i].version = 1, lens[i].option_id = ids[i];
    ASSERT_EQ(0u, f.len(&eth5_, 3, lens)) << f.name;
    EXPECT_EQ(1u, lens[0].size);
    EXPECT_EQ(4u, lens[1].size);
    EXPECT_EQ(1u, lens[2].size);
    lens[1].option_id = 30;  // not an option of the adapter
    EXPECT_EQ(28u, f.len(&eth5_, 3, lens)) << f.name;
    // The list still contains the unknown option 30, so a count of 0 must return before the
    // entries are looked at.
    EXPECT_EQ(0u, f.len(&eth5_, 0, lens)) << "nothing to do";
    // Carries a value of 9 that would appear in the store if a count of 0 wrote anything.
    Vt_NVM_CFG_OPTION none = Option(29, 0, 1, 9);
    EXPECT_EQ(0u, f.set(&eth5_, 0, &none));
    EXPECT_EQ(0u, f.get(&eth5_, 0, &none));
    EXPECT_EQ("", Stored("eth5"));
    EXPECT_EQ(5u, f.len(nullptr, 1, lens));
  }
}

TEST_F(Zr4NvmCfgOnDemo, ListsWrittenWholeAndReadBackPerPort) {
  for (const Form& f : kForms) {
    // Empties the store for each form; otherwise the values left by the first would hide a second
    // that writes nothing.
    ASSERT_EQ(0u, vt_klp_restore_nvm_cfg_default(&eth5_));
    Vt_NVM_CFG_OPTION w[3] = {Option(29, 0, 1, 4), Option(31, 0, 1, 4), Option(34, 0, 4, 0x12345678)};
    ASSERT_EQ(0u, f.set(&eth5_, 3, w)) << f.name;
    EXPECT_EQ("29:0:0x4,31:0:0x4,34:0:0x12345678", Stored("eth5"));
    // The last entry asks for 2 bytes of a 4-byte option. Of 0x12345678 stored low byte first
    // these are 78 56, hence 0x5678.
    Vt_NVM_CFG_OPTION r[3] = {Option(29, 0, 1, 0), Option(29, 1, 1, 0), Option(34, 0, 2, 0)};
    memset(r[0].value, 0xEE, sizeof r[0].value);  // the read clears what it does not fill
    ASSERT_EQ(0u, f.get(&eth5_, 3, r)) << f.name;
    EXPECT_EQ(4u, ValueOf(r[0]));
    EXPECT_EQ(0u, r[0].value[127]);
    EXPECT_EQ(0u, ValueOf(r[1])) << "another port keeps its default";
    EXPECT_EQ(0x5678u, ValueOf(r[2])) << "only size bytes are taken";
  }
}

// Gives option 26 the value 2, then tries lists that would set it to 3. The refusals must leave 2
// in place, even where the valid entry comes before the bad one.
TEST_F(Zr4NvmCfgOnDemo, ARefusedListChangesNothing) {
  Vt_NVM_CFG_OPTION ok = Option(26, 0, 1, 2);
  ASSERT_EQ(0u, vt_klp_set_nvm_cfg_list(&eth5_, 1, &ok));
  Vt_NVM_CFG_OPTION bad[2] = {Option(26, 0, 1, 3), Option(30, 0, 1, 1)};
  EXPECT_EQ(28u, vt_klp_set_nvm_cfg_list(&eth5_, 2, bad));
  // The value needs two bytes and option 29 has one, so the second entry spoils the list.
  Vt_NVM_CFG_OPTION wide[2] = {Option(26, 0, 1, 3), Option(29, 0, 2, 0x100)};
  EXPECT_EQ(28u, vt_klp_set_nvm_cfg_list(&eth5_, 2, wide)) << "0x100 does not fit option 29";
  Vt_NVM_CFG_OPTION huge = Option(26, 0, 9, 3);
  EXPECT_EQ(5u, vt_klp_set_nvm_cfg_list(&eth5_, 1, &huge));
  EXPECT_EQ(5u, vt_klp_set_nvm_cfg_list(&eth5_, 1, nullptr));
  EXPECT_EQ("26:0:0x2", Stored("eth5"));
  // Set after the store has been checked, so the fault affects the read below and nothing before
  // it.
  Fault("eth5", "debugfs.nvm_cfg_get", EIO);
  Vt_NVM_CFG_OPTION r = Option(26, 0, 1, 0);
  EXPECT_EQ(28u, vt_klp_get_nvm_cfg_list(&eth5_, 1, &r));
}

TEST_F(Zr4NvmCfgOnDemo, RestoreGivesTheDefaultsBack) {
  Vt_NVM_CFG_OPTION w = Option(239, 1, 1, 1);
  ASSERT_EQ(0u, vt_klp_set_nvm_cfg_list(&eth6_, 1, &w));
  ASSERT_EQ(0u, vt_klp_restore_nvm_cfg_default(&eth6_));
  // Starts from 7, so the 0 expected below must come from the call.
  Vt_NVM_CFG_OPTION r = Option(239, 1, 1, 7);
  ASSERT_EQ(0u, vt_klp_get_nvm_cfg_list(&eth6_, 1, &r));
  EXPECT_EQ(0u, ValueOf(r));
  EXPECT_EQ(5u, vt_klp_restore_nvm_cfg_default(nullptr));
}

TEST_F(Zr4NvmCfgOnDemo, OneOptionByHandleForThePortOfTheNic) {
  ASSERT_EQ(0u, vt_set_nvm_cfg_option_by_handle(eth6_.handle, 38, 3));
  // The caller names no port. The 1 in the middle is the entity, worked out from the handle of
  // eth6.
  EXPECT_EQ("38:1:0x3", Stored("eth6"));
  uint32_t v = 0;
  ASSERT_EQ(0u, vt_get_nvm_cfg_option_by_handle(eth6_.handle, 38, &v));
  EXPECT_EQ(3u, v);
  // The top bit is set to show that the full 32 bits survive the way through the byte array and
  // back.
  ASSERT_EQ(0u, vt_set_nvm_cfg_option_by_handle(eth6_.handle, 34, 0xFFFFFFF0u));
  ASSERT_EQ(0u, vt_get_nvm_cfg_option_by_handle(eth6_.handle, 34, &v));
  EXPECT_EQ(0xFFFFFFF0u, v);
  // 256 needs a second byte, and it is refused rather than cut to 0.
  EXPECT_EQ(5u, vt_set_nvm_cfg_option_by_handle(eth6_.handle, 38, 256)) << "one byte";
  EXPECT_EQ(28u, vt_get_nvm_cfg_option_by_handle(eth6_.handle, 30, &v));
  EXPECT_EQ(5u, vt_get_nvm_cfg_option_by_handle(eth6_.handle, 38, nullptr));
  EXPECT_EQ(36u, vt_get_nvm_cfg_option_by_handle(eth3_.handle, 38, &v)) << "Morvik";
  EXPECT_EQ(4u, vt_get_nvm_cfg_option_by_handle(0xFFFF, 38, &v));
}
