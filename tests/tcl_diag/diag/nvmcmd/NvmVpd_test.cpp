// A Zr4 adapter's VPD read from its NVRAM image or a VPD file, one field
// looked up, and the "vpd" display, on a test device whose directory and VPD
// image are laid out by hand.
#include "NvmVpd.h"

#include "FwUpgInterp.h"
#include "FwUpgZv2.h"
#include "NvmCmdContext.h"
#include "NvmCmdOps.h"
#include "TestRoot.h"
#include "Zr4TestDir.h"
#include "Zr4Version.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using vtdm_test::NvmTestDevice;

// Name "AB"; PN "123", YB 00 FF 41, V0 "xy", V1 empty, V2 starting with a
// zero byte; RV; end tag.
const std::vector<uint8_t> kShownVpd = {0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x19, 0x00, 'P', 'N', 3, '1', '2', '3',
                                        'Y', 'B', 3, 0x00, 0xFF, 0x41, 'V', '0', 2, 'x', 'y', 'V', '1', 0,
                                        'V', '2', 2, 0x00, 'z', 'R', 'V', 1, 0x00, 0x78};
constexpr uint32_t kVpdAt = 0x8000;

std::string gNvmVpdLog;
void NvmVpdLogSink(const char* text) { gNvmVpdLog += text; }

// A Zr4 adapter whose directory lists its VPD image (type 7) at 0x8000: the
// first word 1, then the VPD.
struct Zr4VpdDevice : NvmTestDevice {
  explicit Zr4VpdDevice(const std::vector<uint8_t>& vpd = kShownVpd, bool listed = true)
      : NvmTestDevice(0x10000, 0x1656) {
    Toe("NIC_TYPE", "6");
    std::vector<vtdm_test::Zr4DirEntry> entries = {{12, 0x2000, 36}};
    if (listed) entries.push_back({7, kVpdAt, static_cast<uint32_t>(vpd.size() + 4)});
    vtdm_test::PutZr4TestDir(this, 0x2000, 1, entries);
    nvram[kVpdAt] = 1;
    std::copy(vpd.begin(), vpd.end(), nvram.begin() + kVpdAt + 4);
  }
};

struct NvmVpd : ::testing::Test {
  void SetUp() override {
    gNvmVpdLog.clear();
    SetPrintfWrapperSink(NvmVpdLogSink);
  }
  void TearDown() override {
    SetPrintfWrapperSink(nullptr);
    g_use_dump_files = false;
  }
};

TEST_F(NvmVpd, ReadFromTheNvramImage) {
  Zr4VpdDevice d;
  _vpd_table_t t;
  uint32_t size = 0;
  ASSERT_EQ(0, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t, &size));
  EXPECT_EQ(kShownVpd.size() + 4, size);
  EXPECT_STREQ("AB", t.product_name);
  ASSERT_EQ(5u, t.field_count);
  EXPECT_STREQ("PN", t.fields[0].keyword);
  EXPECT_STREQ("123", reinterpret_cast<const char*>(t.fields[0].value));
  EXPECT_STREQ("V2", t.fields[4].keyword);
}

TEST_F(NvmVpd, ReadFailures) {
  {
    Zr4VpdDevice d(kShownVpd, false);
    _vpd_table_t t;
    EXPECT_EQ(30, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t));
    EXPECT_EQ("get_vpd_info_from_image(): VPD image does not exist!!\r\n", gNvmVpdLog);
  }
  {
    gNvmVpdLog.clear();
    Zr4VpdDevice d;
    d.failFrom = kVpdAt, d.failTo = kVpdAt + 4;
    _vpd_table_t t;
    EXPECT_EQ(150, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t));
    EXPECT_EQ("get_vpd_info_from_image(): Dump VPD image from NVM into buffer failed!", gNvmVpdLog);
  }
  {
    gNvmVpdLog.clear();
    std::vector<uint8_t> noTag = kShownVpd;
    noTag[0] = 0x00;
    Zr4VpdDevice d(noTag);
    _vpd_table_t t;
    EXPECT_EQ(165, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t));
    EXPECT_EQ(
        "get_vpd_info_from_image(): Failed to get VPD info from image: Expected ID TAG 0x82 is missing! (read 0x0)\n",
        gNvmVpdLog);
  }
}

TEST_F(NvmVpd, ReadFromAFileStartsAtTheTag) {
  vtdm_test::ScopedTempDir dir;
  const std::string path = dir.path() + "/vpd.bin";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(kShownVpd.data()), kShownVpd.size());
  NvmTestDevice d;
  _vpd_table_t t;
  uint32_t size = 0;
  ASSERT_EQ(0, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t, &size, path.c_str()));
  EXPECT_EQ(kShownVpd.size(), size);
  EXPECT_EQ(5u, t.field_count);
  EXPECT_EQ(63, get_vpd_info_from_image_zr4(d.record().m_tcl_interp, &t, &size, (dir.path() + "/none").c_str()));
}

TEST_F(NvmVpd, OneFieldLookedUp) {
  Zr4VpdDevice d;
  const struct {
    const char* keyword;
    const char* value;
    uint32_t length;
  } cases[] = {
      {"PN", "123", 3}, {"V0", "xy", 2}, {"V1", "", 0}, {"V2", "", 0}, {"V9", "kept", 0},
  };
  for (const auto& c : cases) {
    char value[kVpdValueMax + 1] = "kept";
    uint32_t length = 99;
    EXPECT_EQ(0, get_vpd_option_from_nvm(d.record().m_tcl_interp, c.keyword, value, &length)) << c.keyword;
    EXPECT_STREQ(c.value, value) << c.keyword;
    EXPECT_EQ(c.length, length) << c.keyword;
  }
}

TEST_F(NvmVpd, DumpFileModeReadsTheVpdFileOfTheCurrentDirectory) {
  vtdm_test::ScopedTempDir dir;
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof here));
  ASSERT_EQ(0, chdir(dir.path().c_str()));
  std::vector<uint8_t> file = kShownVpd;
  file[23] = 'q';  // V0 "qy" in the file, "xy" in NVRAM
  std::ofstream("vpd", std::ios::binary).write(reinterpret_cast<const char*>(file.data()), file.size());
  Zr4VpdDevice d;
  g_use_dump_files = true;
  char value[kVpdValueMax + 1] = "";
  const int rc = get_vpd_option_from_nvm(d.record().m_tcl_interp, "V0", value);
  ASSERT_EQ(0, chdir(here));
  EXPECT_EQ(0, rc);
  EXPECT_STREQ("qy", value);
}

TEST_F(NvmVpd, TheDisplay) {
  RegisterNvmCmdOps();
  Zr4VpdDevice d;
  Tcl_Obj* words[2] = {Tcl_NewStringObj("vpd", -1), Tcl_NewStringObj("show", -1)};
  for (Tcl_Obj* w : words) Tcl_IncrRefCount(w);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(d.record(), 2, words));
  EXPECT_EQ("VPD information: \nPRODUCT_NAME = AB\nPN = 123\nYB = 00 ff 41 \nV0 = xy\nV1 = \nV2 = \n", gNvmVpdLog);
  EXPECT_EQ(2, get_FwUpgZv2()->tcl_al_nvm_vpd_show(d.record(), 1, words));

  // "RV" as the first keyword: only the product name.
  gNvmVpdLog.clear();
  Zr4VpdDevice rvFirst({0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x04, 0x00, 'R', 'V', 1, 0, 0x78});
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(rvFirst.record(), 2, words));
  EXPECT_EQ("VPD information: \nPRODUCT_NAME = AB\n", gNvmVpdLog);

  gNvmVpdLog.clear();
  NvmTestDevice gen2(0x10000, 0x1639);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(gen2.record(), 2, words));
  EXPECT_EQ("Unable to find VPD image in NVM\n", gNvmVpdLog);
  // A Morvik adapter without a VPD image shows its blank fixed block.
  gNvmVpdLog.clear();
  NvmTestDevice morvik(0x10000, 0x168E);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_vpd_show(morvik.record(), 2, words));
  EXPECT_EQ("VPD information: \nPRODUCT_NAME = \n", gNvmVpdLog);
  for (Tcl_Obj* w : words) Tcl_DecrRefCount(w);
}

}  // namespace

namespace {

TEST(NvmVpdMorvik, TheExtendedDirectoryListsTheVpdImage) {
  // The simulated Morvik's extended directory lists its VPD at 0x14800,
  // 2,048 bytes.
  vtdm_test::MorvikLayoutDevice d;
  u32_t start = 0, length = 0;
  EXPECT_EQ(1, is_vpd_image_exist(d.record(), &start, &length));
  EXPECT_EQ(0x14800u, start);
  EXPECT_EQ(0x800u, length);
  NvmTestDevice blank(0x20000, 0x168E);
  start = length = 7;
  EXPECT_EQ(0, is_vpd_image_exist(blank.record(), &start, &length));
  EXPECT_EQ(7u, start);
  vtdm_test::MorvikLayoutDevice unreadable;
  unreadable.failFrom = 0, unreadable.failTo = 0x20000;
  EXPECT_EQ(0, is_vpd_image_exist(unreadable.record(), &start, &length));
}

}  // namespace

namespace {

// The image a field change sends: its 32-byte header, then the image, both
// written at NVRAM address 0 (the device keeps the image there).
TEST_F(NvmVpd, AFieldIsReplacedOrAppendedThroughTheSecureUpgrade) {
  // kShownVpd with V0 "ab" in place of "xy": 42 image bytes give a content
  // of 34, below the 38 the fields need, so 36 + 4 = 40: RV holds 3 bytes,
  // the read-only area 0x1F, and the bytes through RV's length sum to 0x84C
  // (checksum 0xB4).
  const std::vector<uint8_t> replaced = {1, 0, 0, 0, 0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x1F, 0x00, 'P', 'N', 3, '1',
                                         '2', '3', 'Y', 'B', 3, 0x00, 0xFF, 0x41, 'V', '0', 2, 'a', 'b', 'V', '1', 0,
                                         'V', '2', 2, 0x00, 'z', 'R', 'V', 3, 0xB4, 0, 0, 0x78};
  // Without V0 the field is appended after V2; the same sizes and sum.
  std::vector<uint8_t> withoutV0 = kShownVpd;
  withoutV0.erase(withoutV0.begin() + 20, withoutV0.begin() + 25);
  withoutV0[6] = 0x14;
  const std::vector<uint8_t> appended = {1, 0, 0, 0, 0x82, 0x02, 0x00, 'A', 'B', 0x90, 0x1F, 0x00, 'P', 'N', 3, '1',
                                         '2', '3', 'Y', 'B', 3, 0x00, 0xFF, 0x41, 'V', '1', 0, 'V', '2', 2, 0x00, 'z',
                                         'V', '0', 2, 'a', 'b', 'R', 'V', 3, 0xB4, 0, 0, 0x78};
  const struct {
    const char* what;
    std::vector<uint8_t> vpd;
    std::vector<uint8_t> image;
  } cases[] = {{"replaced", kShownVpd, replaced}, {"appended", withoutV0, appended}};
  for (const auto& c : cases) {
    Zr4VpdDevice d(c.vpd);
    d.log.clear();
    ASSERT_EQ(0, prog_vpd_values_zr4(d.record().m_tcl_interp, "V0", "ab")) << c.what;
    const std::vector<NvmTestDevice::Call> writes = d.Writes();
    ASSERT_EQ(2u, writes.size()) << c.what;
    EXPECT_EQ(0u, writes[0].addr);
    EXPECT_EQ(32u, writes[0].bytes);
    EXPECT_EQ(0u, writes[1].addr);
    EXPECT_EQ(c.image.size(), writes[1].bytes) << c.what;
    EXPECT_EQ(c.image, std::vector<uint8_t>(d.nvram.begin(), d.nvram.begin() + c.image.size())) << c.what;
  }
}

TEST_F(NvmVpd, AVpdThatCannotBeReadIsNotProgrammed) {
  std::vector<uint8_t> noTag = kShownVpd;
  noTag[5] = 0x91;
  Zr4VpdDevice bad(noTag);
  bad.log.clear();
  EXPECT_EQ(1, prog_extended_vpd_v0_zr4(bad.record().m_tcl_interp, "V0", "ab"));
  EXPECT_TRUE(bad.Writes().empty());
  Zr4VpdDevice none(kShownVpd, false);
  none.log.clear();
  EXPECT_EQ(1, prog_vpd_values_zr4(none.record().m_tcl_interp, "V0", "ab"));
  EXPECT_TRUE(none.Writes().empty());
}

}  // namespace

namespace {

TEST_F(NvmVpd, AnArdentEditionGetsTheVersionsOfTheLastUpgrade) {
  // Versions: boot agent 0x21305 ("2.1.3.5", above 0xFFFF: bits 19-16,
  // 15-12, 11-8, 7-0), EFI driver 0x3104 ("3.1.4"), management firmware
  // 8.2.1.0.
  g_rbx_versions.legacy_rbx_version = 0x21305;
  g_rbx_versions.efi_version = 0x3104;
  const int mfw[4] = {8, 2, 1, 0};
  memcpy(g_mfw_version, mfw, sizeof mfw);
  // An Ardent edition: vendor 0x1E6C, subsystem vendor 0x1E6E, subsystem
  // 0x00CF.
  auto withIds = [](Zr4VpdDevice& d, const char* svid) {
    d.Toe("VID", "0x1E6C");
    d.Toe("DID", "0x1656");
    d.Toe("SVID", svid);
    d.Toe("SSID", "0x00CF");
    d.log.clear();
  };
  Zr4VpdDevice ardent;
  withIds(ardent, "0x1E6E");
  EXPECT_EQ(0, set_vpd_values_if_zr4_ardent(ardent.record().m_tcl_interp));
  // Three images sent, V1, V3 and V6 in this order, each over the VPD in
  // NVRAM; the last one (V6) is what address 0 holds at the end.
  const std::vector<NvmTestDevice::Call> writes = ardent.Writes();
  ASSERT_EQ(6u, writes.size());
  _vpd_table_t last;
  ASSERT_EQ(0, parse_vpd_zr4(ardent.nvram.data() + 4, writes[5].bytes - 4, &last));
  ASSERT_EQ(6u, last.field_count);
  EXPECT_STREQ("V6", last.fields[5].keyword);
  EXPECT_STREQ("2.1.3.5", reinterpret_cast<const char*>(last.fields[5].value));
  std::vector<std::string> sent;
  for (const char* line = gNvmVpdLog.c_str(); (line = strstr(line, ": VPD (")) != nullptr; line += 7)
    sent.push_back(std::string(line + 7, 2));
  EXPECT_EQ((std::vector<std::string>{"V1", "V3", "V6"}), sent);

  // Another edition: nothing written.
  Zr4VpdDevice other;
  withIds(other, "0x1E6C");
  EXPECT_EQ(0, set_vpd_values_if_zr4_ardent(other.record().m_tcl_interp));
  EXPECT_TRUE(other.Writes().empty());
  g_rbx_versions = {};
  memset(g_mfw_version, 0, sizeof mfw);
}

}  // namespace
