// A whole NVRAM image programmed at address 0 on the simulated Morvik
// layout: what the flags keep of the adapter (configuration, PCI ids, MAC
// addresses, boot configuration, partition data) is unchanged afterwards,
// the rest comes from the image, and the check words hold.
#include "NvmDir.h"
#include "NvmPartition.h"
#include "NvmProgram.h"
#include "NvmTestDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using vtdm_test::MorvikLayoutDevice;

namespace {

// Word offsets of path 0, port 0 (path 1 at +1,768).
constexpr uint32_t kIds = 300, kSetting = 400, kMacLo = 320, kIscsiLo = 328, kThirdLo = 336, kBackupLo = 696;
constexpr uint32_t kFeature = 1108, kFirmware = 0x6000;

void PutBE(std::vector<uint8_t>* b, uint32_t off, uint32_t v) {
  for (int i = 0; i < 4; ++i) (*b)[off + i] = uint8_t(v >> (24 - 8 * i));
}

// The adapter: its own ids, settings, addresses, boot configuration and
// partition MAC blocks; `nvram` the bytes to fill.
void AdapterValues(std::vector<uint8_t>* b, uint32_t seed, bool erasedMac) {
  for (uint32_t up : {0u, 1768u}) {
    PutBE(b, kIds + up, 0x1E6B0000 | seed);
    PutBE(b, kSetting + up, 0xCA000000 | seed);
    PutBE(b, kMacLo - 4 + up, erasedMac ? 0xFFFFFFFF : 0x0000026B);
    PutBE(b, kMacLo + up, erasedMac ? 0xFFFFFFFF : 0x00040000 | seed);
    PutBE(b, kIscsiLo - 4 + up, 0x0000026B);
    PutBE(b, kIscsiLo + up, 0x00050000 | seed);
    PutBE(b, kThirdLo + up, 0x00060000 | seed);
    PutBE(b, kBackupLo + up, 0x00070000 | seed);
    PutBE(b, kFeature + up, 0xFE000000 | seed);
  }
  for (uint32_t i = 0; i < 0x800; i += 4) PutBE(b, 0x2000 + i, 0xB0000000 | seed << 12 | i);  // I_B_CFG
  for (uint32_t w = 0; w < 10; ++w) PutBE(b, 0x10000 + 52 + 48 * 3 + 4 + 4 * w, 0xD0000000 | seed << 8 | w);
}

struct Case {
  uint32_t flags;
  bool erased;
  // From the NVRAM (true) or the image (false) afterwards:
  bool ids, setting, mac, iscsi, third, backup, feature, bootCfg, partition;
};

TEST(NvmWholeImage, WhatTheFlagsKeep) {
  const uint32_t S = PRG_FLAG_SWAP_BYTES;
  const Case cases[] = {
      {S | PRG_FLAG_KEEP_PARTITIONS, false, false, false, true, true, false, true, false, true, true},
      {S | PRG_FLAG_KEEP_CONFIG, false, true, true, true, true, false, true, true, true, true},
      {S | PRG_FLAG_KEEP_CONFIG | PRG_FLAG_FORCE_MAC, false, true, true, false, false, false, true, true, true, true},
      {S | PRG_FLAG_FORCE_MAC | PRG_FLAG_FORCE_ISCSI_BOOT_CFG, false, false, false, false, false, false, false, false,
       false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    MorvikLayoutDevice dev;
    dev.Toe("PORT_CNT", "2");
    AdapterValues(&dev.nvram, 0x11, c.erased);
    // The image: the same layout, the image's own values, and firmware.
    std::vector<uint8_t> image(dev.nvram.size(), 0);
    const std::vector<uint8_t> layout = vtdm::SimMorvikNvmLayout();
    memcpy(image.data(), layout.data(), layout.size());
    AdapterValues(&image, 0x22, false);
    for (uint32_t i = 0; i < 0x400; i += 4) PutBE(&image, kFirmware + i, 0xF1000000 | i);
    PutBE(&image, 20 + 12 * 2 + 4, 0x42000400);  // listed as IPMI in entry 2
    PutBE(&image, 20 + 12 * 2 + 8, kFirmware);
    const MorvikLayoutDevice& d = dev;
    auto from = [&d, &image](uint32_t off, bool nvram, uint32_t nvramValue) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = v << 8 | image[off + i];
      EXPECT_EQ(nvram ? nvramValue : v, d.Word(off)) << off;
    };
    std::vector<uint8_t> before = dev.nvram;
    auto old = [&before](uint32_t off) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = v << 8 | before[off + i];
      return v;
    };
    uint32_t written = 0;
    ASSERT_EQ(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0, c.flags, &written));
    EXPECT_EQ(image.size(), written);
    for (uint32_t up : {0u, 1768u}) {
      from(kIds + up, c.ids, old(kIds + up));
      from(kSetting + up, c.setting, old(kSetting + up));
      from(kMacLo + up, c.mac, old(kMacLo + up));
      from(kIscsiLo + up, c.iscsi, old(kIscsiLo + up));
      from(kThirdLo + up, c.third, old(kThirdLo + up));
      from(kBackupLo + up, c.backup, old(kBackupLo + up));
      from(kFeature + up, c.feature, old(kFeature + up));
      // The manufacturing block's check word holds over what it now holds.
      EXPECT_TRUE(dev.Intact(256 + up, 1100 + up));
    }
    // Images may have moved when the partition data went back: found
    // through the directory.
    auto word = [&image](uint32_t off) {
      uint32_t v = 0;
      for (int i = 0; i < 4; ++i) v = v << 8 | image[off + i];
      return v;
    };
    uint32_t index = 0, start = 0;
    ASSERT_EQ(0, common_nvm_nvm_find_dir_entry(0xC0000000, &index, &start));
    EXPECT_EQ(c.bootCfg ? old(0x2000 + 0x40) : word(0x2000 + 0x40), dev.Word(start + 0x40));
    ASSERT_EQ(0, common_nvm_nvm_find_dir_entry(0x40000000, &index, &start));
    EXPECT_EQ(word(kFirmware + 0x40), dev.Word(start + 0x40));
    // The partition image, wherever it now lies.
    _nvm_nic_part_cfg_t part;
    ASSERT_EQ(0, common_nvm_nvm_fill_mac_partition_info(&part));
    const uint32_t w5 = part.words[(52 + 48 * 3 + 4) / 4 + 5];
    EXPECT_EQ(c.partition ? 0xD0001105u : 0xD0002205u, w5);
  }
}

TEST(NvmWholeImage, ErasedAddressesAndFailedReads) {
  MorvikLayoutDevice dev;
  AdapterValues(&dev.nvram, 0x11, true);
  std::vector<uint8_t> image(dev.nvram.size(), 0);
  const std::vector<uint8_t> layout = vtdm::SimMorvikNvmLayout();
  memcpy(image.data(), layout.data(), layout.size());
  AdapterValues(&image, 0x22, false);
  // An erased MAC address is kept as zeros.
  ASSERT_EQ(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0, PRG_FLAG_SWAP_BYTES));
  EXPECT_EQ(0u, dev.Word(kMacLo));
  EXPECT_EQ(0u, dev.Word(kMacLo - 4));
  // A configuration word that cannot be read stops the write before
  // anything is written.
  dev.failFrom = kSetting;
  dev.failTo = kSetting + 4;
  dev.failWrites = false;
  dev.log.clear();
  EXPECT_NE(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0,
                                      PRG_FLAG_SWAP_BYTES | PRG_FLAG_KEEP_CONFIG));
  EXPECT_TRUE(dev.Writes().empty());
  // So does a partition image that cannot be read.
  dev.failFrom = 0x10000;
  dev.failTo = 0x10004;
  EXPECT_NE(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0,
                                      PRG_FLAG_SWAP_BYTES | PRG_FLAG_KEEP_PARTITIONS));
  EXPECT_TRUE(dev.Writes().empty());
}

// A VPD area as the PCI VPD resource format lays it out: the identifier
// tag, the read-only tag, the keyword fields, "RV" with the checksum byte
// that makes the bytes up to it sum to 0, the end tag at 127.
std::string VpdStream(const std::string& sn, const std::string& ec) {
  std::string a = std::string("\x82\x05\x00", 3) + "CARD1";
  const size_t ro = a.size();
  a += std::string("\x90\x00\x00", 3);  // its length below
  auto field = [&a](const char* kw, const std::string& text) {
    a += kw;
    a += static_cast<char>(text.size());
    a += text;
  };
  field("PN", "PART-7");
  field("EC", ec);
  field("SN", sn);
  a += "RV";
  const size_t rvLen = 127 - (a.size() + 1);
  a += static_cast<char>(rvLen);
  a[ro + 1] = static_cast<char>(127 - (ro + 3));
  unsigned sum = 0;
  for (char c : a) sum += static_cast<uint8_t>(c);
  a += static_cast<char>(-sum & 0xFF);
  a.resize(127, '\0');
  a += '\x78';
  a.resize(256, '\0');
  return a;
}

// Where the engine parses word values laid in memory, the stored bytes hold
// each word of the stream reversed (a read with the swap flag, or an image
// programmed with PRG_FLAG_SWAP_BYTES).
void PutStream(std::vector<uint8_t>* b, uint32_t at, const std::string& stream) {
  for (size_t i = 0; i < stream.size(); ++i) (*b)[at + (i & ~size_t{3}) + 3 - (i & 3)] = uint8_t(stream[i]);
}

// A keyword field's text in the stored area, found by walking the fields.
std::string StoredField(const std::vector<uint8_t>& b, uint32_t at, const char* kw) {
  std::string a(256, '\0');
  for (size_t i = 0; i < 256; ++i) a[i] = char(b[at + (i & ~size_t{3}) + 3 - (i & 3)]);
  size_t p = 3 + uint8_t(a[1]) + 3;
  while (p + 3 <= 127 && a.compare(p, 2, "RV") != 0) {
    const size_t len = uint8_t(a[p + 2]);
    if (a.compare(p, 2, kw) == 0) return a.substr(p + 3, len);
    p += 3 + len;
  }
  return "<none>";
}

TEST(NvmWholeImage, VpdFieldsTheFlagsKeep) {
  const struct {
    uint32_t flags;
    std::string nvramSn, nvramEc;
    uint32_t imageBytes;
    std::string sn, ec;  // afterwards
  } rows[] = {
      {PRG_FLAG_KEEP_SN, "SN-OF-CARD", "EC-CARD", 0x20000, "SN-OF-CARD", "EC-FILE"},
      {PRG_FLAG_KEEP_EC, "SN-OF-CARD", "EC-CARD", 0x20000, "SN-OF-FILE", "EC-CARD"},
      {PRG_FLAG_KEEP_SN | PRG_FLAG_KEEP_EC, "SN-OF-CARD", "EC-CARD", 0x20000, "SN-OF-CARD", "EC-CARD"},
      {0, "SN-OF-CARD", "EC-CARD", 0x20000, "SN-OF-FILE", "EC-FILE"},
      // An empty serial number of the adapter leaves the file's.
      {PRG_FLAG_KEEP_SN | PRG_FLAG_KEEP_EC, "", "EC-CARD", 0x20000, "SN-OF-FILE", "EC-CARD"},
      // An image of 1,344 bytes or less keeps no VPD field.
      {PRG_FLAG_KEEP_SN, "SN-OF-CARD", "EC-CARD", 1344, "SN-OF-CARD", "EC-CARD"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.flags * 1000000 + r.imageBytes);
    MorvikLayoutDevice dev;
    PutStream(&dev.nvram, 1344, VpdStream(r.nvramSn, r.nvramEc));
    std::vector<uint8_t> image(dev.nvram.size(), 0);
    const std::vector<uint8_t> layout = vtdm::SimMorvikNvmLayout();
    memcpy(image.data(), layout.data(), layout.size());
    PutStream(&image, 1344, VpdStream("SN-OF-FILE", "EC-FILE"));
    ASSERT_EQ(0, common_nvm_program_nvm(image.data(), r.imageBytes, 0, PRG_FLAG_SWAP_BYTES | r.flags));
    EXPECT_EQ(r.sn, StoredField(dev.nvram, 1344, "SN"));
    EXPECT_EQ(r.ec, StoredField(dev.nvram, 1344, "EC"));
    EXPECT_EQ("PART-7", StoredField(dev.nvram, 1344, "PN"));
  }
  // An image whose area does not parse keeps its own bytes; a failed read of
  // the adapter's area stops the write before anything is written.
  MorvikLayoutDevice dev;
  PutStream(&dev.nvram, 1344, VpdStream("SN-OF-CARD", "EC-CARD"));
  std::vector<uint8_t> image(dev.nvram.size(), 0);
  const std::vector<uint8_t> layout = vtdm::SimMorvikNvmLayout();
  memcpy(image.data(), layout.data(), layout.size());
  for (uint32_t i = 1344; i < 1600; ++i) image[i] = uint8_t(i * 7);
  ASSERT_EQ(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0, PRG_FLAG_SWAP_BYTES | PRG_FLAG_KEEP_SN));
  EXPECT_TRUE(std::equal(image.begin() + 1344, image.begin() + 1600, dev.nvram.begin() + 1344));
  dev.failFrom = 1344;
  dev.failTo = 1348;
  dev.failWrites = false;
  dev.log.clear();
  EXPECT_NE(0, common_nvm_program_nvm(image.data(), uint32_t(image.size()), 0, PRG_FLAG_SWAP_BYTES | PRG_FLAG_KEEP_EC));
  EXPECT_TRUE(dev.Writes().empty());
}

}  // namespace
