// The upgrade command through the firmware front end's interpreter on the
// demo host's Zr4 adapter (eth5): image files and a bundle made by hand
// from the image header and bundle formats, and what the adapter's
// management firmware receives at NVRAM address 0 (the simulated adapter
// keeps every byte sent there, in order, in its "upgrade.bin").
//
// The adapter's directory is given a newer copy (sequence 3 above the
// demo's 2) that also lists a TIM2 image of version 8.59.1.0, which a TIM1
// file is compared with.
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvmCmdContext.h"
#include "Zr4UpgradeCmd.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "Zr4TestImages.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::kZr4;
using vtdm_test::LibraryOnHost;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace {

std::string AdapterFile(const char* name) {
  return vtdm_test::ReadText(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/" + name);
}

void PutLe(std::string* b, uint32_t v) {
  for (int k = 0; k < 4; ++k) b->push_back(static_cast<char>(v >> (8 * k)));
}
void SetLe(std::string* b, size_t at, uint32_t v) {
  for (int k = 0; k < 4; ++k) (*b)[at + k] = static_cast<char>(v >> (8 * k));
}

std::string VersionText(const std::string& text) {
  const std::vector<uint8_t> v = vtdm_test::VersionText(text);
  return std::string(v.begin(), v.end());
}

// A directory copy of the Zr4 layout: sequence, count, reserved, five words
// per entry, the check word (zlib's CRC-32 over the words' bytes taken most
// significant first, stored byte-reversed).
std::string DirCopy(uint32_t seq, const std::vector<std::vector<uint32_t>>& entries) {
  std::string d;
  PutLe(&d, seq);
  PutLe(&d, static_cast<uint32_t>(entries.size()));
  PutLe(&d, 0);
  for (const auto& e : entries)
    for (uint32_t w : {e[0], e[1], e[2], 0u, 0u}) PutLe(&d, w);
  std::string msb;
  for (size_t i = 0; i < d.size(); i += 4)
    for (int k = 3; k >= 0; --k) msb.push_back(d[i + k]);
  PutLe(&d, __builtin_bswap32(static_cast<uint32_t>(
                crc32(0, reinterpret_cast<const Bytef*>(msb.data()), static_cast<uInt>(msb.size())))));
  return d;
}

constexpr uint32_t kTim2At = 0x110000;

class Zr4UpgradeDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    // Copy 0 becomes the active one: the demo's images and TIM2.
    std::string cfg = AdapterFile("bootcfg.bin");
    ASSERT_GE(cfg.size(), kTim2At + 16);
    const std::string dir = DirCopy(3, {{12, 0x2000, 116},
                                        {19, 0x3000, 96},
                                        {31, 0x100000, 8196},
                                        {29, 0x104000, 24580},
                                        {2, kTim2At, 16}});
    cfg.replace(0x2000, dir.size(), dir);
    cfg.replace(kTim2At, 16, VersionText("TIM 8.59.1.0"));
    std::ofstream(vtdm::SimAdapterDir(vtdm::SysRoot(), kZr4.ifname) + "/bootcfg.bin", std::ios::binary) << cfg;
  }

  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // One command line through the interpreter: its status code, the text it
  // printed and what reached the management firmware.
  struct Run {
    uint32_t code;
    std::string printed, received;
  };
  Run Line(const std::vector<std::string>& words) {
    Select(host_, kZr4.ifname);
    const std::string before = AdapterFile("upgrade.bin");
    testing::internal::CaptureStdout();
    const uint32_t code = RunLine(words);
    Run r{code, testing::internal::GetCapturedStdout(), AdapterFile("upgrade.bin")};
    EXPECT_EQ(0u, r.received.compare(0, before.size(), before)) << "what was received before changed";
    r.received.erase(0, before.size());
    return r;
  }

  LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
};

// The header the command puts before a single image without one.
std::string Header(uint32_t type, uint32_t byteCnt) {
  std::string h;
  for (uint32_t w : {0x669955AAu, 3u, type, 0x400000u, 0u, 0u, byteCnt, 0u}) PutLe(&h, w);
  return h;
}

TEST_F(Zr4UpgradeDemo, SingleImagesVersionRefusalsAndForce) {
  // Five bytes after the text: the header counts 24, the data goes padded.
  const std::string newer = VersionText("TIM 8.59.2.0") + "abcde";
  const std::string same = VersionText("TIM 8.59.1.0") + "abcde";
  const std::string older = VersionText("TIM 8.58.9.9") + "abcde";
  const std::string fNewer = File("tim1-newer", newer), fSame = File("tim1-same", same), fOlder = File("tim1-older", older);
  const std::string padded = std::string("abcde") + std::string(3, '\0');
  const struct {
    const char* what;
    std::vector<std::string> words;
    uint32_t code;  // 95: written, the adapter needs a reboot
    std::string received;
    std::string printed;
  } steps[] = {
      {"newer than TIM2", {"_upgrade", "-tim1", fNewer}, 95, Header(1, 24) + newer.substr(0, 16) + padded,
       "\r\nUpgrading " + fNewer + " is success\r\n"},
      {"the same version", {"_upgrade", "-tim1", fSame}, 35, "", "\r\nUpgrading " + fSame + " failed\r\n"},
      {"older", {"_upgrade", "-tim1", fOlder}, 35, "", "\r\nUpgrading " + fOlder + " failed\r\n"},
      {"the same version forced", {"_upgrade", "-F", "-tim1", fSame}, 95, Header(1, 24) + same.substr(0, 16) + padded,
       "\r\nUpgrading " + fSame + " is success\r\n"},
      {"older forced", {"_upgrade", "-F", "-tim1", fOlder}, 95, Header(1, 24) + older.substr(0, 16) + padded,
       "\r\nUpgrading " + fOlder + " is success\r\n"},
      // "-F" last before the file is taken as the option: no such image.
      {"-F as the option", {"_upgrade", "-tim1", "-F", fOlder}, 2, "", ""},
      // An image type with no version form that is not in NVRAM yet.
      {"first HW_SET", {"_upgrade", "-hw_set", fOlder}, 95, Header(16, 24) + older.substr(0, 16) + padded,
       "\r\nUpgrading " + fOlder + " is success\r\n"},
      {"no such file", {"_upgrade", "-tim1", fOlder + "-none"}, 63, "", "Couldn't find file named " + fOlder + "-none\n"},
  };
  for (const auto& s : steps) {
    const Run r = Line(s.words);
    EXPECT_EQ(s.code, r.code) << s.what;
    EXPECT_EQ(s.received, r.received) << s.what;
    EXPECT_EQ(s.printed, r.printed) << s.what;
  }
}

TEST_F(Zr4UpgradeDemo, ABundleGoesWholeToTheBundleThatDoesNotRun) {
  // The demo's driver reports no running bundle: bundle 0 runs, so each
  // primary image of the bundle is sent as its secondary.
  std::string bundle;
  for (uint32_t w : {0xBDBDBDBDu, 1u, 2u, 3u}) PutLe(&bundle, w);
  const std::string tim = VersionText("TIM 8.59.3.0"), mim = VersionText("MIM 8.59.3.0");
  const size_t timAt = bundle.size();
  bundle += Header(1, 16) + tim;
  const size_t mimAt = bundle.size();
  bundle += Header(3, 16) + mim;
  std::string expect = bundle;
  SetLe(&expect, timAt + 8, 2);
  SetLe(&expect, mimAt + 8, 4);
  const std::string f = File("bundle", bundle);
  Run r = Line({"_upgrade", "-mfw", f});
  EXPECT_EQ(95u, r.code);
  EXPECT_EQ(expect, r.received);
  EXPECT_EQ("\r\nUpgrading " + f + " is success\r\n", r.printed);
  // A bundle without its magic word is refused before anything is sent.
  std::string bad = bundle;
  SetLe(&bad, 0, 0xBDBDBDBC);
  const std::string fBad = File("bad-bundle", bad);
  r = Line({"_upgrade", "-mfw", fBad});
  EXPECT_EQ(78u, r.code);
  EXPECT_EQ("", r.received);
  EXPECT_EQ("\r\nUpgrading " + fBad + " failed\r\n", r.printed);
}

TEST_F(Zr4UpgradeDemo, MbiReadsTheFileAndWritesNothing) {
  const std::string f = File("package", VersionText("TIM 8.59.2.0"));
  // The front end sends "-mbi" to the package command; the upgrade command
  // itself reads the file and programs nothing.
  Select(host_, kZr4.ifname);
  Tcl_Interp* interp = CreateInterp();
  ASSERT_NE(nullptr, interp);
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
  ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm));
  std::vector<Tcl_Obj*> objv;
  for (const char* w : {"_upgrade", "-mbi", f.c_str()}) {
    objv.push_back(Tcl_NewStringObj(w, -1));
    Tcl_IncrRefCount(objv.back());
  }
  const std::string before = AdapterFile("upgrade.bin");
  // Too few words: the usage, every option of the image table in its order.
  EXPECT_EQ(-1, get_FwUpgZv2()->tcl_al_nvm_upgrade_cmd(nvm, 2, objv.data()));
  EXPECT_STREQ(
      "wrong # args: should be \"_upgrade [-F] -<image_type> <filename>\n"
      "image_type: -mfw, -mbi, -tim1, -tim2, -mim1, -mim2, -rbx, -optm, -vpd, -mfwt1, -mfwt2, -cfg, -l2b, -dir1, "
      "-corvo1, -plover1, -pcie1, -hw_set, -lim, -avs1, -dir2, -rqk, -corvo2, -plover2, -pcie2, -avs2, -init_hw, "
      "-def_cfg, -mdump, -meta, -iscsi_cfg, -fcoe_cfg, -ethphy1, -ethphy2, -bdn, -pk, -recovery, -pldm, -upk1, "
      "-upk2, -romtest, -kc, -hw_dump, -hw_dump_out, , -meta_bin, -phy_r5x00x7, -slave_phy_r5x00x7, -phy_aq\"",
      Tcl_GetStringResult(interp));
  Tcl_ResetResult(interp);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_upgrade_cmd(nvm, 3, objv.data()));
  EXPECT_EQ(before, AdapterFile("upgrade.bin"));
  // A missing file is a failure.
  Tcl_SetStringObj(objv[2], (f + "-none").c_str(), -1);
  EXPECT_EQ(-1, get_FwUpgZv2()->tcl_al_nvm_upgrade_cmd(nvm, 3, objv.data()));
  for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
  Tcl_DeleteInterp(interp);
  EXPECT_EQ(before, AdapterFile("upgrade.bin"));
}

TEST_F(Zr4UpgradeDemo, ABootAgentTakesTheAdaptersIdsAndLeavesNoDumpFiles) {
  // The demo's Zr4 driver gives no direct NVRAM access and flashes through
  // ethtool: the boot agent's upgrade reaches the configuration images
  // through the driver's dump files, and removes them and the VPD copy of
  // the working directory when it ends.
  // The command works in the working directory: the test's folder, for the
  // span of the test.
  struct InFolder {
    explicit InFolder(const std::string& path) : ok(getcwd(cwd, sizeof cwd) != nullptr && chdir(path.c_str()) == 0) {}
    ~InFolder() {
      if (ok && chdir(cwd) != 0) ADD_FAILURE() << "cannot return to " << cwd;
    }
    char cwd[4096];
    bool ok;
  } folder(dir_.path());
  ASSERT_TRUE(folder.ok);
  const std::vector<uint8_t> rom = vtdm_test::Rom(0, 0x1234, true, 0, 0, 0x1E6B, 0x1234);
  const std::string f = File("rbx", std::string(rom.begin(), rom.end()));
  const Run r = Line({"_upgrade", "-rbx", f});
  // The device table's ids of the demo Zr4 (vendor 0x1E6C, device 0x1656)
  // replace the file's, and byte 7 makes the image's byte sum 0 again.
  std::vector<uint8_t> expect = rom;
  vtdm_test::PutLe(&expect, 0x1C + 4, 0x1E6C, 2);
  vtdm_test::PutLe(&expect, 0x1C + 6, 0x1656, 2);
  expect[7] = 0;
  uint8_t sum = 0;
  for (uint8_t b : expect) sum = static_cast<uint8_t>(sum + b);
  expect[7] = static_cast<uint8_t>(0x100 - sum);
  EXPECT_EQ(95u, r.code);
  const std::string rbx = Header(5, 512) + std::string(expect.begin(), expect.end());
  EXPECT_EQ(rbx, r.received.substr(0, rbx.size()));
  // Then the configuration image (NVM_CFG1, from the driver's dump), with
  // the boot agent's size class (bits 3-0 of the word at 88) and EFI driver
  // version (the word at 148) recorded, is stored: once by the secure upgrade
  // of the boot agent and once more when the command ends. The demo's image
  // holds nothing else (its options are at 0); the default configuration the
  // dump carries is too short to be stored.
  const std::string cfg = r.received.substr(std::min(r.received.size(), rbx.size()));
  ASSERT_EQ(2 * (32 + 4240u), cfg.size());
  EXPECT_EQ(cfg.substr(0, 32 + 4240), cfg.substr(32 + 4240));
  EXPECT_EQ(Header(10, 4240), cfg.substr(0, 32));
  std::string image = cfg.substr(32, 4240);
  image[88] = static_cast<char>(image[88] & 0xF0);
  image.replace(148, 4, 4, '\0');
  EXPECT_EQ(std::string(4240, '\0'), image);
  EXPECT_EQ("\r\nUpgrading " + f + " is success\r\n", r.printed);
  // The driver was asked whether it flashes, and for its dump.
  const std::string log = vtdm_test::ReadText(vtdm::SysRoot() + "/sim/log/ethtool.log");
  EXPECT_NE(std::string::npos, log.find("-f eth5 xxtestdummy.bin\n")) << log;
  EXPECT_NE(std::string::npos, log.find("-d eth5\n")) << log;
  struct stat st;
  EXPECT_NE(0, stat("vpd", &st));
  EXPECT_FALSE(g_use_dump_files);
  for (const auto& name : g_parsed_file_names.name) EXPECT_STREQ("", name);
}

// A Zr4 image option is no Morvik option: a usage fault that writes nothing.
TEST_F(Zr4UpgradeDemo, AZr4OptionOnAMorvikAdapterIsAUsageFaultWithNothingWritten) {
  const std::string f = File("tim1", VersionText("TIM 8.59.2.0"));
  Select(host_, vtdm_test::kMorvik.ifname);
  const std::string path = vtdm::SimAdapterDir(vtdm::SysRoot(), vtdm_test::kMorvik.ifname) + "/nvram.bin";
  const std::string nvram = vtdm_test::ReadText(path);
  EXPECT_EQ(2u, RunLine({"_upgrade", "-tim1", f}));
  EXPECT_TRUE(nvram == vtdm_test::ReadText(path));
}

}  // namespace
