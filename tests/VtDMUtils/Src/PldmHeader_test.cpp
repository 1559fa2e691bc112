// The PLDM package header over packages built by the test-side builder:
// validity, device match, version and date, extraction.
#include "PldmHeader.h"

#include "PackageBuilder.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

using namespace vtdm_test;

namespace {

const std::vector<uint16_t> kIds = {0x1E6B, 0x16D7, 0x1E6B, 0x1402};

std::string Put(const Bytes& b) {
  static int n = 0;
  std::string path = "/pldm" + std::to_string(++n) + ".bin";
  WriteText(TestRoot() + path, std::string(b.begin(), b.end()));
  return path;
}

TEST(PldmHeader, Validity) {
  const Bytes mbi(64, 0x5A);
  PldmSpec good;
  good.ids = {kIds};
  PldmSpec rev0 = good, rev2 = good, noRecords = good, size52 = good, tooMany = good, atEnd = good;
  rev0.revision = 0;
  rev2.revision = 2;
  noRecords.recordCountDelta = -1;
  size52.headerSizeDelta = 52 - static_cast<int>(53 + 52 + 44);
  tooMany.recordCountDelta = 1;  // two records named, one fits
  Bytes headerOnly = BuildPldm(atEnd, Bytes());
  struct Case {
    const char* what;
    Bytes bytes;
    bool valid;
  } cases[] = {
      {"good", BuildPldm(good, mbi), true},
      {"revision 0", BuildPldm(rev0, mbi), false},
      {"revision 2", BuildPldm(rev2, mbi), false},
      {"no records", BuildPldm(noRecords, mbi), false},
      {"header size 52", BuildPldm(size52, mbi), false},
      {"records past the header", BuildPldm(tooMany, mbi), false},
      {"header size equals the file", headerOnly, false},
      {"short", Bytes(20, 0), false},
      {"not a package", Bytes(400, 0x11), false},
  };
  for (const Case& c : cases) {
    PldmHeader h(Put(c.bytes).c_str());
    EXPECT_EQ(c.valid, h.IsValidPldmFile()) << c.what;
    EXPECT_EQ(c.valid, h.GetPldmVersion() != nullptr) << c.what;
    PldmHeader m(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(c.valid, m.IsValidPldmFile()) << c.what;
  }
  PldmHeader missing("/no-such.pldm");
  EXPECT_FALSE(missing.IsValidPldmFile());
  EXPECT_EQ(nullptr, missing.GetPldmVersion());
}

TEST(PldmHeader, DeviceMatch) {
  PldmSpec s;
  s.ids = {{0x1E6B, 0x1111, 0x1E6B, 0x2222}, kIds};
  Bytes b = BuildPldm(s, Bytes(16, 1));
  PldmHeader h(b.data(), b.size());
  EXPECT_TRUE(h.IsValidPldmFileForDevice(kIds[0], kIds[1], kIds[2], kIds[3]));
  EXPECT_TRUE(h.IsValidPldmFileForDevice(0x1E6B, 0x1111, 0x1E6B, 0x2222));
  EXPECT_FALSE(h.IsValidPldmFileForDevice(0x1E6B, 0x1111, 0x1E6B, 0x1402));
  // A first descriptor of the device-id type counts as vendor 0.
  PldmSpec wrong;
  wrong.ids = {kIds};
  wrong.firstDescriptorType = 0x0100;
  Bytes w = BuildPldm(wrong, Bytes(16, 1));
  PldmHeader hw(w.data(), w.size());
  EXPECT_FALSE(hw.IsValidPldmFileForDevice(kIds[0], kIds[1], kIds[2], kIds[3]));
  EXPECT_TRUE(hw.IsValidPldmFileForDevice(0, kIds[1], kIds[2], kIds[3]));
}

TEST(PldmHeader, VersionAndDate) {
  struct Case {
    const char* text;
    uint32_t version;
  } cases[] = {{"1.2.3", 0x010203}, {"1.2", 0x010200}, {"v1.2", 0xDEAD}, {"20.300.4", 0x142C04}};
  for (const Case& c : cases) {
    PldmSpec s;
    s.ids = {kIds};
    s.version = c.text;
    Bytes b = BuildPldm(s, Bytes(8, 0));
    PldmHeader h(b.data(), b.size());
    uint32_t version = 0xDEAD, date = 0;
    EXPECT_EQ(0u, h.GetVersionAndDate(version, date));
    EXPECT_EQ(c.version, version) << c.text;
    EXPECT_EQ(0x030E07E2u, date);  // March 14th 2018, the year as stored
    EXPECT_STREQ(c.text, h.GetPldmVersion());
  }
  PldmSpec full;
  full.ids = {kIds};
  full.version = "1234567890ABCDEFGH";  // 16 bytes kept, no terminator stored
  Bytes b = BuildPldm(full, Bytes(8, 0));
  PldmHeader h(b.data(), b.size());
  EXPECT_STREQ("1234567890ABCDEF", h.GetPldmVersion());
}

TEST(PldmHeader, Extraction) {
  Bytes mbi;
  for (int i = 0; i < 300; ++i) mbi.push_back(static_cast<uint8_t>(i * 7));
  PldmSpec s;
  s.ids = {kIds};
  Bytes b = BuildPldm(s, mbi);
  std::string path = Put(b);
  PldmHeader h(path.c_str());
  uint32_t offset = 0;
  ASSERT_TRUE(h.GetMbiOffset(offset));
  EXPECT_EQ(53u + 52 + 44, offset);
  WriteText(TestRoot() + "/out/mbi.bin", "old contents that are longer than nothing");
  EXPECT_EQ(0u, h.ExtractMbiImage("/out/mbi.bin"));
  EXPECT_EQ(mbi, ReadBytes(TestRoot() + "/out/mbi.bin"));
  EXPECT_EQ(2u, h.ExtractMbiImage(nullptr));
  EXPECT_EQ(159u, h.ExtractMbiImage("/no-such-folder/mbi.bin"));
  Bytes junk(200, 3);
  PldmHeader bad(junk.data(), junk.size());
  EXPECT_EQ(168u, bad.ExtractMbiImage("/out/x.bin"));
  EXPECT_FALSE(Exists(TestRoot() + "/out/x.bin"));
}

// The time stamp and a device-identifier record from hand-written bytes: the
// signed offset, the two resolutions sharing a byte, the option bit and the
// descriptors.
TEST(PldmHeader, RecordsFromBytes) {
  const Bytes stamp = {0xFE, 0xFF, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0xE2, 0x07, 0x9A};
  PldmTimestamp_t t{};
  ASSERT_TRUE(PldmTimestamp_t::decode(stamp.data(), stamp.size(), t));
  EXPECT_EQ(-2, t.UTC_offset_in_minutes);
  EXPECT_EQ(0x01, t.usec_in_seconds[0]);
  EXPECT_EQ(0x03, t.usec_in_seconds[2]);
  EXPECT_EQ(0x04, t.sec_in_minute);
  EXPECT_EQ(0x05, t.min_in_hour);
  EXPECT_EQ(0x06, t.hour_in_day);
  EXPECT_EQ(0x07, t.day_in_month);
  EXPECT_EQ(0x08, t.month);
  EXPECT_EQ(2018, t.year);
  EXPECT_EQ(0xA, t.time_resolution);
  EXPECT_EQ(0x9, t.utc_resolution);

  Bytes rec = {0x01, 0x02, 0x03, 0x07, 0x00, 0x00, 0x80, 0x08, 0x09, 0x0A, 0x0B, 0x0C};
  for (uint8_t k = 0; k < 16; ++k) rec.push_back(static_cast<uint8_t>(0x10 + k));
  for (uint8_t d = 0; d < 4; ++d)
    for (uint8_t k = 0; k < 6; ++k) rec.push_back(static_cast<uint8_t>(0x30 + 6 * d + k));
  PldmDeviceIdRecord_t r{};
  ASSERT_TRUE(PldmDeviceIdRecord_t::decode(rec.data(), rec.size(), r));
  EXPECT_EQ(0x0201, r.record_len);
  EXPECT_EQ(0x03, r.descriptor_count);
  EXPECT_EQ(1u, r.continue_update_after_failure);
  EXPECT_EQ(0x40000003u, r.reserved);
  EXPECT_EQ(0x08, r.comp_img_set_ver_str_type);
  EXPECT_EQ(0x09, r.comp_img_set_ver_str_len);
  EXPECT_EQ(0x0B0A, r.fw_device_pkg_data_len);
  EXPECT_EQ(0x0C, r.applicable_comp_bitmask);
  EXPECT_EQ(0x1F, r.comp_img_set_ver_str[15]);
  EXPECT_EQ(0x3130, r.desc[0].type);
  EXPECT_EQ(0x3332, r.desc[0].len);
  EXPECT_EQ(0x3534, r.desc[0].value);
  EXPECT_EQ(0x4746, r.desc[3].value);
  EXPECT_FALSE(PldmDeviceIdRecord_t::decode(rec.data(), 51, r));
}

}  // namespace
