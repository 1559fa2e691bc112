// The boot configuration text files of fixture ISCSI_CFG and FCOE_CFG
// images, built here from the images' layouts, against golden text written
// by hand; the file's mode, refusals, and the debug-log copy without CHAP
// secrets.
#include "BootCfgText.h"

#include "FwUpgInterp.h"
#include "NvmTestDevice.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string BootCfgGolden(const char* name) {
  std::ifstream in(std::string(VTDM_NVMCMD_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string BootCfgFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// An image as the dump command prepares it: word values stored most
// significant byte first; texts packed into word values least significant
// byte first.
struct CfgImage {
  explicit CfgImage(size_t size) : bytes(size, 0) {}
  void Word(uint32_t off, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.at(off + i) = static_cast<uint8_t>(v >> (24 - 8 * i));
  }
  void Text(uint32_t off, const std::string& s) {
    for (size_t i = 0; i < s.size(); i += 4) {
      uint32_t w = 0;
      for (size_t k = 0; k < 4 && i + k < s.size(); ++k) w |= uint32_t{static_cast<uint8_t>(s[i + k])} << (8 * k);
      Word(static_cast<uint32_t>(off + i), w);
    }
  }
  std::vector<uint8_t> bytes;
};

uint32_t CfgIpv4(int a, int b, int c, int d) {
  return static_cast<uint32_t>(a) | static_cast<uint32_t>(b) << 8 | static_cast<uint32_t>(c) << 16 |
         static_cast<uint32_t>(d) << 24;
}

// Block offsets of the iSCSI image: block n at 4 + 6,144 n; within a block
// the generic part at 24, the initiator at 536, target t at 1,816 + 1,024 t.
CfgImage IscsiFixture() {
  CfgImage img(24580);
  img.Word(0, 0x0102);
  const uint32_t b0 = 4, b1 = 4 + 6144, b2 = 4 + 2 * 6144;
  img.Word(b0, 0x30);  // PF 0, not empty and mapped
  img.Word(b0 + 24, 0x103);
  img.Word(b0 + 28, 120u << 16 | 60);
  img.Text(b0 + 32, "VendorX");
  const uint32_t init = b0 + 536;
  img.Word(init + 0, CfgIpv4(192, 168, 1, 10));
  img.Word(init + 4, CfgIpv4(255, 255, 255, 0));
  img.Word(init + 8, CfgIpv4(192, 168, 1, 1));
  img.Text(init + 280, "iqn.2026-12.com.example:init0");
  img.Text(init + 536, "chapuser");
  img.Text(init + 792, "0123456789abcdef");  // 16 characters, no terminator
  img.Word(init + 808, 0x64);
  img.Word(init + 812, 0x2);
  img.Word(init + 816, 0x1);
  const uint32_t t0 = b0 + 1816, t1 = t0 + 1024, t2 = t1 + 1024;
  img.Word(t0, 0x3);
  img.Word(t0 + 4, 3260);
  img.Text(t0 + 68, "iqn.2026-12.com.example:disk1");
  img.Text(t0 + 324, "tgtuser");
  img.Text(t0 + 580, "tgtsecret123");
  img.Word(t1, 0x2);  // not enabled: left out
  img.Text(t1 + 68, "iqn.hidden");
  img.Word(t2, 0x1);
  img.Word(t2 + 4, 3261);
  img.Text(t2 + 68, "iqn.t2");
  // Block 1 is mapped but empty: nothing of it is written.
  img.Word(b1, 0x21);
  img.Word(b1 + 24, 0xFF);
  img.Text(b1 + 536 + 280, "iqn.pf1");
  // Block 2: IPv4 and IPv4-and-6 both set, so the IPv6 addresses are
  // written; the IPv4 address is not.
  img.Word(b2, 0x12);
  img.Word(b2 + 24, 0x8);
  const uint32_t init2 = b2 + 536;
  img.Word(init2, CfgIpv4(10, 0, 0, 1));
  img.Word(init2 + 56, 0xfe800000);
  img.Word(init2 + 56 + 12, 0x1);
  img.Word(init2 + 56 + 32, 0x20010db8);
  img.Word(init2 + 56 + 44, 0xfe);
  img.Text(init2 + 280, "iqn.pf2");
  img.Word(init2 + 812, 0x1);
  img.Word(init2 + 816, 0x5);
  return img;
}

// Block n at 4 + 2,048 n; within a block the generic part at 36, the
// initiator at 164, target t at 292 + 128 t.
CfgImage FcoeFixture() {
  CfgImage img(8196);
  img.Word(0, 0x0201);
  const uint32_t b0 = 4, b2 = 4 + 2 * 2048;
  img.Word(b0, 0x31);
  img.Word(b0 + 36, 0x5);
  img.Word(b0 + 40, 0x0503);
  img.Word(b0 + 164, 0x1002);
  img.Word(b0 + 168, 0x34333231);
  img.Word(b0 + 172, 0x00003635);
  img.Word(b0 + 176, 0x00414243);  // a zero byte ends the word, not the name
  img.Word(b0 + 180, 0x44454647);
  const uint32_t t0 = b0 + 292;
  img.Word(t0, 0x1);
  img.Text(t0 + 4, "tgt0");
  img.Word(t0 + 128, 0x0);
  img.Text(t0 + 128 + 4, "hid1");
  img.Word(t0 + 3 * 128, 0x1);
  img.Word(t0 + 3 * 128 + 4, 0x41);
  img.Word(b2, 0x22);  // not empty bit clear
  img.Word(b2 + 36, 0x7);
  return img;
}

std::string gBootCfgLog;
void BootCfgLogSink(const char* text) { gBootCfgLog += text; }

struct BootCfgText : ::testing::Test {
  void SetUp() override {
    gBootCfgLog.clear();
    SetPrintfWrapperSink(BootCfgLogSink);
  }
  void TearDown() override { SetPrintfWrapperSink(nullptr); }
  std::string Path(const char* name) const { return dir.path() + "/" + name; }
  vtdm_test::ScopedTempDir dir;
  vtdm_test::NvmTestDevice device;
};

void BootCfgReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
}

TEST_F(BootCfgText, IscsiImageMatchesTheGoldenTextInAFileOfItsOwner) {
  const CfgImage img = IscsiFixture();
  const std::string path = Path("iscsi.txt");
  ASSERT_EQ(0, write_iscsi_cfg_text_file(path.c_str(), img.bytes.data(), static_cast<u32_t>(img.bytes.size())));
  const std::string golden = BootCfgGolden("iscsi_cfg.txt");
  EXPECT_EQ(golden, BootCfgFileText(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  // The log gets the same text with each set secret starred.
  std::string logged = golden;
  BootCfgReplaceAll(logged, "Password: 0123456789abcdef", "Password: ********");
  BootCfgReplaceAll(logged, "Password:tgtsecret123", "Password:********");
  EXPECT_EQ(logged, gBootCfgLog);
  EXPECT_EQ(std::string::npos, gBootCfgLog.find("0123456789abcdef"));
  EXPECT_EQ(std::string::npos, gBootCfgLog.find("tgtsecret123"));
}

TEST_F(BootCfgText, FcoeImageMatchesTheGoldenText) {
  const CfgImage img = FcoeFixture();
  const std::string path = Path("fcoe.txt");
  ASSERT_EQ(0, write_fcoe_cfg_text_file(path.c_str(), img.bytes.data(), static_cast<u32_t>(img.bytes.size())));
  const std::string golden = BootCfgGolden("fcoe_cfg.txt");
  EXPECT_EQ(golden, BootCfgFileText(path));
  EXPECT_EQ(golden, gBootCfgLog);
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

TEST_F(BootCfgText, AnEmptyFileIsWrittenAndMadePrivate) {
  const CfgImage img = FcoeFixture();
  const std::string path = Path("empty.txt");
  { std::ofstream(path).flush(); }
  ASSERT_EQ(0, chmod(path.c_str(), 0644));
  ASSERT_EQ(0, write_fcoe_cfg_text_file(path.c_str(), img.bytes.data(), static_cast<u32_t>(img.bytes.size())));
  EXPECT_EQ(BootCfgGolden("fcoe_cfg.txt"), BootCfgFileText(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
}

TEST_F(BootCfgText, RefusalsWriteNothing) {
  const CfgImage iscsi = IscsiFixture(), fcoe = FcoeFixture();
  const std::string full = Path("full.txt");
  { std::ofstream(full) << "kept\n"; }
  // The console (the interpreter's standard output) says why.
  const std::string console = Path("console.txt");
  Tcl_Channel was = Tcl_GetStdChannel(TCL_STDOUT);
  Tcl_Channel out = Tcl_OpenFileChannel(nullptr, console.c_str(), "w", 0600);
  ASSERT_NE(nullptr, out);
  Tcl_SetStdChannel(out, TCL_STDOUT);
  EXPECT_EQ(1, write_iscsi_cfg_text_file(full.c_str(), iscsi.bytes.data(), static_cast<u32_t>(iscsi.bytes.size())));
  EXPECT_EQ(1, write_fcoe_cfg_text_file(full.c_str(), fcoe.bytes.data(), static_cast<u32_t>(fcoe.bytes.size())));
  Tcl_SetStdChannel(was, TCL_STDOUT);
  Tcl_Close(nullptr, out);
  EXPECT_EQ("kept\n", BootCfgFileText(full));
  EXPECT_EQ(
      "Parsing ISCSI_CFG image failed ! output file allready exists\n"
      "Parsing FCOE_CFG image failed ! output file allready exists\n",
      BootCfgFileText(console));
  // A link is not followed, even to an empty file.
  const std::string target = Path("target.txt"), link = Path("link.txt");
  { std::ofstream(target).flush(); }
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  EXPECT_EQ(1, write_fcoe_cfg_text_file(link.c_str(), fcoe.bytes.data(), static_cast<u32_t>(fcoe.bytes.size())));
  EXPECT_EQ("", BootCfgFileText(target));
  // An image shorter than its layout.
  const std::string shortImage = Path("short.txt");
  EXPECT_EQ(1, write_iscsi_cfg_text_file(shortImage.c_str(), iscsi.bytes.data(), 24576));
  EXPECT_NE(0, access(shortImage.c_str(), F_OK));
  EXPECT_EQ(1, write_fcoe_cfg_text_file(Path("no/such/dir.txt").c_str(), fcoe.bytes.data(),
                                        static_cast<u32_t>(fcoe.bytes.size())));
  EXPECT_EQ("", gBootCfgLog);
}

TEST_F(BootCfgText, TextRoutines) {
  std::string s;
  const u32_t none[2] = {0, 0};
  print_name(s, "label", none, 2);
  print_addr(s, "label", none, 1);
  print_ipv6_addr(s, "label", none, 2);
  EXPECT_EQ("", s);
  const u32_t v6[4] = {0, 0, 0, 1};
  print_ipv6_addr(s, "A ", v6, 4);
  EXPECT_EQ("A 0:0:0:0:0:0:0:1", s);
  s.clear();
  const u32_t v4[2] = {CfgIpv4(10, 1, 2, 3), CfgIpv4(10, 1, 2, 4)};
  print_addr(s, "B ", v4, 2);
  EXPECT_EQ("B 10.1.2.310.1.2.4", s);
  print_mac_addr("", 0x1122000102030A0Bull);
  print_mac_addr("MAC", 0xA0B0C0D0E0F0ull);
  EXPECT_EQ("00:01:02:03:0A:0B\n\nMAC: A0:B0:C0:D0:E0:F0\n\n", gBootCfgLog);
}

}  // namespace

namespace {

TEST_F(BootCfgText, ALongTextIsWrittenWholeAndLoggedInPieces) {
  // Four blocks with names of 255 characters in every text field: far more
  // than one debug-log line holds.
  CfgImage img(24580);
  img.Word(0, 0x0101);
  const std::string name(255, 'n');
  for (uint32_t n = 0; n < 4; ++n) {
    const uint32_t b = 4 + 6144 * n;
    img.Word(b, 0x10 | n);
    img.Text(b + 32, name);
    img.Text(b + 536 + 280, name);
    img.Text(b + 536 + 536, name);
    for (uint32_t t = 0; t < 4; ++t) {
      const uint32_t tg = b + 1816 + 1024 * t;
      img.Word(tg, 0x1);
      img.Text(tg + 68, name);
      img.Text(tg + 324, name);
    }
  }
  const std::string path = Path("long.txt");
  ASSERT_EQ(0, write_iscsi_cfg_text_file(path.c_str(), img.bytes.data(), static_cast<u32_t>(img.bytes.size())));
  const std::string text = BootCfgFileText(path);
  EXPECT_GT(text.size(), 4u * 11 * 255);
  EXPECT_EQ(text, gBootCfgLog);
}

}  // namespace
