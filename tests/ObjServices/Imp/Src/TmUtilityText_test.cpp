// TmUtility: parsers of tool output, IPv6 texts and the readers and writers
// of "key = value" files.
#include "TestRoot.h"
#include "TmUtility.h"

#include "SysRoot.h"
#include "VtmapiTypes.h"

#include <arpa/inet.h>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vtdm_test::MakeTempDir;
using vtdm_test::ReadText;
using vtdm_test::WriteText;

TEST(TmUtilityParsers, IscsiAndIfaceNames) {
  // The interface check is looser than the node check: "target0" passes only as an interface name.
  // Both refuse a slash, a blank, a leading '-' or '.' and the empty name. After "eui." 16 hex
  // digits are needed, after "naa." 16 or 32.
  const struct {
    const char* name;
    bool node;
    bool iface;
  } cases[] = {
      {"iqn.2001-04.com.example:storage.disk2.sys1.xyz", true, true},
      {"iqn.2024-01.com.example", true, true},
      {"eui.02004567A425678D", true, true},
      {"naa.52004567BA64678D", true, true},
      {"naa.62004567BA64678D0123456789ABCDEF", true, true},
      {"iqn.01-04.com.example:x", false, true},  // two-digit year
      {"iqn.2001-04.:x", false, true},           // no naming authority
      {"iqn.2001-04.com.example:a/b", false, false},
      {"iqn.2001-04.com.example:a b", false, false},
      {"eui.02004567A425678", false, true},   // 15 digits
      {"naa.52004567BA64678DAB", false, true},  // 18 digits
      {"eui.02004567A425678G", false, true},
      {"target0", false, true},
      {"-T", false, false},
      {".hidden", false, false},
      {"", false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.node, TmUtility::IsIscsiNodeName(c.name)) << c.name;
    EXPECT_EQ(c.iface, TmUtility::IsIfaceName(c.name)) << c.name;
  }
  EXPECT_FALSE(TmUtility::IsIscsiNodeName(nullptr));
  EXPECT_FALSE(TmUtility::IsIfaceName(nullptr));
  // The prefix has 24 characters, so 199 letters bring the name to exactly 223, the longest
  // accepted; one more letter is refused.
  const std::string longest = "iqn.2001-04.com.example:" + std::string(223 - 24, 'a');
  EXPECT_TRUE(TmUtility::IsIscsiNodeName(longest.c_str()));
  EXPECT_FALSE(TmUtility::IsIscsiNodeName((longest + "a").c_str()));
  // Interface names have their own, shorter limit of 64 characters.
  EXPECT_TRUE(TmUtility::IsIfaceName(std::string(64, 'i').c_str()));
  EXPECT_FALSE(TmUtility::IsIfaceName(std::string(65, 'i').c_str()));
}

TEST(TmUtilityParsers, FindOperations) {
  // A comment is cut off before the delimiter is searched: in "k = v # a=b" the last '=' would
  // otherwise give "b" instead of "v". For "# x=y" nothing remains, so the search fails and leaves
  // an empty text.
  const struct {
    const char* in;
    int op;  // 0 text form, 1 last character, 2 first character
    const char* delim;
    bool ok;
    const char* out;
  } cases[] = {
      {"Product revision level: 1.0", 1, ":", true, "1.0"},
      {"a=b=c", 1, "=", true, "c"},
      {"a=b=c", 2, "=", true, "b=c"},
      {"iface.hwaddress = 00:11 # set\r\n", 0, "= ", true, "00:11"},
      {"key = value\n\r\n", 1, "=", true, "value"},
      {"no delimiter", 1, "=", false, "no delimiter"},
      {"k = v # a=b", 1, "=", true, "v"},
      {"# x=y", 1, "=", false, ""},
      {"", 1, "=", false, ""},
  };
  for (const auto& c : cases) {
    // The functions work in place: the text passed in is replaced by what follows the delimiter,
    // with blanks and line ends trimmed. Without a delimiter the text stays and the answer is
    // false.
    TslyString s(c.in);
    // The operation picks the overload: a string argument calls the text form, a single character
    // the character form.
    bool ok = c.op == 0 ? TmUtility::ReverseFindStr(s, c.delim)
                        : c.op == 1 ? TmUtility::ReverseFindStr(s, c.delim[0]) : TmUtility::FindStr(s, c.delim[0]);
    EXPECT_EQ(ok, c.ok) << c.in;
    EXPECT_STREQ(s.GetString(), c.out) << c.in;
  }
}

TEST(TmUtilityParsers, PortalNames) {
  TslyString addr("kept");
  U16 port = 1;
  TslyString p1("10.0.0.1,3260,1");
  // The address ends at the first comma and the port at the second, so the trailing ",1" is not
  // taken into the port.
  EXPECT_TRUE(TmUtility::GetPortalIPAndPort(p1, addr, port));
  EXPECT_STREQ(addr.GetString(), "10.0.0.1");
  EXPECT_EQ(port, 3260);
  TslyString p2("fd00::5,860");
  // Splitting at the comma and not at a colon keeps the IPv6 address whole.
  EXPECT_TRUE(TmUtility::GetPortalIPAndPort(p2, addr, port));
  EXPECT_STREQ(addr.GetString(), "fd00::5");
  EXPECT_EQ(port, 860);
  TslyString p3("10.0.0.9");
  EXPECT_FALSE(TmUtility::GetPortalIPAndPort(p3, addr, port));
  // A name without a port fails and leaves both outputs alone: they still hold the values of the
  // second portal.
  EXPECT_STREQ(addr.GetString(), "fd00::5");
  EXPECT_EQ(port, 860);
}

TEST(TmUtilityParsers, Speeds) {
  std::string d = MakeTempDir("speed");
  // Speeds are answered in Mbit/s, so "10 Gbit/s" becomes 10000. "Unknown!" is a valid answer of
  // 0, but a number without a unit is refused.
  const struct {
    const char* line;
    bool ok;
    U64 speed;
  } cases[] = {
      {"10 Gbit/s", true, 10000}, {"100 Mbit/s", true, 100}, {"Unknown!", true, 0},
      {"25 gbit", true, 25000},   {"1000", false, 99},       {"", false, 99},
  };
  for (const auto& c : cases) {
    WriteText(d + "/speed", std::string(c.line) + "\n");
    // The starting value 99 shows whether the call wrote the output; the failing rows expect it
    // unchanged.
    U64 speed = 99;
    EXPECT_EQ(TmUtility::GetSpeed(d.c_str(), "speed", speed), c.ok) << c.line;
    EXPECT_EQ(speed, c.speed) << c.line;
  }
  U64 speed = 0;
  EXPECT_FALSE(TmUtility::GetSpeed(d.c_str(), nullptr, speed));
}

TEST(TmUtilityParsers, Ipv6Texts) {
  U8 addr[16];
  inet_pton(AF_INET6, "fd00:50::11", addr);
  EXPECT_STREQ(TmUtility::Ipv6ToStr(addr).GetString(), "fd00:50::11");
  U8 zero[16] = {0};
  // The all-zero address gives an empty text and not "::", the same answer as for a null pointer.
  EXPECT_STREQ(TmUtility::Ipv6ToStr(zero).GetString(), "");
  EXPECT_STREQ(TmUtility::Ipv6ToStr(nullptr).GetString(), "");

  Vt_IP_UNICAST_ADDRESS u;
  memset(&u, 0, sizeof u);
  u.Address.sa_family = AF_INET6;
  // The offset counts bytes from the start of the address, hence the cast to a byte pointer before
  // adding it.
  memcpy(reinterpret_cast<U8*>(&u.Address) + VT_IP_ADDRESS_IPV6_OFFSET, addr, 16);
  // The overloads for the unicast record and for the bare socket address must agree.
  EXPECT_STREQ(TmUtility::GetIPv6Address(u).GetString(), "fd00:50::11");
  EXPECT_STREQ(TmUtility::GetIPv6Address(u.Address).GetString(), "fd00:50::11");
}

TEST(TmUtilityFiles, ReadFileToBufAndReadKeyValue) {
  std::string d = MakeTempDir("kv");
  // The version line has a lower-case key, an indent and blanks around its parts, so finding it as
  // "VERSION_ID" needs trimming and a comparison without case.
  WriteText(d + "/os-release", "NAME=\"SLES\"\n  version_id = \"15.3\"  \n\nPRETTY_NAME=\"SUSE Linux Enterprise Server 15 SP3\"\n");
  TslyString v;
  EXPECT_TRUE(ReadKeyValue((d + "/os-release").c_str(), "VERSION_ID", v, "=", true));
  EXPECT_STREQ(v.GetString(), "15.3");
  // With the last argument false the quotes stay part of the value; with true, as above, they are
  // removed.
  EXPECT_TRUE(ReadKeyValue((d + "/os-release").c_str(), "pretty_name", v, "=", false));
  EXPECT_STREQ(v.GetString(), "\"SUSE Linux Enterprise Server 15 SP3\"");
  // The whole key must match: "ID" is not found in "version_id".
  EXPECT_FALSE(ReadKeyValue((d + "/os-release").c_str(), "ID", v, "=", true));
  EXPECT_FALSE(ReadKeyValue((d + "/none").c_str(), "ID", v, "=", true));

  TslyString data;
  // The explicit length 7 keeps the zero byte and "def" in the file; a plain literal would end at
  // "abc". Read back as a C string, the text ends at that zero.
  WriteText(d + "/nul", std::string("abc\0def", 7));
  EXPECT_TRUE(ReadFileToBuf(data, (d + "/nul").c_str()));
  EXPECT_STREQ(data.GetString(), "abc");
  WriteText(d + "/big", std::string(2000001, 'x'));
  EXPECT_FALSE(ReadFileToBuf(data, (d + "/big").c_str()));
  // A file refused for its size leaves the caller's earlier text in place.
  EXPECT_STREQ(data.GetString(), "abc");
}

class TmUtilityWriteKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = MakeTempDir("wkv") + "/initiatorname.iscsi"; }
  U32 Write(const std::string& before, const char* key, const char* value, bool isSpace, bool append) {
    WriteText(file_, before);
    // The mode is set before each rewrite so that the check at the end of the cases can tell
    // whether it was kept.
    chmod(file_.c_str(), 0600);
    KEY_PAIR_INFO kp;
    kp.Key = key;
    kp.Value = value;
    return TmUtility::write_key_value(file_.c_str(), kp, '=', isSpace, append);
  }
  std::string file_;
};

TEST_F(TmUtilityWriteKeyTest, Cases) {
  const struct {
    const char* before;
    const char* key;
    bool isSpace, append;
    // 0 means written; 6 means that the key was not found and appending was off, or that the key
    // is empty. In both cases of 6 the file stays as it was.
    U32 rc;
    const char* after;
  } cases[] = {
      // A commented line of the key followed by the live one: the live one changes.
      {"#InitiatorName=iqn.old\nInitiatorName=iqn.live\n", "InitiatorName", false, true, 0,
       "#InitiatorName=iqn.old\nInitiatorName=iqn.new\n"},
      // Only a commented line: the new line, then the commented one.
      {"#InitiatorName=iqn.old\n", "InitiatorName", false, true, 0, "InitiatorName=iqn.new\n#InitiatorName=iqn.old\n"},
      {"other=1\n", "InitiatorName", false, true, 0, "other=1\nInitiatorName=iqn.new\n"},
      {"other=1\n", "InitiatorName", false, false, 6, "other=1\n"},
      {"a=1\nlast=2", "a", true, false, 0, "a = iqn.new\nlast=2\n"},
      {"  iface.mtu = 0\n", "IFACE.MTU", true, false, 0, "IFACE.MTU = iqn.new\n"},
      {"x=1\n", "", false, true, 6, "x=1\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Write(c.before, c.key, "iqn.new", c.isSpace, c.append), c.rc) << c.before;
    // A replaced line is built anew from the caller's key: the indent of "  iface.mtu = 0" is lost
    // and the key appears as "IFACE.MTU". A last line without a line feed, such as "last=2", gains
    // one.
    EXPECT_EQ(ReadText(file_), c.after) << c.before;
  }
  struct stat st;
  ASSERT_EQ(stat(file_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the rewrite keeps the file's mode

  KEY_PAIR_INFO kp;
  kp.Key = "k";
  // Permission to append does not help when the file itself is missing: the answer is 1.
  EXPECT_EQ(TmUtility::write_key_value((file_ + ".none").c_str(), kp, '=', false, true), 1u);
}

TEST_F(TmUtilityWriteKeyTest, InsertIntoASection) {
  WriteText(file_, "[one]\na = 1\n\n[two]\nb = 2\n\nc = 3\n");
  KEY_PAIR_INFO kp;
  kp.Key = "new";
  kp.Value = "4";
  EXPECT_EQ(TmUtility::insert_key_value(file_.c_str(), "[two]", kp), 0u);
  // The new line goes behind the last line before the blank one, so after "b = 2" and not after "c
  // = 3". It is written with blanks around the '='.
  EXPECT_EQ(ReadText(file_), "[one]\na = 1\n\n[two]\nb = 2\nnew = 4\n\nc = 3\n");
  EXPECT_EQ(TmUtility::insert_key_value(file_.c_str(), "[three]", kp), 1u);
  WriteText(file_, "[two] no line feed");
  // A section line that is not closed by a line feed is not accepted as a place to insert.
  EXPECT_EQ(TmUtility::insert_key_value(file_.c_str(), "[two]", kp), 1u);
  kp.Value.Empty();
  EXPECT_EQ(TmUtility::insert_key_value(file_.c_str(), "[two]", kp), 1u);
}

TEST(TmUtilityDirectoryChange, OnlyIntoADirectory) {
  std::string d = MakeTempDir("cd");
  mkdir((d + "/sub").c_str(), 0755);
  WriteText(d + "/file", "");
  // The working directory belongs to the whole process, so it is saved here and restored at the
  // end; otherwise later tests would resolve relative paths in the temporary folder.
  char saved[4096];
  ASSERT_NE(getcwd(saved, sizeof saved), nullptr);
  // An existing regular file and an empty name are both refused; existence alone is not enough.
  EXPECT_FALSE(TmUtility::change_directory_if_dir(d.c_str(), "file"));
  EXPECT_FALSE(TmUtility::change_directory_if_dir(d.c_str(), ""));
  EXPECT_TRUE(TmUtility::change_directory_if_dir(d.c_str(), "sub"));
  char now[4096];
  ASSERT_NE(getcwd(now, sizeof now), nullptr);
  // Asking the system for the current folder shows that the process really moved, beyond the true
  // answer of the call.
  EXPECT_EQ(std::string(now), d + "/sub");
  ASSERT_EQ(chdir(saved), 0);
}

}  // namespace
