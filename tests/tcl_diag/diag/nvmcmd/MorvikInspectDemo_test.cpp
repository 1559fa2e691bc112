// dir, crc, dump, the VLAN table and the user block on the demo host's
// Morvik adapter (eth3, a K8V47 of the Zr3 kind), through the firmware front
// end's interpreter: the texts against the layout the simulated adapter
// carries (bootstrap record, directory, extended directory, each image's
// type, start and length), the bytes read from and written to the adapter's
// NVRAM file.
//
// A check word is zlib's CRC-32 of the bytes before it, stored least
// significant byte first; the commands show the words as the NVRAM holds
// them, most significant byte first.
#include "ConsoleCapture.h"
#include "FwUpgTestUtil.h"
#include "FwUpgZv2.h"
#include "Kzx2Helper.h"
#include "NvramBytes.h"
#include "NvmUserBlockCmd.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace morvik_inspect_demo {

using vtdm_test::BeBytes;
using vtdm_test::BeWord;
using vtdm_test::kMorvik;
using vtdm_test::ReadAll;

// The VPD image demo.host's vpd line of eth3 gives: the revision word, the
// identifier (3 + 24 characters), the VPD-R tag (3), PN, EC, SN and V1
// (3 + 9, 3 + 7, 3 + 10, 3 + 6), RV (4) and the end tag, rounded up to
// whole words: 4 + 80 bytes, listed with its check word.
constexpr uint32_t kDemoMorvikVpdListed = 0x58;

std::string NvramFile() { return vtdm::SimAdapterDir(vtdm::SysRoot(), kMorvik.ifname) + "/nvram.bin"; }

// The check word of [start, start + length - 4) as the commands show it.
uint32_t Computed(const std::string& b, uint32_t start, uint32_t length) {
  const uint32_t c =
      static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(b.data()) + start, length - 4));
  return __builtin_bswap32(c);
}

// The check word as the simulated adapter stores it: 4 bytes, least
// significant first.
std::string StoredBytes(const std::string& b, uint32_t from, uint32_t to) {
  const uint32_t c = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(b.data()) + from, to - from));
  return std::string{static_cast<char>(c), static_cast<char>(c >> 8), static_cast<char>(c >> 16),
                     static_cast<char>(c >> 24)};
}

std::string Fmt(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  return buf;
}

// Where the extended directory (directory entry 15) lists a type: start and
// length, {0, 0} when it does not.
std::pair<uint32_t, uint32_t> Listed(const std::string& b, uint32_t type) {
  const uint32_t ext = BeWord(b, 20 + 12 * 15 + 8);
  for (uint32_t i = 0, n = BeWord(b, ext); i < n && i < 64; ++i) {
    const uint32_t attr = BeWord(b, ext + 8 + 12 * i + 4);
    if ((attr & 0xF0800003) == type) return {BeWord(b, ext + 8 + 12 * i + 8), attr & 0x007FFFFC};
  }
  return {0, 0};
}

void PatchFile(uint32_t at, const std::string& bytes) {
  std::fstream f(NvramFile(), std::ios::in | std::ios::out | std::ios::binary);
  f.seekp(at);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string g_printed;
void MorvikInspectSink(const char* text) { g_printed += text; }

// The demo Morvik selected in diagnostics mode, with the front end's
// interpreter; printfWrapper's text and the interpreter's standard output
// (print_msg) are collected apart.
class MorvikInspectDemo : public ::testing::Test {
 protected:
  // Changes the adapter's NVRAM file before the front end selects it.
  virtual void Prepare() {}
  void SetUp() override {
    ASSERT_EQ(0u, host_.status);
    Prepare();
    Kzx2Helper::EmptyCache();
    vtdm_test::Select(host_, kMorvik.ifname);
    ASSERT_EQ(0u, VtmapiInitDiag(g_AdapterInfoEx.adap_info.handle));
    interp_ = CreateInterp();
    ASSERT_NE(nullptr, interp_);
    ASSERT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp_, nullptr)));
    g_printed.clear();
    SetPrintfWrapperSink(MorvikInspectSink);
    ASSERT_TRUE(console_.Start(dir_.path() + "/console"));
  }
  void TearDown() override {
    console_.Stop();
    SetPrintfWrapperSink(nullptr);
    if (interp_ != nullptr) Tcl_DeleteInterp(interp_);
    VtmapiUnInitDiag(g_AdapterInfoEx.adap_info.handle);
  }
  // The command line's Tcl code; its result in *result.
  int Eval(const std::string& line, std::string* result = nullptr) {
    const int rc = Tcl_Eval(interp_, line.c_str());
    if (result != nullptr) *result = Tcl_GetStringResult(interp_);
    return rc;
  }
  // A facade command called with its words and the front end's record.
  int Facade(int (IFwUpgZv2::*op)(_NVM_INTERFACE_, int, Tcl_Obj* const[]), const std::vector<std::string>& words) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) objv.push_back(Tcl_NewStringObj(w.c_str(), -1)), Tcl_IncrRefCount(objv.back());
    Tcl_ResetResult(interp_);
    const int rc = (get_FwUpgZv2()->*op)(nvm_interface_internal(interp_, nullptr), static_cast<int>(objv.size()),
                                         objv.data());
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  }
  std::string Printed() {
    std::string s;
    s.swap(g_printed);
    return s;
  }
  std::string Console() { return console_.Fresh(); }
  std::string Path(const char* name) const { return dir_.path() + "/" + name; }

  vtdm_test::LibraryOnHost host_;
  vtdm_test::ScopedTempDir dir_;
  Tcl_Interp* interp_ = nullptr;

 private:
  vtdm_test::ConsoleCapture console_;
};

// One row of the Morvik crc table, the words taken from the NVRAM bytes.
std::string CrcRow(const std::string& nv, const char* name, uint32_t start, uint32_t length, const char* result) {
  return Fmt("%15s  0x%08X  0x%08X  0x%08X  0x%08X  %s\n", name, start, length, BeWord(nv, start + length - 4),
             Computed(nv, start, length), result);
}

TEST_F(MorvikInspectDemo, CrcTableOfEveryRegionAndImage) {
  const std::string nv = ReadAll(NvramFile());
  // Every fixed region, the first bootcode and every image of the demo
  // hold their check word; NIVPROFILES is never checked. The extended
  // directory's images come in the image table's order, CFG_SHARED between
  // NIVPROFILES and I_B_CFG3.
  const std::string table =
      "         Region       Start      Length     Content    Computed  Result\n" + std::string(79, '-') + "\n" +
      CrcRow(nv, "BOOTSTRAP", 0, 0x14, "OK") + CrcRow(nv, "DIRECTORY", 0x14, 0xEC, "OK") +
      CrcRow(nv, "HW_INFO", 0x100, 0x350, "OK") + CrcRow(nv, "FEAT_INFO", 0x450, 0xF0, "OK") +
      CrcRow(nv, "HW_INFO_2", 0x7E8, 0x350, "OK") + CrcRow(nv, "FEAT_INFO_2", 0xB38, 0xF0, "OK") +
      CrcRow(nv, "BC1", 0x4000, 0x400, "OK") + CrcRow(nv, "I_B_CFG", 0x2000, 0x800, "OK") +
      CrcRow(nv, "I_B_CFG2", 0x2800, 0x800, "OK") + CrcRow(nv, "EXTENDED_DIR", 0xF000, 780, "OK") +
      CrcRow(nv, "FEB_CFG", 0x1000, 0x400, "OK") + CrcRow(nv, "FEB_CFG2", 0x1400, 0x400, "OK") +
      CrcRow(nv, "NIC_PRTION", 0x10000, 512, "OK") + CrcRow(nv, "VPD", 0x14800, kDemoMorvikVpdListed, "OK") +
      CrcRow(nv, "NIV", 0x10200, 1128, "OK") + CrcRow(nv, "NIVPROFILES", 0x10800, 10240, "N/A") +
      CrcRow(nv, "CFG_SHARED", 0x5400, 84, "OK") + CrcRow(nv, "I_B_CFG3", 0x3000, 0x800, "OK") +
      CrcRow(nv, "I_B_CFG4", 0x3800, 0x800, "OK") + CrcRow(nv, "VLAN_TABLE", 0x13000, 4300, "OK");
  // The VPD area at 1,344 was never programmed.
  EXPECT_EQ(std::string(256, '\0'), nv.substr(1344, 256));
  g_uUpgRetCode = 0;
  EXPECT_EQ(TCL_OK, Eval("_crc"));
  EXPECT_EQ(table, Printed());
  EXPECT_EQ("\nCRC check passed successfully.\n", Console());
  EXPECT_EQ(0u, g_uUpgRetCode);
  // The check gave the blank VPD area the default fields (its ID tag first,
  // in the first word stored most significant byte first) and changed
  // nothing else.
  const std::string after = ReadAll(NvramFile());
  EXPECT_EQ(0x82, static_cast<unsigned char>(after[1344 + 3]));
  EXPECT_TRUE(nv.substr(0, 1344) == after.substr(0, 1344));
  EXPECT_TRUE(nv.substr(1600) == after.substr(1600));
  // -no_print (any case): nothing printed, the same status.
  EXPECT_EQ(TCL_OK, Eval("_crc -NO_PRINT"));
  EXPECT_EQ("", Printed());
  EXPECT_EQ("", Console());
  EXPECT_EQ(0u, g_uUpgRetCode);
  EXPECT_TRUE(after == ReadAll(NvramFile()));
  // A spoilt word: the same table with that row a mismatch, status 21.
  PatchFile(0x4000 + 0x3FC, std::string(4, '\0'));
  const std::string spoilt = ReadAll(NvramFile());
  std::string mismatched = table;
  const std::string bc1 = CrcRow(nv, "BC1", 0x4000, 0x400, "OK");
  mismatched.replace(mismatched.find(bc1), bc1.size(), CrcRow(spoilt, "BC1", 0x4000, 0x400, "Mismatch"));
  EXPECT_EQ(TCL_ERROR, Eval("_crc -no_print"));
  EXPECT_EQ("", Printed());
  EXPECT_EQ(21u, g_uUpgRetCode);
  EXPECT_EQ(TCL_ERROR, Eval("_crc"));
  EXPECT_EQ(mismatched, Printed());
  EXPECT_EQ("\nCRC Mismatch found!!!\n", Console());
}

// The front end's table check: the first four regions, the first bootcode
// and the directory's images, no closing line and no mismatch status; the
// blank VPD area is programmed as by crc.
TEST_F(MorvikInspectDemo, TheFrontEndsTableCheck) {
  const std::string nv = ReadAll(NvramFile());
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp_, nullptr);
  EXPECT_EQ(0, get_FwUpgZv2()->tcl_al_nvm_crc_check(nvm));
  EXPECT_EQ("         Region       Start      Length     Content    Computed  Result\n" + std::string(79, '-') + "\n" +
                CrcRow(nv, "BOOTSTRAP", 0, 0x14, "OK") + CrcRow(nv, "DIRECTORY", 0x14, 0xEC, "OK") +
                CrcRow(nv, "HW_INFO", 0x100, 0x350, "OK") + CrcRow(nv, "FEAT_INFO", 0x450, 0xF0, "OK") +
                CrcRow(nv, "BC1", 0x4000, 0x400, "OK") + CrcRow(nv, "I_B_CFG", 0x2000, 0x800, "OK") +
                CrcRow(nv, "I_B_CFG2", 0x2800, 0x800, "OK"),
            Printed());
  EXPECT_EQ("", Console());
  EXPECT_EQ(0x82, static_cast<unsigned char>(ReadAll(NvramFile())[1344 + 3]));
}

// The demo Morvik with HW_INFO's check word spoilt (zeros).
class MorvikSpoiltHwInfo : public MorvikInspectDemo {
 protected:
  void Prepare() override { PatchFile(0x44C, std::string(4, '\0')); }
};

TEST_F(MorvikSpoiltHwInfo, OneEntryIsCheckedAndFixRewritesItsWord) {
  const std::string nv = ReadAll(NvramFile());
  const uint32_t computed = Computed(nv, 0x100, 0x350);
  std::string result;
  // A wrong word left as it is: the two words and a mismatch, not a pass.
  EXPECT_EQ(TCL_ERROR, Eval("_crc hw_info", &result));
  EXPECT_EQ(std::to_string(computed) + " 0", result);
  EXPECT_EQ("\nCRC Mismatch found!!!\n", Console());
  EXPECT_EQ("", Printed());
  const std::string unchanged = ReadAll(NvramFile());
  EXPECT_TRUE(nv.substr(0, 1344) == unchanged.substr(0, 1344));
  // -fix writes the computed word over the region's last word, nothing
  // else, and passes.
  EXPECT_EQ(TCL_OK, Eval("_crc -fix hw_info", &result));
  EXPECT_EQ("Fixed " + std::to_string(computed), result);
  EXPECT_EQ("\nCRC check passed successfully.\n", Console());
  std::string expected = unchanged;
  expected.replace(0x44C, 4, StoredBytes(nv, 0x100, 0x44C));
  EXPECT_TRUE(expected == ReadAll(NvramFile()));
  EXPECT_EQ(TCL_OK, Eval("_crc HW_INFO", &result));
  EXPECT_EQ("OK " + std::to_string(computed), result);
  // The first table row that holds the text: HW_INFO, not HW_INFO_2; the
  // directory's I_B_CFG2 for "b_cfg2"; the extended directory's FEB_CFG2.
  EXPECT_EQ(TCL_OK, Eval("_crc info_2", &result));
  EXPECT_EQ("OK " + std::to_string(Computed(nv, 0x7E8, 0x350)), result);
  Console();
  EXPECT_EQ(TCL_OK, Eval("_crc b_cfg2", &result));
  EXPECT_EQ("OK " + std::to_string(Computed(nv, 0x2800, 0x800)), result);
  EXPECT_EQ(TCL_OK, Eval("_crc feb_cfg2", &result));
  EXPECT_EQ("OK " + std::to_string(Computed(nv, 0x1400, 0x400)), result);
  Console();
  // Usage and missing entries; the option is compared exactly.
  const struct {
    const char* line;
    const char* result;
  } refusals[] = {
      {"_crc -FIX hw_info", "wrong # args: should be \"_crc ?\?-fix? entry?\""},
      {"_crc -no_print hw_info", "wrong # args: should be \"_crc ?\?-fix? entry?\""},
      {"_crc nosuch", "No such entry found."},
      {"_crc ib_cprg", "No such entry found."},
      // "cprg" names the directory's I_B_CPRG (absent here), not FEB_CPRG.
      {"_crc cprg", "Failed to access NVM."},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(TCL_ERROR, Eval(r.line, &result)) << r.line;
    EXPECT_EQ(r.result, result) << r.line;
  }
  EXPECT_EQ("", Console());
  EXPECT_TRUE(expected == ReadAll(NvramFile()));
}

TEST_F(MorvikInspectDemo, DirListsTheBootcodeAndBothDirectories) {
  EXPECT_EQ(TCL_OK, Eval("dir"));
  const std::string dashes(78, '-');
  // Versions: the iSCSI and FCoE boot blocks "v<byte 0>.<byte 1>", the
  // partition and NIV images "Rev<first word's low byte>" (the library
  // wrote the partition image's revision 1 when it started on the
  // partitioned adapter), the VPD "VPD <first word>", the VLAN table
  // "Rev <low byte>" (revision 1: the demo's Morvik filters eth3's VLAN);
  // the blank first bootcode and the shared configuration
  // (no package version recorded) have no version text.
  EXPECT_EQ("      Image   SRAM Addr  NVM Offset    Byte Cnt     CPU             Version\n" + dashes + "\n" +
                "        BC1  0x08000000  0x00004000  0x00000400     MCP                    \n"
                "    I_B_CFG  0x00000000  0x00002000  0x00000800    HOST                v0.0\n"
                "   I_B_CFG2  0x00000000  0x00002800  0x00000800    HOST                v0.0\n"
                "    FEB_CFG  0x00000000  0x00001000  0x00000400    HOST                v0.0\n"
                "   FEB_CFG2  0x00000000  0x00001400  0x00000400    HOST                v0.0\n"
                " NIC_PRTION  0x00000000  0x00010000  0x00000200    HOST                Rev1\n"
                "        VPD  0x00000000  0x00014800  0x00000058    HOST               VPD 1\n"
                "        NIV  0x00000000  0x00010200  0x00000468    HOST                Rev0\n"
                "NIVPROFILES  0x00000000  0x00010800  0x00002800    HOST                 N/A\n"
                " CFG_SHARED  0x00000000  0x00005400  0x00000054     MCP                 N/A\n"
                "   I_B_CFG3  0x00000000  0x00003000  0x00000800    HOST                v0.0\n"
                "   I_B_CFG4  0x00000000  0x00003800  0x00000800    HOST                v0.0\n"
                " VLAN_TABLE  0x00000000  0x00013000  0x000010CC    NONE               Rev 1\n",
            Printed());
}

TEST_F(MorvikInspectDemo, DirShowsOneEntry) {
  const struct {
    const char* line;
    const char* printed;
    const char* result;
  } cases[] = {
      {"dir b_cfg2", "I_B_CFG2 0x0 0x2800 0x800 HOST v0.0\n", ""},
      {"dir vlan", "VLAN_TABLE 0x0 0x13000 0x10CC NONE Rev 1\n", ""},
      {"dir bc1", "BC1 0x8000000 0x4000 0x400 MCP \n", ""},
      {"dir rbx", "", "Invalid image name: RBX"},
      {"dir foo", "", "Invalid image name: FOO"},
  };
  for (const auto& c : cases) {
    std::string result;
    EXPECT_EQ(TCL_OK, Eval(c.line, &result)) << c.line;
    EXPECT_EQ(c.printed, Printed()) << c.line;
    EXPECT_EQ(c.result, result) << c.line;
  }
  std::string result;
  EXPECT_EQ(TCL_ERROR, Eval("dir -DELETE vpd", &result));
  EXPECT_EQ("wrong # args: should be \"dir ?delete? entry?\"", result);
  EXPECT_EQ(TCL_ERROR, Eval("dir -delete vpd more", &result));
}

TEST_F(MorvikInspectDemo, DirDeletesEntries) {
  const std::string nv = ReadAll(NvramFile());
  std::string result;
  // An image of the directory: its entry (the second) cleared, the
  // directory's check word rewritten.
  EXPECT_EQ(TCL_OK, Eval("dir -delete i_b_cfg2", &result));
  EXPECT_EQ("", result);
  std::string expected = nv;
  expected.replace(20 + 12, 12, std::string(12, '\0'));
  expected.replace(252, 4, StoredBytes(expected, 20, 252));
  EXPECT_TRUE(expected == ReadAll(NvramFile()));
  // The bootstrap's first bootcode: the record cleared, with its check word.
  EXPECT_EQ(TCL_OK, Eval("dir -delete bc1", &result));
  expected.replace(0, 16, std::string(16, '\0'));
  expected.replace(16, 4, StoredBytes(expected, 0, 16));
  EXPECT_TRUE(expected.substr(0, 0xF000) == ReadAll(NvramFile()).substr(0, 0xF000));
  // An image of the extended directory: no longer listed there, the others
  // listed as before, and the front end told the VPD image is gone.
  Tcl_SetVar2(interp_, "::toe", "IS_VPD_IMAGE", "1", TCL_GLOBAL_ONLY);
  EXPECT_EQ(TCL_OK, Eval("dir -delete vpd", &result));
  EXPECT_EQ("", result);
  const std::string after = ReadAll(NvramFile());
  EXPECT_EQ((std::pair<uint32_t, uint32_t>{0, 0}), Listed(after, 0xA0000001));
  for (uint32_t type : {0x10000001u, 0x30000001u, 0x50000001u, 0xD0000001u, 0xD0000003u, 0x80800001u})
    EXPECT_EQ(Listed(nv, type), Listed(after, type)) << std::hex << type;
  EXPECT_STREQ("0", Tcl_GetVar2(interp_, "::toe", "IS_VPD_IMAGE", TCL_GLOBAL_ONLY));
  // Nothing to delete.
  EXPECT_EQ(TCL_OK, Eval("dir -delete vpd", &result));
  EXPECT_EQ("No entry to delete from NVM.", result);
  EXPECT_EQ(TCL_OK, Eval("dir -delete rbx", &result));
  EXPECT_EQ("No entry to delete from NVM.", result);
  EXPECT_TRUE(after == ReadAll(NvramFile()));
}

// A range in flash pages: each 256 bytes followed by two marker words.
std::string Paged(const std::string& plain) {
  std::string out;
  const std::string marks = "\x10\x57\x10\x57\x10\x57\x10\x57";
  for (size_t at = 0; at < plain.size(); at += 256) {
    out += plain.substr(at, 256);
    if (at + 256 <= plain.size()) out += marks;
  }
  return out;
}

std::string Reversed(const std::string& b) {
  std::string out = b;
  for (size_t w = 0; w + 4 <= out.size(); w += 4) std::swap(out[w], out[w + 3]), std::swap(out[w + 1], out[w + 2]);
  return out;
}

TEST_F(MorvikInspectDemo, DumpsRangesImagesAndTheWholeNvram) {
  const std::string nv = ReadAll(NvramFile());
  ASSERT_EQ(0x100000u, nv.size());
  std::string result;
  // The whole NVRAM, words as the NVRAM holds them.
  EXPECT_EQ(TCL_OK, Eval("_dump " + Path("all")));
  EXPECT_TRUE(nv == ReadAll(Path("all")));
  // A range rounded down to whole words; -l puts each word in host order.
  EXPECT_EQ(TCL_OK, Eval("_dump 0x2002 18 " + Path("range")));
  EXPECT_TRUE(nv.substr(0x2000, 16) == ReadAll(Path("range")));
  EXPECT_EQ(TCL_OK, Eval("_dump -l 0x14 0xEC " + Path("little")));
  EXPECT_TRUE(Reversed(nv.substr(0x14, 0xEC)) == ReadAll(Path("little")));
  // -a: flash pages with their marker words.
  EXPECT_EQ(TCL_OK, Eval("_dump -a 0xF000 0x300 " + Path("pages")));
  EXPECT_TRUE(Paged(nv.substr(0xF000, 0x300)) == ReadAll(Path("pages")));
  // An unknown option is reported and the dump goes on.
  EXPECT_EQ(TCL_OK, Eval("_dump -x 0 8 " + Path("unknown")));
  EXPECT_EQ("Invalid option provide\n", Console());
  EXPECT_TRUE(nv.substr(0, 8) == ReadAll(Path("unknown")));
  // Refusals, each leaving no file behind.
  const struct {
    std::string line;
    const char* result;
    const char* file;
  } refusals[] = {
      {"_dump -mdump " + Path("mdump"), "Can't dump MDUMP image, does not exist.\n", "mdump"},
      {"_dump 0 4 " + Path("all"), "Can't write to file, already exists?", nullptr},
      {"_dump x 4 " + Path("x"), "expected integer but got \"x\"", "x"},
      {"_dump 0 " + Path("two"), "", "two"},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(TCL_ERROR, Eval(r.line, &result)) << r.line;
    EXPECT_EQ(r.result, result) << r.line;
    if (r.file != nullptr) {
      EXPECT_NE(0, access(Path(r.file).c_str(), F_OK)) << r.line;
    }
  }
  EXPECT_EQ("Invalid option provide\n", Console());
  EXPECT_TRUE(nv == ReadAll(Path("all")));
}

TEST_F(MorvikInspectDemo, VlanTableOnThePartnersAdapters) {
  const std::string nv = ReadAll(NvramFile());
  // The maker's own edition does not offer the table.
  EXPECT_EQ(60, Facade(&IFwUpgZv2::tcl_al_nvm_vlant_cmd, {"vlant", "-reset"}));
  EXPECT_TRUE(nv == ReadAll(NvramFile()));
  Tcl_SetVar2(interp_, "::toe", "SVID", "7788", TCL_GLOBAL_ONLY);  // 0x1E6C
  // An existing table is kept.
  EXPECT_EQ(0, Facade(&IFwUpgZv2::tcl_al_nvm_vlant_cmd, {"vlant"}));
  EXPECT_EQ("Skip creating VLAN_TABLE image as it already exists.\n", Printed());
  EXPECT_TRUE(nv == ReadAll(NvramFile()));
  // -reset writes it afresh: revision 1 in its first word, zeros, its check
  // word.
  EXPECT_EQ(0, Facade(&IFwUpgZv2::tcl_al_nvm_vlant_cmd, {"vlant", "-RESET"}));
  const std::string after = ReadAll(NvramFile());
  const auto table = Listed(after, 0x80800001);
  ASSERT_EQ(4300u, table.second);
  std::string expected = std::string("\0\0\0\1", 4) + std::string(4292, '\0');
  expected += StoredBytes(expected, 0, 4296);
  EXPECT_TRUE(expected == after.substr(table.first, 4300));
}

TEST_F(MorvikInspectDemo, UserBlockIsCreatedAndGrown) {
  _NVM_INTERFACE_ nvm = nvm_interface_internal(interp_, nullptr);
  IZv2NvmMgr current(&nvm);
  auto run = [&](std::vector<std::string> words) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) objv.push_back(Tcl_NewStringObj(w.c_str(), -1)), Tcl_IncrRefCount(objv.back());
    Tcl_ResetResult(interp_);
    const int rc = tcl_al_nvm_usrblk_cmd(nullptr, interp_, static_cast<int>(objv.size()), objv.data());
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  };
  const std::string nv = ReadAll(NvramFile());
  const struct {
    std::vector<std::string> words;
    const char* result;
  } refusals[] = {
      {{"usrblk"}, "wrong # args: should be \"usrblk -s <size> or -f <file name>\""},
      {{"usrblk", "-S", "16"}, "wrong # args: should be \"usrblk -s <size> or -f <file name>\""},
      {{"usrblk", "-s", "18"}, "Byte count must be a multiple of four bytes."},
      {{"usrblk", "-f", Path("missing")}, "File does not exist."},
  };
  for (const auto& r : refusals) {
    EXPECT_EQ(1, run(r.words)) << r.words.back();
    EXPECT_STREQ(r.result, Tcl_GetStringResult(interp_)) << r.words.back();
  }
  EXPECT_TRUE(nv == ReadAll(NvramFile()));
  // From a file of two words: the block holds them, each word as the host
  // holds it stored most significant byte first, then its check word.
  std::ofstream(Path("block"), std::ios::binary) << std::string("ABCDEFGH");
  EXPECT_EQ(0, run({"usrblk", "-f", Path("block")})) << Tcl_GetStringResult(interp_);
  std::string b = ReadAll(NvramFile());
  auto block = Listed(b, 0xB0000003);
  ASSERT_EQ(12u, block.second);
  EXPECT_EQ("DCBAHGFE" + StoredBytes(b, block.first, block.first + 8), b.substr(block.first, 12));
  // Grown to 16 bytes: the old words kept, zeros after them.
  EXPECT_EQ(0, run({"usrblk", "-s", "16"}));
  b = ReadAll(NvramFile());
  block = Listed(b, 0xB0000003);
  ASSERT_EQ(20u, block.second);
  EXPECT_EQ("DCBAHGFE" + std::string(8, '\0') + StoredBytes(b, block.first, block.first + 16),
            b.substr(block.first, 20));
  // Never shrunk.
  const std::string grown = b;
  EXPECT_EQ(1, run({"usrblk", "-s", "16"}));
  EXPECT_STREQ("A bigger user block exists.", Tcl_GetStringResult(interp_));
  EXPECT_TRUE(grown == ReadAll(NvramFile()));
}

std::string ReadGolden(const char* name) { return ReadAll(std::string(VTDM_NVMCMD_GOLDEN_DIR) + "/" + name); }

// The demo Morvik with a VPD image of its own (40 bytes where the extended
// directory's VPD entry points) and a HW_SET image of two entries listed
// last in the extended directory.
class MorvikTextDumpDemo : public MorvikInspectDemo {
 protected:
  void Prepare() override {
    const std::string nv = ReadAll(NvramFile());
    const uint32_t ext = BeWord(nv, 20 + 12 * 15 + 8), count = BeWord(nv, ext);
    for (uint32_t i = 0; i < count; ++i)
      if ((BeWord(nv, ext + 8 + 12 * i + 4) & 0xF0800003) == 0xA0000001)
        PatchFile(ext + 8 + 12 * i + 4, BeBytes({0xA0000001 | 1u << 24 | 40}));
    // The image as the engine programs it: the revision word in host order,
    // the VPD bytes (name "Demo NIC", PN "P-1", SN "S9", RV, end tag),
    // zeros to the check word; the NVRAM holds each word most significant
    // byte first.
    std::string vpd = std::string("\x01\0\0\0\x82\x08\0Demo NIC\x90\x0F\0PN\x03P-1SN\x02S9RV\x01\0\x78", 34);
    vpd.resize(40, '\0');
    PatchFile(0x14800, Reversed(vpd));
    // HW_SET (type 0xA0800003, load code 1) at 0x20000: version 1, two
    // entries (register type, bank, PF, operation, address, data, reset
    // type), its check word left blank.
    PatchFile(0x20000, BeBytes({1, 2, 1, 0, 1, 3, 0x1000, 0xFF, 4, 2, 1, 0, 2, 0x20, 0x1234, 1, 0}));
    PatchFile(ext + 8 + 12 * count, BeBytes({0, 0xA0800003 | 1u << 24 | 68, 0x20000}));
    PatchFile(ext, BeBytes({count + 1}));
    // The demo's CFG_SHARED (type 0xE0000003, load code 2, 84 bytes at
    // 0x5400) records the package version 1.2.3 in its word at 72, the date
    // 15/12/2023 (the year's two bytes reversed) at 76.
    PatchFile(0x5400 + 72, BeBytes({0x01020300, 0x0F0CE707}));
  }
};

TEST_F(MorvikTextDumpDemo, VpdAndHardwareSettingsAsText) {
  EXPECT_EQ(TCL_OK, Eval("_dump -vpd " + Path("vpd.txt")));
  EXPECT_EQ(ReadGolden("vpd_dump.txt"), ReadAll(Path("vpd.txt")));
  EXPECT_EQ(TCL_OK, Eval("_dump -hw_set " + Path("hw_set.txt")));
  EXPECT_EQ(ReadGolden("hw_set_dump.txt"), ReadAll(Path("hw_set.txt")));
  // A file that holds data is left as it was.
  std::string result;
  EXPECT_EQ(TCL_ERROR, Eval("_dump -vpd " + Path("hw_set.txt"), &result));
  EXPECT_EQ("Can't write to file, already exists?", result);
  EXPECT_EQ(ReadGolden("hw_set_dump.txt"), ReadAll(Path("hw_set.txt")));
  // The listing opens with the package version and lists the new images
  // in table order.
  Printed();
  EXPECT_EQ(TCL_OK, Eval("dir"));
  const std::string listing = Printed();
  EXPECT_EQ("MBI version: 1.2.3    MBI date: 15/12/2023\n" + std::string(78, '-') + "\n",
            listing.substr(0, listing.find('\n', 50) + 1));
  const size_t vpdRow = listing.find("        VPD  0x00000000  0x00014800  0x00000028    HOST               VPD 1\n");
  const size_t sharedRow = listing.find(" CFG_SHARED  0x00000000  0x00005400  0x00000054     MCP                 N/A\n");
  const size_t hwSetRow = listing.find("     HW_SET  0x00000000  0x00020000  0x00000044    HOST               Rev 1\n");
  const size_t vlanRow = listing.find(" VLAN_TABLE ");
  EXPECT_LT(vpdRow, sharedRow) << listing;
  EXPECT_LT(sharedRow, hwSetRow) << listing;
  EXPECT_LT(hwSetRow, vlanRow) << listing;
  EXPECT_NE(std::string::npos, vlanRow) << listing;
  // The demo lists no module list image.
  EXPECT_EQ(TCL_ERROR, Eval("_dump -m_pn " + Path("modules.txt"), &result));
  EXPECT_NE(0, access(Path("modules.txt").c_str(), F_OK));
}

}  // namespace morvik_inspect_demo
