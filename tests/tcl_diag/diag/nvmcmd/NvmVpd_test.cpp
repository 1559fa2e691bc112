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
  NvmTestDevice morvik(0x10000, 0x168E);
  EXPECT_EQ(1, get_FwUpgZv2()->tcl_al_nvm_vpd_show(morvik.record(), 2, words));
  EXPECT_STREQ("The VPD display is not served on this adapter.", Tcl_GetStringResult(morvik.record().m_tcl_interp));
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
