// The properties file: lookups, the rewrite of procedure 159 and the lookup of
// procedure 158, and which keys a remote client may reach.
#include <string>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "AgentProperties.h"
#include "TestRoot.h"

namespace {

const char kFile[] = "/etc/vtlxagent.properties";

struct PropertiesRoot {
  vtdm_test::ScopedFreshRoot root;
  explicit PropertiesRoot(const std::string& text) { root.Write(kFile, text); }
  std::string Text() const { return vtdm_test::ReadText(root.dir() + kFile); }
  mode_t Mode() const {
    struct stat st;
    return stat((root.dir() + kFile).c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
};

TEST(AgentProperties, LookupTakesAKeyOnlyAsTheFirstTokenOfItsLineWithItsCase) {
  const std::string longLine = std::string(1023, 'x') + "key=hidden\n";
  struct Case {
    std::string text;
    const char* key;
    bool found;
    const char* value;
  } cases[] = {
      {"host.security.password=secret\n", "host.security.password", true, "secret"},
      {"HOST.SECURITY.PASSWORD=secret\n", "host.security.password", false, ""},
      {"key=a=b\n", "key", true, "a"},
      {"key=\n", "key", false, ""},               // nothing after "=": missing
      {"  key=v\n", "key", false, ""},            // blanks belong to the token
      {"key = v\n", "key", false, ""},
      {"other=key=v\n", "key", false, ""},        // inside another setting's value
      {"other=key=v\nkey=own\n", "key", true, "own"},
      {longLine, "key", false, ""},               // the rest of a long line is no line
      {longLine + "key=own\n", "key", true, "own"},
      {"# comment\nkey=first\nkey=second\n", "key", true, "first"},
  };
  for (const Case& c : cases) {
    std::string value;
    EXPECT_EQ(PrefGetProperty(c.text, c.key, &value), c.found) << c.text;
    if (c.found) {
      EXPECT_EQ(value, c.value) << c.text;
    }
  }
}

TEST(AgentProperties, SettingAKeyReplacesEveryLineItBeginsWithItsCase) {
  EXPECT_EQ(PrefSetProperty("# c\nhost.security.password=old\nx=1\nhost.security.password=older\n",
                            "host.security.password", "new"),
            "# c\nhost.security.password=new\nx=1\nhost.security.password=new\n");
  // Another case or another setting's value is not the key.
  EXPECT_EQ(
      PrefSetProperty("Host.Security.Password=old\nx=host.security.password=y\n", "host.security.password", "new"),
      "Host.Security.Password=old\nx=host.security.password=y\nhost.security.password=new\n");
  EXPECT_EQ(PrefSetProperty("x=1", "k", "v"), "x=1\nk=v\n");
  EXPECT_EQ(PrefSetProperty("", "k", "v"), "k=v\n");
}

TEST(AgentProperties, Procedure159KeepsOnlySettingsAndAppliesTheRequest) {
  struct Case {
    const char* before;
    const char* request;
    const char* after;
  } cases[] = {
      {"# agent settings\nhost.vtlxagent.polling.interval=30\n\nhost.vtlxagent.log.level=100\r\n",
       "host.vtlxagent.log.level=300", "host.vtlxagent.polling.interval=30\nhost.vtlxagent.log.level=300\n"},
      {"host.vtlxagent.log.level=100\nx=1\n", "host.vtlxagent.log.level", "x=1\n"},
      {"x=1\n", "host.vtlxagent.log.level=200", "x=1\nhost.vtlxagent.log.level=200\n"},
      {"", "host.vtlxagent.log.level=200", "host.vtlxagent.log.level=200\n"},
      {"# only a comment\n", "k=v", "k=v\n"},
      {"k=1\nk=2\n", "k=3", "k=3\nk=2\n"},
      {"key=a=b\n", "other=1", "key=a=b\nother=1\n"},
  };
  for (const Case& c : cases) {
    PropertiesRoot file(c.before);
    EXPECT_EQ(CoreSetStringIntoPropertiesFile(c.request), 0) << c.request;
    EXPECT_EQ(file.Text(), c.after) << c.request;
    EXPECT_EQ(file.Mode(), 0600u);
  }
}

TEST(AgentProperties, Procedure159WithoutAKeyLeavesTheFileAlone) {
  for (const char* request : {"", "=", "==="}) {
    PropertiesRoot file("a=1\n# c\n");
    EXPECT_EQ(CoreSetStringIntoPropertiesFile(request), -1) << request;
    EXPECT_EQ(file.Text(), "a=1\n# c\n");
  }
}

// A control character would end its line, or reach a terminal when the
// file or the log is read: escape, bell, tab, DEL, the first and the last
// below the blank.
TEST(AgentProperties, Procedure159RefusesAValueHoldingEqualsOrAControlCharacter) {
  const std::string before = "host.security.password=$6$salt$hash\nhost.vtlxagent.log.level=100\n";
  for (const char* request : {"host.vtlxagent.log.level=host.security.password=mine",
                              "host.vtlxagent.log.level=1\nhost.security.password=mine",
                              "host.vtlxagent.log.level=1\rhost.security.password=mine",
                              "host.vtlxagent.log.level\nhost.security.password=mine", "k=\n",
                              "host.cna.ethernet.hba.0.Name=\x1b]0;owned\a", "host.cna.ethernet.hba.0.Name=a\tb",
                              "host.cna.ethernet.hba.0.Name=a\x7f", "host.cna.ethernet.hba.0.Name=\x01",
                              "host.cna.ethernet.hba.0.Name=\x1f", "host.cna.ethernet\x1b.hba.0.Name=x"}) {
    PropertiesRoot file(before);
    EXPECT_FALSE(IsStorableSetting(request)) << request;
    EXPECT_EQ(CoreSetStringIntoPropertiesFile(request), -1) << request;
    EXPECT_EQ(file.Text(), before) << request;
  }
  for (const char* request : {"k=v", "k", "=k=v", "k=", "host.cna.ethernet.hba.0.Name=Port one ~!"})
    EXPECT_TRUE(IsStorableSetting(request)) << request;
}

TEST(AgentProperties, Procedure159NeverCreatesTheFile) {
  vtdm_test::ScopedFreshRoot root;
  EXPECT_EQ(CoreSetStringIntoPropertiesFile("k=v"), -1);
  EXPECT_FALSE(vtdm_test::Exists(root.dir() + kFile));
}

TEST(AgentProperties, Procedure158ComparesTheFirstTokenAndReturnsTheRestOfTheLine) {
  PropertiesRoot file("HOST.SECURITY.PASSWORD=x\nkey=a=b\r\nempty=\n");
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {{"key", "a=b"}, {"host.security.password", ""}, {"missing", ""}, {"empty", ""}};
  for (const Case& c : cases) {
    char result[256] = "";
    EXPECT_EQ(CoreGetStringValueFromPropertiesFile(c.key, result, sizeof result), 0) << c.key;
    EXPECT_STREQ(result, c.value) << c.key;
  }
}

TEST(AgentProperties, Procedure158WithoutAFileAnswersMinusOne) {
  vtdm_test::ScopedFreshRoot root;
  char result[16] = "";
  EXPECT_EQ(CoreGetStringValueFromPropertiesFile("k", result, sizeof result), -1);
}

TEST(AgentProperties, RemoteClientsReachTheDocumentedKeysButNotThePassword) {
  for (const char* key : {"host.vtlxagent.polling.interval", "host.vtlxagent.log.level",
                          "host.vtlxagent.save.logs.file", "host.vtlxagent.feature.log.key",
                          "node.agent.quiet.mode.enable", "host.cna.ethernet.hba.3.port.1.port.alias",
                          "host.cna.ethernet.hba.12.serial", "host.cna.ethernet.hba.0.Name"}) {
    EXPECT_TRUE(IsRemotePropertyKey(key)) << key;
  }
  for (const char* key : {"host.security.password", "HOST.SECURITY.PASSWORD", "", "host.vtlxagent.log.level\n",
                          "host.cna.ethernet.hba.x.serial", "host.cna.ethernet.hba.1.serial.extra", "other"}) {
    EXPECT_FALSE(IsRemotePropertyKey(key)) << key;
  }
}

TEST(AgentProperties, ValuesAreCutToTheCallersBuffer) {
  PropertiesRoot file("host.vtlxagent.log.level=3000000000000\n");
  char level[8] = "";
  EXPECT_EQ(CoreGetNetAgentPropertyV2("host.vtlxagent.log.level", level, sizeof level), 0);
  EXPECT_STREQ(level, "3000000");
  char untouched[8] = "same";
  EXPECT_EQ(CoreGetNetAgentPropertyV2("missing", untouched, sizeof untouched), -1);
  EXPECT_STREQ(untouched, "same");
}

}  // namespace
