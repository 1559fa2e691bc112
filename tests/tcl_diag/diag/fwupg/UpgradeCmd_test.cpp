// The firmware command "upgrade" through the front end's interpreter on the
// demo host: a multi-image package for the Zr4 adapter (eth5) built by the
// test-side package builder, whose images reach the adapter's management
// firmware (the simulated adapter keeps every byte sent to NVRAM address 0,
// in order, in its "upgrade.bin"); an appended boot image on the Morvik
// adapter (eth3), read back from its NVRAM file; the option and file
// refusals, and the upload folder that confines the names.
#include "DebugDump.h"
#include "FwUpgTestUtil.h"
#include "FwUpgUpgradeCmd.h"
#include "MbiPackage.h"
#include "MorvikNvram.h"
#include "PackageBuilder.h"
#include "Zr4PackageUtil.h"
#include "SimAdapter.h"
#include "SimRequests.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "VtmapiLog.h"
#include "Zv2Bootcode.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using vtdm_test::RunLine;
using vtdm_test::Select;
using vtdm_test::Zr4Bundle;
using vtdm_test::Zr4Header;
using vtdm_test::Zr4Package;

namespace upgrade_cmd_test {

std::string AdapterFile(const char* ifname, const char* name) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/" + name);
}

class UpgradeCmd : public ::testing::Test {
 protected:
  void TearDown() override { SetUpgradeFolder(""); }

  // The file at the path as given and under the simulated host's root: the
  // engines' file routines take either.
  std::string File(const std::string& name, const std::string& bytes) {
    return vtdm_test::PutTestFile(dir_.path(), name, bytes);
  }
  bool Exists(const std::string& path) {
    struct stat st;
    return lstat(vtdm::RootPath(path).c_str(), &st) == 0 || lstat(path.c_str(), &st) == 0;
  }
  uint32_t Line(const vtdm_test::DemoFunction& f, const std::vector<std::string>& words) {
    Select(host_, f.ifname);
    return RunLine(words);
  }
  // The line run as RunLine runs it, inside a catch: the status code it ends
  // with and the Tcl code the command itself returned.
  std::pair<uint32_t, int> Caught(const vtdm_test::DemoFunction& f, const std::vector<std::string>& words) {
    Select(host_, f.ifname);
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    char* script = Tcl_Merge(static_cast<int>(argv.size()), argv.data());
    EXPECT_TRUE(SetUpgCommand({"catch", script, "::caught", "::options"}));
    Tcl_Free(script);
    Tcl_Interp* interp = CreateInterp();
    EXPECT_NE(nullptr, interp);
    if (interp == nullptr) return {0xFFFFFFFF, -1};
    ProcessCommand(interp);
    int code = -1;
    Tcl_Obj* options = Tcl_GetVar2Ex(interp, "::options", nullptr, TCL_GLOBAL_ONLY);
    Tcl_Obj* key = Tcl_NewStringObj("-code", -1);
    Tcl_IncrRefCount(key);
    Tcl_Obj* value = nullptr;
    if (options != nullptr && Tcl_DictObjGet(nullptr, options, key, &value) == TCL_OK && value != nullptr)
      Tcl_GetIntFromObj(nullptr, value, &code);
    Tcl_DecrRefCount(key);
    Tcl_DeleteInterp(interp);
    return {g_uUpgRetCode, code};
  }

  // A package for the Morvik adapter's ids holding one management firmware
  // image (MFW1 behind its append header, version 7.16.5).
  std::string MorvikMfwPackage() {
    Select(host_, vtdm_test::kMorvik.ifname);
    auto id = [](uint32_t v) { return static_cast<uint16_t>(v); };
    vtdm_test::MbiSpec spec;
    spec.major = 9;
    std::string mfw(256, 'm');
    mfw.replace(0x1C, 4, std::string("\x00\x05\x10\x07", 4));
    std::string appended;
    for (uint32_t w : {0x669955AAu, 1u, 0x3177666Du, 0u, static_cast<uint32_t>(mfw.size())})
      vtdm_test::AppendLe(&appended, w);
    appended += mfw;
    spec.images = {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(appended.begin(), appended.end())}};
    spec.cards = {{id(g_AdapterInfoEx.vendor_id), id(g_AdapterInfoEx.device_id),
                   id(g_AdapterInfoEx.subsystem_vendor_id), id(g_AdapterInfoEx.subsystem_id), 0x1}};
    const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(spec);
    return File("morvik-mfw.bin", std::string(pkg.begin(), pkg.end()));
  }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

// A package of a management firmware bundle: the bundle reaches the
// firmware whole as the Zr4 form of its kind, then the configuration image.
// A save file named on a Zr4 adapter
// is removed and never written.
TEST_F(UpgradeCmd, AZr4PackageSendsItsImagesToTheFirmware) {
  ASSERT_EQ(0u, host_.status);
  const Zr4Bundle bundle;
  const vtdm_test::Bytes pkg =
      Zr4Package(host_, {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.bytes.begin(), bundle.bytes.end())}});
  const std::string f = File("package.bin", std::string(pkg.begin(), pkg.end()));
  const std::string save = dir_.path() + "/save.bin";
  std::ofstream(vtdm::RootPath(save)) << "old";
  const std::string before = AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin");

  EXPECT_EQ(95u, Line(vtdm_test::kZr4, {"upgrade", "-mbi", f, save}));

  const std::string& sentBundle = bundle.sent;
  const std::string after = AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin");
  ASSERT_GE(after.size(), before.size() + sentBundle.size() + 32);
  EXPECT_EQ(before, after.substr(0, before.size()));
  EXPECT_EQ(sentBundle, after.substr(before.size(), sentBundle.size()));
  // The package's configuration image (NVM_CFG1, type 10, 4,240 bytes)
  // follows: the package upgrade records its version there.
  EXPECT_EQ(Zr4Header(10, 4240).substr(0, 28), after.substr(before.size() + sentBundle.size(), 28));
  EXPECT_FALSE(Exists(save));
}

// The configuration images (NVM_CFG1, type 10) in what the firmware
// received, in order.
std::vector<std::string> ReceivedCfgImages(const std::string& stream) {
  std::vector<std::string> out;
  const std::string magic = Zr4Header(10, 0).substr(0, 12);
  for (size_t at = stream.find(magic); at != std::string::npos; at = stream.find(magic, at + 1)) {
    const uint32_t count = static_cast<unsigned char>(stream[at + 24]) |
                           static_cast<unsigned char>(stream[at + 25]) << 8;
    if (at + 32 + count <= stream.size()) out.push_back(stream.substr(at + 32, count));
  }
  return out;
}

// A package with a configuration image and its META: after the bundle and
// the recorded version, the translation stores the package's image with the
// options the administrator set on the adapter kept. The demo adapter has
// no DEFAULT_CFG, so the package's image stands for it: an option whose
// value on the adapter differs from the package's is the administrator's.
// The adapter has DCBX mode 2 on port 0 where the package says 1, and RoCE
// priority 0 on port 1 where the package says 3: both keep the adapter's
// value; a word no option describes keeps the adapter's too.
TEST_F(UpgradeCmd, AZr4PackageWithAConfigurationImageKeepsTheAdaptersOptions) {
  ASSERT_EQ(0u, host_.status);
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), vtdm_test::kZr4.ifname, "nvm_cfg", "26:0:0x2", nullptr));
  // The package's NVM_CFG1: 4,240 bytes of big-endian words.
  vtdm_test::Bytes cfg(4240, 0);
  auto putBe = [&cfg](uint32_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) cfg[at + k] = static_cast<uint8_t>(v >> (24 - 8 * k));
  };
  putBe(0x100, 0xA5C3E1F0);             // no option lies here
  putBe(0x230 + 0x08, 0x00010000);      // port 0: DCBX mode 1
  putBe(0x230 + 600 + 0x08, 0x00000300);  // port 1: RoCE priority 3
  const std::string meta = vtdm::sim::SimZr4MetaText();
  const Zr4Bundle bundle;
  const vtdm_test::Bytes pkg =
      Zr4Package(host_, {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.bytes.begin(), bundle.bytes.end())},
                         {vtdm::mbi::kRegionNVM_CFG, cfg},
                         {vtdm::mbi::kRegionMETA, vtdm_test::Bytes(meta.begin(), meta.end())}});
  const std::string f = File("package.bin", std::string(pkg.begin(), pkg.end()));
  const std::string before = AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin");

  EXPECT_EQ(95u, Line(vtdm_test::kZr4, {"upgrade", "-mbi", f}));

  const std::string after = AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin");
  ASSERT_GE(after.size(), before.size() + bundle.sent.size());
  EXPECT_EQ(bundle.sent, after.substr(before.size(), bundle.sent.size()));
  // The configuration images sent, in order: the bundle's command clears
  // the recorded package version, the package command records it, the
  // translation stores the merged image, and the boot agent's record is
  // written last. Each is the adapter's image (words in host order) with
  // the adapter's DCBX mode 2 on port 0 and RoCE priority 0 on port 1, and
  // the adapter's word at 0x100 (no option lies there, so the package's is
  // not taken); the last one stored carries the package's version 99.2.3 at
  // byte 124.
  const std::vector<std::string> images = ReceivedCfgImages(after.substr(before.size()));
  ASSERT_EQ(4u, images.size());
  auto le = [](const std::string& b, uint32_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<unsigned char>(b[at + k]);
    return v;
  };
  for (const std::string& image : images) {
    ASSERT_EQ(4240u, image.size());
    EXPECT_EQ(0x00020000u, le(image, 0x230 + 0x08));
    EXPECT_EQ(0u, le(image, 0x230 + 600 + 0x08));
    EXPECT_EQ(0u, le(image, 0x100));
  }
  EXPECT_EQ(0u, le(images[0], 124) & 0xFFFFFF);
  EXPECT_EQ(0u, le(images[0], 128));
  for (size_t i = 1; i < images.size(); ++i) EXPECT_EQ(0x00630203u, le(images[i], 124) & 0xFFFFFF) << i;
  EXPECT_EQ("26:0:0x2", vtdm::GetSimState(vtdm::SysRoot(), vtdm_test::kZr4.ifname, "nvm_cfg"));
}

uint32_t BeWord(const std::string& b, uint32_t off) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + off;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The bytes the Morvik NVRAM's directory (16 entries of three words from
// byte 20: attributes at +4, start at +8) lists for an image type.
std::string MorvikListed(const std::string& nv, uint32_t type) {
  for (uint32_t i = 0; i < 16; ++i) {
    const uint32_t attr = BeWord(nv, 20 + 12 * i + 4);
    const uint32_t length = attr & 0x007FFFFC;
    if (length != 0 && (attr & 0xF0800003) == type) return nv.substr(BeWord(nv, 20 + 12 * i + 8), length);
  }
  return std::string();
}

// A second boot code image in its 20-byte header (magic, header version 1,
// its tag, no compatibility bits, byte count) through the Morvik adapter's
// upgrade with a save file: the directory then lists the image's bytes.
TEST_F(UpgradeCmd, AMorvikBootCodeImageIsProgrammed) {
  ASSERT_EQ(0u, host_.status);
  std::string body;
  for (uint32_t i = 0; i < 64; ++i) vtdm_test::AppendLe(&body, 0xB2C00000u | i);
  std::string image;
  for (uint32_t w : {0x669955AAu, 1u, 0x32636200u, 0u, static_cast<uint32_t>(body.size())}) vtdm_test::AppendLe(&image, w);
  const std::string f = File("bc2.bin", image + body);
  ASSERT_EQ(std::string::npos, AdapterFile(vtdm_test::kMorvik.ifname, "nvram.bin").find(body.substr(4, 16)));
  // The NVRAM is saved to the save file first, which goes once the upgrade
  // worked.
  const std::string save = dir_.path() + "/morvik-save.bin";
  EXPECT_EQ(95u, Line(vtdm_test::kMorvik, {"upgrade", "-F", "-bc", f, save}));
  EXPECT_FALSE(Exists(save));
  // NVRAM words hold their bytes most significant first; a check word
  // follows the image.
  std::string stored;
  for (size_t i = 0; i < body.size(); i += 4)
    for (int k = 3; k >= 0; --k) stored.push_back(body[i + k]);
  const std::string listed = MorvikListed(AdapterFile(vtdm_test::kMorvik.ifname, "nvram.bin"), 0);
  EXPECT_EQ(stored.size() + 4, listed.size());
  EXPECT_EQ(stored, listed.substr(0, stored.size()));
}

// The second-generation adapter (eth2), a boot code file of two images,
// with a save file: the NVRAM is saved first, the upgrade programs the
// file's version and the save file goes. An image that is not newer fails
// with 35, leaves the NVRAM and removes the save file. A file whose second
// image ends before its count fails after the first image was programmed:
// the saved NVRAM is programmed back (138) and the save file removed. The
// port's PCI ids are put into its NVRAM block first (the demo's NVRAM has
// none): a saved NVRAM is restored only when it names the adapter.
TEST_F(UpgradeCmd, ASecondGenerationUpgradeSavesAndRestores) {
  ASSERT_EQ(0u, host_.status);
  auto bootcode = [](uint32_t version, const char* text) {
    std::string f;
    vtdm_test::PutBootcode(&f, 0x31636200, version, text);
    vtdm_test::PutBootcode(&f, 0x32636200, version, text);
    return f;
  };
  const std::string v751 = File("bc-7.5.1", bootcode(0x07050100, "bc 7.5.1"));
  std::string broken = bootcode(0x07050200, "bc 7.5.2");
  broken.resize(broken.size() - 64);
  const std::string v752 = File("bc-7.5.2", broken);
  const std::string save = dir_.path() + "/save.bin";
  const char* nvram = "nvram.bin";
  const std::string& eth2 = vtdm_test::kSecondGen.ifname;
  // The first bootcode's version word, behind the bootstrap record.
  auto version = [](const std::string& nv) { return BeWord(nv, BeWord(nv, 12) + 0x1C); };

  Select(host_, eth2.c_str());
  std::string ids = AdapterFile(eth2.c_str(), nvram);
  const uint32_t a = g_AdapterInfoEx.vendor_id << 16 | g_AdapterInfoEx.device_id;
  const uint32_t b = g_AdapterInfoEx.subsystem_id << 16 | g_AdapterInfoEx.subsystem_vendor_id;
  for (uint32_t at : {0x154u, 0x1A8u})
    for (int k = 0; k < 4; ++k) {
      ids[at + k] = static_cast<char>(a >> (24 - 8 * k));
      ids[at + 4 + k] = static_cast<char>(b >> (24 - 8 * k));
    }
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), eth2, vtdm::SimImage::kNvram, ids, &err)) << err;

  EXPECT_EQ(95u, Line(vtdm_test::kSecondGen, {"upgrade", "-bc", v751, save}));
  const std::string upgraded = AdapterFile(eth2.c_str(), nvram);
  EXPECT_EQ(0x07050100u, version(upgraded));
  EXPECT_FALSE(Exists(save));

  EXPECT_EQ(35u, Line(vtdm_test::kSecondGen, {"upgrade", "-bc", v751, save}));
  EXPECT_TRUE(upgraded == AdapterFile(eth2.c_str(), nvram));
  EXPECT_FALSE(Exists(save));

  // The command answers with the restore's code: the restore worked.
  EXPECT_EQ(std::make_pair(138u, TCL_OK), Caught(vtdm_test::kSecondGen, {"upgrade", "-bc", v752, save}));
  EXPECT_TRUE(g_bDriverReload);
  // The saved NVRAM came back byte for byte: the restore keeps nothing of
  // the adapter's own (no size bits at 0x128, no check words of its own at
  // 0x1FC and 0x2FC).
  const std::string restored = AdapterFile(eth2.c_str(), nvram);
  ASSERT_EQ(upgraded.size(), restored.size());
  EXPECT_EQ(0x07050100u, version(restored));
  EXPECT_TRUE(upgraded == restored) << "the restore rewrote bytes of the saved NVRAM";
  EXPECT_FALSE(Exists(save));

  // The adapter now refuses every NVRAM write: the NVRAM is still saved,
  // the upgrade fails and so does the restore (140), the driver is still to
  // be reloaded, the command answers with the restore's failure and the
  // save file goes.
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), eth2, "seeprom", EIO, &err)) << err;
  EXPECT_EQ(std::make_pair(140u, TCL_ERROR), Caught(vtdm_test::kSecondGen, {"upgrade", "-bc", v752, save}));
  EXPECT_TRUE(g_bDriverReload);
  EXPECT_TRUE(upgraded == AdapterFile(eth2.c_str(), nvram));
  EXPECT_FALSE(Exists(save));
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), eth2, "seeprom", 0, &err)) << err;
}

// The Morvik adapter (eth3), a package for its ids with a save file. A
// package of management firmware (MFW1 behind its append header) is
// programmed: the saved NVRAM is not put back and the save file goes. A
// newer package whose boot agent image is no image changes the NVRAM and fails:
// the saved NVRAM is programmed back (138), the save file removed, and a
// save file that held another's bytes before is gone too.
TEST_F(UpgradeCmd, AMorvikUpgradeSavesAndRestores) {
  ASSERT_EQ(0u, host_.status);
  const std::string& eth3 = vtdm_test::kMorvik.ifname;
  Select(host_, eth3.c_str());
  auto id = [](uint32_t v) { return static_cast<uint16_t>(v); };
  const vtdm_test::PkgCard card = {id(g_AdapterInfoEx.vendor_id), id(g_AdapterInfoEx.device_id),
                                   id(g_AdapterInfoEx.subsystem_vendor_id), id(g_AdapterInfoEx.subsystem_id), 0x1};
  auto package = [&](const char* name, uint8_t major, uint32_t region, const std::string& image) {
    vtdm_test::MbiSpec spec;
    spec.major = major;
    spec.images = {{region, vtdm_test::Bytes(image.begin(), image.end())}};
    spec.cards = {card};
    const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(spec);
    return File(name, std::string(pkg.begin(), pkg.end()));
  };
  std::string mfw(256, 'm');
  mfw.replace(0x1C, 4, std::string("\x00\x05\x10\x07", 4));  // version 7.16.5, least significant byte first
  std::string appended;
  for (uint32_t w : {0x669955AAu, 1u, 0x3177666Du, 0u, static_cast<uint32_t>(mfw.size())})
    vtdm_test::AppendLe(&appended, w);
  const std::string good = package("morvik-good.bin", 9, vtdm::mbi::kRegionMFW, appended + mfw);
  const std::string broken = package("morvik-broken.bin", 10, vtdm::mbi::kRegionRBX, std::string(64, '\xAB'));
  const std::string save = dir_.path() + "/morvik-save.bin";

  const std::string before = AdapterFile(eth3.c_str(), "nvram.bin");
  EXPECT_EQ(95u, Line(vtdm_test::kMorvik, {"upgrade", "-mbi", good, save}));
  const std::string upgraded = AdapterFile(eth3.c_str(), "nvram.bin");
  // MFW1 (type 0x20000003) listed with its words most significant byte first.
  const morvik_nvram::Listed listed = morvik_nvram::ListedImage(upgraded, 0x20000003);
  ASSERT_EQ(mfw.size() + 4, listed.image.size());
  EXPECT_EQ(std::string("\x07\x10\x05\x00", 4), listed.image.substr(0x1C, 4));
  EXPECT_FALSE(morvik_nvram::RestoredAsSaved(before, upgraded));
  EXPECT_FALSE(Exists(save));

  std::ofstream(vtdm::RootPath(save)) << "another upgrade's bytes";
  EXPECT_EQ(138u, Line(vtdm_test::kMorvik, {"upgrade", "-mbi", broken, save}));
  EXPECT_TRUE(morvik_nvram::RestoredAsSaved(upgraded, AdapterFile(eth3.c_str(), "nvram.bin")));
  EXPECT_FALSE(Exists(save));
}

// A Morvik package whose SWIM group check cannot run (the adapter's shared
// memory address, register 0xA2B4, reads 0): with a save file the saved
// NVRAM is programmed back before the package (138), the driver is to be
// reloaded, nothing of the package is written and the save file goes;
// without one the failure is only traced and the package goes in.
TEST_F(UpgradeCmd, AMorvikPackageWhoseSwimGroupCheckFailsRestores) {
  ASSERT_EQ(0u, host_.status);
  const std::string& eth3 = vtdm_test::kMorvik.ifname;
  const std::string f = MorvikMfwPackage();
  const std::string save = dir_.path() + "/morvik-save.bin";
  std::string err;
  ASSERT_TRUE(vtdm::PokeSimRegister(vtdm::SysRoot(), eth3, 0, 0xA2B4, 0, &err)) << err;

  const std::string before = AdapterFile(eth3.c_str(), "nvram.bin");
  EXPECT_EQ(138u, Line(vtdm_test::kMorvik, {"upgrade", "-mbi", f, save}));
  EXPECT_TRUE(g_bDriverReload);
  EXPECT_TRUE(before == AdapterFile(eth3.c_str(), "nvram.bin"));
  EXPECT_FALSE(Exists(save));

  EXPECT_EQ(95u, Line(vtdm_test::kMorvik, {"upgrade", "-mbi", f}));
  EXPECT_FALSE(morvik_nvram::ListedImage(AdapterFile(eth3.c_str(), "nvram.bin"), 0x20000003).image.empty());
}

// A Morvik package that goes in while a block of the NVRAM holds a wrong
// check word (a byte of the FCoE boot configuration block at 0x1000
// changed): the check after the package finds the checksum error, so the
// saved NVRAM is programmed back (138) and the package is undone.
TEST_F(UpgradeCmd, AMorvikPackageThatLeavesAChecksumErrorIsUndone) {
  ASSERT_EQ(0u, host_.status);
  const std::string& eth3 = vtdm_test::kMorvik.ifname;
  const std::string f = MorvikMfwPackage();
  const std::string save = dir_.path() + "/morvik-save.bin";
  std::string nv = AdapterFile(eth3.c_str(), "nvram.bin");
  ASSERT_GT(nv.size(), 0x1000u);
  nv[0x1000] = static_cast<char>(nv[0x1000] ^ 0x5A);
  std::string err;
  ASSERT_TRUE(vtdm::SetSimImage(vtdm::SysRoot(), eth3, vtdm::SimImage::kNvram, nv, &err)) << err;

  EXPECT_EQ(138u, Line(vtdm_test::kMorvik, {"upgrade", "-mbi", f, save}));
  EXPECT_TRUE(g_bDriverReload);
  EXPECT_TRUE(morvik_nvram::ListedImage(AdapterFile(eth3.c_str(), "nvram.bin"), 0x20000003).image.empty());
  EXPECT_FALSE(Exists(save));
}

// The restore of a file that is no NVRAM dump (no image header): refused
// with the dump check's code (77) and 1, nothing programmed, the file kept.
TEST_F(UpgradeCmd, ARestoreOfAFileThatIsNoDumpIsRefused) {
  ASSERT_EQ(0u, host_.status);
  const std::string notDump = File("not-a-dump.bin", std::string(1024, 'd'));
  Select(host_, vtdm_test::kSecondGen.ifname);
  const std::string before = AdapterFile(vtdm_test::kSecondGen.ifname, "nvram.bin");
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  g_uUpgRetCode = 0;
  EXPECT_EQ(TCL_ERROR, DoRestoreWithDumpFile(interp, notDump.c_str()));
  EXPECT_EQ(77u, g_uUpgRetCode);
  Tcl_DeleteInterp(interp);
  EXPECT_TRUE(before == AdapterFile(vtdm_test::kSecondGen.ifname, "nvram.bin"));
  EXPECT_TRUE(Exists(notDump));
}

// Option and file refusals, each with its code and nothing sent to the
// adapter: the option table's rules, missing and overlong names.
TEST_F(UpgradeCmd, RefusalsSendNothing) {
  ASSERT_EQ(0u, host_.status);
  const std::string f = File("image.bin", std::string(64, 'i'));
  const std::string missing = dir_.path() + "/none.bin";
  const std::string longName = dir_.path() + "/" + std::string(520, 'n');
  // A save name that cannot be removed: a folder that holds a file.
  const std::string folder = File("kept/inside.bin", "kept").substr(0, dir_.path().size() + 5);
  const struct {
    const char* what;
    const vtdm_test::DemoFunction* on;
    std::vector<std::string> words;
    uint32_t code;
  } cases[] = {
      {"the command word alone", &vtdm_test::kZr4, {"upgrade"}, 2},
      {"options without a file", &vtdm_test::kZr4, {"upgrade", "-F", "-mbi"}, 2},
      {"-c before -bc", &vtdm_test::kZr4, {"upgrade", "-c", "-bc", f}, 2},
      {"-p with a package", &vtdm_test::kZr4, {"upgrade", "-mbi", "-p", f}, 2},
      {"-l2t on a Zr4 adapter", &vtdm_test::kZr4, {"upgrade", "-l2t", missing}, 60},
      {"-ipmi on a Morvik adapter", &vtdm_test::kMorvik, {"upgrade", "-ipmi", missing}, 60},
      {"-ump on a Morvik adapter", &vtdm_test::kMorvik, {"upgrade", "-UMP", missing}, 60},
      {"a missing file", &vtdm_test::kZr4, {"upgrade", "-mbi", missing}, 63},
      {"-fixmac after -mbi", &vtdm_test::kZr4, {"upgrade", "-mbi", "-fixmac", f}, 78},
      // A later image option decides the kind: the package check refuses.
      {"-fixmac before -mbi", &vtdm_test::kZr4, {"upgrade", "-fixmac", "-mbi", f}, 126},
      // -cp goes with an iSCSI image: the iSCSI check refuses the file.
      {"-cp after -ib", &vtdm_test::kZr4, {"upgrade", "-ib", "-cp", f}, 67},
      {"no image option", &vtdm_test::kZr4, {"upgrade", f}, 78},
      {"a file that is no package", &vtdm_test::kZr4, {"upgrade", "-mbi", f}, 126},
      {"a name longer than the engines hold", &vtdm_test::kZr4, {"upgrade", "-mbi", longName}, 2},
      {"a save file that cannot be removed", &vtdm_test::kZr4, {"upgrade", "-mbi", f, folder}, 50},
  };
  for (const auto& c : cases) {
    const std::string zr4 = AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin");
    const std::string morvik = AdapterFile(vtdm_test::kMorvik.ifname, "nvram.bin");
    EXPECT_EQ(c.code, Line(*c.on, c.words)) << c.what;
    EXPECT_TRUE(zr4 == AdapterFile(vtdm_test::kZr4.ifname, "upgrade.bin")) << c.what;
    EXPECT_TRUE(morvik == AdapterFile(vtdm_test::kMorvik.ifname, "nvram.bin")) << c.what;
  }
}

// Before a package goes into an Ardent Zr4 edition of package version 8.35
// to 8.37 whose NVRAM shows a checksum error, its iSCSI and FCoE
// configuration blocks are read and written back without their last word.
// The device takes a block only at its whole length (status 5 otherwise),
// so each write is refused and traced, and the blocks stay as they were.
// Another version, or ids of no Ardent edition listed, touch nothing.
TEST_F(UpgradeCmd, ArdentStorageBlocksAreWrittenBackBeforeAPackage) {
  ASSERT_EQ(0u, host_.status);
  const std::string& eth5 = vtdm_test::kZr4.ifname;
  const std::string log = vtdm::RootPath("/var/tmp/vtmapilnx.log");
  const uint32_t savedLevel = tmapi.debug_level;
  tmapi.debug_level |= VTMAPI_LOG_INFO;
  const std::string iscsiFailed = "FWUPG_Upgrade_Cmd: VtmapiSetIscsiCfg failed uRet  = 5 \n ";
  const std::string fcoeFailed = "FWUPG_Upgrade_Cmd: VtmapiSetFcoeCfg failed uRet  = 5 \n ";
  // The package version 8.x.1 in the configuration image (NVM_CFG1 at
  // 0x10C000, the version's bytes sub, minor, major from byte 124).
  // The Zr4 NVRAM lies behind the driver's secure access, in bootcfg.bin.
  const std::string nvram = vtdm::SimAdapterDir(vtdm::SysRoot(), eth5) + "/bootcfg.bin";
  auto withVersion = [&](uint8_t minor) {
    std::string nv = vtdm_test::ReadText(nvram);
    EXPECT_GE(nv.size(), 0x10C000u + 128);
    if (nv.size() < 0x10C000u + 128) return nv;
    nv.replace(0x10C000 + 124, 3, std::string({'\x01', static_cast<char>(minor), '\x08'}));
    std::ofstream(nvram, std::ios::binary) << nv;
    return nv;
  };
  const struct {
    uint8_t minor;
    uint32_t subsystem;
    bool rewritten;
  } cases[] = {{36, 0x00CF, true},  {35, 0x0245, true},  {37, 0x0245, true},
               {34, 0x00CF, false}, {38, 0x00CF, false}, {36, 0x00CE, false},
               {36, 0x0287, false}};  // an Ardent subsystem id, not of this device
  for (const auto& c : cases) {
    const std::string nv = withVersion(c.minor);
    Select(host_, eth5.c_str());
    g_AdapterInfoEx.vendor_id = 0x1E6C;
    g_AdapterInfoEx.device_id = 0x1656;
    g_AdapterInfoEx.subsystem_vendor_id = 0x1E6E;
    g_AdapterInfoEx.subsystem_id = c.subsystem;
    const size_t mark = vtdm_test::ReadText(log).size();
    FixArdentStorageBlocks();
    const std::string traced = vtdm_test::ReadText(log).substr(mark);
    EXPECT_EQ(c.rewritten, traced.find(iscsiFailed) != std::string::npos) << int{c.minor} << " " << c.subsystem << traced;
    EXPECT_EQ(c.rewritten, traced.find(fcoeFailed) != std::string::npos) << int{c.minor} << " " << c.subsystem;
    EXPECT_EQ(std::string::npos, traced.find("FWUPG_Upgrade_Cmd: VtmapiGet")) << traced;
    EXPECT_TRUE(nv == vtdm_test::ReadText(nvram));
  }

  // Through the upgrade of a package for the edition: the blocks are written
  // back only when the check before the package finds a checksum error. With
  // NVRAM access the demo's check finds one (its blank blocks carry no check
  // words); without it the check is refused and finds none.
  withVersion(36);
  vtdm_test::MbiSpec spec;
  spec.major = 99;
  const Zr4Bundle bundle;
  spec.images = {{vtdm::mbi::kRegionMFW, vtdm_test::Bytes(bundle.bytes.begin(), bundle.bytes.end())}};
  spec.cards = {{0x1E6C, 0x1656, 0x1E6E, 0x00CF, 0x1}};
  const vtdm_test::Bytes pkg = vtdm_test::BuildMbi(spec);
  const std::string f = File("ardent.bin", std::string(pkg.begin(), pkg.end()));
  for (int access : {1, -1}) {
    Select(host_, eth5.c_str());
    g_AdapterInfoEx.vendor_id = 0x1E6C;
    g_AdapterInfoEx.device_id = 0x1656;
    g_AdapterInfoEx.subsystem_vendor_id = 0x1E6E;
    g_AdapterInfoEx.subsystem_id = 0x00CF;
    set_nvram_access_support(access);
    const size_t mark = vtdm_test::ReadText(log).size();
    RunLine({"upgrade", "-mbi", f});
    const std::string traced = vtdm_test::ReadText(log).substr(mark);
    EXPECT_EQ(access == 1, traced.find(iscsiFailed) != std::string::npos) << access;
    EXPECT_EQ(access == 1, traced.find(fcoeFailed) != std::string::npos) << access;
  }
  set_nvram_access_support(-1);
  tmapi.debug_level = savedLevel;
}

// A management firmware image (MFW1 behind its append header) through the
// Morvik adapter's upgrade: once it is programmed the NIC partitioning block
// is read and written back, which the trace tells.
TEST_F(UpgradeCmd, AMorvikManagementFirmwareUpgradeRewritesThePartitionBlock) {
  ASSERT_EQ(0u, host_.status);
  std::string mfw(256, 'm');
  mfw.replace(0x1C, 4, std::string("\x00\x05\x10\x07", 4));
  std::string image;
  for (uint32_t w : {0x669955AAu, 1u, 0x3177666Du, 0u, static_cast<uint32_t>(mfw.size())}) vtdm_test::AppendLe(&image, w);
  const std::string f = File("mfw.bin", image + mfw);
  const std::string log = vtdm::RootPath("/var/tmp/vtmapilnx.log");
  const uint32_t savedLevel = tmapi.debug_level;
  tmapi.debug_level |= VTMAPI_LOG_INFO;
  const size_t mark = vtdm_test::ReadText(log).size();
  EXPECT_EQ(95u, Line(vtdm_test::kMorvik, {"upgrade", "-F", "-mfw", f}));
  const std::string traced = vtdm_test::ReadText(log).substr(mark);
  tmapi.debug_level = savedLevel;
  EXPECT_NE(std::string::npos, traced.find("FWUPG_Upgrade_Cmd():Successfully fixed NPAR block")) << traced.substr(0, 4000);
}

// Storage boot images on the Morvik adapter, each behind its append header
// with the tag of a block the demo's NVRAM lists (FCoE 0x63626566, iSCSI
// 0x63626900), and the engine line the upgrade builds: with "-feb", "-c"
// follows "-feb"; "-p" only when the adapter holds an FCoE program (the
// demo's holds none), so it goes nowhere; "-cp" without that program is
// "-c". "-bc" then "-ib": the file is checked as iSCSI boot code, both
// options stand in the line, and the iSCSI force flag stays out of it.
TEST_F(UpgradeCmd, TheEngineLineOfStorageBootImages) {
  ASSERT_EQ(0u, host_.status);
  auto image = [&](const char* name, uint32_t tag) {
    std::string bytes;
    for (uint32_t w : {0x669955AAu, 1u, tag, 0u, 64u}) vtdm_test::AppendLe(&bytes, w);
    return File(name, bytes + std::string(64, 's'));
  };
  const std::string feb = image("feb.bin", 0x63626566), ib = image("ib.bin", 0x63626900);
  const std::string log = vtdm::RootPath("/var/tmp/vtmapilnx.log");
  const uint32_t savedLevel = tmapi.debug_level;
  tmapi.debug_level |= VTMAPI_LOG_INFO;
  const struct {
    std::vector<std::string> words;
    std::string line;
  } cases[] = {
      {{"upgrade", "-feb", "-c", feb}, "_upgrade -feb -c " + vtdm::RootPath(feb)},
      {{"upgrade", "-feb", "-p", feb}, "_upgrade -feb " + vtdm::RootPath(feb)},
      {{"upgrade", "-feb", "-cp", feb}, "_upgrade -feb -c " + vtdm::RootPath(feb)},
      {{"upgrade", "-bc", "-ib", "-cp", ib}, "_upgrade -bc -ib " + vtdm::RootPath(ib)},
  };
  for (const auto& c : cases) {
    const size_t mark = vtdm_test::ReadText(log).size();
    Line(vtdm_test::kMorvik, c.words);
    const std::string traced = vtdm_test::ReadText(log).substr(mark);
    EXPECT_NE(std::string::npos, traced.find("FWUPG_Upgrade_Cmd() calling [" + c.line + "]")) << c.line;
  }
  tmapi.debug_level = savedLevel;
}

// The FCoE boot code's force flags as the engines take them: one sub-option
// right after the last "-feb" (any case), none without a flag.
TEST(UpgradeCmdFcoe, ForceFlagsFollowTheFcoeOption) {
  const struct {
    bool cfg, prg;
    std::vector<std::string> line;
  } cases[] = {
      {true, true, {"_upgrade", "-F", "-FEB", "-cp", "f"}},
      {true, false, {"_upgrade", "-F", "-FEB", "-c", "f"}},
      {false, true, {"_upgrade", "-F", "-FEB", "-p", "f"}},
      {false, false, {"_upgrade", "-F", "-FEB", "f"}},
  };
  for (const auto& c : cases) {
    std::vector<std::string> line = {"_upgrade", "-F", "-FEB", "f"};
    SetFcoeCmdOption(line, c.cfg, c.prg);
    EXPECT_EQ(c.line, line) << c.cfg << c.prg;
  }
  std::vector<std::string> noFeb = {"_upgrade", "-bc", "f"};
  SetFcoeCmdOption(noFeb, true, true);
  EXPECT_EQ((std::vector<std::string>{"_upgrade", "-bc", "f"}), noFeb);
}

// With an upload folder named, an image or save name outside it (directly,
// through "..", or through a link in the folder) is refused before anything
// runs: the save file named is not even removed.
TEST_F(UpgradeCmd, NamesOutsideTheUploadFolderAreRefused) {
  ASSERT_EQ(0u, host_.status);
  const std::string upload = dir_.path() + "/upload";
  const std::string inside = File("upload/MBI.bin", "not a package");
  const std::string outside = File("elsewhere.bin", "not a package");
  const std::string keep = File("keep.bin", "kept");
  for (const std::string& at : {upload + "/link.bin", vtdm::RootPath(upload) + "/link.bin"})
    ASSERT_EQ(0, symlink(vtdm::RootPath(outside).c_str(), at.c_str()));
  SetUpgradeFolder(upload);
  const struct {
    const char* what;
    std::vector<std::string> words;
    uint32_t code;
  } cases[] = {
      {"an image outside", {"upgrade", "-mbi", outside}, 2},
      {"an image through ..", {"upgrade", "-mbi", upload + "/../elsewhere.bin"}, 2},
      {"an image through a link", {"upgrade", "-mbi", upload + "/link.bin"}, 2},
      {"a save file outside", {"upgrade", "-mbi", inside, keep}, 2},
      // Inside the folder the command goes on to the filter.
      {"an image inside", {"upgrade", "-mbi", inside}, 126},
  };
  for (const auto& c : cases) EXPECT_EQ(c.code, Line(vtdm_test::kZr4, c.words)) << c.what;
  EXPECT_TRUE(Exists(keep));
  EXPECT_TRUE(IsInUpgradeFolder(upload + "/./MBI.bin"));
  EXPECT_FALSE(IsInUpgradeFolder(upload));
  SetUpgradeFolder("");
  EXPECT_TRUE(IsInUpgradeFolder(outside));
}

}  // namespace upgrade_cmd_test
