// The package upgrade's version rules and per-image order on a test Zr4
// device: NVM_CFG1 and DEFAULT_CFG laid out by hand with the package
// version at byte 124, packages made by the test-side package builder, and
// a stand-in "upgrade" command in the device's interpreter that records the
// words it gets and refuses one image.
#include "FwUpgInterp.h"
#include "MbiPackage.h"
#include "MbiUpgrade.h"
#include "Zr4Editions.h"
#include "NvmCmdContext.h"
#include "NvmTestDevice.h"
#include "PackageBuilder.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "Zr4TestDir.h"
#include "Zr4TestImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace mbi_upgrade_test {

uint32_t GetLe32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

constexpr uint32_t kCfg1At = 0x10000, kDefaultAt = 0x12000;

// Option 117 (the firmware marks that forbid a downgrade on some editions)
// lies in NVM_CFG1's word at byte 0x88.
constexpr uint32_t kOption117At = 0x88;

struct MbiDevice : vtdm_test::NvmTestDevice {
  explicit MbiDevice(const char* ssid = "0x1402", uint32_t option117 = 0) : NvmTestDevice(0x40000, 0x1656) {
    Toe("NIC_TYPE", "6");
    for (auto [name, value] : {std::pair{"VID", "0x1E6B"}, {"DID", "0x16D7"}, {"SVID", "0x1E6B"}, {"SSID", ssid}})
      Toe(name, value);
    vtdm_test::PutZr4TestDir(this, 0x2000, 1, {{12, 0x2000, 56}, {10, kCfg1At, 4240}, {26, kDefaultAt, 4240}});
    vtdm_test::PutLe(&nvram, kCfg1At + 124, 0xAB010203);
    vtdm_test::PutLe(&nvram, kCfg1At + kOption117At, option117);
    vtdm_test::PutLe(&nvram, kDefaultAt + 124, 0xCD000000);
    record().m_error_handler = [](U32 code) { reported = code; };
    reported = 0;
    calls.clear();
    Tcl_CreateObjCommand(record().m_tcl_interp, "upgrade", Upgrade, nullptr, nullptr);
    // The NVRAM check words before the upgrade (good unless crcBad), and the
    // configuration translation (refused when translationFails).
    crcBad = translationFails = false;
    Tcl_CreateObjCommand(
        record().m_tcl_interp, "crc", [](ClientData, Tcl_Interp*, int, Tcl_Obj* const[]) { return crcBad ? TCL_ERROR : TCL_OK; },
        nullptr, nullptr);
    Tcl_CreateObjCommand(record().m_tcl_interp, "update_cfg", Translate, nullptr, nullptr);
    // The management firmware takes a configuration image sent to NVRAM
    // address 0 (its header, then its 4,240 bytes) into the image's place.
    blockWrite = record().m_td_write_nv_mem_blk;
    record().m_td_write_nv_mem_blk = Firmware;
  }
  static toe_status_t Firmware(u32_t dev, u32_t addr, u32_t n, u32_t* p, bool swap) {
    const toe_status_t rc = blockWrite(dev, addr, n, p, swap);
    if (rc != 0 || addr != 0) return rc;
    if (n == 32) sentType = GetLe32(current->nvram, 8);
    const uint32_t place = sentType == 10 ? kCfg1At : sentType == 26 ? kDefaultAt : 0;
    if (n == 4240 && place != 0) std::copy_n(current->nvram.begin(), 4240, current->nvram.begin() + place);
    return rc;
  }
  static int Translate(ClientData cd, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    Upgrade(cd, interp, objc, objv);
    return translationFails ? TCL_ERROR : TCL_OK;
  }
  static bool crcBad, translationFails;
  static toe_status_t (*blockWrite)(u32_t, u32_t, u32_t, u32_t*, bool);
  static uint32_t sentType;
  // Records its words; refuses an image whose file name holds "L2T".
  static int Upgrade(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const objv[]) {
    std::vector<std::string> words;
    for (int i = 0; i < objc; ++i) words.push_back(Tcl_GetString(objv[i]));
    calls.push_back(words);
    return words.back().find("L2T") == std::string::npos ? TCL_OK : TCL_ERROR;
  }
  int Run(const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) {
      objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objv.back());
    }
    const int rc = tcl_al_nvm_mbi_upgrade_cmd(nullptr, record().m_tcl_interp, static_cast<int>(objv.size()), objv.data());
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  }
  static uint32_t reported;
  static std::vector<std::vector<std::string>> calls;
};
uint32_t MbiDevice::reported = 0;
toe_status_t (*MbiDevice::blockWrite)(u32_t, u32_t, u32_t, u32_t*, bool) = nullptr;
uint32_t MbiDevice::sentType = 0;
bool MbiDevice::crcBad = false;
bool MbiDevice::translationFails = false;
std::vector<std::vector<std::string>> MbiDevice::calls;

class MbiUpgrade : public ::testing::Test {
 protected:
  // The package at a path that the command's file checks and the package
  // reader (which works under the simulated host's root) both find.
  std::string Package(const char* name, uint32_t version, const std::vector<vtdm_test::PkgImage>& images,
                      uint16_t ssid = 0x1402) {
    vtdm_test::MbiSpec s;
    s.major = static_cast<uint8_t>(version >> 16);
    s.minor = static_cast<uint8_t>(version >> 8);
    s.sub = static_cast<uint8_t>(version);
    s.images = images;
    s.cards = {{0x1E6B, 0x16D7, 0x1E6B, ssid, (1u << images.size()) - 1}};
    return Write(name, vtdm_test::BuildMbi(s));
  }
  std::string Write(const char* name, const vtdm_test::Bytes& b) {
    const std::string path = dir_.path() + "/" + name;
    for (const std::string& at : {path, vtdm::RootPath(path)}) {
      EXPECT_EQ(0, system(("mkdir -p '" + at.substr(0, at.rfind('/')) + "'").c_str()));
      std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return path;
  }
  static vtdm_test::Bytes ReadFile(const std::string& path) { return vtdm_test::ReadBytes(path); }
  vtdm_test::ScopedTempDir dir_;
};

const std::vector<vtdm_test::PkgImage> kCfgOnly = {{vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0)}};

TEST_F(MbiUpgrade, TheSameVersionIsRefusedForceAndNewerPass) {
  MbiDevice d;
  const std::string same = Package("same", 0x010203, kCfgOnly);
  EXPECT_NE(0, d.Run({"_upgrade", "-mbi", same}));
  EXPECT_EQ(35u, d.reported);
  EXPECT_TRUE(d.Writes().empty());
  const std::string older = Package("older", 0x010202, kCfgOnly);
  EXPECT_NE(0, d.Run({"_upgrade", "-mbi", older}));
  EXPECT_EQ(35u, d.reported);
  EXPECT_TRUE(d.Writes().empty());
  // Forced, the older one passes. Configuration images go to the
  // management firmware at NVRAM address 0, each behind its header:
  // NVM_CFG1, then DEFAULT_CFG, each keeping the top byte of its word; then
  // both again with the boot agent's size class and EFI version (none).
  d.reported = 0;
  d.log.clear();
  EXPECT_EQ(0, d.Run({"_upgrade", "-F", "-mbi", older}));
  EXPECT_EQ(0u, d.reported);
  size_t images = 0;
  for (const auto& w : d.Writes()) images += w.bytes == 4240 ? 1 : 0;
  EXPECT_EQ(4u, images);
  EXPECT_EQ(0xAB010202u, GetLe32(d.nvram, kCfg1At + 124));
  EXPECT_EQ(0xCD010202u, GetLe32(d.nvram, kDefaultAt + 124));
  d.log.clear();
  const std::string newer = Package("newer", 0x010300, kCfgOnly);
  EXPECT_EQ(0, d.Run({"_upgrade", "-mbi", newer}));
  EXPECT_EQ(0xAB010300u, GetLe32(d.nvram, kCfg1At + 124));
  EXPECT_EQ(0xCD010300u, GetLe32(d.nvram, kDefaultAt + 124));
}

TEST_F(MbiUpgrade, ImagesRunInPackageOrderAsWordsAndStopAtTheFirstFailure) {
  MbiDevice d;
  const std::string pkg = Package("pkg", 0x020000,
                                  {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x11)},
                                   {vtdm::mbi::kRegionL2T, vtdm_test::Bytes(64, 0x22)},
                                   {vtdm::mbi::kRegionMFW, vtdm_test::Bytes(64, 0x33)}});
  EXPECT_EQ(1, d.Run({"_upgrade", "-mbi", pkg}));
  ASSERT_EQ(2u, MbiDevice::calls.size());
  for (const auto& words : MbiDevice::calls) {
    ASSERT_GE(words.size(), 3u);
    EXPECT_EQ("upgrade", words[0]);
    EXPECT_EQ("-F", words[1]);
    EXPECT_EQ('/', words.back()[0]) << words.back();
  }
  EXPECT_EQ(std::string::npos, MbiDevice::calls[0].back().find("L2T"));
  EXPECT_NE(std::string::npos, MbiDevice::calls[1].back().find("L2T"));
  // No version recorded: no configuration image went out.
  for (const auto& w : d.Writes()) EXPECT_NE(4240u, w.bytes);
}

std::string MbiLog;
void CaptureMbiLog(const char* text) { MbiLog += text; }

// An Ervath edition (subsystem id 0x021E) whose option 117 carries bit 1 or
// 2 refuses a package older than its NVRAM version whose own configuration
// word at byte 136 (big-endian) carries neither, with code 142 even when
// forced; DO_DOWNGRADE_ERVATH in the environment lets it through, and says
// so in the log. Newer packages, packages that keep a mark, adapters
// without one and other editions are never blocked.
TEST_F(MbiUpgrade, TheDowngradeBlockAndItsOverride) {
  const struct {
    const char* what;
    const char* ssid;
    uint32_t option117;
    uint8_t pkgWord136Low;  // the low byte of the package's word
    uint32_t version;
    bool forced, override;
    int rc;
    uint32_t code;
    const char* line;  // a line of the log
  } cases[] = {
      {"older, marks dropped", "0x021E", 0x2, 0x00, 0x010202, true, false, 1, 142,
       "Given version(1.2.2) is older than NVRAM version(1.2.3).\n"},
      {"older, bit 2 dropped, other edition id", "0x021F", 0x4, 0x01, 0x010100, false, false, 1, 142,
       "Given version(1.1.0) is older than NVRAM version(1.2.3).\n"},
      {"older, overridden", "0x021E", 0x2, 0x00, 0x010202, true, true, 0, 0,
       "DO_DOWNGRADE_ERVATH is set: the downgrade block is overridden.\n"
       "Upgrading MBI from version 1.2.3 to version 1.2.2\n"},
      {"older, the package keeps a mark", "0x021E", 0x2, 0x04, 0x010202, true, false, 0, 0,
       "Upgrading MBI from version 1.2.3 to version 1.2.2\n"},
      {"older, no mark on the adapter", "0x021E", 0x1, 0x00, 0x010202, true, false, 0, 0,
       "Upgrading MBI from version 1.2.3 to version 1.2.2\n"},
      {"older, not an Ervath edition", "0x1402", 0x2, 0x00, 0x010202, true, false, 0, 0,
       "Upgrading MBI from version 1.2.3 to version 1.2.2\n"},
      {"newer", "0x021E", 0x6, 0x00, 0x010300, false, false, 0, 0, "Upgrading MBI from version 1.2.3 to version 1.3.0\n"},
  };
  for (const auto& c : cases) {
    MbiDevice d(c.ssid, c.option117);
    vtdm_test::Bytes cfg(140, 0);
    cfg[139] = c.pkgWord136Low;
    const std::string pkg = Package("pkg", c.version, {{vtdm::mbi::kRegionNVM_CFG, cfg}},
                                    static_cast<uint16_t>(strtoul(c.ssid, nullptr, 16)));
    if (c.override) setenv("DO_DOWNGRADE_ERVATH", "", 1);
    MbiLog.clear();
    SetPrintfWrapperSink(CaptureMbiLog);
    std::vector<std::string> words = {"_upgrade", "-mbi", pkg};
    if (c.forced) words.insert(words.begin() + 1, "-F");
    EXPECT_EQ(c.rc, d.Run(words)) << c.what;
    SetPrintfWrapperSink(nullptr);
    unsetenv("DO_DOWNGRADE_ERVATH");
    EXPECT_EQ(c.code, d.reported) << c.what;
    EXPECT_NE(std::string::npos, MbiLog.find(c.line)) << c.what << "\n" << MbiLog;
    // The override is told only when it is in force; a refusal upgrades
    // nothing.
    EXPECT_EQ(c.override, MbiLog.find("DO_DOWNGRADE_ERVATH") != std::string::npos) << c.what;
    EXPECT_EQ(c.rc == 0, MbiLog.find("Upgrading MBI") != std::string::npos) << c.what;
    // A refusal writes nothing; a pass records the package's version.
    if (c.rc != 0)
      EXPECT_TRUE(d.Writes().empty()) << c.what;
    else
      EXPECT_EQ(0xCD000000u | c.version, GetLe32(d.nvram, kDefaultAt + 124)) << c.what;
  }
}

// After the images and the recorded version, a package with a
// configuration and its META runs the configuration translation as words
// ("update_cfg", "-F", the configuration file, the META file); its failure
// is the command's. A check-word mismatch found before the upgrade is
// logged and the upgrade goes on.
TEST_F(MbiUpgrade, TheTranslationFollowsTheVersionAndItsFailureIsTheResult) {
  const std::vector<vtdm_test::PkgImage> images = {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x11)},
                                                   {vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0)},
                                                   {vtdm::mbi::kRegionMETA, vtdm_test::Bytes(64, 0x44)}};
  for (const bool fails : {false, true}) {
    MbiDevice d;
    MbiDevice::crcBad = true;
    MbiDevice::translationFails = fails;
    const std::string pkg = Package("pkg", 0x020000, images);
    MbiLog.clear();
    SetPrintfWrapperSink(CaptureMbiLog);
    EXPECT_EQ(fails ? 1 : 0, d.Run({"_upgrade", "-mbi", pkg}));
    SetPrintfWrapperSink(nullptr);
    ASSERT_EQ(2u, MbiDevice::calls.size());
    EXPECT_EQ("upgrade", MbiDevice::calls[0][0]);
    const std::vector<std::string>& t = MbiDevice::calls[1];
    ASSERT_EQ(4u, t.size());
    EXPECT_EQ("update_cfg", t[0]);
    EXPECT_EQ("-F", t[1]);
    EXPECT_EQ('/', t[2][0]);
    EXPECT_EQ('/', t[3][0]);
    EXPECT_NE(t[2], t[3]);
    EXPECT_NE(std::string::npos, MbiLog.find("Warning crc mismatch found before upgrade!!\n")) << MbiLog;
    // The version was recorded before the translation ran.
    EXPECT_EQ(0xAB020000u, GetLe32(d.nvram, kCfg1At + 124));
  }
}

// A KLP adapter (chip type 64) takes a newer package whole at NVRAM address
// 0, byte for byte as the file holds it: no image command runs and neither
// configuration image's version word changes. The same version is refused
// with 35 and nothing written.
TEST_F(MbiUpgrade, AKlpAdapterTakesThePackageWholeAtAddressZero) {
  MbiDevice d;
  d.Toe("CHIP_TYPE", "64");
  const std::string same = Package("same", 0x010203, kCfgOnly);
  EXPECT_EQ(1, d.Run({"_upgrade", "-mbi", same}));
  EXPECT_EQ(35u, d.reported);
  EXPECT_TRUE(d.Writes().empty());
  const std::string pkg = Package("pkg", 0x020000,
                                  {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x11)},
                                   {vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0x5A)}});
  const vtdm_test::Bytes bytes = ReadFile(pkg);
  ASSERT_GT(bytes.size(), 200u);
  d.reported = 0;
  d.log.clear();
  EXPECT_EQ(0, d.Run({"_upgrade", "-mbi", pkg}));
  EXPECT_EQ(0u, d.reported);
  EXPECT_TRUE(MbiDevice::calls.empty());
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), d.nvram.begin()));
  ASSERT_FALSE(d.Writes().empty());
  for (const auto& w : d.Writes()) EXPECT_LE(w.addr + w.bytes, (bytes.size() + 3) / 4 * 4) << w.addr;
  EXPECT_EQ(0xAB010203u, GetLe32(d.nvram, kCfg1At + 124));
  EXPECT_EQ(0xCD000000u, GetLe32(d.nvram, kDefaultAt + 124));
}

// A PLDM file that wraps a package for this adapter upgrades as the package
// does; the package taken out of it ("<file>_pldmmbi") is gone after a
// refusal and after a pass.
TEST_F(MbiUpgrade, APldmFileUpgradesThePackageItWraps) {
  MbiDevice d;
  vtdm_test::MbiSpec s;
  s.major = 2;
  s.minor = s.sub = 0;
  s.images = {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x11)}, {vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0)}};
  s.cards = {{0x1E6B, 0x16D7, 0x1E6B, 0x1402, 3}};
  vtdm_test::PldmSpec p;
  p.ids = {{0x1E6B, 0x16D7, 0x1E6B, 0x1402}};
  p.version = "2.0.0";
  const vtdm_test::Bytes newer = vtdm_test::BuildMbi(s);
  s.major = 1, s.minor = 2, s.sub = 3;
  const std::string same = Write("same.pldm", vtdm_test::BuildPldm(p, vtdm_test::BuildMbi(s)));
  const std::string pkg = Write("pkg.pldm", vtdm_test::BuildPldm(p, newer));
  EXPECT_EQ(1, d.Run({"_upgrade", "-mbi", same}));
  EXPECT_EQ(35u, d.reported);
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_NE(0, access(vtdm::RootPath(same + "_pldmmbi").c_str(), F_OK));
  d.reported = 0;
  EXPECT_EQ(0, d.Run({"_upgrade", "-mbi", pkg}));
  EXPECT_EQ(0u, d.reported);
  ASSERT_EQ(1u, MbiDevice::calls.size());
  EXPECT_EQ("upgrade", MbiDevice::calls[0][0]);
  EXPECT_EQ(0xAB020000u, GetLe32(d.nvram, kCfg1At + 124));
  EXPECT_EQ(0xCD020000u, GetLe32(d.nvram, kDefaultAt + 124));
  EXPECT_NE(0, access(vtdm::RootPath(pkg + "_pldmmbi").c_str(), F_OK));
  // A package that cannot be taken out (a folder holds its name): 168,
  // nothing written.
  const std::string blocked = Write("blocked.pldm", vtdm_test::BuildPldm(p, newer));
  ASSERT_EQ(0, mkdir(vtdm::RootPath(blocked + "_pldmmbi").c_str(), 0700));
  d.log.clear();
  MbiDevice::calls.clear();
  EXPECT_EQ(1, d.Run({"_upgrade", "-mbi", blocked}));
  EXPECT_EQ(168u, d.reported);
  EXPECT_TRUE(d.Writes().empty());
  EXPECT_TRUE(MbiDevice::calls.empty());
}

// The switches of the package upgrade, from their descriptions.
TEST(MbiUpgradeSwitches, TranslationNamesAndAdapterLists) {
  const struct {
    const char* value;  // null: unset
    int yes;
  } names[] = {{nullptr, 0}, {"1150", 1}, {"2015u2", 1}, {"garvish", 1}, {"GARVISH", 1}, {"2015", 0}, {"", 0}};
  for (const auto& n : names) {
    if (n.value == nullptr)
      unsetenv("DONVM_TRANSLATION");
    else
      setenv("DONVM_TRANSLATION", n.value, 1);
    EXPECT_EQ(n.yes, do_translation()) << (n.value == nullptr ? "unset" : n.value);
  }
  unsetenv("DONVM_TRANSLATION");
  // The run-CRC-check list: vendor 0x1E6C, subsystem vendor 0x1E6E,
  // devices 0x1656 and 0x1664 with 0x00CF, 0x1654 and 0x1664 with 0x0223.
  const _adapter_prop* list = EditionRows(kRunCrcCheckList);
  EXPECT_EQ(1, is_adapter_in_list(0x1E6C, 0x1656, 0x1E6E, 0x00CF, list));
  EXPECT_EQ(1, is_adapter_in_list(0x1E6C, 0x1664, 0x1E6E, 0x0223, list));
  EXPECT_EQ(0, is_adapter_in_list(0x1E6C, 0x1656, 0x1E6E, 0x0223, list));
  EXPECT_EQ(0, is_adapter_in_list(0x1E6C, 0x1654, 0x1E6E, 0x00CF, list));
  EXPECT_EQ(0, is_adapter_in_list(0, 0, 0, 0, list));
  EXPECT_EQ(0, is_adapter_in_list(0x1E6C, 0x1656, 0x1E6E, 0x00CF, nullptr));
}

// The NVRAM's MBI version as text: bits 31-8 on a Morvik (Zr3) chip, bits
// 23-0 on any other; a null text is left alone.
TEST(MbiUpgradeSwitches, TheNvramVersionText) {
  char text[kMbiVersionText] = "kept";
  {
    vtdm_test::NvmTestDevice zr4(0x1000, 0x1656);
    EXPECT_STREQ("7.20.3", get_formated_nvm_mbi_version(0xAB071403, text));
  }
  {
    vtdm_test::NvmTestDevice morvik(0x1000, 0x168E);
    EXPECT_STREQ("7.20.3", get_formated_nvm_mbi_version(0x071403AB, text));
    EXPECT_EQ(nullptr, get_formated_nvm_mbi_version(0x071403AB, nullptr));
  }
}

}  // namespace mbi_upgrade_test
