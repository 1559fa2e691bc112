// The option parser over a hand-written META text and a configuration
// buffer: bit-field layout, entity offsets, allowed values, chip exclusion
// and the statuses.
#include "NvmCfgParser.h"

#include "NvmCfgMeta.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

const char kMeta[] =
    "array set nvm_cfg {\\\n"
    "  1,name \"MAC address\" 1,offset 64 1,size mac 1,entity_name port \\\n"
    "  2,name \"Link speed\" 2,offset 0 2,size 4 2,entity_name port 2,listType enum 2,allowedList speeds \\\n"
    "  3,name \"Features\" 3,offset 8 3,size 8 3,entity_name glob 3,listType bitfield 3,allowedList feats \\\n"
    "  4,name \"Edge\" 4,offset 30 4,size 3 4,entity_name glob \\\n"
    "  5,name \"Function value\" 5,offset 16 5,size 16 5,entity_name func \\\n"
    "  6,name \"Absent on K8Y67\" 6,offset 40 6,size 8 6,exChipNumAttrs K8Y67 \\\n"
    "  7,name \"Absent on K8Y27\" 7,offset 48 7,size 8 7,exChipNumAttrs K8Y27 \\\n"
    "  8,name \"Path value\" 8,offset 56 8,size 8 8,entity_name path \\\n"
    "  9,name \"Beyond\" 9,offset 999999 9,size 8 \\\n"
    "}\n"
    "array set speeds { 0 \"Auto\" 1 \"1G\" 3 \"10G\" }\n"
    "array set feats { 1 \"A\" 2 \"B\" 8 \"C\" }\n";

// glob and path at 0, four ports of 600 bytes from 560, sixteen functions of
// 80 bytes from 2960.
constexpr size_t kCfgBytes = 2960 + 16 * 80;

struct Cfg {
  explicit Cfg(uint32_t ports = 2, bool chipFlag = false, uint32_t port = 0, uint32_t func = 0)
      : words(kCfgBytes / 4, 0) {
    EXPECT_EQ(0u, parser.initialize(kMeta, words.data(), kCfgBytes, ports, chipFlag, port, func));
  }
  std::vector<uint32_t> words;
  NvmCfgParser parser;
};

// The word of a function entity's option 5 (bit 16 of its first word).
uint32_t FuncWord(uint32_t entity) { return (2960 * 8 + entity * 640 + 16) / 32; }

TEST(NvmCfgParser, MacAndEdgeFields) {
  Cfg c;
  // Port 0's MAC: bit 4480 + 64, upper half first.
  c.words[(4480 + 64) / 32] = 0x0000AABB;
  c.words[(4480 + 64) / 32 + 1] = 0xCCDDEEFF;
  uint64_t v = 0;
  char name[32] = "";
  ASSERT_EQ(0u, c.parser.getOptionValueWithDesc(1, &v, name, sizeof name, nullptr, 0));
  EXPECT_EQ(0x0000AABBCCDDEEFFull, v);
  EXPECT_STREQ("MAC address", name);
  char tiny[4] = "xyz";
  ASSERT_EQ(0u, c.parser.getOptionValueWithDesc(1, &v, tiny, sizeof tiny, nullptr, 0));
  EXPECT_STREQ("xyz", tiny);  // the name does not fit: left alone
  // Port 1's MAC through the entity index.
  c.words[(4480 + 4800 + 64) / 32 + 1] = 0x12;
  ASSERT_EQ(0u, c.parser.getOptionValueWithDesc(1, &v, nullptr, 0, nullptr, 0, 1));
  EXPECT_EQ(0x12u, v);
  // A 3-bit field at bit 30 lives in bits 30 and 31 of word 0 only.
  c.words[0] = 0xC0000000;
  c.words[1] = 0xFFFFFFFF;
  uint32_t small = 0;
  ASSERT_EQ(0u, c.parser.getOptionValue(4, &small));
  EXPECT_EQ(3u, small);
  uint64_t seven = 7, one = 1;
  c.words[1] = 0;
  ASSERT_EQ(0u, c.parser.setOptionValue(4, one, -1, -1));
  EXPECT_EQ(0x40000000u, c.words[0]);
  ASSERT_EQ(0u, c.parser.setOptionValue(4, seven, -1, -1));
  EXPECT_EQ(0xC0000000u, c.words[0]);
  EXPECT_EQ(0u, c.words[1]);
}

TEST(NvmCfgParser, EntityOffsetsAndAllEntities) {
  Cfg two(2, false, 1);
  OptionMetaData m;
  const struct {
    int32_t entity;
    uint32_t index;
    int32_t bit;
  } rows[] = {{kEntityGlob, 3, 10}, {kEntityPath, 1, 10 + 32 + 4416}, {kEntityPort, 2, 10 + 9600 + 4480},
              {kEntityFunc, 15, 10 + 9600 + 23680}};
  for (const auto& r : rows) {
    m.entity_kind = r.entity;
    m.section_offset = 10;
    EXPECT_EQ(0u, two.parser.addEntityOffset(m, r.index));
    EXPECT_EQ(r.bit, m.bit_offset) << r.entity;
  }
  m.entity_kind = 7;
  EXPECT_EQ(2u, two.parser.addEntityOffset(m, 0));
  EXPECT_EQ(0, m.bit_offset);

  // Two ports: port 1's functions are the entities 8 to 15.
  uint64_t v = 0x1234;
  ASSERT_EQ(0u, two.parser.setOptionValue(5, v, true));
  for (uint32_t e = 0; e < 16; ++e) EXPECT_EQ(e >= 8 ? 0x12340000u : 0u, two.words[FuncWord(e)]) << e;
  // Four ports: port 1's functions are the entities 8, 10, 12 and 14.
  Cfg four(4, false, 1);
  ASSERT_EQ(0u, four.parser.setOptionValue(5, v, true));
  for (uint32_t e = 0; e < 16; ++e)
    EXPECT_EQ(e == 8 || e == 10 || e == 12 || e == 14 ? 0x12340000u : 0u, four.words[FuncWord(e)]) << e;
  // Every port of a port option, and only the current one without `all`.
  uint64_t speed = 3;
  ASSERT_EQ(0u, four.parser.setOptionValue(2, speed, true));
  for (uint32_t p = 0; p < 4; ++p) EXPECT_EQ(3u, four.words[(4480 + p * 4800) / 32]) << p;
  uint64_t auto0 = 0;
  ASSERT_EQ(0u, four.parser.setOptionValue(2, auto0, false));
  EXPECT_EQ(3u, four.words[4480 / 32]);
  EXPECT_EQ(0u, four.words[(4480 + 4800) / 32]);
  // A port index of -1 writes at the current port; a given one becomes it.
  ASSERT_EQ(0u, four.parser.setOptionValue(2, speed, -1, -1));
  EXPECT_EQ(3u, four.words[(4480 + 4800) / 32]);
  ASSERT_EQ(0u, four.parser.setOptionValue(2, auto0, 2, -1));
  EXPECT_EQ(0u, four.words[(4480 + 2 * 4800) / 32]);
  EXPECT_EQ(2u, four.parser.curr_port);
  // A func option without a function index is not written.
  EXPECT_EQ(143u, four.parser.setOptionValue(5, v, -1, -1));
  ASSERT_EQ(0u, four.parser.setOptionValue(5, v, -1, 3));
  EXPECT_EQ(0x12340000u, four.words[FuncWord(3)]);
  // Path options stay at their plain offset.
  uint64_t p = 0xAB;
  ASSERT_EQ(0u, four.parser.setOptionValue(8, p, true));
  EXPECT_EQ(0xAB000000u, four.words[1]);
  uint32_t kind = 9;
  const struct {
    uint32_t id, kind;
  } kinds[] = {{3, 0}, {2, 1}, {5, 2}, {8, 9}};
  for (const auto& k : kinds) {
    kind = 9;
    EXPECT_EQ(0u, four.parser.getOptionEntityType(k.id, &kind));
    EXPECT_EQ(k.kind, kind) << k.id;
  }
}

TEST(NvmCfgParser, AllowedValues) {
  Cfg c;
  const struct {
    uint32_t id;
    uint64_t value;
    uint32_t status;
  } rows[] = {
      {3, 11, 0},       {3, 4, 146},  {3, 0, 0},    // bitfield of 1, 2, 8
      {2, 3, 0},        {2, 2, 146},  {2, 1, 0},    // enum: 2 has no description
      {4, 8, 146},      {4, 7, 0},                  // 3 bits, no list
      {5, 0x10000, 146},                            // 16 bits
      {99, 1, 146},     {9, 1, 146},                // unknown; outside the image
      {4, ~0ull, 143},
  };
  for (const auto& r : rows) {
    const std::vector<uint32_t> before = c.words;
    uint64_t v = r.value;
    EXPECT_EQ(r.status, c.parser.setOptionValue(r.id, v, -1, 0)) << r.id << " " << r.value;
    if (r.status != 0) {
      EXPECT_EQ(before, c.words) << r.id << " " << r.value;
    }
  }
  // Descriptions of enum values.
  c.words[4480 / 32] = 3;
  uint64_t v = 0;
  char desc[16] = "";
  ASSERT_EQ(0u, c.parser.getOptionValueWithDesc(2, &v, nullptr, 0, desc, sizeof desc));
  EXPECT_EQ(3u, v);
  EXPECT_STREQ("10G", desc);
  EXPECT_EQ(144u, c.parser.getOptionValueWithDesc(99, &v, nullptr, 0, nullptr, 0));
  EXPECT_EQ(144u, c.parser.getOptionValueWithDesc(9, &v, nullptr, 0, nullptr, 0));
}

TEST(NvmCfgParser, ChipExclusionAndStates) {
  // chip flag clear: selector 2, "K8Y67" options are not on this chip.
  Cfg c(2, false);
  uint64_t v = 1;
  uint32_t kind = 0;
  EXPECT_EQ(145u, c.parser.getOptionValueWithDesc(6, &v, nullptr, 0, nullptr, 0));
  EXPECT_EQ(145u, c.parser.setOptionValue(6, v, -1, -1));
  EXPECT_EQ(145u, c.parser.setOptionValue(6, v, true));
  EXPECT_EQ(145u, c.parser.getOptionEntityType(6, &kind));
  EXPECT_EQ(0u, c.parser.setOptionValue(7, v, true));
  EXPECT_EQ(0u, c.parser.getOptionValueWithDesc(7, &v, nullptr, 0, nullptr, 0));
  Cfg k(2, true);
  EXPECT_EQ(0u, k.parser.setOptionValue(6, v, true));
  EXPECT_EQ(145u, k.parser.setOptionValue(7, v, true));

  NvmCfgParser fresh;
  EXPECT_EQ(143u, fresh.getOptionValueWithDesc(3, &v, nullptr, 0, nullptr, 0));
  EXPECT_EQ(143u, fresh.setOptionValue(3, v, true));
  EXPECT_EQ(143u, fresh.getOptionEntityType(3, &kind));
  std::vector<uint32_t> words(16, 0);
  EXPECT_EQ(2u, fresh.initialize(nullptr, words.data(), 64, 2, false, 0, 0));
  EXPECT_EQ(2u, fresh.initialize(kMeta, nullptr, 64, 2, false, 0, 0));
  EXPECT_EQ(2u, fresh.initialize("set a { b", words.data(), 64, 2, false, 0, 0));
  EXPECT_EQ(143u, fresh.initialize("set a { b }", words.data(), 64, 2, false, 0, 0));
  EXPECT_EQ(143u, fresh.setOptionValue(3, v, true));
}

// The option record's own getters, also those no caller uses: the
// configuration type and the element size; a key the option lacks gives
// null or 0.
TEST(NvmCfgParser, OptionRecordGetters) {
  VAL* root = nvmcfg_create(
      "array set nvm_cfg {\\\n"
      "  12,name \"Ring\" 12,offset 96 12,size 32 12,configType hw 12,elementSize 4 \\\n"
      "  13,name \"Bare\" \\\n"
      "}\n");
  ASSERT_NE(nullptr, root);
  VAL* options = nvmcfg_find(root, "nvm_cfg");
  const OptionMetaData ring(nvmcfg_find_int(options, 12)), bare(nvmcfg_find_int(options, 13));
  EXPECT_STREQ("Ring", ring.getNvmCfgOptName());
  EXPECT_EQ(96, ring.getNvmCfgOptOffset());
  EXPECT_STREQ("hw", ring.getNvmCfgOptConfigType());
  EXPECT_EQ(4, ring.getNvmCfgElementSize());
  EXPECT_EQ(nullptr, bare.getNvmCfgOptConfigType());
  EXPECT_EQ(0, bare.getNvmCfgElementSize());
  nvmcfg_delete(root);
}

TEST(NvmCfgParser, PreservedNames) {
  const struct {
    const char* name;
    bool kept;
  } rows[] = {{"Port MAC Address", true}, {"MBI Version", true},  {"Serial Number", true},
              {"Manufacturing ID", true}, {"69", true},           {"Serial Numbers", false},
              {"Link Speed", false},      {"Manufacturing", false}};
  for (const auto& r : rows) {
    std::string name = r.name;
    EXPECT_EQ(r.kept, NvmCfgParser::isOptionPreserved(&name[0])) << r.name;
  }
  char text[] = "MiXeD";
  NvmCfgParser::strtolower(text);
  EXPECT_STREQ("mixed", text);
}

}  // namespace
