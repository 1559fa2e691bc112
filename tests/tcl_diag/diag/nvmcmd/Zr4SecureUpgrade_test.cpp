// The secure upgrade's checks on a test device: the bundle's redirection by
// the running bundle, a refused LIM entry that stays in the bundle, images
// without a version form, the boot agent's ROM chain compared slot by slot,
// the ROM header update, and the version forms. Images and directories are
// laid out by hand from the image, bundle and expansion ROM formats.
#include "FwUpgInterp.h"
#include "NvmCmdContext.h"
#include "NvmTestDevice.h"
#include "Zr4SecureUpgrade.h"
#include "Zr4TestDir.h"
#include "Zr4TestImages.h"
#include "Zr4Version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using vtdm_test::NvmTestDevice;
using vtdm_test::Chain;
using vtdm_test::PutLe;
using vtdm_test::PutZr4TestDir;
using vtdm_test::Rom;

namespace {

uint32_t GetLe(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

std::vector<uint8_t> Text(const std::string& t) { return vtdm_test::VersionText(t); }

struct Zr4UpgradeDevice : NvmTestDevice {
  Zr4UpgradeDevice() : NvmTestDevice(0x40000, 0x1656) {
    Toe("NIC_TYPE", "6");
    PutZr4TestDir(this, 0x2000, 1, {{12, 0x2000, 36}});
    record().m_error_handler = [](U32 code) { reported = code; };
    reported = 0;
  }
  void Put(uint32_t at, const std::vector<uint8_t>& bytes) { memcpy(&nvram[at], bytes.data(), bytes.size()); }
  static uint32_t reported;
};
uint32_t Zr4UpgradeDevice::reported = 0;

std::string gPrinted;
struct Printed {
  Printed() {
    gPrinted.clear();
    SetPrintfWrapperSink([](const char* t) { gPrinted += t; });
  }
  ~Printed() { SetPrintfWrapperSink(nullptr); }
};

// A bundle of entries {type, data}: the 16-byte head, then each entry's
// 32-byte header and data.
std::vector<uint8_t> Bundle(const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& entries) {
  std::vector<uint8_t> b(16, 0);
  PutLe(&b, 0, 0xBDBDBDBD);
  for (const auto& e : entries) {
    const size_t at = b.size();
    for (uint32_t w : {0x669955AAu, 3u, e.first, 0x400000u, 0u, 0u, static_cast<uint32_t>(e.second.size()), 0u})
      PutLe(&b, b.size(), w);
    (void)at;
    b.insert(b.end(), e.second.begin(), e.second.end());
  }
  return b;
}

TEST(Zr4SecureUpgrade, BundleEntriesGoToTheBundleThatDoesNotRun) {
  const struct {
    const char* running;  // "::toe" ACTIVE_BUNDLE, null: unknown
    uint32_t tim1As, tim2As;
  } cases[] = {{"0", 2, 2}, {"1", 1, 1}, {nullptr, 1, 1}};
  for (const auto& c : cases) {
    Zr4UpgradeDevice d;
    d.Toe("RUNNING_MFW_VER", "1");
    if (c.running != nullptr) d.Toe("ACTIVE_BUNDLE", c.running);
    std::vector<uint8_t> b = Bundle({{1, Text("TIM 1.0.0.1")}, {2, Text("TIM 1.0.0.1")}});
    const std::vector<uint8_t> sent = b;
    image_header* h = reinterpret_cast<image_header*>(b.data());
    ASSERT_EQ(0, secure_nvm_upgrade(d.record().m_tcl_interp, h, b.data(), static_cast<uint32_t>(b.size()),
                                    kUpgradeBundle, true));
    // One block at address 0: the bundle with the types replaced.
    std::vector<uint8_t> expect = sent;
    PutLe(&expect, 16 + 8, c.tim1As);
    PutLe(&expect, 16 + 48 + 8, c.tim2As);
    EXPECT_TRUE(std::equal(expect.begin(), expect.end(), d.nvram.begin())) << (c.running ? c.running : "none");
    ASSERT_EQ(1u, d.Writes().size());
    EXPECT_EQ(0u, d.Writes()[0].addr);
    EXPECT_EQ(expect.size(), d.Writes()[0].bytes);
  }
}

TEST(Zr4SecureUpgrade, ARefusedLimStaysInTheBundleAnOlderTimEndsIt) {
  Zr4UpgradeDevice d;
  d.Toe("RUNNING_MFW_VER", "1");
  d.Toe("ACTIVE_BUNDLE", "1");
  std::vector<uint8_t> lim(16, 0), limText = Text("LIM 2.0.0.0");
  lim.insert(lim.end(), limText.begin(), limText.end());
  d.Put(0x10000, lim);
  d.Put(0x10100, Text("TIM 2.0.0.0"));
  // TIM1 entries are compared with the TIM2 image.
  PutZr4TestDir(&d, 0x2000, 2, {{12, 0x2000, 76}, {17, 0x10000, 32}, {2, 0x10100, 16}});
  std::vector<uint8_t> oldLim(16, 0), oldText = Text("LIM 1.0.0.0");
  oldLim.insert(oldLim.end(), oldText.begin(), oldText.end());
  {
    Printed p;
    std::vector<uint8_t> b = Bundle({{17, oldLim}, {1, Text("TIM 2.0.0.1")}});
    EXPECT_EQ(0, secure_nvm_upgrade(d.record().m_tcl_interp, reinterpret_cast<image_header*>(b.data()), b.data(),
                                    static_cast<uint32_t>(b.size()), kUpgradeBundle, true));
    EXPECT_NE(std::string::npos, gPrinted.find("Avoiding LIM upgrade\n")) << gPrinted;
    EXPECT_EQ(0xBDBDBDBDu, GetLe(d.nvram, 0));
  }
  // An older TIM entry refuses the whole bundle: nothing is written.
  d.log.clear();
  std::vector<uint8_t> b = Bundle({{1, Text("TIM 1.9.9.9")}});
  EXPECT_EQ(-1, secure_nvm_upgrade(d.record().m_tcl_interp, reinterpret_cast<image_header*>(b.data()), b.data(),
                                   static_cast<uint32_t>(b.size()), kUpgradeBundle, true));
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_EQ(35u, Zr4UpgradeDevice::reported);
  // An entry that claims more bytes than the bundle holds.
  PutLe(&b, 16 + 24, 0x1000);
  EXPECT_EQ(-1, secure_nvm_upgrade(d.record().m_tcl_interp, reinterpret_cast<image_header*>(b.data()), b.data(),
                                   static_cast<uint32_t>(b.size()), kUpgradeBundle, true));
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_EQ(78u, Zr4UpgradeDevice::reported);
  // An entry of a byte count that is not whole words.
  Zr4UpgradeDevice::reported = 0;
  std::vector<uint8_t> odd = Bundle({{1, {1, 2, 3, 4, 5}}});
  EXPECT_EQ(-1, secure_nvm_upgrade(d.record().m_tcl_interp, reinterpret_cast<image_header*>(odd.data()), odd.data(),
                                   static_cast<uint32_t>(odd.size()), kUpgradeBundle, false));
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_EQ(78u, Zr4UpgradeDevice::reported);
}

TEST(Zr4SecureUpgrade, AnImageWithoutAVersionFormIsRefusedWhenPresent) {
  Zr4UpgradeDevice d;
  PutZr4TestDir(&d, 0x2000, 1, {{12, 0x2000, 56}, {16, 0x10000, 16}});
  d.Put(0x10000, Text("HW_SET 1"));
  std::vector<uint8_t> data = Text("HW_SET 2");
  image_header h = {0x669955AA, 3, 16, 0x400000, 0, 0, 16, 0};
  {
    Printed p;
    EXPECT_EQ(-1, secure_nvm_upgrade(d.record().m_tcl_interp, &h, data.data(), 16, kUpgradeSingleImage, true));
    EXPECT_TRUE(d.Writes().empty());
    EXPECT_EQ(35u, Zr4UpgradeDevice::reported);
    EXPECT_EQ("Upgrading HW_SET image aborted! Given version HW_SET 2 is not newer than NVM version HW_SET 1!\n",
              gPrinted);
  }
  // Without the check: the header, then the data, both at address 0.
  EXPECT_EQ(0, secure_nvm_upgrade(d.record().m_tcl_interp, &h, data.data(), 16, kUpgradeSingleImage, false));
  ASSERT_EQ(2u, d.Writes().size());
  EXPECT_EQ(0u, d.Writes()[0].addr);
  EXPECT_EQ(32u, d.Writes()[0].bytes);
  EXPECT_EQ(0u, d.Writes()[1].addr);
  EXPECT_EQ(16u, d.Writes()[1].bytes);
}

TEST(Zr4Version, Forms) {
  const struct {
    uint32_t type;
    const char *nvm, *file;
    int rc;
  } cases[] = {
      {1, "TIM 8.59.1.0", "TIM 8.59.1.1", 0},  {2, "TIM 8.59.1.0", "TIM 8.59.1.0", -1},
      {3, "MIM 8.59.1.0", "MIM 8.60.0.0", 0},  {4, "MIM 9.0.0.0", "MIM 8.99.99.99", -1},
      {17, "LIM 1.2.3.4", "LIM 1.2.3.5", 0},   {37, "RCVR 1.0.0.0", "RCVR 1.0.0.0", -1},
      {29, "ISCSI_CFG 1.2", "ISCSI_CFG 1.3", 0}, {31, "FCOE_CFG 2.0", "FCOE_CFG 1.9", -1},
      {13, "anything", "older", 0},            {38, "PLDM 2.0.0.0", "PLDM 1.0.0.0", 0},
      {16, "HW_SET 1", "HW_SET 2", -1},        {6, "", "", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.rc, validate_image_version(c.type, c.nvm, c.file)) << c.type;
}

TEST(Zr4Version, TextsOfTheImageTypes) {
  std::vector<uint8_t> img(64, 0);
  const std::vector<uint8_t> mim = Text("MIM 8.59.18.0");
  std::copy(mim.begin(), mim.end(), img.begin());
  const struct {
    uint32_t type;
    std::vector<std::pair<uint32_t, uint32_t>> words;  // little-endian words to put first
    const char* text;
  } cases[] = {
      {3, {}, "MIM 8.59.18.0"},
      {25, {{0, 8}, {12, 0x04030201}}, "1.2.3.4"},
      {32, {{0, 0x04030201}}, "1.2.3.4"},  // a big-endian word in a file
      {29, {{0, 0x00000203}}, "ISCSI_CFG 2.3"},
      {31, {{0, 0x00000110}}, "FCOE_CFG 1.16"},
      {38, {{8, 0x01020304}}, "PLDM 1.2.3.4"},
      {15, {{0, 0xABC}}, "PCIE_FW 0xabc"},
      {11, {}, ""},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> f = img;
    for (const auto& w : c.words) PutLe(&f, w.first, w.second);
    char text[70] = "x";
    read_fw_version({true, 0, f.data(), static_cast<uint32_t>(f.size())}, c.type, text, sizeof text);
    EXPECT_STREQ(c.text, text) << c.type;
  }
  // Nothing is read beyond the file: an INIT_HW offset past its end.
  std::vector<uint8_t> f = img;
  PutLe(&f, 0, 0xFFFFFF00);
  char text[70] = "x";
  read_fw_version({true, 0, f.data(), static_cast<uint32_t>(f.size())}, 25, text, sizeof text);
  EXPECT_STREQ("", text);
}

TEST(Zr4Version, TimAndBundleHelpers) {
  // An MFW image: records from 16, each a 32-byte head (type at +8, data
  // length at +24); the TIM text is the data of the first record of type 1.
  std::vector<uint8_t> mfw(16, 0);
  PutLe(&mfw, 16 + 8, 7);
  PutLe(&mfw, 16 + 24, 8);
  mfw.resize(16 + 32 + 8);
  const size_t tim = mfw.size();
  PutLe(&mfw, tim + 8, 1);
  PutLe(&mfw, tim + 24, 16);
  mfw.resize(tim + 32);
  const std::vector<uint8_t> t = Text("TIM 8.59.18.2");
  mfw.insert(mfw.end(), t.begin(), t.end());
  uint32_t v = 0;
  EXPECT_EQ(0, get_tim_version_from_mfw(mfw.data(), static_cast<uint32_t>(mfw.size()), &v));
  EXPECT_EQ(0x083B1202u, v);
  EXPECT_EQ(-1, get_tim_version_from_mfw(mfw.data(), static_cast<uint32_t>(tim), &v));
  EXPECT_EQ(1, is_in_mfw_bundle_id(32, 0));
  EXPECT_EQ(0, is_in_mfw_bundle_id(32, 1));
  EXPECT_EQ(1, is_in_mfw_bundle_id(24, 1));
  EXPECT_EQ(0, is_in_mfw_bundle_id(17, 0));
  EXPECT_EQ(0, is_in_mfw_bundle_id(1, 2));
}

TEST(Zr4Version, BootAgentChains) {
  const std::vector<uint8_t> legacy = Chain({Rom(0, 0x1234, true)});
  const std::vector<uint8_t> withEfi = Chain({Rom(0, 0x1234, false), Rom(3, 0, true, 0x8664, 0x20005)});
  const struct {
    const char* what;
    std::vector<uint8_t> nvm, file;
    int rc;
    const char* printed;
  } cases[] = {
      {"the same", legacy, legacy, -1,
       "Given version (1.2.52) is same as NVRAM version(1.2.52). Upgrade aborted for image PCI30 RBX.\n"
       "Please use \"-F\" option to force upgrade.\n"},
      {"an EFI driver removed", withEfi, legacy, -1,
       "This \"nvm upgrade\" operation involves removal of EFI x64.\n"
       "Please use \"-F\" option to force downgrade.\n"},
      {"an EFI driver added", legacy, withEfi, 0, ""},
      {"older", Chain({Rom(0, 0x1235, true)}), legacy, -1,
       "Given version (1.2.52) is older than NVRAM version(1.2.53). Upgrade aborted for image PCI30 RBX.\n"
       "Please use \"-F\" option to force downgrade.\n"},
  };
  for (const auto& c : cases) {
    Zr4UpgradeDevice d;
    d.Put(0x10000, c.nvm);
    Printed p;
    EXPECT_EQ(c.rc, validate_rbx_image_version(0x10000, c.file.data(), static_cast<uint32_t>(c.file.size())))
        << c.what;
    EXPECT_EQ(c.printed, gPrinted) << c.what;
  }
  // The text of a chain: each slot with a version.
  char text[128] = "";
  read_fw_version({true, 0, withEfi.data(), static_cast<uint32_t>(withEfi.size())}, 5, text, sizeof text);
  EXPECT_STREQ("PCI30 RBX 1.2.52;EFI x64 2.0.0.5", text);
  // A chain whose image claims no length is a failed walk.
  std::vector<uint8_t> endless = Rom(0, 1, false);
  PutLe(&endless, 0x1C + 16, 0, 2);
  uint32_t versions[kRbxSlots] = {};
  const char* names[kRbxSlots] = {};
  EXPECT_NE(0, get_romimg_vers({true, 0, endless.data(), 512}, versions, names));
}

TEST(Zr4SecureUpgrade, RomHeadersTakeTheAdaptersIds) {
  Zr4UpgradeDevice d;
  d.Toe("VID", std::to_string(0x1E6C));
  d.Toe("DID", std::to_string(0x1657));
  std::vector<uint8_t> chain = Chain({Rom(0, 0x1234, false), Rom(3, 0, true, 0x8664, 0x20005)});
  std::vector<uint8_t> expect = chain;
  PutLe(&expect, 0x1C + 6, 0x1657, 2);
  PutLe(&expect, 512 + 0x1C + 6, 0x1657, 2);
  {
    Printed p;
    ASSERT_EQ(0, update_rbx_hdr(d.record().m_tcl_interp, chain.data(), static_cast<uint32_t>(chain.size())));
    EXPECT_EQ(
        "Updating PCI ROM header with Vendor ID = 0x1e6c Device ID = 0x1657\n"
        "Updating PCI ROM header with Vendor ID = 0x1e6c Device ID = 0x1657\n",
        gPrinted);
  }
  // The legacy image's bytes sum to 0 again; the EFI image keeps its byte 7.
  uint8_t sum = 0;
  for (size_t i = 0; i < 512; ++i) sum = static_cast<uint8_t>(sum + chain[i]);
  EXPECT_EQ(0, sum);
  expect[7] = chain[7];
  EXPECT_EQ(expect, chain);
  // Ids already right: nothing changes.
  const std::vector<uint8_t> again = chain;
  EXPECT_EQ(0, update_rbx_hdr(d.record().m_tcl_interp, chain.data(), static_cast<uint32_t>(chain.size())));
  EXPECT_EQ(again, chain);
  // No signature.
  chain[0] = 0;
  EXPECT_EQ(-1, update_rbx_hdr(d.record().m_tcl_interp, chain.data(), static_cast<uint32_t>(chain.size())));
}

TEST(Zr4SecureUpgrade, ConfigurationImageWriterRefusals) {
  Zr4UpgradeDevice d;
  uint8_t buf[16] = {};
  EXPECT_EQ(2, nvm_store_cfg_zr4(d.record().m_tcl_interp, 10, nullptr, 16, 0));
  EXPECT_EQ(2, nvm_store_cfg_zr4(d.record().m_tcl_interp, 29, buf, 16, 0));
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_EQ(0, nvm_store_cfg_zr4(d.record().m_tcl_interp, 28, buf, 16, 0));
  // The header (its byte count left behind the data's 16 bytes), then the
  // data, both at address 0.
  ASSERT_EQ(2u, d.Writes().size());
  EXPECT_EQ(32u, d.Writes()[0].bytes);
  EXPECT_EQ(16u, d.Writes()[1].bytes);
  EXPECT_EQ(16u, GetLe(d.nvram, 24));
}

TEST(Zr4SecureUpgrade, ABootAgentUpgradeRecordsItsSizeClassAndEfiVersion) {
  Zr4UpgradeDevice d;
  // NVM_CFG1 and DEFAULT_CFG of 4,240 bytes; the word at 88 holds other
  // bits above its low four.
  PutZr4TestDir(&d, 0x2000, 1, {{12, 0x2000, 76}, {10, 0x10000, 4240}, {26, 0x12000, 4240}});
  PutLe(&d.nvram, 0x10000 + 88, 0xABCD0007);
  PutLe(&d.nvram, 0x12000 + 88, 0x1230000F);
  d.Toe("VID", std::to_string(0x1E6C));
  d.Toe("DID", std::to_string(0x1656));
  std::vector<uint8_t> rbx = Chain({Rom(0, 0x1234, false), Rom(3, 0, true, 0x8664, 0x20005)});
  image_header h = {0x669955AA, 3, 5, 0x400000, 0, 0, 1024, 0};
  ASSERT_EQ(0, secure_nvm_upgrade(d.record().m_tcl_interp, &h, rbx.data(), 1024, kUpgradeSingleImage, true));
  // The boot agent (header, data), then each configuration image (header,
  // its 4,240 bytes), every write at address 0.
  const std::vector<NvmTestDevice::Call> w = d.Writes();
  ASSERT_EQ(6u, w.size());
  const uint32_t sizes[6] = {32, 1024, 32, 4240, 32, 4240};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(0u, w[i].addr) << i;
    EXPECT_EQ(sizes[i], w[i].bytes) << i;
  }
  // The last write is DEFAULT_CFG: size class 1 (1,024 bytes fit in 2^11)
  // in the low four bits at 88, the EFI driver's version 2.5 at 148.
  EXPECT_EQ(0x12300001u, GetLe(d.nvram, 88));
  EXPECT_EQ(0x00020005u, GetLe(d.nvram, 148));
}

TEST(Zr4SecureUpgrade, PackageVersionInTheConfigurationImage) {
  Zr4UpgradeDevice d;
  PutZr4TestDir(&d, 0x2000, 1, {{12, 0x2000, 56}, {10, 0x10000, 4240}});
  PutLe(&d.nvram, 0x10000 + 124, 0xAB010203);
  PutLe(&d.nvram, 0x10000 + 128, 0x0C0F07E6);
  uint32_t version = 0, date = 0;
  EXPECT_EQ(0, access_mbi_version_zr4(d.record().m_tcl_interp, &version, &date, false, 10));
  EXPECT_EQ(0x010203u, version);
  EXPECT_EQ(0x0C0F07E6u, date);
  EXPECT_TRUE(d.Writes().empty());
  // Cleared as after an image upgrade: the top byte of the version word
  // stays; the image goes out through the configuration image writer.
  version = 0, date = 0;
  EXPECT_EQ(0, access_mbi_version_zr4(d.record().m_tcl_interp, &version, &date, true, 10));
  ASSERT_EQ(2u, d.Writes().size());
  EXPECT_EQ(4240u, d.Writes()[1].bytes);
  EXPECT_EQ(0xAB000000u, GetLe(d.nvram, 124));
  EXPECT_EQ(0u, GetLe(d.nvram, 128));
  // No such image: the load's failure, nothing written.
  d.log.clear();
  EXPECT_NE(0, access_mbi_version_zr4(d.record().m_tcl_interp, &version, &date, true, 26));
  EXPECT_TRUE(d.Writes().empty());
}

}  // namespace
