// The Zr4 VPD table: the parser's refusals (missing tags, data the table
// cannot hold), V0 replaced or appended and the image rebuilt, against
// bytes worked out by hand from the VPD format.
#include "NvmVpdTable.h"

#include "FwUpgInterp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string gVpdLog;
void VpdLogSink(const char* text) { gVpdLog += text; }

struct VpdTable : ::testing::Test {
  void SetUp() override {
    gVpdLog.clear();
    SetPrintfWrapperSink(VpdLogSink);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }
};

std::vector<uint8_t> VpdBytes(std::initializer_list<int> b) {
  std::vector<uint8_t> v;
  for (int x : b) v.push_back(static_cast<uint8_t>(x));
  return v;
}

// Name "AB"; fields PN "123" and V0 "xy"; RV of `rv` bytes; end tag.
std::vector<uint8_t> SmallVpd(int rvLen, int check) {
  std::vector<uint8_t> v = VpdBytes({0x82, 0x02, 0x00, 'A', 'B', 0x90, 11 + 3 + rvLen, 0x00, 'P', 'N', 3, '1', '2', '3',
                                  'V', '0', 2, 'x', 'y', 'R', 'V', rvLen, check});
  v.insert(v.end(), static_cast<size_t>(rvLen - 1), 0);
  v.push_back(0x78);
  return v;
}

TEST_F(VpdTable, ParseCases) {
  const struct {
    const char* what;
    std::vector<uint8_t> data;
    int status;
    const char* log;
    uint32_t fields;
  } cases[] = {
      {"no ID tag", VpdBytes({0x83, 0x02, 0x00, 'A', 'B'}), 165,
       "get_vpd_info_from_image(): Failed to get VPD info from image: Expected ID TAG 0x82 is missing! (read 0x83)\n", 0},
      {"no VPD-R tag", VpdBytes({0x82, 0x02, 0x00, 'A', 'B', 0x91, 0x03, 0x00}), 165,
       "get_vpd_info_from_image(): Failed to get VPD info from image: Expected VPD-R TAG 0x90 is missing! (read 0x91)\n",
       0},
      {"empty", VpdBytes({}), 165,
       "get_vpd_info_from_image(): Failed to get VPD info from image: Expected ID TAG 0x82 is missing! (read 0x0)\n", 0},
      {"RV first", VpdBytes({0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x04, 0x00, 'R', 'V', 0x01, 0x00, 0x78}), 0, "", 0},
      {"two fields", SmallVpd(1, 0), 0, "", 2},
      {"a value past the data", VpdBytes({0x82, 0x01, 0x00, 'A', 0x90, 0x09, 0x00, 'P', 'N', 0x09, '1'}), 165,
       "get_vpd_info_from_image(): Failed to get VPD info from image: a field beyond the data does not fit the VPD "
       "table!\n",
       0},
  };
  for (const auto& c : cases) {
    gVpdLog.clear();
    _vpd_table_t t;
    EXPECT_EQ(c.status, parse_vpd_zr4(c.data.data(), static_cast<u32_t>(c.data.size()), &t)) << c.what;
    EXPECT_EQ(c.log, gVpdLog) << c.what;
    EXPECT_EQ(c.fields, t.field_count) << c.what;
    if (c.status == 0) {
      EXPECT_STREQ("AB", t.product_name) << c.what;
      EXPECT_EQ(2, t.product_name_len) << c.what;
    }
  }
}

TEST_F(VpdTable, FieldsAndTheRawYbValue) {
  const std::vector<uint8_t> d = VpdBytes({0x82, 0x01, 0x00, 'N', 0x90, 0x0F, 0x00, 'Y', 'B', 3, 0x00, 0xFF, 0x41,
                                        'S', 'N', 4, 'a', 0, 'b', 'c', 'R', 'V', 1, 0});
  _vpd_table_t t;
  ASSERT_EQ(0, parse_vpd_zr4(d.data(), static_cast<u32_t>(d.size()), &t));
  ASSERT_EQ(2u, t.field_count);
  EXPECT_STREQ("YB", t.fields[0].keyword);
  EXPECT_EQ(3, t.fields[0].length);
  EXPECT_EQ(VpdBytes({0x00, 0xFF, 0x41}), std::vector<uint8_t>(t.fields[0].value, t.fields[0].value + 3));
  EXPECT_STREQ("SN", t.fields[1].keyword);
  EXPECT_EQ(4, t.fields[1].length);
  EXPECT_STREQ("a", reinterpret_cast<const char*>(t.fields[1].value));  // a text ends at its first zero byte
}

TEST_F(VpdTable, LimitsOfTheTableRefuseTheVpd) {
  std::vector<uint8_t> longName = VpdBytes({0x82, 82, 0x00});
  longName.insert(longName.end(), 82, 'n');
  longName.insert(longName.end(), {0x90, 0x04, 0x00, 'R', 'V', 1, 0});
  _vpd_table_t t;
  EXPECT_EQ(165, parse_vpd_zr4(longName.data(), static_cast<u32_t>(longName.size()), &t));
  std::vector<uint8_t> many = VpdBytes({0x82, 0x01, 0x00, 'N', 0x90, 21 * 4 + 4, 0x00});
  for (int i = 0; i < 21; ++i) many.insert(many.end(), {'V', static_cast<uint8_t>('A' + i), 1, 'x'});
  many.insert(many.end(), {'R', 'V', 1, 0});
  EXPECT_EQ(165, parse_vpd_zr4(many.data(), static_cast<u32_t>(many.size()), &t));
  std::vector<uint8_t> longValue = VpdBytes({0x82, 0x01, 0x00, 'N', 0x90, 0x02, 0x01, 'V', '1', 252});
  longValue.insert(longValue.end(), 252, 'v');
  longValue.insert(longValue.end(), {'R', 'V', 1, 0});
  EXPECT_EQ(165, parse_vpd_zr4(longValue.data(), static_cast<u32_t>(longValue.size()), &t));
}

// The first word 1, then the content.
std::vector<uint8_t> VpdImage(const std::vector<uint8_t>& content, size_t size) {
  std::vector<uint8_t> image = VpdBytes({1, 0, 0, 0});
  image.insert(image.end(), content.begin(), content.end());
  image.resize(size, 0);
  return image;
}

TEST_F(VpdTable, V0ReplacedOrAppended) {
  // Appending V0 "xy" to name "AB" and PN "123": the content is 24 bytes
  // (3 + 2 + 3 + 6 + 5 + 4 + 1), rounded down to a multiple of 4 plus 4: 28;
  // RV then holds 5 bytes, and the bytes 82 .. 05 sum to 0x507, so the
  // checksum is 0xF9.
  const std::vector<uint8_t> withoutV0 =
      VpdBytes({0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x0A, 0x00, 'P', 'N', 3, '1', '2', '3', 'R', 'V', 1, 0, 0x78});
  const std::vector<uint8_t> appended = SmallVpd(5, 0xF9);
  // Replacing "xy" with "ab" in a 40-byte image keeps its 32 content bytes:
  // RV grows to 9, the read-only length to 0x17 and the checksum becomes
  // 0x1F (the sum 0x507 + 4 - 0x2E + 4).
  std::vector<uint8_t> replaced = SmallVpd(9, 0x1F);
  replaced[17] = 'a', replaced[18] = 'b';
  const struct {
    const char* what;
    std::vector<uint8_t> vpd;
    uint32_t imageSize;
    const char* value;
    uint32_t content;
    std::vector<uint8_t> image;
  } cases[] = {
      {"appended", withoutV0, 28, "xy", 28, VpdImage(appended, 32)},
      {"replaced", SmallVpd(9, 0), 40, "ab", 32, VpdImage(replaced, 36)},
  };
  for (const auto& c : cases) {
    _vpd_table_t t;
    ASSERT_EQ(0, parse_vpd_zr4(c.vpd.data(), static_cast<u32_t>(c.vpd.size()), &t)) << c.what;
    uint32_t content = 0;
    ASSERT_TRUE(set_vpd_table_field(&t, "V0", c.value, c.imageSize, &content)) << c.what;
    EXPECT_EQ(c.content, content) << c.what;
    EXPECT_EQ(c.image, create_vpd_image_zr4(&t, content, 1)) << c.what;
  }
}

TEST_F(VpdTable, AV0ThatExistsTwiceGetsTheValueInBothPlaces) {
  const std::vector<uint8_t> d = VpdBytes({0x82, 0x01, 0x00, 'N', 0x90, 0x0E, 0x00, 'V', '0', 1, 'a', 'V', '0', 2,
                                        'b', 'c', 'R', 'V', 1, 0, 0x78});
  _vpd_table_t t;
  ASSERT_EQ(0, parse_vpd_zr4(d.data(), static_cast<u32_t>(d.size()), &t));
  uint32_t content = 0;
  ASSERT_TRUE(set_vpd_table_field(&t, "V0", "new", 64, &content));
  EXPECT_EQ(56u, content);
  const std::vector<uint8_t> image = create_vpd_image_zr4(&t, content, 1);
  ASSERT_EQ(60u, image.size());
  _vpd_table_t back;
  ASSERT_EQ(0, parse_vpd_zr4(image.data() + 4, 56, &back));
  ASSERT_EQ(2u, back.field_count);
  for (int i = 0; i < 2; ++i) {
    EXPECT_STREQ("V0", back.fields[i].keyword);
    EXPECT_STREQ("new", reinterpret_cast<const char*>(back.fields[i].value));
  }
  // The bytes from the ID tag through the checksum sum to 0; the end tag
  // closes the content.
  const size_t rv = 4 + 3 + 1 + 3 + 2 * 6;
  uint32_t sum = 0;
  for (size_t i = 4; i <= rv + 3; ++i) sum += image[i];
  EXPECT_EQ('R', image[rv]);
  EXPECT_EQ(0u, sum % 256);
  EXPECT_EQ(0x78, image.back());
}

TEST_F(VpdTable, ATooSmallContentBuildsNothing) {
  const std::vector<uint8_t> d = SmallVpd(1, 0);
  _vpd_table_t t;
  ASSERT_EQ(0, parse_vpd_zr4(d.data(), static_cast<u32_t>(d.size()), &t));
  EXPECT_EQ(24u, calc_vpd_info_total_length(&t));
  EXPECT_TRUE(create_vpd_image_zr4(&t, 23, 1).empty());
  EXPECT_EQ("ERROR: vpd_table_size is too small !\n", gVpdLog);
  EXPECT_EQ(28u, create_vpd_image_zr4(&t, 24, 1).size());
}

TEST_F(VpdTable, ALongPaddingFollowsTheEndTag) {
  // 300 content bytes leave more room than an RV field can say: RV takes
  // 255 bytes, the end tag follows, then zeros.
  const std::vector<uint8_t> d = SmallVpd(1, 0);
  _vpd_table_t t;
  ASSERT_EQ(0, parse_vpd_zr4(d.data(), static_cast<u32_t>(d.size()), &t));
  const std::vector<uint8_t> image = create_vpd_image_zr4(&t, 300, 1);
  ASSERT_EQ(304u, image.size());
  EXPECT_EQ(11 + 3 + 255, image[4 + 6] | image[4 + 7] << 8);
  EXPECT_EQ(255, image[4 + 21]);
  EXPECT_EQ(0x78, image[4 + 22 + 255]);
  EXPECT_EQ(std::vector<uint8_t>(300 - 278, 0), std::vector<uint8_t>(image.begin() + 4 + 278, image.end()));
}

}  // namespace

namespace {

TEST_F(VpdTable, ATableBeyondItsRoomBuildsNothing) {
  const std::vector<uint8_t> d = SmallVpd(1, 0);
  _vpd_table_t t;
  ASSERT_EQ(0, parse_vpd_zr4(d.data(), static_cast<u32_t>(d.size()), &t));
  _vpd_table_t longName = t, longValue = t, manyFields = t;
  longName.product_name_len = 82;
  longValue.fields[1].length = 252;
  manyFields.field_count = 21;
  for (const _vpd_table_t* bad : {&longName, &longValue, &manyFields})
    EXPECT_TRUE(create_vpd_image_zr4(bad, 1024, 1).empty());
  EXPECT_EQ(1028u, create_vpd_image_zr4(&t, 1024, 1).size());
}

}  // namespace
