// dump on the demo host's Zr4 (an NVRAM of 32 KiB): ranges and the whole
// NVRAM into new files, words in big-endian order, and the words that are
// refused. The expected bytes are the NVRAM's as laid out here.
#include "NvmDumpCmd.h"

#include "DebugDump.h"
#include "NvmTestDevice.h"
#include "TestRoot.h"
#include "Zr4OptionDevice.h"
#include "Zr4TestDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using vtdm_test::Zr4OptionDevice;

struct DumpDemo {
  DumpDemo() {
    set_nvram_access_support(1);
    d.device().Toe("NVM_SIZE", "32768");
    d.device().Toe("RUNNING_MFW_VER", "134545408");
    d.device().Toe("ACTIVE_BUNDLE", "1");
    vtdm_test::PutZr4TestDir(&d.device(), 0x2000, 1, {{12, 0x2000, 56}, {28, 0x6000, 8}});
    for (uint32_t i = 0; i < d.device().nvram.size(); ++i) {
      if (i >= 0x2000 && i < 0x2000 + 60) continue;
      d.device().nvram[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    }
    char tmpl[] = "/tmp/nvmdump.XXXXXX";
    folder = mkdtemp(tmpl);
  }
  ~DumpDemo() {
    for (const std::string& f : {File("a"), File("b"), File("c"), File("d")}) unlink(f.c_str());
    rmdir(folder.c_str());
    set_nvram_access_support(-1);  // the driver is asked again by the tests that follow
  }
  std::string File(const char* name) const { return folder + "/" + name; }
  int Run(std::vector<std::string> words) {
    std::vector<Tcl_Obj*> objv;
    for (const std::string& w : words) objv.push_back(Tcl_NewStringObj(w.c_str(), -1)), Tcl_IncrRefCount(objv.back());
    const int rc = tcl_al_nvm_dump_cmd(nullptr, d.interp(), static_cast<int>(objv.size()), objv.data());
    for (Tcl_Obj* o : objv) Tcl_DecrRefCount(o);
    return rc;
  }
  // The NVRAM bytes from..to as a big-endian dump holds them: each word's
  // bytes in reverse of their stored order (the device reads them least
  // significant first).
  std::string Expected(uint32_t from, uint32_t to) {
    std::string s;
    for (uint32_t w = from; w < to; w += 4)
      for (int k = 3; k >= 0; --k) s += static_cast<char>(d.device().nvram[w + k]);
    return s;
  }
  static std::string Read(const std::string& path) {
    return vtdm_test::ReadText(path);
  }
  Zr4OptionDevice d;
  std::string folder;
};

TEST(NvmDumpCmdZr4, RangesToFiles) {
  DumpDemo t;
  EXPECT_EQ(0, t.Run({"_dump", "0x100", "16", t.File("a")}));
  EXPECT_EQ("Dump 16 bytes in " + t.File("a") + ".\n", t.d.Printed());
  EXPECT_EQ(t.Expected(0x100, 0x110), DumpDemo::Read(t.File("a")));
  // Length 0: the rest of the NVRAM from the offset.
  EXPECT_EQ(0, t.Run({"_dump", "0x7F00", "0", t.File("b")}));
  EXPECT_EQ("Dump 256 bytes in " + t.File("b") + ".\n", t.d.Printed());
  EXPECT_EQ(t.Expected(0x7F00, 0x8000), DumpDemo::Read(t.File("b")));
  // The whole NVRAM carries the active bundle in its byte at size - 4.
  EXPECT_EQ(0, t.Run({"_dump", "0", "0", t.File("c")}));
  std::string whole = t.Expected(0, 0x8000);
  whole[0x8000 - 4] = 1;
  EXPECT_EQ(whole, DumpDemo::Read(t.File("c")));
  // An existing file is not overwritten.
  EXPECT_EQ(50, t.Run({"_dump", "0", "4", t.File("a")}));
  EXPECT_STREQ("Can't write to file. File already exist ?", Tcl_GetStringResult(t.d.interp()));
  EXPECT_EQ(t.Expected(0x100, 0x110), DumpDemo::Read(t.File("a")));
}

TEST(NvmDumpCmdZr4, MetaImageAsRead) {
  DumpDemo t;
  EXPECT_EQ(0, t.Run({"_dump", "-meta", t.File("d")}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&t.d.device().nvram[0x6000]), 8), DumpDemo::Read(t.File("d")));
  EXPECT_EQ(77, t.Run({"_dump", "-mdump", t.File("a")}));
  EXPECT_EQ("Dump 8 bytes in " + t.File("d") + ".\nCan't find MDUMP image\n", t.d.Printed());
}

TEST(NvmDumpCmdZr4, RefusedWords) {
  DumpDemo t;
  const struct {
    std::vector<std::string> words;
    std::string printed;
  } cases[] = {
      {{"_dump", "0x8000", "0", t.File("a")}, "Offset 0x8000 is beyond the NVRAM size 0x8000.\n"},
      {{"_dump", "0x9000", "4", t.File("a")}, "Offset 0x9000 is beyond the NVRAM size 0x8000.\n"},
      {{"_dump", "zz", "4", t.File("a")}, "Can't parse offset.\n"},
      {{"_dump", "0", "4x", t.File("a")}, "Can't parse length.\n"},
      {{"_dump", "-nope", t.File("a")}, "Invalid option.\n"},
      {{"_dump", "0", t.File("a")},
       "Invalid option or missing input argument.\nUsage: nvm dump [-<image_type>] <filename>\n"
       "       nvm dump [<offset> <length>] <filename>\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.words[1]);
    EXPECT_EQ(2, t.Run(c.words));
    EXPECT_EQ(c.printed, t.d.Printed());
  }
  EXPECT_EQ("", DumpDemo::Read(t.File("a")));
}

std::string ReadDumpGolden(const char* name) {
  return vtdm_test::ReadText(std::string(VTDM_NVMCMD_GOLDEN_DIR) + "/" + name);
}

// The VPD (type 7) and HW_SET (type 16) images as text files: the Zr4
// NVRAM holds the VPD as its byte stream (revision word 1, name "Demo NIC",
// PN "P-1", SN "S9", RV, end tag) and the HW_SET words least significant
// byte first.
TEST(NvmDumpCmdZr4, VpdAndHardwareSettingsAsText) {
  DumpDemo t;
  vtdm_test::PutZr4TestDir(&t.d.device(), 0x2000, 1, {{12, 0x2000, 76}, {7, 0x6100, 40}, {16, 0x6200, 68}});
  std::string vpd = std::string("\x01\0\0\0\x82\x08\0Demo NIC\x90\x0F\0PN\x03P-1SN\x02S9RV\x01\0\x78", 34);
  vpd.resize(40, '\0');
  std::copy(vpd.begin(), vpd.end(), t.d.device().nvram.begin() + 0x6100);
  const uint32_t hwSet[] = {1, 2, 1, 0, 1, 3, 0x1000, 0xFF, 4, 2, 1, 0, 2, 0x20, 0x1234, 1, 0};
  for (uint32_t i = 0; i < 17; ++i)
    for (int k = 0; k < 4; ++k) t.d.device().nvram[0x6200 + 4 * i + k] = static_cast<uint8_t>(hwSet[i] >> (8 * k));
  EXPECT_EQ(0, t.Run({"_dump", "-vpd", t.File("a")}));
  EXPECT_EQ(ReadDumpGolden("vpd_dump.txt"), DumpDemo::Read(t.File("a")));
  EXPECT_EQ(0, t.Run({"_dump", "-hw_set", t.File("b")}));
  EXPECT_EQ(ReadDumpGolden("hw_set_dump.txt"), DumpDemo::Read(t.File("b")));
  // A file that holds data is left as it was.
  EXPECT_NE(0, t.Run({"_dump", "-hw_set", t.File("a")}));
  EXPECT_STREQ("Can't write to file. File already exist ?", Tcl_GetStringResult(t.d.interp()));
  EXPECT_EQ(ReadDumpGolden("vpd_dump.txt"), DumpDemo::Read(t.File("a")));
  t.d.Printed();
  EXPECT_EQ(77, t.Run({"_dump", "-mdump", t.File("c")}));
  EXPECT_EQ("Can't find MDUMP image\n", t.d.Printed());
}

// A long read in pieces of 4096 bytes and the rest, as the NVRAM holds the
// bytes; the first failed piece ends it with 1.
TEST(NvmReadWrapper, ReadsInPiecesOf4096Bytes) {
  vtdm_test::NvmTestDevice dev(0x4000, 0x1656);
  for (uint32_t i = 0; i < dev.nvram.size(); ++i) dev.nvram[i] = static_cast<uint8_t>(i * 13 + (i >> 9));
  std::vector<uint32_t> words((8192 + 12) / 4, 0);
  dev.log.clear();
  ASSERT_EQ(0, common_nvm_read_nvram_wrapper(0x400, words.data(), 8192 + 12, false));
  ASSERT_EQ(3u, dev.log.size());
  EXPECT_EQ(0x400u, dev.log[0].addr);
  EXPECT_EQ(4096u, dev.log[0].bytes);
  EXPECT_EQ(0x1400u, dev.log[1].addr);
  EXPECT_EQ(4096u, dev.log[1].bytes);
  EXPECT_EQ(0x2400u, dev.log[2].addr);
  EXPECT_EQ(12u, dev.log[2].bytes);
  EXPECT_EQ(0, memcmp(words.data(), &dev.nvram[0x400], 8192 + 12));
  dev.failFrom = 0x1800, dev.failTo = 0x1804;
  EXPECT_EQ(1, common_nvm_read_nvram_wrapper(0x400, words.data(), 8192 + 12, false));
}

}  // namespace
