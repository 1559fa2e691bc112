// The package upgrade through the firmware front end's interpreter on the
// demo host's Zr4 adapter (eth5): packages made by the test-side package
// builder for the adapter's PCI ids, against the package version its
// NVM_CFG1 image records.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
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
    std::ifstream in(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/upgrade.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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

}  // namespace mbi_upgrade_demo
