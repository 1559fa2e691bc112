// The settings folder, its files and the settings file, the suite's
// configuration flags and one remembered-host entry, each on a root of its
// own; expected texts are hand-written.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlwriter.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CliCrypto.h"
#include "PersistedSettings.h"
#include "TestRoot.h"
#include "Utility.h"

namespace {

using vtdm_test::ReadText;
using vtdm_test::WriteText;

std::string Passwd(const std::string& home) {
  return "root0:x:12345:0::/nowhere:/bin/sh\n"
         "tester:x:" + std::to_string(getuid()) + ":" + std::to_string(getgid()) + "::" + home +
         ":/bin/sh\n";
}

// A root whose user database gives this user the home folder /home/tester.
struct UserRoot : vtdm_test::ScopedFreshRoot {
  UserRoot() {
    Write("/etc/passwd", Passwd("/home/tester"));
    WriteText(dir() + "/home/tester/.keep", "");
  }
  std::string Folder() const { return dir() + "/home/tester/Pelor/"; }
};

std::string PathOf(const char* name, bool fallback) {
  Utility::Text path;
  gUtil.GetPersistFilePath(path, name, fallback);
  return path.GetString();
}

unsigned Mode(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFu;
}

}  // namespace

TEST(PersistedSettings, SettingsFolderIsInTheUsersHomeOrElseUnderTmp) {
  {
    UserRoot root;
    EXPECT_EQ(root.Folder() + "PelorSettings.xml", PathOf("PelorSettings.xml", false));
    EXPECT_EQ(0700u, Mode(root.Folder()));
  }
  {  // no entry for this user
    vtdm_test::ScopedFreshRoot root;
    root.Write("/etc/passwd", "other:x:12345:12345::/home/other:/bin/sh\n");
    ASSERT_EQ(0, mkdir((root.dir() + "/tmp").c_str(), 01777));
    EXPECT_EQ(root.dir() + "/tmp/Pelor/PelorPersist.dat", PathOf("PelorPersist.dat", false));
    EXPECT_EQ(0700u, Mode(root.dir() + "/tmp/Pelor/"));
  }
  {  // an entry with an empty home folder
    vtdm_test::ScopedFreshRoot root;
    root.Write("/etc/passwd", Passwd(""));
    ASSERT_EQ(0, mkdir((root.dir() + "/tmp").c_str(), 01777));
    EXPECT_EQ(root.dir() + "/tmp/Pelor/x", PathOf("x", true));
  }
}

// The folder holds passwords: an existing one is narrowed to its owner, and a
// name taken by a link is not used at all.
TEST(PersistedSettings, SettingsFolderIsPrivate) {
  UserRoot root;
  ASSERT_EQ(0, mkdir(root.Folder().c_str(), 0775));
  chmod(root.Folder().c_str(), 0775);
  EXPECT_EQ(root.Folder() + "f", PathOf("f", false));
  EXPECT_EQ(0700u, Mode(root.Folder()));

  vtdm_test::ScopedFreshRoot other;
  const std::string elsewhere = vtdm_test::MakeTempDir("elsewhere");
  ASSERT_EQ(0, mkdir((other.dir() + "/tmp").c_str(), 0755));
  ASSERT_EQ(0, symlink(elsewhere.c_str(), (other.dir() + "/tmp/Pelor").c_str()));
  EXPECT_EQ("", PathOf("PelorSettings.xml", false));
  EXPECT_EQ(30u, gUtil.SavePersistedSettings());
  EXPECT_FALSE(vtdm_test::Exists(elsewhere + "/PelorSettings.xml"));
}

TEST(PersistedSettings, SettingsFileWrittenAtExitAlwaysSaysNo) {
  UserRoot root;
  Utility::mbEnableDCBXConfig = false;
  const std::string file = root.Folder() + "PelorSettings.xml";
  // No file and the settings as a missing file gives them: nothing to write.
  ASSERT_EQ(0u, gUtil.SavePersistedSettings());
  EXPECT_FALSE(vtdm_test::Exists(file));
  WriteText(file, "<Pelor_Settings/>");
  ASSERT_EQ(0u, gUtil.SavePersistedSettings());
  EXPECT_EQ(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<Pelor_Settings Version=\"1.0\">\n"
      " <Pelor_OPTIONS>\n"
      "  <DCBX_CONFIG ENABLED=\"NO\"/>\n"
      " </Pelor_OPTIONS>\n"
      "</Pelor_Settings>\n",
      ReadText(file));
  EXPECT_EQ(0600u, Mode(file));
  // Read back: the flag stays off.
  Utility::mbEnableDCBXConfig = true;
  EXPECT_EQ(0u, gUtil.ReadPersistedSettings());
  EXPECT_FALSE(Utility::mbEnableDCBXConfig);
}

// An exit that finds the same settings leaves the file alone (same inode);
// a file that differs is replaced.
TEST(PersistedSettings, UnchangedSettingsFileIsNotRewritten) {
  UserRoot root;
  Utility::mbEnableDCBXConfig = false;
  const std::string file = root.Folder() + "PelorSettings.xml";
  WriteText(file, "<Pelor_Settings/>");
  ASSERT_EQ(0u, gUtil.SavePersistedSettings());
  struct stat before, after;
  ASSERT_EQ(0, stat(file.c_str(), &before));
  ASSERT_EQ(0u, gUtil.SavePersistedSettings());
  ASSERT_EQ(0, stat(file.c_str(), &after));
  EXPECT_EQ(before.st_ino, after.st_ino);
  WriteText(file, "<Pelor_Settings/>");
  ASSERT_EQ(0, stat(file.c_str(), &before));
  ASSERT_EQ(0u, gUtil.SavePersistedSettings());
  ASSERT_EQ(0, stat(file.c_str(), &after));
  EXPECT_NE(before.st_ino, after.st_ino);
  EXPECT_NE(std::string::npos, ReadText(file).find("ENABLED=\"NO\""));
}

TEST(PersistedSettings, ReadingTheSettingsFile) {
  struct Case { const char* name; std::string text; uint32_t status; bool flag; };
  const std::string head = "<?xml version=\"1.0\"?>";
  const Case cases[] = {
      {"yes", head + "<Pelor_Settings Version=\"1.0\"><Pelor_OPTIONS><DCBX_CONFIG ENABLED=\"YES\"/>"
                     "</Pelor_OPTIONS></Pelor_Settings>", 0, true},
      {"lower-case yes is no", head + "<Pelor_Settings Version=\"1.0\"><Pelor_OPTIONS>"
                                      "<DCBX_CONFIG ENABLED=\"yes\"/></Pelor_OPTIONS></Pelor_Settings>", 0, false},
      {"other first attribute", head + "<Pelor_Settings Version=\"1.0\"><Pelor_OPTIONS>"
                                       "<DCBX_CONFIG X=\"1\" ENABLED=\"YES\"/></Pelor_OPTIONS></Pelor_Settings>", 0, false},
      {"version 2.0", head + "<Pelor_Settings Version=\"2.0\"><Pelor_OPTIONS><DCBX_CONFIG ENABLED=\"YES\"/>"
                             "</Pelor_OPTIONS></Pelor_Settings>", 30, false},
      {"version not first", head + "<Pelor_Settings A=\"b\" Version=\"1.0\"/>", 30, false},
      {"other root", head + "<Settings Version=\"1.0\"/>", 30, false},
      {"no XML", "not a document", 30, false},
      {"too large", head + "<Pelor_Settings Version=\"1.0\"><!--" + std::string(200001, 'x') + "--></Pelor_Settings>", 135, false},
  };
  for (const Case& c : cases) {
    UserRoot root;
    WriteText(root.Folder() + "PelorSettings.xml", c.text);
    Utility::mbEnableDCBXConfig = false;
    EXPECT_EQ(c.status, gUtil.ReadPersistedSettings()) << c.name;
    EXPECT_EQ(c.flag, Utility::mbEnableDCBXConfig) << c.name;
  }
  UserRoot none;  // no file here, none beside the program on this root
  EXPECT_EQ(140u, gUtil.ReadPersistedSettings());
}

TEST(PersistedSettings, SuiteConfigurationFlags) {
  struct Case { const char* name; const char* text; bool asf; bool sera; };
  const Case cases[] = {
      {"letter case ignored", "<tsly_config><ASFENABLED>1</ASFENABLED></tsly_config>", true, false},
      {"both", "<TSLY_Config><AsfEnabled>1</AsfEnabled><SeraMgmt>1</SeraMgmt></TSLY_Config>", true, true},
      {"zero", "<TSLY_Config><AsfEnabled>0</AsfEnabled></TSLY_Config>", false, false},
      {"empty element passed over", "<TSLY_Config><AsfEnabled/><AsfEnabled>1</AsfEnabled></TSLY_Config>", true, false},
      {"first with content decides", "<TSLY_Config><AsfEnabled>yes</AsfEnabled><AsfEnabled>1</AsfEnabled></TSLY_Config>", false, false},
      {"other root", "<Config><AsfEnabled>1</AsfEnabled></Config>", false, false},
      {"no XML", "<<<", false, false},
  };
  for (const Case& c : cases) {
    vtdm_test::ScopedFreshRoot root;
    root.Write("/opt/Veltrin_Corporation/Pelor/config.xml", c.text);
    EXPECT_EQ(c.asf, gUtil.IsAsfEnabled()) << c.name;
    EXPECT_EQ(c.sera, gUtil.IsSeraMgmtEnabled()) << c.name;
  }
  vtdm_test::ScopedFreshRoot empty;
  EXPECT_FALSE(gUtil.IsAsfEnabled());
}

// A file that cannot be written is reported, and the old one stays.
TEST(PersistedSettings, FilesAreReplacedWholeAndPrivately) {
  vtdm_test::ScopedTempDir dir;
  const std::string file = dir.path() + "/f";
  ASSERT_EQ(0u, write_To_File(file.c_str(), "one\0two", 7));
  EXPECT_EQ(std::string("one\0two", 7), ReadText(file));
  EXPECT_EQ(0600u, Mode(file));
  ASSERT_EQ(0u, write_To_File(file.c_str(), "3", 1));
  EXPECT_EQ("3", ReadText(file));
  EXPECT_EQ(140u, write_To_File((dir.path() + "/no/such/folder/f").c_str(), "x", 1));

  char buf[8] = {};
  EXPECT_EQ(0u, read_from_file(file.c_str(), buf, sizeof buf));  // shorter than asked
  EXPECT_STREQ("3", buf);
  EXPECT_EQ(140u, read_from_file((dir.path() + "/missing").c_str(), buf, sizeof buf));
  EXPECT_EQ(1, gUtil.GetFileSize(file.c_str()));
  EXPECT_EQ(-1, gUtil.GetFileSize((dir.path() + "/missing").c_str()));
  EXPECT_TRUE(gUtil.FileExists(file.c_str()));
  EXPECT_FALSE(gUtil.FileExists((dir.path() + "/missing").c_str()));
}

TEST(PersistedSettings, InputFiles) {
  vtdm_test::ScopedTempDir dir;
  Utility::Text text;
  const std::string withZero = dir.path() + "/z";
  WriteText(withZero, std::string("team\0rest", 9));
  EXPECT_EQ(0u, gUtil.ReadInputFile(text, withZero.c_str()));
  EXPECT_STREQ("team", text.GetString());

  const std::string big = dir.path() + "/big";
  WriteText(big, std::string(2000001, 'b'));
  EXPECT_EQ(1059u, gUtil.ReadInputFile(text, big.c_str()));
  const std::string limit = dir.path() + "/limit";
  WriteText(limit, std::string(2000000, 'b'));
  EXPECT_EQ(0u, gUtil.ReadInputFile(text, limit.c_str()));
  EXPECT_EQ(2000000, text.GetLength());

  testing::internal::CaptureStdout();
  EXPECT_EQ(1007u, gUtil.ReadInputFile(text, (dir.path() + "/missing").c_str()));
  fflush(stdout);
  EXPECT_EQ("Input file does not exists.\n", testing::internal::GetCapturedStdout());
}

namespace {

std::string WriteEntry(const HostSettingsFields& f, const HostSettingsNames& names) {
  xmlBuffer* buf = xmlBufferCreate();
  xmlTextWriter* w = xmlNewTextWriterMemory(buf, 0);
  uint32_t rc = WriteHostSettingsFields(f, names, w);
  xmlTextWriterFlush(w);
  xmlFreeTextWriter(w);
  std::string out = rc == 0 ? reinterpret_cast<const char*>(xmlBufferContent(buf)) : "failed";
  xmlBufferFree(buf);
  return out;
}

uint32_t ParseEntry(const std::string& xml, HostSettingsFields& f) {
  xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr, 0);
  EXPECT_NE(nullptr, doc) << xml;
  if (!doc) return 999;
  uint32_t rc = ParseHostSettingsFields(xmlDocGetRootElement(doc), f);
  xmlFreeDoc(doc);
  return rc;
}

}  // namespace

TEST(PersistedSettings, HostEntryIsWrittenInItsFixedOrder) {
  HostSettingsFields f;
  f.Host = "10.0.0.7";
  f.Port = 5985;
  f.Scheme = "https";
  f.AuthMethod = "basic";
  f.CAPath = "";
  f.UserName = "admin";
  f.Password = "a<b&c";
  f.ConnType = 1;
  EXPECT_EQ("<HostSettings><Host>10.0.0.7</Host><Port>5985</Port><Scheme>https</Scheme>"
            "<AuthMethod>basic</AuthMethod><CAPath></CAPath><UserName>admin</UserName>"
            "<Password>a&lt;b&amp;c</Password><ConnType>1</ConnType></HostSettings>",
            WriteEntry(f, kHostSettingsNames));
  EXPECT_EQ("<TMSettings><TMTarget>10.0.0.7</TMTarget><TMPort>5985</TMPort><TMScheme>https</TMScheme>"
            "<TMAuthMethod>basic</TMAuthMethod><TMCAPath></TMCAPath><TMUserName>admin</TMUserName>"
            "<TMPassword>a&lt;b&amp;c</TMPassword><TMConnType>1</TMConnType></TMSettings>",
            WriteEntry(f, kTMSettingsNames));

  HostSettingsFields back;
  ASSERT_EQ(0u, ParseEntry(WriteEntry(f, kHostSettingsNames), back));
  EXPECT_EQ("10.0.0.7", back.Host);
  EXPECT_EQ(5985u, back.Port);
  EXPECT_EQ("https", back.Scheme);
  EXPECT_EQ("a<b&c", back.Password);
  EXPECT_EQ("", back.CAPath);
}

TEST(PersistedSettings, HostEntryReaderDefaultsAndLimits) {
  HostSettingsFields f;
  EXPECT_EQ(19u, ParseEntry("<HostSettings><Port>1</Port><UserName>u</UserName></HostSettings>", f));
  EXPECT_EQ(19u, ParseEntry("<HostSettings><Host></Host></HostSettings>", f));
  EXPECT_EQ(19u, ParseEntry("<HostSettings><host>h</host></HostSettings>", f));  // case matters

  ASSERT_EQ(0u, ParseEntry("<HostSettings><Password>pw</Password><Other>x</Other><Scheme/>"
                           "<Host>h1</Host></HostSettings>", f));
  EXPECT_EQ("h1", f.Host);
  EXPECT_EQ("http", f.Scheme);
  EXPECT_EQ("basic", f.AuthMethod);
  EXPECT_EQ(1u, f.ConnType);  // a remote agent
  EXPECT_EQ(0u, f.Port);
  EXPECT_EQ("pw", f.Password);

  ASSERT_EQ(0u, ParseEntry("<HostSettings><ConnType>0</ConnType><Port>123abc</Port>"
                           "<Host>" + std::string(60, 'h') + "</Host>"
                           "<Password>" + std::string(200, 'p') + "</Password>"
                           "<CAPath>" + std::string(5000, 'c') + "</CAPath></HostSettings>", f));
  EXPECT_EQ(0u, f.ConnType);
  EXPECT_EQ(123u, f.Port);
  EXPECT_EQ(std::string(49, 'h'), f.Host);
  EXPECT_EQ(std::string(127, 'p'), f.Password);
  EXPECT_EQ(std::string(4095, 'c'), f.CAPath);
}

// The remembered-hosts file: an encrypted document of at most 200,000 bytes.
TEST(PersistedSettings, EncryptedDocumentSizeLimit) {
  UserRoot root;
  const std::string file = root.Folder() + "PelorPersist.dat";
  // Text plus its zero byte, the prefix and the cipher's own zero byte make
  // 199,999 bytes: 12,500 blocks once padded, exactly 200,000 bytes.
  const std::string open = "<?xml version=\"1.0\"?><PersistedHost Version=\"1.0\"><!--";
  const std::string close = "--></PersistedHost>";
  std::string text = open + std::string(199965 - open.size() - close.size(), 'x') + close;
  ASSERT_EQ(199965u, text.size());
  {
    AES256CBC aes;
    unsigned int len = static_cast<unsigned int>(text.size() + 1);
    int status = -1;
    char* out = aes.Encrypt(text.c_str(), &len, &status);
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(200000, aes.GetEncryptedLength());
    ASSERT_EQ(0u, write_To_File(file.c_str(), out, 200000));
  }
  _xmlDoc* doc = nullptr;
  ASSERT_EQ(0u, LoadPersistDocument(file.c_str(), true, &doc));
  ASSERT_NE(nullptr, doc);
  EXPECT_STREQ("PersistedHost", reinterpret_cast<const char*>(xmlDocGetRootElement(doc)->name));
  EXPECT_TRUE(PersistVersionMatches(xmlDocGetRootElement(doc)));
  xmlFreeDoc(doc);

  WriteText(file, std::string(200001, 'x'));
  EXPECT_EQ(135u, LoadPersistDocument(file.c_str(), true, &doc));
  EXPECT_EQ(nullptr, doc);
  WriteText(file, std::string(40, 'x'));  // no whole number of blocks: does not decrypt
  EXPECT_EQ(139u, LoadPersistDocument(file.c_str(), true, &doc));
  unlink(file.c_str());
  EXPECT_EQ(140u, LoadPersistDocument(file.c_str(), true, &doc));
}
