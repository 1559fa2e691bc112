// The configuration password (stored as a salted hash, checked exactly) and
// the system-account check of SETPASSWORD against fixture account databases
// under the root, with real crypt hashes.
#include <crypt.h>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "Blowfish.h"
#include "ChildOutput.h"
#include "RequestFrame.h"
#include "TestRoot.h"

namespace {

const char kFile[] = "/etc/vtlxagent.properties";

std::string CryptHash(const char* clear) {
  crypt_data data;
  memset(&data, 0, sizeof data);
  const char* hash = crypt_r(clear, "$6$fixturesalt$", &data);
  return hash != nullptr ? hash : "";
}

// A root with three account databases:
//   root (shadow, password "rootpw"), ops (shadow, "opspw", listed in adm),
//   dev (shadow, "devpw", primary group root but listed nowhere),
//   old (no shadow entry, "oldpw" in passwd, listed in root), locked ("!").
struct AccountRoot {
  vtdm_test::ScopedFreshRoot root;
  AccountRoot() {
    root.Write("/etc/shadow", "root:" + CryptHash("rootpw") + ":19000:0:99999:7:::\nops:" + CryptHash("opspw") +
                                  ":19000::::::\ndev:" + CryptHash("devpw") + ":19000::::::\nlocked:!:19000::::::\n");
    root.Write("/etc/passwd", "root:x:0:0:root:/root:/bin/sh\nops:x:1000:1000::/home/ops:/bin/sh\n"
                              "dev:x:1001:0::/home/dev:/bin/sh\nold:" +
                                  CryptHash("oldpw") + ":1002:1002::/home/old:/bin/sh\nlocked:x:1003:4::/:/bin/sh\n");
    root.Write("/etc/group", "root:x:0:old\nadm:x:4:syslog,ops,locked\nusers:x:100:dev\n");
  }
  void Properties(const std::string& text) const { root.Write(kFile, text); }
  std::string Text() const { return vtdm_test::ReadText(root.dir() + kFile); }
};

TEST(SystemAccounts, OnlyRootAndListedMembersOfAdmOrRootWithTheRightPassword) {
  AccountRoot accounts;
  struct Case {
    const char* account;
    const char* password;
    int shadow, passwd;
  } cases[] = {
      {"root", "rootpw", 0, -1},   // root's passwd field holds no hash
      {"root", "RootPW", -1, -1},
      {"ops", "opspw", 0, -1},     // listed in adm
      {"dev", "devpw", -1, -1},    // primary group root, listed nowhere
      {"old", "oldpw", -1, 0},     // only the user database holds its hash
      {"locked", "", -1, -1},
      {"nobody", "x", -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OSSValidateSystemUser(c.account, c.password), c.shadow) << c.account << " " << c.password;
    EXPECT_EQ(OSSValidateSystemUserV2(c.account, c.password), c.passwd) << c.account << " " << c.password;
  }
}

TEST(ConfigurationPassword, AStoredHashOrClearValueChecksExactly) {
  AccountRoot accounts;
  struct Case {
    std::string stored;
    std::string presented;
    int result;
  } cases[] = {
      {"host.security.password=" + CryptHash("Secret 1") + "\n", "Secret 1", 0},
      {"host.security.password=" + CryptHash("Secret 1") + "\n", "secret 1", -1},
      {"host.security.password=" + CryptHash("Secret 1") + "\n", "Secret 1 ", -1},
      // The hash itself is no password.
      {"host.security.password=" + CryptHash("Secret 1") + "\n", CryptHash("Secret 1"), -1},
      {"host.security.password=clear-one\n", "clear-one", 0},
      // Only a line that begins with the key as the writer writes it holds it.
      {"HOST.SECURITY.PASSWORD=clear-one\n", "clear-one", -1},
      {"host.vtlxagent.log.level=host.security.password=mine\nhost.security.password=clear-one\n", "mine", -1},
      {"host.security.password=clear-one\n", "Clear-one", -1},
      {"host.security.password=$not-a-hash\n", "$not-a-hash", 0},
      {"host.security.password=\n", "", -1},
      {"other=1\n", "", -1},
  };
  for (const Case& c : cases) {
    accounts.Properties(c.stored);
    TakeRefusedCredentials();
    EXPECT_EQ(CoreValidateConfigurationPassword(c.presented.c_str()), c.result) << c.stored << " / " << c.presented;
    // Every failed check is a refusal whose peer the transport pauses.
    EXPECT_EQ(TakeRefusedCredentials(), c.result != 0) << c.stored << " / " << c.presented;
  }
  // Without a properties file there is no password: refused too.
  unlink((accounts.root.dir() + kFile).c_str());
  EXPECT_EQ(CoreValidateConfigurationPassword("anything"), -1);
  EXPECT_TRUE(TakeRefusedCredentials());
}

// A password that passed passes again against the same stored hash; another
// text after it, or the same text once the stored value changed, is checked
// anew and refused.
TEST(ConfigurationPassword, APassedPasswordCountsOnlyForItsOwnStoredHash) {
  AccountRoot accounts;
  const std::string first = "host.security.password=" + CryptHash("Secret 1") + "\n";
  const std::string second = "host.security.password=" + CryptHash("Secret 2") + "\n";
  struct Step {
    const std::string* stored;
    const char* presented;
    int result;
  } steps[] = {
      {&first, "Secret 1", 0},  {&first, "Secret 1", 0},   {&first, "Secret 2", -1}, {&first, "Secret 1 ", -1},
      {&first, "Secret 1", 0},  {&second, "Secret 1", -1}, {&second, "Secret 2", 0}, {&second, "Secret 2", 0},
      {&first, "Secret 2", -1}, {&first, "Secret 1", 0},
  };
  int i = 0;
  for (const Step& step : steps) {
    accounts.Properties(*step.stored);
    TakeRefusedCredentials();
    EXPECT_EQ(CoreValidateConfigurationPassword(step.presented), step.result) << "step " << i;
    EXPECT_EQ(TakeRefusedCredentials(), step.result != 0) << "step " << i;
    ++i;
  }
  // An update to another password leaves the passed one behind.
  ASSERT_EQ(CoreUpdateConfigurationPassword("next-one"), 0);
  EXPECT_EQ(CoreValidateConfigurationPassword("Secret 1"), -1);
  EXPECT_EQ(CoreValidateConfigurationPassword("next-one"), 0);
  TakeRefusedCredentials();
}

TEST(ConfigurationPassword, AnUpdateStoresASaltedHashInPlaceOfTheKeysLine) {
  AccountRoot accounts;
  accounts.Properties("# agent\nhost.security.password=clear-one\nhost.vtlxagent.log.level=100\n");
  ASSERT_EQ(CoreUpdateConfigurationPassword("next-one"), 0);
  const std::string text = accounts.Text();
  EXPECT_EQ(text.find("next-one"), std::string::npos);
  EXPECT_EQ(text.find("clear-one"), std::string::npos);
  std::string stored;
  ASSERT_TRUE(PrefGetProperty(text, "host.security.password", &stored));
  EXPECT_EQ(stored.compare(0, 1, "$"), 0) << stored;
  EXPECT_EQ(text, "# agent\nhost.security.password=" + stored + "\nhost.vtlxagent.log.level=100\n");
  EXPECT_EQ(CoreValidateConfigurationPassword("next-one"), 0);
  EXPECT_EQ(CoreValidateConfigurationPassword("clear-one"), -1);
  struct stat st;
  ASSERT_EQ(stat((accounts.root.dir() + kFile).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // Two updates of the same text give two different salts.
  ASSERT_EQ(CoreUpdateConfigurationPassword("next-one"), 0);
  std::string again;
  ASSERT_TRUE(PrefGetProperty(accounts.Text(), "host.security.password", &again));
  EXPECT_NE(again, stored);
}

TEST(ConfigurationPassword, AChangingRequestWithTheWrongPasswordGetsMinusThree) {
  AccountRoot accounts;
  accounts.Properties("host.security.password=" + CryptHash("right") + "\n");
  Security security = {};
  Status status = {};
  strcpy(security.acPassword, "wrong");
  EXPECT_FALSE(CheckConfigurationPassword(security, status));
  EXPECT_EQ(status.iStatus, -3);
  status = {};
  strcpy(security.acPassword, "right");
  EXPECT_TRUE(CheckConfigurationPassword(security, status));
  EXPECT_EQ(status.iStatus, 0);
  // A field filled to its end without a terminator is read within its bounds.
  memset(security.acPassword, 'r', sizeof security.acPassword);
  EXPECT_FALSE(CheckConfigurationPassword(security, status));
}

// A request without a Security record carries the password in a text field,
// read no further than the field's size.
TEST(ConfigurationPassword, APasswordInATextFieldIsCheckedWithinItsBounds) {
  AccountRoot accounts;
  accounts.Properties("host.security.password=" + CryptHash("right") + "\n");
  char field[8] = "right";
  Status status = {};
  TakeRefusedCredentials();
  EXPECT_TRUE(CheckConfigurationPasswordText(field, sizeof field, status));
  EXPECT_EQ(status.iStatus, 0);
  EXPECT_FALSE(TakeRefusedCredentials());
  EXPECT_FALSE(CheckConfigurationPasswordText(field, 4, status)) << "\"righ\"";
  EXPECT_EQ(status.iStatus, -3);
  EXPECT_TRUE(TakeRefusedCredentials());
  memcpy(field, "rightxyz", 8);  // no terminator within the field
  status = {};
  EXPECT_TRUE(CheckConfigurationPasswordText(field, 5, status));
  EXPECT_FALSE(CheckConfigurationPasswordText(field, sizeof field, status));
}

// ---- procedure 80 ----

class SetPassword : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { OSSInitCriticalSection(); }

  // One SETPASSWORD; its status and text.
  static Status Call(const char* account, const char* systemPassword, const char* oldPassword,
                     const char* newPassword) {
    SecurityUpdate request = {};
    strcpy(request.acSysLogin, account);
    unsigned char hex[sizeof request.acSysPassword] = {};
    EXPECT_EQ(CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>(systemPassword)), 0);
    memcpy(request.acSysPassword, hex, sizeof request.acSysPassword);
    strcpy(request.acOldPassword, oldPassword);
    strcpy(request.acNewPassword, newPassword);
    strcpy(request.acVerifyPassword, "not read");
    PStatus* response = setpassword_1_svc(&request, nullptr);
    Status status = **response;
    xdr_free(reinterpret_cast<xdrproc_t>(xdr_PStatus), reinterpret_cast<char*>(response));
    return status;
  }
};

const char kRefused[] = "SetPassword: Unable to validate system user or configuration password!";

// The pause is the transport's: the handler itself never sleeps, it tells the
// transport that the credentials were refused.
TEST_F(SetPassword, EveryFailedCheckGetsTheSameAnswerAndEarnsAPause) {
  AccountRoot accounts;
  accounts.Properties("host.security.password=" + CryptHash("old-one") + "\n");
  struct Case {
    const char* account;
    const char* system;
    const char* old;
    int status;
    const char* text;
  } cases[] = {
      {"dev", "devpw", "old-one", -3, kRefused},     // right password, not in adm or root
      {"ops", "wrong", "old-one", -3, kRefused},     // wrong system password
      {"ops", "opspw", "Old-one", -3, kRefused},     // wrong configuration password
      {"root", "wrong", "Old-one", -3, kRefused},    // both wrong
      {"nobody", "x", "old-one", -3, kRefused},      // no such account
      {"old", "oldpw", "old-one", 0, ""},
  };
  for (const Case& c : cases) {
    vtdm_test::ScopedFakeClock clock;
    TakeRefusedCredentials();
    Status s = Call(c.account, c.system, c.old, "new-one");
    EXPECT_EQ(s.iStatus, c.status) << c.account;
    EXPECT_STREQ(s.acStatus, c.text) << c.account;
    EXPECT_EQ(TakeRefusedCredentials(), c.status != 0) << c.account;
    EXPECT_FALSE(TakeRefusedCredentials()) << "the word is taken once";
    EXPECT_EQ(clock->slept(), 0u) << c.account;
  }
  EXPECT_EQ(CoreValidateConfigurationPassword("new-one"), 0);
}

// A peer without the configuration password never has the system accounts
// looked at: the account checks, which print why they fail, print nothing.
TEST_F(SetPassword, TheConfigurationPasswordIsCheckedBeforeTheSystemAccount) {
  AccountRoot accounts;
  accounts.Properties("host.security.password=" + CryptHash("old-one") + "\n");
  vtdm_test::ScopedFakeClock clock;
  const std::string console = vtlx_test::ChildOutput([] {
    printf("status %d\n", Call("nobody", "x", "wrong", "new-one").iStatus);
    printf("status %d\n", Call("nobody", "x", "old-one", "new-one").iStatus);
  });
  EXPECT_EQ(console.find("status -3\n"), 0u) << console;
  EXPECT_EQ(vtlx_test::Count(console, "Invalid User Login"), 2) << "shadow and user database, second call only\n"
                                                                 << console;
  EXPECT_LT(console.find("status -3\n"), console.find("Invalid User Login")) << console;
}

TEST_F(SetPassword, AFirstPasswordCannotBeSetThisWay) {
  AccountRoot accounts;
  accounts.Properties("host.vtlxagent.log.level=100\n");
  vtdm_test::ScopedFakeClock clock;
  EXPECT_EQ(Call("root", "rootpw", "", "first").iStatus, -3);
  EXPECT_EQ(accounts.Text(), "host.vtlxagent.log.level=100\n");
}

TEST_F(SetPassword, NoPasswordReachesTheLog) {
  AccountRoot accounts;
  accounts.Properties("host.vtlxagent.log.level=400\nhost.vtlxagent.save.logs.file=1\nhost.security.password=" +
                      CryptHash("Old-Secret") + "\n");
  const std::string work = vtdm_test::MakeTempDir("work");
  vtdm_test::ScopedFakeClock clock;
  const std::string console = vtlx_test::ChildOutput([&] {
    if (chdir(work.c_str()) != 0) _exit(3);
    setLoggingLevel();
    Call("root", "Root-Secret", "Old-Secret", "New-Secret");  // the account fails
    Call("ops", "opspw", "Wrong-Secret", "New-Secret");       // the old password fails
    Call("ops", "opspw", "Old-Secret", "New-Secret");         // stored
  });
  const std::string file = vtdm_test::ReadText(work + "/vtlxremote.log");
  EXPECT_NE(console.find("SetPassword: Configuration-password update complete"), std::string::npos) << console;
  EXPECT_NE(console.find("SetPassword: Unable to validate system user 'root' password!"), std::string::npos)
      << console;
  for (const std::string& text : {console, file}) {
    for (const char* secret : {"Secret", "opspw", "$6$", "length"}) {
      EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
  }
}

// The account name is the peer's text: it reaches the log escaped, so it can
// neither end its line nor forge another one nor reach a terminal.
TEST_F(SetPassword, TheAccountNameReachesTheLogEscaped) {
  AccountRoot accounts;
  accounts.Properties("host.vtlxagent.log.level=100\nhost.security.password=" + CryptHash("old-one") + "\n");
  vtdm_test::ScopedFakeClock clock;
  const std::string console = vtlx_test::ChildOutput([&] {
    setLoggingLevel();
    Call("ops\n[12:00:00 INFO   ] forged\x1b[2J", "x", "old-one", "new-one");
  });
  EXPECT_NE(console.find("SetPassword: Unable to validate system user 'ops\\n[12:00:00 INFO   ] forged\\x1B[2J' "
                         "password!"),
            std::string::npos)
      << console;
  EXPECT_EQ(console.find("\n[12:00:00 INFO   ] forged"), std::string::npos) << console;
  EXPECT_EQ(console.find('\x1b'), std::string::npos) << console;
}

}  // namespace
