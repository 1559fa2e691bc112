// The VPD area against areas laid by hand in the PCI VPD resource format.
#include "Zv2Vpd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// An area built field by field: identifier string, read-only tag, keyword
// fields, then "RV" filling the read-only part up to position 127, whose
// checksum byte makes the sum of either the whole area up to it or only the
// read-only part 0.
struct HandVpd {
  zv2::media_vpd_t vpd{};
  uint32_t at = 0, roAt = 0;
  explicit HandVpd(const std::string& id) {
    uint8_t* a = vpd.bytes;
    a[0] = 0x82;
    a[1] = static_cast<uint8_t>(id.size() + 1);
    memcpy(a + 3, id.c_str(), id.size() + 1);
    roAt = 3 + id.size() + 1;
    a[roAt] = 0x90;
    a[roAt + 1] = static_cast<uint8_t>(121 - (id.size() + 1));
    at = roAt + 3;
  }
  HandVpd& Field(const char* kw, const std::string& data) {
    uint8_t* a = vpd.bytes;
    a[at] = kw[0];
    a[at + 1] = kw[1];
    a[at + 2] = static_cast<uint8_t>(data.size());
    memcpy(a + at + 3, data.data(), data.size());
    at += 3 + data.size();
    return *this;
  }
  HandVpd& Rv(bool wholeArea, int off = 0) {
    uint8_t* a = vpd.bytes;
    a[at] = 'R';
    a[at + 1] = 'V';
    a[at + 2] = static_cast<uint8_t>(127 - (at + 3));
    unsigned sum = 0;
    for (uint32_t i = wholeArea ? 0 : roAt; i < at + 3; ++i) sum += a[i];
    a[at + 3] = static_cast<uint8_t>(-sum + off);
    a[127] = 0x78;
    return *this;
  }
};

TEST(Zv2Vpd, WrittenAreaReadsBackTheSameFields) {
  zv2::_vpd_info_t info{};
  zv2::vpd_set_defaults(&info, zv2::kVpdDefaultsAll);
  strcpy(info.vendor_v0, "V0-DATA");
  info.yb_len = 3;
  info.yb_data[0] = 1, info.yb_data[1] = 2, info.yb_data[2] = 3;
  zv2::media_vpd_t vpd;
  memset(&vpd, 0xEE, sizeof vpd);
  ASSERT_EQ(0, zv2::set_vpd_info(&info, &vpd));
  const uint8_t* a = vpd.bytes;
  const std::string id = "Tessaly Solvane II Ethernet Controller";
  EXPECT_EQ(0x82, a[0]);
  EXPECT_EQ(id.size() + 1, a[1] | a[2] << 8);
  EXPECT_EQ(0, memcmp(a + 3, id.c_str(), id.size() + 1));
  const uint32_t ro = 3 + id.size() + 1;
  EXPECT_EQ(0x90, a[ro]);
  EXPECT_EQ(121 - (id.size() + 1), static_cast<size_t>(a[ro + 1]));
  // PN, EC, SN, MN without their NULs, then V0 and YB, then RV up to 127.
  const std::string fields = std::string("PN\x0aTQM9K373A0") + "EC\x08" "220197-2" + "SN\x0a" "0123456789" +
                             "MN\x04" "1e6b" + "V0\x07V0-DATA" + "YB\x03\x01\x02\x03";
  EXPECT_EQ(fields, std::string(reinterpret_cast<const char*>(a + ro + 3), fields.size()));
  const uint32_t rv = ro + 3 + fields.size();
  EXPECT_EQ('R', a[rv]);
  EXPECT_EQ('V', a[rv + 1]);
  EXPECT_EQ(127u, rv + 3 + a[rv + 2]);
  unsigned sum = 0;
  for (uint32_t i = 0; i <= rv + 3; ++i) sum += a[i];
  EXPECT_EQ(0u, sum & 0xFF);
  EXPECT_EQ(0x78, a[127]);
  for (int i = 128; i < 256; ++i) ASSERT_EQ(0, a[i]) << i;

  zv2::_vpd_info_t back;
  ASSERT_EQ(0, zv2::get_vpd_info(&back, &vpd, 1));
  EXPECT_EQ(0, memcmp(&info, &back, sizeof info));
}

struct ParseCase {
  const char* what;
  zv2::media_vpd_t vpd;
  int result;
  const char* id;
  const char* pn;
  const char* sn;
  const char* ec;
};

TEST(Zv2Vpd, ParsesHandLaidAreas) {
  zv2::media_vpd_t noHeader{};
  const ParseCase cases[] = {
      {"checksum over the read-only part only", HandVpd("HAND").Field("PN", "PN-HAND").Field("SN", "SER1").Rv(false).vpd,
       0, "HAND", "PN-HAND", "SER1", ""},
      {"checksum over the whole area", HandVpd("HAND").Field("SN", "SER1").Rv(true).vpd, 0, "HAND", "", "SER1", ""},
      {"a part number of 20 bytes is cut to 16 and the next field still read",
       HandVpd("HAND").Field("PN", "ABCDEFGHIJKLMNOPQRST").Field("SN", "SER2").Rv(true).vpd, 0, "HAND",
       "ABCDEFGHIJKLMNOP", "SER2", ""},
      {"a bad checksum gives the defaults but keeps the identifier",
       HandVpd("HAND").Field("PN", "PN-HAND").Rv(true, 1).vpd, 2, "HAND", "TQM9K373A0", "0123456789", "220197-2"},
      {"an unknown keyword gives the defaults", HandVpd("HAND").Field("ZZ", "x").Field("SN", "S").Rv(true).vpd, 2,
       "HAND", "TQM9K373A0", "0123456789", "220197-2"},
      {"no header", noHeader, 1, "", "", "", ""},
  };
  for (const ParseCase& c : cases) {
    const zv2::media_vpd_t before = c.vpd;
    zv2::_vpd_info_t info;
    memset(&info, 0xEE, sizeof info);
    EXPECT_EQ(c.result, zv2::get_vpd_info(&info, &c.vpd, 0)) << c.what;
    EXPECT_STREQ(c.id, info.id_string) << c.what;
    EXPECT_STREQ(c.pn, info.part_num) << c.what;
    EXPECT_STREQ(c.sn, info.serial_num) << c.what;
    EXPECT_STREQ(c.ec, info.eng_change) << c.what;
    EXPECT_EQ(0, memcmp(&before, &c.vpd, sizeof before)) << c.what;
  }
}

TEST(Zv2Vpd, FieldsRunningPastTheParsedPartAreBounded) {
  // An over-long serial number is passed over whole; a YB field claiming
  // 200 bytes from position 100 takes the 28 up to 128.
  HandVpd h("ID");
  h.Field("SN", std::string(85, 's'));
  ASSERT_EQ(97u, h.at);
  h.Field("YB", std::string(25, 'y'));
  h.vpd.bytes[99] = 200;
  zv2::_vpd_info_t info;
  EXPECT_EQ(0, zv2::get_vpd_info(&info, &h.vpd, 0));
  EXPECT_EQ(std::string(16, 's'), info.serial_num);
  EXPECT_EQ(28, info.yb_len);
  EXPECT_EQ('y', info.yb_data[24]);
  EXPECT_EQ(0, info.yb_data[25]);
  EXPECT_EQ(0, info.yb_data[28]);
}

TEST(Zv2Vpd, FullRecordIsCutToFitBeforeTheEndTag) {
  zv2::_vpd_info_t info{};
  memset(info.id_string, 'I', 47);
  memset(info.part_num, 'P', 16);
  memset(info.eng_change, 'E', 10);
  memset(info.serial_num, 'S', 16);
  memset(info.mfr_id, 'M', 4);
  memset(info.vendor_v0, 'V', 16);
  info.yb_len = 128;
  memset(info.yb_data, 'Y', 128);
  zv2::media_vpd_t vpd;
  EXPECT_EQ(1, zv2::set_vpd_info(&info, &vpd));
  EXPECT_EQ(0x78, vpd.bytes[127]);
  zv2::_vpd_info_t back;
  ASSERT_EQ(0, zv2::get_vpd_info(&back, &vpd, 0));
  EXPECT_EQ(std::string(47, 'I'), back.id_string);
  EXPECT_EQ(std::string(16, 'P'), back.part_num);
  // An identifier of 48 characters would make a header no reader takes: it
  // is cut to 47.
  zv2::_vpd_info_t longId{};
  memset(longId.id_string, 'I', 48);
  EXPECT_EQ(1, zv2::set_vpd_info(&longId, &vpd));
  ASSERT_EQ(0, zv2::get_vpd_info(&back, &vpd, 0));
  EXPECT_EQ(std::string(47, 'I'), back.id_string);
}

// A tag of the area: its byte and a length of at most the maximum (16 bits,
// least significant byte first). A field: its keyword at the cursor, its
// data cut to the maximum (with the message), the cursor past the whole
// field; another keyword, or a field that does not begin in the parsed 128
// bytes, leaves all as it was.
TEST(Zv2Vpd, TagAndFieldChecks) {
  const struct {
    zv2::_vpd_region_t tag;
    u8_t id;
    uint16_t max;
    bool ok;
  } tags[] = {{{0x82, {48, 0}}, 0x82, 48, true}, {{0x82, {49, 0}}, 0x82, 48, false},
              {{0x90, {48, 0}}, 0x82, 48, false}, {{0x90, {0, 1}}, 0x90, 255, false},
              {{0x90, {0, 1}}, 0x90, 256, true}};
  for (const auto& t : tags) EXPECT_EQ(t.ok, zv2::vpd_check_region(t.id, &t.tag, t.max)) << int{t.tag.len[0]};

  zv2::media_vpd_t area;
  memset(&area, 0, sizeof area);
  memcpy(area.bytes + 10, "PN\x03" "abcSN\x05" "12345", 14);
  memcpy(area.bytes + 125, "V0\x01", 3);
  u8_t dest[8];
  memset(dest, 0, sizeof dest);
  u32_t cursor = 10, taken = 0;
  EXPECT_EQ(-1, zv2::vpd_check_field(&area, &cursor, "EC", 16, dest, &taken));
  EXPECT_EQ(10u, cursor);
  ASSERT_EQ(0, zv2::vpd_check_field(&area, &cursor, "PN", 16, dest, &taken));
  EXPECT_STREQ("abc", reinterpret_cast<char*>(dest));
  EXPECT_EQ(3u, taken);
  EXPECT_EQ(16u, cursor);
  memset(dest, 0, sizeof dest);
  testing::internal::CaptureStdout();
  ASSERT_EQ(0, zv2::vpd_check_field(&area, &cursor, "SN", 4, dest, &taken));
  EXPECT_EQ("** Error: The max length for field SN is 4,\nbut found 5 instead. Truncated\n",
            testing::internal::GetCapturedStdout());
  EXPECT_STREQ("1234", reinterpret_cast<char*>(dest));
  EXPECT_EQ(4u, taken);
  EXPECT_EQ(24u, cursor);
  cursor = 125;
  EXPECT_EQ(0, zv2::vpd_check_field(&area, &cursor, "V0", 16, dest, &taken));  // the field's head fits
  cursor = 126;
  EXPECT_EQ(-1, zv2::vpd_check_field(&area, &cursor, "\0\0", 16, dest, &taken));
  EXPECT_EQ(126u, cursor);
}

}  // namespace
