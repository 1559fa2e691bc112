// The programming command through the firmware front end's interpreter on
// the demo host's Morvik adapter (eth3): what the simulated adapter's NVRAM
// file holds afterwards, byte for byte, and the command's texts as the
// command's description gives them.
#include "FwUpgInterp.h"
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "MorvikVpdImages.h"
#include "NvmImageTable.h"
#include "NvmInterface.h"
#include "NvmProgram.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using vtdm_test::kMorvik;
using vtdm_test::kZr4;
using vtdm_test::RunLine;
using vtdm_test::Select;

namespace prg_demo {

std::string NvramPath(const char* ifname) { return vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin"; }

std::string ReadNvram(const char* ifname) {
  return vtdm_test::ReadText(NvramPath(ifname));
}

void WriteNvram(const char* ifname, const std::string& bytes) {
  std::ofstream(NvramPath(ifname), std::ios::binary) << bytes;
}

// A recognisable run of bytes, each different from its neighbours.
std::string Pattern(size_t n, unsigned seed) {
  std::string p(n, '\0');
  for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return p;
}

// The flash page form: after every whole 256-byte page (the demo NVRAM is
// below 2 MiB), two marker words 0x57105710 stored least significant first.
std::string Paged(const std::string& plain) {
  std::string out;
  for (size_t at = 0; at < plain.size(); at += 256) {
    out += plain.substr(at, 256);
    if (plain.size() - at >= 256) out += std::string("\x10\x57\x10\x57\x10\x57\x10\x57", 8);
  }
  return out;
}

std::string CapturedLog;
void Capture(const char* text) { CapturedLog += text; }

class PrgDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    nvram_ = ReadNvram(kMorvik.ifname);
    ASSERT_GE(nvram_.size(), 0x20000u);
  }
  void TearDown() override {
    SetPrintfWrapperSink(nullptr);
    WriteNvram(kMorvik.ifname, nvram_);
  }

  std::string File(const char* name, const std::string& bytes) {
    const std::string path = dir_.path() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  // One command through the facade on an interpreter that selects the
  // function: its return value and Tcl result. `failingRegister` makes the
  // record's register write fail.
  struct Outcome {
    int rc;
    std::string result;
  };
  Outcome Prg(const char* ifname, const std::vector<std::string>& words, bool failingRegister = false) {
    Select(host_, ifname);
    const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
    EXPECT_EQ(0u, VtmapiInitDiag(handle));
    Tcl_Interp* interp = CreateInterp();
    EXPECT_NE(nullptr, interp);
    if (interp == nullptr) return {-99, ""};
    _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
    EXPECT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm));
    if (failingRegister) nvm.m_td_write_reg32 = [](u32_t, u32_t, u32_t) -> toe_status_t { return 1; };
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) {
      objv.push_back(Tcl_NewStringObj(w.c_str(), -1));
      Tcl_IncrRefCount(objv.back());
    }
    CapturedLog.clear();
    SetPrintfWrapperSink(Capture);
    Outcome o{get_FwUpgZv2()->tcl_al_nvm_prg_cmd(nvm, static_cast<int>(objv.size()), objv.data()), ""};
    SetPrintfWrapperSink(nullptr);
    o.result = Tcl_GetStringResult(interp);
    const char* vpdImage = Tcl_GetVar2(interp, "::toe", "IS_VPD_IMAGE", TCL_GLOBAL_ONLY);
    isVpdImage_ = vpdImage == nullptr ? "" : vpdImage;
    for (Tcl_Obj* w : objv) Tcl_DecrRefCount(w);
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(handle);
    return o;
  }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
  std::string nvram_, isVpdImage_;
};

const char kDone[] = "Programming NVM ...\ninfo burned into nvm successfully. \n";

// The first programming also leaves the partition data it keeps in the
// engine's own form (the demo's differs); from then on a programming changes
// its range alone. Each test so compares whole NVRAMs after a first run.
//
// An offset not a multiple of 4 is programmed at the multiple below it; a
// size smaller than the file programs that many bytes.
TEST_F(PrgDemo, AFileGoesAtTheOffsetRoundedDownAndNothingElseChanges) {
  const std::string bytes = Pattern(0x600, 3);
  const std::string f = File("part.bin", bytes);
  Outcome o = Prg(kMorvik.ifname, {"_prg", "0x18006", f});
  EXPECT_EQ(0, o.rc);
  EXPECT_EQ(kDone, o.result);
  // The demo's extended directory lists a VPD image.
  EXPECT_EQ("1", isVpdImage_);
  std::string base = ReadNvram(kMorvik.ifname);
  EXPECT_TRUE(base.compare(0x18004, bytes.size(), bytes) == 0);
  EXPECT_TRUE(base.compare(0x18000, 4, nvram_, 0x18000, 4) == 0);
  EXPECT_TRUE(base.compare(0x18604, 0x100, nvram_, 0x18604, 0x100) == 0);

  const std::string other = Pattern(0x600, 4);
  o = Prg(kMorvik.ifname, {"_prg", "-skip_sn", "0x19000", File("other.bin", other), "0x100"});
  EXPECT_EQ(0, o.rc);
  std::string want = base;
  want.replace(0x19000, 0x100, other.substr(0, 0x100));
  EXPECT_TRUE(want == ReadNvram(kMorvik.ifname));

  // Through the front end the run ends as a written image (95: the adapter
  // needs a reboot).
  base = ReadNvram(kMorvik.ifname);
  Select(host_, kMorvik.ifname);
  EXPECT_EQ(95u, RunLine({"_prg", "0x1A002", f}));
  want = base;
  want.replace(0x1A000, bytes.size(), bytes);
  EXPECT_TRUE(want == ReadNvram(kMorvik.ifname));
}

// A whole image in flash page form (NVRAM size plus 8 bytes per 256) is
// accepted and programmed without its markers: the NVRAM with a new run of
// bytes comes back as exactly that image.
TEST_F(PrgDemo, AWholeImageInPageFormIsProgrammedWithoutItsMarkers) {
  const size_t size = nvram_.size() & ~size_t{0xFFF};
  ASSERT_EQ(0, Prg(kMorvik.ifname, {"_prg", "0", File("first.bin", Paged(nvram_.substr(0, size)))}).rc);
  std::string image = ReadNvram(kMorvik.ifname).substr(0, size);
  const std::string run = Pattern(0x800, 11);
  image.replace(0x18000, run.size(), run);
  const std::string paged = Paged(image);
  ASSERT_EQ(size + size / 32, paged.size());
  const Outcome o = Prg(kMorvik.ifname, {"_prg", "0", File("whole.bin", paged)});
  EXPECT_EQ(0, o.rc);
  EXPECT_EQ(kDone, o.result);
  EXPECT_TRUE(ReadNvram(kMorvik.ifname).compare(0, size, image) == 0);
  EXPECT_EQ(std::string::npos, CapturedLog.find("blank")) << CapturedLog;
}

// A blank NVRAM (no bootstrap signature in its first word) is told in the
// debug log before the programming.
TEST_F(PrgDemo, ABlankBoardIsLogged) {
  std::string blank = nvram_;
  blank.replace(0, 4, std::string(4, '\0'));
  WriteNvram(kMorvik.ifname, blank);
  const std::string bytes = Pattern(0x40, 5);
  const Outcome o = Prg(kMorvik.ifname, {"_prg", "0x18000", File("b.bin", bytes)});
  EXPECT_EQ(0, o.rc);
  EXPECT_EQ(0u, CapturedLog.find("Detected a blank board.\n")) << CapturedLog;
  EXPECT_TRUE(ReadNvram(kMorvik.ifname).compare(0x18000, bytes.size(), bytes) == 0);
}

// Refusals: the texts, result 1, and an NVRAM left as it was.
TEST_F(PrgDemo, RefusalsWriteNothing) {
  const std::string f = File("small.bin", Pattern(64, 1));
  const std::string big = File("big.bin", std::string((nvram_.size() & ~size_t{0xFFF}) + 4, 'x'));
  const struct {
    std::vector<std::string> words;
    const char* result;
  } cases[] = {
      {{"_prg"}, "wrong # args: should be \"_prg ?options? offset <file|mem_addr> ?size?\""},
      {{"_prg", "0x18000"}, "Neither memory location nor file name specified."},
      {{"_prg", "-mem", "0x18000", "0x7fff0000"},
       "nvm prg -mem option is not supported in fwupg toolNeither memory location nor file name specified."},
      {{"_prg", "ten", f}, "Offset: expect an integer, but got ten"},
      {{"_prg", "0x18000", f, "many"}, "Size: expect an integer, but got many"},
      {{"_prg", "-skip", "0x18000", f},
       "bad option \"-skip\": must be -l, -mem, -force_mac, -skip_config, -force_ibcfg, -force_febcfg, "
       "-force_niv, -skip_sn, -skip_ec, -skip_vpd, -raw, -idmatch, -no_idmatch, -skip_options, or -iffe"},
      {{"_prg", "-iffe", "0x18000", f}, "Unknown option"},
      {{"_prg", "-skip_options", "0x18000", f}, "Unknown option"},
      {{"_prg", "0x18000", f + ".none"}, "File does not exist."},
      {{"_prg", "0", big}, "Failed to program NVM!! Image file size is larger than NVM size!!"},
  };
  for (const auto& c : cases) {
    const Outcome o = Prg(kMorvik.ifname, c.words);
    EXPECT_EQ(1, o.rc) << c.words.back();
    EXPECT_EQ(c.result, o.result) << c.words.back();
    EXPECT_TRUE(nvram_ == ReadNvram(kMorvik.ifname)) << c.words.back();
  }
}

// On an adapter that is not of the Zr3 generation the command does nothing.
TEST_F(PrgDemo, AZr4AdapterIsLeftAlone) {
  const std::string before = ReadNvram(kZr4.ifname);
  const Outcome o = Prg(kZr4.ifname, {"_prg", "0", File("z.bin", Pattern(256, 9))});
  EXPECT_EQ(0, o.rc);
  EXPECT_EQ("", o.result);
  EXPECT_TRUE(before == ReadNvram(kZr4.ifname));
}

// The register write that follows the programming fails: the image stays
// in, the failure is reported.
TEST_F(PrgDemo, AFailedRegisterWriteIsReportedAfterTheImage) {
  const std::string bytes = Pattern(0x100, 21);
  const Outcome o = Prg(kMorvik.ifname, {"_prg", "0x18000", File("r.bin", bytes)}, true);
  EXPECT_EQ(1, o.rc);
  EXPECT_EQ("Programming NVM ...\nFailed to set MISC_REG_GENERIC_POR_0 register. \n", o.result);
  EXPECT_TRUE(ReadNvram(kMorvik.ifname).compare(0x18000, bytes.size(), bytes) == 0);
}

uint32_t BeAt(const std::string& b, uint32_t off) {
  const auto* p = reinterpret_cast<const unsigned char*>(b.data()) + off;
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The first n bytes of the image the extended directory (directory entry
// 15) lists for a type; empty when it is not listed.
std::string ExtendedDirImage(const std::string& b, uint32_t type, uint32_t n) {
  const uint32_t ext = BeAt(b, 20 + 12 * 15 + 8);
  for (uint32_t i = 0, count = BeAt(b, ext); i < count && i < 64; ++i)
    if ((BeAt(b, ext + 8 + 12 * i + 4) & 0xF0800003) == type) return b.substr(BeAt(b, ext + 8 + 12 * i + 8), n);
  return std::string();
}

// "-skip_vpd" keeps the adapter's VPD across a whole image that brings
// another, and puts it back also when the register write after the
// programming fails, before that failure is reported. The demo's own VPD
// image (2,048 bytes) is too large to rebuild: a small one (product name
// "AB", PN "123", V0 "xy") is put in first.
TEST_F(PrgDemo, TheKeptVpdIsBackBeforeARegisterFailureIsReported) {
  constexpr uint32_t kVpd = 0xA0000001;
  {
    Select(host_, kMorvik.ifname);
    const uint32_t handle = g_AdapterInfoEx.adap_info.handle;
    ASSERT_EQ(0u, VtmapiInitDiag(handle));
    Tcl_Interp* interp = CreateInterp();
    _NVM_INTERFACE_ nvm = nvm_interface_internal(interp, nullptr);
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm));
    IZv2NvmMgr current(&nvm);
    const std::vector<uint8_t> small = vtdm_test::HandVpd(32, {"PN123", "V0xy"});
    EXPECT_EQ(0, common_nvm_prog_image_in_extended_dir(small.data(), 36, &img_table[22], 0, 1, 0, 0));
    Tcl_DeleteInterp(interp);
    VtmapiUnInitDiag(handle);
  }
  const std::vector<uint8_t> kept = vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN123", "V0xy"}));
  const std::vector<uint8_t> other = vtdm_test::WordsReversed(vtdm_test::HandVpd(32, {"PN999", "V0qq"}));
  const std::string keptBytes(kept.begin(), kept.end()), otherBytes(other.begin(), other.end());
  const std::string before = ReadNvram(kMorvik.ifname);
  ASSERT_EQ(keptBytes, ExtendedDirImage(before, kVpd, 36));
  // The whole image: the NVRAM with the other VPD where the VPD lies.
  const size_t size = before.size() & ~size_t{0xFFF};
  std::string image = before.substr(0, size);
  const std::string at = ExtendedDirImage(before, kVpd, 36);
  image.replace(image.find(at), 36, otherBytes);
  const std::string f = File("whole.bin", image);

  // Without the option the file's VPD is what the adapter has afterwards.
  Outcome o = Prg(kMorvik.ifname, {"_prg", "0", f});
  EXPECT_EQ(0, o.rc) << o.result;
  EXPECT_EQ(otherBytes, ExtendedDirImage(ReadNvram(kMorvik.ifname), kVpd, 36));

  WriteNvram(kMorvik.ifname, before);
  o = Prg(kMorvik.ifname, {"_prg", "-skip_vpd", "0", f}, true);
  EXPECT_EQ(1, o.rc);
  EXPECT_EQ("Programming NVM ...\nFailed to set MISC_REG_GENERIC_POR_0 register. \n", o.result);
  EXPECT_EQ(keptBytes, ExtendedDirImage(ReadNvram(kMorvik.ifname), kVpd, 36));

  WriteNvram(kMorvik.ifname, before);
  o = Prg(kMorvik.ifname, {"_prg", "-skip_vpd", "0", f});
  EXPECT_EQ(0, o.rc);
  EXPECT_EQ(kDone, o.result);
  EXPECT_EQ(keptBytes, ExtendedDirImage(ReadNvram(kMorvik.ifname), kVpd, 36));
}

}  // namespace prg_demo
