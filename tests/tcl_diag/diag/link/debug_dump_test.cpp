// The debug-dump splitter on a hand-written dump: the requested features'
// records land in files of a private folder, the names of the single
// configuration files are recorded, and everything goes again on removal;
// the NVRAM-access probe and its cache; the 16-bit word sum.
#include "DebugDump.h"
#include "DemoRoot.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <linux/sockios.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// A dump as "ethtool -d" prints it: a title line, a column header, then
// address, colon, two tabs and the bytes.
std::string Dump(const std::vector<std::string>& lines) {
  std::string text = "Offset: dump of the adapter\nOffset\t\tValues\n";
  unsigned at = 0;
  for (const std::string& l : lines) {
    char addr[32];
    snprintf(addr, sizeof addr, "0x%04x:\t\t", at);
    text += addr + l + "\n";
    at += 16;
  }
  return text;
}

std::string Bytes(const std::string& path) {
  std::string s;
  return vtdm::ReadFile(path, s) ? s : std::string("<none>");
}

class DebugDump : public ::testing::Test {
 protected:
  void SetUp() override {
    vtdm::MakeDirs(vtdm::RootPath("/tmp"));
    dump_ = vtdm_test::MakeTempDir("dump") + "/vfwupg.bin";
    memset(&names_, 0, sizeof names_);
  }
  void TearDown() override { remove_dumps(&names_); }
  void Write(const std::string& text) { vtdm_test::WriteText(dump_, text); }
  vtdm_test::ScopedFreshRoot root_;
  std::string dump_;
  parsed_file_names names_;
};

TEST_F(DebugDump, RequestedFeaturesGoToAPrivateFolder) {
  // NVM configuration (3 bytes), a register dump (not requested), default
  // configuration (1 byte) and NVM metadata (2 bytes), records spanning lines.
  Write(Dump({"03 00 00 49 11 22 33 02 00", "00 02 aa bb 01 00 00 4a 44", "02 00 00 4b 55 66"}));
  ASSERT_EQ(0u, parse_dump(dump_.c_str(), &names_, 0x700));
  const std::string cfg = names_.name[0];
  ASSERT_FALSE(cfg.empty());
  const std::string dir = cfg.substr(0, cfg.rfind('/'));
  EXPECT_EQ(dir + "/NvmCfg10.bin", cfg);
  EXPECT_EQ(dir + "/DefaultCfg0.bin", std::string(names_.name[1]));
  EXPECT_EQ(dir + "/NvmMeta0.bin", std::string(names_.name[2]));
  EXPECT_STREQ("", names_.name[3]) << "no management dump in this one";
  EXPECT_EQ(std::string("\x11\x22\x33", 3), Bytes(cfg));
  EXPECT_EQ("\x44", Bytes(names_.name[1]));
  EXPECT_EQ("\x55\x66", Bytes(names_.name[2]));
  struct stat st;
  ASSERT_EQ(0, stat(dir.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777) << "a private folder";
  EXPECT_EQ(0u, dir.find(vtdm::RootPath("/tmp") + "/")) << "under the root's /tmp";
  EXPECT_NE(0, access((dir + "/GrcDump0-engine0.bin").c_str(), F_OK)) << "not requested";
  EXPECT_NE(0, access((dir + "/temp").c_str(), F_OK)) << "the filtered copy is gone";
  remove_dumps(&names_);
  EXPECT_NE(0, access(cfg.c_str(), F_OK));
  EXPECT_NE(0, access(dir.c_str(), F_OK));
  EXPECT_STREQ("", names_.name[0]);
}

TEST_F(DebugDump, TwoRecordsOfOneFeatureAreNotRecorded) {
  Write(Dump({"01 00 00 49 01 01 00 00 49 02"}));
  ASSERT_EQ(0u, parse_dump(dump_.c_str(), &names_, 0x100));
  EXPECT_STREQ("", names_.name[0]) << "only exactly one file is recorded";
}

TEST_F(DebugDump, MissingDumpAndNullArguments) {
  EXPECT_EQ(2u, parse_dump(nullptr, &names_, 0x100));
  EXPECT_EQ(159u, parse_dump((dump_ + ".missing").c_str(), &names_, 0x100));
  EXPECT_EQ(2u, get_ethtool_dump(nullptr, "x"));
}

TEST(DebugDumpProbe, NvramAccessIsAskedOnceAndCached) {
  vtdm_test::DemoRoot demo;
  int supported = -1;
  EXPECT_EQ(2u, check_nvram_access_support("averyveryverylongname0", &supported));
  ASSERT_EQ(0u, check_nvram_access_support("eth3", &supported));
  EXPECT_EQ(1, supported) << "the Morvik driver dumps its EEPROM";
  vtdm_test::SeamRecorder rec;
  supported = -1;
  ASSERT_EQ(0u, check_nvram_access_support("eth5", &supported));
  EXPECT_EQ(1, supported);
  EXPECT_EQ(0, rec.IoctlCount(SIOCETHTOOL)) << "the driver is not asked again";
}

TEST(DebugDumpOnDemo, ZrFourDumpSplitsIntoItsConfigurationImages) {
  vtdm_test::DemoRoot demo;
  // Port 1's RoCE priority (option 20: bits 8-15 of word 0x08 of the port's
  // block; port blocks of 600 bytes from 0x230) is the image's word at 0x490.
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(demo.root(), "eth5", "nvm_cfg", "20:1:0x7", &err)) << err;
  const std::string dump = vtdm_test::MakeTempDir("dump") + "/vfwupg.bin";
  ASSERT_EQ(0u, get_ethtool_dump("eth5", dump.c_str()));
  parsed_file_names names;
  memset(&names, 0, sizeof names);
  ASSERT_EQ(0u, parse_dump(dump.c_str(), &names, 0x700));
  // The simulated driver's dump: the NVM configuration image (4,240 bytes,
  // each word most significant byte first), the default configuration six
  // zero bytes, the metadata the META text; its idle-check record is not
  // asked for.
  std::string cfg(4240, '\0');
  cfg[0x490 + 2] = '\x07';
  EXPECT_EQ(cfg, Bytes(names.name[0]));
  EXPECT_EQ(std::string(6, '\0'), Bytes(names.name[1]));
  const std::string meta = Bytes(names.name[2]);
  EXPECT_EQ(0u, meta.find("array set nvm_cfg {")) << meta;
  EXPECT_NE(std::string::npos, meta.find("20,name \"RoCE priority\" 20,offset 72 20,size 8 20,entity_name port")) << meta;
  EXPECT_EQ(std::string::npos, meta.find('\0'));
  EXPECT_STREQ("", names.name[3]);
  const std::string name0 = names.name[0];
  EXPECT_NE(0, access((name0.substr(0, name0.rfind('/')) + "/IdleChk0-engine0.txt").c_str(), F_OK));
  remove_dumps(&names);
}

// The dump taken as text and split in memory gives the files the dump
// written to a file and split gives, and makes no folder besides the split's.
TEST(DebugDumpOnDemo, ADumpSplitInMemoryGivesTheFilesOfItsFile) {
  vtdm_test::DemoRoot demo;
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(demo.root(), "eth5", "nvm_cfg", "20:1:0x5", &err)) << err;
  const std::string file = vtdm_test::MakeTempDir("dump") + "/vfwupg.bin";
  ASSERT_EQ(0u, get_ethtool_dump("eth5", file.c_str()));
  std::string text;
  ASSERT_EQ(0u, get_ethtool_dump_text("eth5", &text));
  EXPECT_EQ(Bytes(file), text);
  EXPECT_EQ(2u, get_ethtool_dump_text(nullptr, &text));
  EXPECT_EQ(2u, get_ethtool_dump_text("eth5", nullptr));

  parsed_file_names fromFile, fromText;
  memset(&fromFile, 0, sizeof fromFile);
  memset(&fromText, 0, sizeof fromText);
  ASSERT_EQ(0u, parse_dump(file.c_str(), &fromFile, 0x700));
  std::vector<std::string> expected;
  for (const auto& name : fromFile.name) expected.push_back(name[0] != '\0' ? Bytes(name) : "");
  remove_dumps(&fromFile);
  const std::string tmp = vtdm::RootPath("/tmp");
  const auto entries = [&tmp] {
    std::vector<std::string> names;
    if (DIR* d = opendir(tmp.c_str())) {
      while (dirent* e = readdir(d)) names.push_back(e->d_name);
      closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> before = entries();
  ASSERT_EQ(0u, parse_dump_text(text, &fromText, 0x700));
  std::vector<std::string> got;
  for (const auto& name : fromText.name) got.push_back(name[0] != '\0' ? Bytes(name) : "");
  EXPECT_EQ(expected, got);
  ASSERT_GT(got[0].size(), 0x492u);
  EXPECT_EQ('\x05', got[0][0x490 + 2]) << "the option set above, in the configuration image";
  EXPECT_EQ(before.size() + 1, entries().size()) << "the split's own folder alone";
  remove_dumps(&fromText);
  EXPECT_EQ(before, entries());
  EXPECT_EQ(2u, parse_dump_text(text, nullptr, 0x700));
}

TEST(DebugDumpOnDemo, FlashProbeFindsTheZrFourDriver) {
  vtdm_test::DemoRoot demo;
  EXPECT_EQ(1, ethtool_f_supported("eth5")) << "the Zr4 driver tried to load the missing file";
  EXPECT_EQ(0, ethtool_f_supported("eth3")) << "the Morvik driver does not flash";
  EXPECT_EQ(0, ethtool_f_supported("eth99"));
}

TEST(DebugDumpSum, WordSumWraps) {
  const uint16_t zero[] = {0x1234, 0xEDCC};
  const uint16_t one[] = {0x0001};
  EXPECT_TRUE(HLPR_Validate_Sum16(zero, 2));
  EXPECT_TRUE(HLPR_Validate_Sum16(nullptr, 0));
  EXPECT_FALSE(HLPR_Validate_Sum16(one, 1));
  EXPECT_EQ(0x1235, HLPR_Sum16(zero, 1) + 1);
}

}  // namespace
