// TmUtility: line readers, "key = value" lines, number, MAC and WWN readers,
// file tests, SCSI address parsing, the distribution test and identities.
#include "TestRoot.h"
#include "TmUtility.h"
#include "TraceCapture.h"

#include "SysRoot.h"

#include <cmath>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using vtdm_test::MakeTempDir;
using vtdm_test::WriteText;

// Collects every line GetOneLine or GetLine hands out of a text.
template <typename F>
std::vector<std::string> AllLines(const std::string& text, F next) {
  std::vector<char> buf(text.begin(), text.end());
  buf.push_back('\0');
  std::vector<char> out(buf.size() + 1);
  char* p = buf.data();
  std::vector<std::string> lines;
  while (next(&p, out.data()) != nullptr) lines.push_back(out.data());
  return lines;
}

TEST(TmUtilityLines, GetOneLineSkipsEveryLineBreak) {
  EXPECT_EQ(AllLines("a\r\n\r\nb", TmUtility::GetOneLine), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(AllLines("first\nlast", TmUtility::GetOneLine), (std::vector<std::string>{"first", "last"}));
  EXPECT_TRUE(AllLines("\r\n\n", TmUtility::GetOneLine).empty());
  char* none = nullptr;
  char out[4];
  EXPECT_EQ(TmUtility::GetOneLine(&none, out), nullptr);
}

TEST(TmUtilityLines, GetLineKeepsTheBreaksAfterTheFirst) {
  EXPECT_EQ(AllLines("abc\r\nxyz", TmUtility::GetLine), (std::vector<std::string>{"abc\n", "xyz"}));
  EXPECT_EQ(AllLines("abc\nxyz", TmUtility::GetLine), (std::vector<std::string>{"abc", "xyz"}));
  EXPECT_EQ(AllLines("a\n\r\n\nb\n", TmUtility::GetLine), (std::vector<std::string>{"a\r\n\n", "b"}));
}

class TmUtilityFileTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = MakeTempDir("tmutil"); }
  std::string Put(const std::string& name, const std::string& text) {
    WriteText(dir_ + "/" + name, text);
    return dir_ + "/" + name;
  }
  std::string dir_;
};

TEST_F(TmUtilityFileTest, ReadKeyValueFindsTheKeyIgnoringCase) {
  std::string f = Put("conf", "# node.startup is the key\n   NODE.STARTUP = value # comment\n");
  char buf[64] = "unchanged";
  EXPECT_EQ(TmUtility::read_key_value(f.c_str(), "node.startup", buf, sizeof buf, '='), 1);
  EXPECT_STREQ(buf, "value");

  std::string g = Put("nodelim", "node.startup automatic\nother = 1\n");
  strcpy(buf, "unchanged");
  EXPECT_EQ(TmUtility::read_key_value(g.c_str(), "node.startup", buf, sizeof buf, '='), 0);
  EXPECT_STREQ(buf, "unchanged");
}

TEST_F(TmUtilityFileTest, ReadKeyValueStatusesAndACutValue) {
  char buf[8];
  EXPECT_EQ(TmUtility::read_key_value(nullptr, "k", buf, sizeof buf, '='), -1);
  EXPECT_EQ(TmUtility::read_key_value("/x", nullptr, buf, sizeof buf, '='), -1);
  EXPECT_EQ(TmUtility::read_key_value("/x", "k", nullptr, sizeof buf, '='), -1);
  EXPECT_EQ(TmUtility::read_key_value((dir_ + "/missing").c_str(), "k", buf, sizeof buf, '='), -2);
  // A value longer than the buffer is cut and still terminated.
  std::string f = Put("long", "k=0123456789abcdef\n");
  EXPECT_EQ(TmUtility::read_key_value(f.c_str(), "k", buf, sizeof buf, '='), 1);
  EXPECT_STREQ(buf, "0123456");
}

TEST_F(TmUtilityFileTest, NumberReaders) {
  Put("hex", "0x1F\n");
  Put("mixed", "123abc\n");
  Put("wwn", "0x1122334455667788\n");
  TslyString dir(dir_.c_str());
  U32 v = 0;
  EXPECT_TRUE(TmUtility::read_u32(dir, "hex", v));
  EXPECT_EQ(v, 31u);
  EXPECT_FALSE(TmUtility::read_u32(dir, "mixed", v));
  EXPECT_EQ(v, 123u);
  EXPECT_FALSE(TmUtility::read_u32(dir, "missing", v));
  EXPECT_FALSE(TmUtility::read_u32(dir, nullptr, v));
  char line[32];
  EXPECT_TRUE(TmUtility::read_u32(dir, "hex", line, sizeof line, v));
  EXPECT_STREQ(line, "0x1F");

  U64 big = 0;
  EXPECT_TRUE(TmUtility::read_u64(dir, "wwn", big));
  EXPECT_EQ(big, 0x1122334455667788ull);

  HBA_WWN wwn;
  memset(wwn.wwn, 0xAB, sizeof wwn.wwn);
  EXPECT_FALSE(TmUtility::readWWN(dir, "mixed", wwn));
  for (U8 b : wwn.wwn) EXPECT_EQ(b, 0xAB);
  EXPECT_TRUE(TmUtility::readWWN(dir, "wwn", wwn));
  const U8 want[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  EXPECT_EQ(memcmp(wwn.wwn, want, 8), 0);
}

TEST(TmUtilityNumbers, MacAddressesAndHexText) {
  U8 mac[6] = {0};
  EXPECT_TRUE(TmUtility::getMacAddress("0x001A2B3C4D5E", mac));
  const U8 want[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  EXPECT_EQ(memcmp(mac, want, 6), 0);
  EXPECT_TRUE(TmUtility::getMacAddress("0xFF001A2B3C4D5E", mac));  // only the low 12 digits
  EXPECT_EQ(memcmp(mac, want, 6), 0);
  U8 before[6];
  memcpy(before, mac, 6);
  EXPECT_FALSE(TmUtility::getMacAddress("0x001A2B3C4D5Ez", mac));
  EXPECT_EQ(memcmp(mac, before, 6), 0);
  EXPECT_FALSE(TmUtility::getMacAddress(nullptr, mac));

  U32 v = 0;
  U8 text[] = "0x10";
  EXPECT_TRUE(TmUtility::getHexToInt(text, v));
  EXPECT_EQ(v, 16u);
  EXPECT_FALSE(TmUtility::getHexToInt(nullptr, v));
}

TEST(TmUtilityIdentities, LinkLocalAddressAndRounding) {
  TslyString a;
  U8 m1[6] = {0x00, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  TmUtility::GetIPv6LinkLocalAddress(m1, a);
  EXPECT_STREQ(a.GetString(), "fe80::021A:2Bff:fe3C:4D5E");
  U8 m2[6] = {0x02, 0x1A, 0x2B, 0x3C, 0x4D, 0x5E};
  TmUtility::GetIPv6LinkLocalAddress(m2, a);
  EXPECT_STREQ(a.GetString(), "fe80::001A:2Bff:fe3C:4D5E");

  EXPECT_EQ(TmUtility::round(2.5), 3.0);
  EXPECT_EQ(TmUtility::round(-2.5), -3.0);
  EXPECT_EQ(TmUtility::round(2.4), 2.0);
  EXPECT_TRUE(std::signbit(TmUtility::round(0.0)));

  U16 m = 7, d = 8, y = 9;
  EXPECT_FALSE(TmUtility::GetDriverDate("kzx2", m, d, y));
  EXPECT_EQ(m + d + y, 24);
  TslyString date("kept");
  EXPECT_FALSE(TmUtility::GetDriverDate("kzx2", date));
  EXPECT_STREQ(date.GetString(), "kept");
}

TEST(TmUtilityIdentities, RootGroup) {
  char root[] = "root";
  EXPECT_TRUE(TmUtility::IsUserInRootGroup(root));
  char nobody[] = "no-such-user-of-the-tests";
  EXPECT_FALSE(TmUtility::IsUserInRootGroup(nobody));
  EXPECT_FALSE(TmUtility::IsUserInRootGroup(nullptr));
}

TEST(TmUtilityScsiAddress, ParseColonStr) {
  HCTL_INFO h{9, 9, 9, 9};
  char full[] = "2:0:1:5";
  EXPECT_TRUE(TmUtility::parseColonStr(full, &h));
  EXPECT_EQ(h.h, 2u);
  EXPECT_EQ(h.c, 0u);
  EXPECT_EQ(h.t, 1u);
  EXPECT_EQ(h.l, 5u);
  char shortAddr[] = "3:4:6";
  EXPECT_FALSE(TmUtility::parseColonStr(shortAddr, &h));
  EXPECT_EQ(h.h, 3u);  // the members read before the failure keep their values
  EXPECT_EQ(h.t, 6u);
  EXPECT_EQ(h.l, 5u);
  EXPECT_FALSE(TmUtility::parseColonStr(nullptr, &h));
}

TEST_F(TmUtilityFileTest, FileTestsAndLinks) {
  Put("file", "x\n");
  EXPECT_TRUE(TmUtility::IsPathFileExists(dir_.c_str(), "file"));
  EXPECT_FALSE(TmUtility::IsPathFileExists(dir_.c_str(), "nothing"));
  EXPECT_FALSE(TmUtility::IsPathFileExists(nullptr, "file"));
  EXPECT_TRUE(FileExists((dir_ + "/file").c_str()));
  EXPECT_TRUE(TmUtility::is_path_dir(dir_.c_str()));
  EXPECT_FALSE(TmUtility::is_path_dir((dir_ + "/file").c_str()));

  ASSERT_EQ(symlink("file", (dir_ + "/link").c_str()), 0);
  char target[3];
  EXPECT_TRUE(TmUtility::readSymLink((dir_ + "/link").c_str(), target, sizeof target));
  EXPECT_STREQ(target, "fi");  // cut to the buffer, terminated
  EXPECT_FALSE(TmUtility::readSymLink((dir_ + "/file").c_str(), target, sizeof target));

  char line[16];
  Put("spaces", "  text \t \n second\n");
  EXPECT_TRUE(TmUtility::readLine(dir_.c_str(), "spaces", line, sizeof line));
  EXPECT_STREQ(line, "  text");
  Put("empty", "");
  EXPECT_FALSE(TmUtility::readLine(dir_.c_str(), "empty", line, sizeof line));

  struct dirent e;
  strcpy(e.d_name, "..");
  EXPECT_EQ(TmUtility::filter_name_list(&e), 0);
  strcpy(e.d_name, ".hidden");
  EXPECT_NE(TmUtility::filter_name_list(&e), 0);
}

// The distribution test reads the root's release files.
class TmUtilityDistroTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* f : {"oracle-release", "redhat-release", "SuSE-release", "os-release"})
      unlink(vtdm::RootPath(std::string("/etc/") + f).c_str());
  }
  void TearDown() override { SetUp(); }
  void Etc(const char* name, const std::string& text) { WriteText(vtdm::RootPath(std::string("/etc/") + name), text); }
};

TEST_F(TmUtilityDistroTest, ReleaseFilesInOrder) {
  EXPECT_EQ(TmUtility::getDistroType(), Unknown_Distro);
  Etc("os-release", "NAME=\"SLES\"\nVERSION_ID=\"15.3\"\n");
  EXPECT_EQ(TmUtility::getDistroType(), SuSE_Distro);
  // A Red Hat release file wins without os-release being read.
  Etc("redhat-release", "Red Hat Enterprise Linux release 8.4 (Ootpa)\n");
  Etc("os-release", "NAME=\"Ubuntu\"\n");
  EXPECT_EQ(TmUtility::getDistroType(), RedHat_Distro);
  Etc("oracle-release", "Oracle Linux Server release 8.4\n");
  EXPECT_EQ(TmUtility::getDistroType(), Oracle_Distro);
}

TEST_F(TmUtilityDistroTest, OsReleaseNames) {
  const struct {
    const char* line;
    DistroType want;
  } cases[] = {
      {"NAME=\"Ubuntu\"", Ubuntu_Distro},       {"NAME=\"Debian GNU/Linux\"", Ubuntu_Distro},
      {"NAME=\"IBM_PowerKVM\"", PowerKVM_Distro}, {"NAME=\"SLES\"", SuSE_Distro},
      {"NAME=\"Citrix Hypervisor\"", CITRIX_Distro}, {"NAME=\"Fedora\"", Unknown_Distro},
  };
  for (const auto& c : cases) {
    Etc("os-release", std::string(c.line) + "\nID=x\n");
    EXPECT_EQ(TmUtility::getDistroType(), c.want) << c.line;
  }
}

TEST(TmUtilityListings, DiagnosticListingsAnswerWhetherTheDirectoryWasUnreadable) {
  std::string nodes = vtdm::RootPath("/var/lib/iscsi/nodes");
  vtdm_test::RemoveTree(nodes);
  EXPECT_TRUE(TmUtility::CheckiSCSIDirNodes());
  WriteText(nodes + "/iqn.x/portal", "");
  EXPECT_FALSE(TmUtility::CheckiSCSIDirNodes());
  vtdm_test::RemoveTree(vtdm::RootPath("/var/lib/iscsi"));

  // The listing counts every entry the scan gives ("." and ".." too) and logs
  // each path; each operation names itself.
  const std::string scripts = vtdm::RootPath("/etc/sysconfig/network-scripts");
  WriteText(scripts + "/ifcfg-eth0", "");
  std::string trace = vtdm_test::CaptureTrace(TSLY_DBG_INFORMATION, [] { EXPECT_FALSE(TmUtility::CheckNetworkScriptsDir()); });
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "TmUtility::CheckNetworkScriptsDir(), # of files = 3\r\n")) << trace;
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "TmUtility::CheckNetworkScriptsDir(),  file name = "
                                         "/etc/sysconfig/network-scripts/ifcfg-eth0\r\n"))
      << trace;
  vtdm_test::RemoveTree(vtdm::RootPath("/etc/sysconfig"));
  trace = vtdm_test::CaptureTrace(TSLY_DBG_INFORMATION, [] { EXPECT_TRUE(TmUtility::CheckiSCSIDiriFaces()); });
  EXPECT_EQ(1, vtdm_test::CountOf(trace, "TmUtility::CheckiSCSIDiriFaces(), count == -1\r\n")) << trace;
}

TEST(TmUtilityNumbers, NumbersIntoBytesMostSignificantFirst) {
  HBA_WWN wwn;
  TmUtility::copy_u64(wwn, 0x0102030405060708ull);
  const U8 want8[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(memcmp(wwn.wwn, want8, 8), 0);
  U8 six[7] = {0, 0, 0, 0, 0, 0, 0xEE};
  TmUtility::copy_6Bytes(six, 0xA1B2C3D4E5F6ull);
  const U8 want6[7] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6, 0xEE};
  EXPECT_EQ(memcmp(six, want6, 7), 0);
}

}  // namespace
