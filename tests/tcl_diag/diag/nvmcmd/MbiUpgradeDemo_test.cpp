// The package upgrade through the firmware front end's interpreter on the
// demo host's Zr4 adapter (eth5) and Morvik adapter (eth3): packages made by
// the test-side package builder for the adapter's PCI ids, against the
// package version its NVM_CFG1 (Zr4) or CFG_SHARED (Morvik) image records.
#include "FwUpgInterp.h"
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvramBytes.h"
#include "MbiPackage.h"
#include "NvmCmdContext.h"
#include "PackageBuilder.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "Zr4ImageTable.h"
#include "Zr4SecureUpgrade.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::BeBytes;
using vtdm_test::BeWord;
using vtdm_test::kMorvik;
using vtdm_test::ReadAll;
using vtdm_test::kZr4;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace mbi_upgrade_demo {

class MbiUpgradeDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    Select(host_, kZr4.ifname);
    interp_ = CreateInterp();
    ASSERT_NE(nullptr, interp_);
    nvm_ = nvm_interface_internal(interp_, nullptr);
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_));
    for (const char* name : {"VID", "DID", "SVID", "SSID"}) {
      const char* v = Tcl_GetVar2(interp_, "::toe", name, TCL_GLOBAL_ONLY);
      ASSERT_NE(nullptr, v) << name;
      ids_.push_back(static_cast<uint16_t>(strtoul(v, nullptr, 0)));
    }
  }
  void TearDown() override {
    if (interp_ != nullptr) Tcl_DeleteInterp(interp_);
  }

  // The command through the facade: its result and text.
  int Run(const std::vector<std::string>& words, std::string* text) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) {
      objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objv.back());
    }
    Tcl_ResetResult(interp_);
    const int rc = get_FwUpgZv2()->tcl_al_nvm_mbi_upgrade_cmd(nvm_, static_cast<int>(objv.size()), objv.data());
    *text = Tcl_GetStringResult(interp_);
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  }

  std::string Received() {
    return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/upgrade.bin");
  }

  // Every package carries a configuration image, which runs no command.
  void Package(const char* name, uint32_t version, std::vector<vtdm_test::PkgImage> images, std::string* out) {
    images.insert(images.begin(), {vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0)});
    vtdm_test::MbiSpec s;
    s.major = static_cast<uint8_t>(version >> 16);
    s.minor = static_cast<uint8_t>(version >> 8);
    s.sub = static_cast<uint8_t>(version);
    s.images = images;
    s.cards = {{ids_[0], ids_[1], ids_[2], ids_[3], (1u << images.size()) - 1}};
    const vtdm_test::Bytes b = vtdm_test::BuildMbi(s);
    // The package reader takes host paths, under the simulated host's root;
    // the command's own file checks take the path as it is: the same bytes
    // lie at both.
    const std::string path = dir_.path() + "/" + name;
    for (const std::string& at : {path, vtdm::RootPath(path)}) {
      ASSERT_EQ(0, system(("mkdir -p '" + at.substr(0, at.rfind('/')) + "'").c_str()));
      std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    *out = path;
  }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
  Tcl_Interp* interp_ = nullptr;
  _NVM_INTERFACE_ nvm_{};
  std::vector<uint16_t> ids_;
};

// Refusals before anything is written: no package, a package without a row
// for this adapter, a missing file.
TEST_F(MbiUpgradeDemo, RefusalsBeforeAnythingIsWritten) {
  std::string other;
  ids_[3] ^= 0x5A5A;
  Package("other", 0x010203, {{vtdm::mbi::kRegionRBX, vtdm_test::Bytes(64, 0x11)}}, &other);
  const std::string before = Received();
  std::string text;
  EXPECT_EQ(1, Run({"_upgrade", "-mbi"}, &text));
  EXPECT_EQ(1, Run({"_upgrade", "-mbi", other}, &text));
  EXPECT_EQ("Improper file format, Not intended for -mbi option\n", text);
  EXPECT_EQ(1, Run({"_upgrade", "-mbi", dir_.path() + "/none"}, &text));
  EXPECT_EQ("File does not exist.", text);
  EXPECT_TRUE(before == Received());
  // Each refusal removed the dump files it made.
  for (const auto& name : g_parsed_file_names.name) EXPECT_STREQ("", name);
  g_use_dump_files = false;
}

std::string g_log;
void MbiMorvikLog(const char* text) { g_log += text; }

// The demo Morvik, its CFG_SHARED image (type 0xE0000003, 84 bytes at
// 0x5400) listed in its extended directory recording no package version
// yet, with an MDUMP image (type 0xD0800003) listed in a free entry of its
// primary directory, where it does not belong.
class MbiUpgradeMorvikDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    nvram_ = vtdm::SimAdapterDir(vtdm::SysRoot(), kMorvik.ifname) + "/nvram.bin";
    const std::string nv = ReadAll(nvram_);
    for (uint32_t i = 0; i < 15 && mdump_ == 0; ++i)
      if ((BeWord(nv, 20 + 12 * i + 4) & 0x007FFFFC) == 0) mdump_ = 20 + 12 * i;
    ASSERT_NE(0u, mdump_);
    Patch(mdump_, BeBytes({0, 0xD0800003 | 0x40, 0x22000}));
    Kzx2Helper::EmptyCache();
    Select(host_, kMorvik.ifname);
    Tcl_Interp* interp = CreateInterp();
    ASSERT_NE(nullptr, interp);
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp, nullptr)));
    for (const char* name : {"VID", "DID", "SVID", "SSID"}) {
      const char* v = Tcl_GetVar2(interp, "::toe", name, TCL_GLOBAL_ONLY);
      ASSERT_NE(nullptr, v) << name;
      ids_.push_back(static_cast<uint16_t>(strtoul(v, nullptr, 0)));
    }
    Tcl_DeleteInterp(interp);
    SetPrintfWrapperSink(MbiMorvikLog);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }
  void Patch(uint32_t at, const std::string& bytes) {
    std::fstream f(nvram_, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  // A package of one configuration image (which runs no command).
  std::string Package(const char* name, uint8_t major, uint8_t minor, uint8_t sub) {
    vtdm_test::MbiSpec s;
    s.major = major, s.minor = minor, s.sub = sub;
    s.month = 3, s.day = 14, s.year = 2018;
    s.images = {{vtdm::mbi::kRegionNVM_CFG, vtdm_test::Bytes(140, 0)}};
    s.cards = {{ids_[0], ids_[1], ids_[2], ids_[3], 1}};
    const vtdm_test::Bytes b = vtdm_test::BuildMbi(s);
    const std::string path = dir_.path() + "/" + name;
    for (const std::string& at : {path, vtdm::RootPath(path)}) {
      EXPECT_EQ(0, system(("mkdir -p '" + at.substr(0, at.rfind('/')) + "'").c_str()));
      std::ofstream(at, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), b.size());
    }
    return path;
  }
  uint32_t Line(const std::vector<std::string>& words) {
    Select(host_, kMorvik.ifname);
    g_log.clear();
    return RunLine(words);
  }
  // The version and date words at 72 and 76 of the CFG_SHARED image the
  // extended directory lists (a stored image may move).
  std::string Recorded() {
    const std::string nv = ReadAll(nvram_);
    const uint32_t ext = BeWord(nv, 20 + 12 * 15 + 8);
    for (uint32_t i = 0, n = BeWord(nv, ext); i < n && i < 64; ++i)
      if ((BeWord(nv, ext + 8 + 12 * i + 4) & 0xF0800003) == 0xE0000003)
        return nv.substr(BeWord(nv, ext + 8 + 12 * i + 8) + 72, 8);
    return "not listed";
  }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
  std::string nvram_;
  uint32_t mdump_ = 0;
  std::vector<uint16_t> ids_;
};

// With no version recorded, the version and date are first set to 0, the
// MDUMP entry is cleared from the primary directory, and the package's
// version (major in the top byte) and date (month, day, the year's two
// bytes swapped) are recorded at the end. The same version is then refused
// with 35; an older one passes when forced, never blocked.
TEST_F(MbiUpgradeMorvikDemo, ThePackageVersionIsRecordedInCfgShared) {
  const std::string pkg = Package("pkg", 1, 2, 3);
  // A pass ends with 95 (the adapter needs a reboot).
  EXPECT_EQ(95u, Line({"_upgrade", "-mbi", pkg}));
  EXPECT_NE(std::string::npos, g_log.find("MBI version and date were not configured. Setting to default.\n")) << g_log;
  EXPECT_NE(std::string::npos, g_log.find("Deleting MDUMP from Primary directory as it has to be in the extended dir..\n"))
      << g_log;
  EXPECT_NE(std::string::npos, g_log.find("Upgrading MBI from version 0.0.0 to version 1.2.3\n")) << g_log;
  EXPECT_NE(std::string::npos, g_log.find("Writing MBI version in NVM\n")) << g_log;
  EXPECT_EQ(BeBytes({0x01020300, 0x030EE207}), Recorded());
  EXPECT_EQ(std::string(12, '\0'), ReadAll(nvram_).substr(mdump_, 12));
  EXPECT_EQ(35u, Line({"_upgrade", "-mbi", pkg}));
  EXPECT_NE(std::string::npos,
            g_log.find("Given version(1.2.3) is same as NVRAM version(1.2.3). \nUpgrade aborted for image MBI.\n"))
      << g_log;
  EXPECT_EQ(BeBytes({0x01020300, 0x030EE207}), Recorded());
  const std::string older = Package("older", 1, 1, 9);
  EXPECT_EQ(35u, Line({"_upgrade", "-mbi", older}));
  EXPECT_EQ(95u, Line({"_upgrade", "-F", "-mbi", older}));
  EXPECT_NE(std::string::npos, g_log.find("Upgrading MBI from version 1.2.3 to version 1.1.9\n")) << g_log;
  EXPECT_EQ(BeBytes({0x01010900, 0x030EE207}), Recorded());
}

}  // namespace mbi_upgrade_demo
