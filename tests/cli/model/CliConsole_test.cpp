// The console printer: what reaches standard output and the log file, byte
// for byte, and the password masking of the log copy.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "TestRoot.h"

namespace {

// Opens a log file the way the `log` command leaves it: g_hLogFile holds the
// descriptor for the scope.
class ScopedLogFile {
 public:
  explicit ScopedLogFile(const std::string& path) : path_(path) {
    g_hLogFile = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~ScopedLogFile() {
    if (g_hLogFile != -1) close(g_hLogFile);
    g_hLogFile = -1;
  }
  std::string Text() const { return vtdm_test::ReadText(path_); }

 private:
  std::string path_;
};

std::string StopCapture() {
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(CliConsole, WithoutLogFileOnlyPrints) {
  ASSERT_EQ(g_hLogFile, -1);
  testing::internal::CaptureStdout();
  LogPrintf(12, "%s v%s\r\n", "Name", "1.2");
  LogPrintf(0, "%-12s: ", "select");
  EXPECT_EQ(StopCapture(), "Name v1.2\r\nselect      : ");
}

TEST(CliConsole, LogFileGetsTheSameBytes) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/file.txt");
  ASSERT_NE(g_hLogFile, -1);
  testing::internal::CaptureStdout();
  LogPrintf(0, "line %d\r\n", 1);
  LogPrintf(15, "%s\r\n", "usage text");
  LogPrintf(14, "no line end");
  std::string console = StopCapture();
  EXPECT_EQ(console, "line 1\r\nusage text\r\nno line end");
  EXPECT_EQ(log.Text(), console);
}

TEST(CliConsole, LongTextReachesTheLogWhole) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/long.txt");
  std::string text(10000, 'x');
  text += "\r\n";
  testing::internal::CaptureStdout();
  LogPrintf(0, "%s", text.c_str());
  EXPECT_EQ(StopCapture(), text);
  EXPECT_EQ(log.Text(), text);
}

TEST(CliConsole, WriteLogFileWritesTextAsItIs) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/input.txt");
  WriteLogFile("select 2");  // no line end is added
  WriteLogFile("\r\n");
  WriteLogFile("%d%s");  // no format is applied
  EXPECT_EQ(log.Text(), "select 2\r\n%d%s");
}

// A typed secret reaches the log only as asterisks, in the typed line and
// wherever a printed message quotes it; a printed text is otherwise logged
// as printed, a usage text that names the option included.
TEST(CliConsole, PasswordReachesTheLogAsAsterisks) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/masked.txt");
  EXPECT_TRUE(WriteTypedLine("addhost -r 10.1.1.1 -u root -p Secret1\n"));
  EXPECT_FALSE(WriteTypedLine("dev 1\n"));
  testing::internal::CaptureStdout();
  LogPrintf(0, "%s\r\n", "Failed for Secret1.");
  LogPrintf(0, "%s\r\n", "[ -p <password> ] Note: -p shows the password; Secret12 stays");
  EXPECT_EQ(StopCapture(),
            "Failed for Secret1.\r\n[ -p <password> ] Note: -p shows the password; Secret12 stays\r\n");
  WriteLogFile("-P \"two words\" list\r\n");
  EXPECT_EQ(log.Text(),
            "addhost -r 10.1.1.1 -u root -p ********\n"
            "dev 1\n"
            "Failed for ********.\r\n"
            "[ -p <password> ] Note: -p shows the password; Secret12 stays\r\n"
            "-P \"two words\" list\r\n");
}

// Typed lines one after another: the long option forms, a quoted secret a
// line feed broke, and a secret option that a carriage return ended (its
// secret is the next read), each masked whole; a line feed ends what a
// secret option waits for, so the next line is a command of its own.
TEST(CliConsole, TypedSecretsAreMaskedAcrossTheirLines) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/typed.txt");
  const struct {
    const char* typed;
    const char* logged;
    bool secret;
  } lines[] = {
      {"dev --password lng1\n", "dev --password ********\n", true},
      {"dev -PASSWORD lng2 x\n", "dev -PASSWORD ******** x\n", true},
      {"dev -password=lng3\n", "dev -password=********\n", true},
      {"dev -p \"qu\n", "dev -p ********\n", true},
      {"oted4\" 7\n", "******** 7\n", true},
      {"dev -p \"still\n", "dev -p ********\n", true},
      {"open\n", "********\n", true},
      {"more\" -p x5\n", "******** -p ********\n", true},
      {"dev -p\r", "dev -p\r", true},
      {"carried6\n", "********\n", true},
      {"dev -p\n", "dev -p\n", true},
      {"version\n", "version\n", false},
      {"dev -pfile /root/pw\n", "dev -pfile /root/pw\n", false},
  };
  std::string expected;
  for (const auto& l : lines) {
    EXPECT_EQ(l.secret, WriteTypedLine(l.typed)) << l.typed;
    expected += l.logged;
  }
  EXPECT_EQ(expected, log.Text());
}

TEST(CliConsole, PasswordMaskCases) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"-p secret", "-p ********"},
      {"x -p  secret y", "x -p  ******** y"},
      {"\"-r h -u u -p pw\" list", "\"-r h -u u -p ********\" list"},
      {"-p \"a b\"\r\n", "-p ********\r\n"},
      {"-p \"unterminated", "-p ********"},
      {"-p a -p b", "-p ******** -p ********"},
      {"-pa b", "-p******** b"},   // a secret glued to its option
      {"x-p b", "x-p b"},          // not a word of its own
      {"-p", "-p"},                // nothing follows
      {"-p \r\nnext", "-p \r\nnext"},  // the word would be on the next line
      {"-protocol local", "-protocol local"},
      {"", ""},
      // Every quoting of the option and of the password.
      {"\"-p\" pw list", "\"-p\" ******** list"},
      {"\"-P\"\t\"a b\"", "\"-P\"\t********"},
      {"-p pa\"ss wo\"rd x", "-p ******** x"},
      {"-p a\"\"b x", "-p ******** x"},
      {"-p \"\" x", "-p ******** x"},
      {"\"addhost -p\" secret", "\"addhost -p\" ********"},
      {"\"-r h -p pa\"ss x", "\"-r h -p ******** x"},
      // The other secrets: the host account's and the CHAP secrets; the new
      // and verify passwords of updatepassword only.
      {"updatepassword -hu root -hp h1 -p o1 -n n1 -v n1",
       "updatepassword -hu root -hp ******** -p ******** -n ******** -v ********"},
      {"\"UpdatePassword -n n1\"", "\"UpdatePassword -n ********\""},
      {"login -i 10.0.0.1 -n 3260 -u c -p s1 -iu i -ip s2",
       "login -i 10.0.0.1 -n 3260 -u c -p ******** -iu i -ip ********"},
      {"diag -v 5", "diag -v 5"},
      {"cfg iSCSISecret chapS3cret12", "cfg iSCSISecret ********"},
      {"cfg iscsisecret", "cfg iscsisecret"},  // asked for at a hidden prompt
      {"line one\n-p pw\r\n", "line one\n-p ********\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPasswordsForLog(c.in), c.out) << c.in;
}

// However the secret is attached to its option: glued, after "=", quoted in
// part or whole; and what is no secret although it begins like one.
TEST(CliConsole, AttachedPasswordMaskCases) {
  struct Case { const char* in; const char* out; };
  const Case cases[] = {
      {"addhost -r 10.9.9.9 -u root -psecret4", "addhost -r 10.9.9.9 -u root -p********"},
      {"addhost -Psecret4 -r h", "addhost -P******** -r h"},
      {"-p=secret4 list", "-p=******** list"},
      {"-P=secret4", "-P=********"},
      {"-p= secret4 list", "-p= ******** list"},  // "=" alone: the next word
      {"\"-psecret4\" list", "\"-p********\" list"},
      {"-p\"secret4\" list", "-p\"********\" list"},
      {"-p\"two words\" list", "-p\"********\" list"},
      {"\"-p=two words\" list", "\"-p=********\" list"},
      {"-p\"sec\"ret4 x", "-p\"******** x"},
      {"\"addhost -r h -psecret4\"", "\"addhost -r h -p********\""},
      {"login -u c -ps1 -iu i -ips2", "login -u c -p******** -iu i -ip********"},
      {"updatepassword -hproot1 -nn1 -v=n1", "updatepassword -hp******** -n******** -v=********"},
      {"cfg iSCSISecret=chapS3cret12", "cfg iSCSISecret=********"},
      // Options of their own, whose values are no secrets.
      {"-pfile /root/pw -protocol rpc -persist", "-pfile /root/pw -protocol rpc -persist"},
      {"-PFILE /root/pw", "-PFILE /root/pw"},
      {"cfg iSCSIMgmt -a f1 -ipv4 10.0.0.5 -ipv6 ::1", "cfg iSCSIMgmt -a f1 -ipv4 10.0.0.5 -ipv6 ::1"},
      {"diag -v5 -nx", "diag -v5 -nx"},  // -n and -v are secrets in updatepassword only
      {"-p=", "-p="},
      {"x-psecret", "x-psecret"},  // not a word of its own
  };
  for (const Case& c : cases) EXPECT_EQ(MaskPasswordsForLog(c.in), c.out) << c.in;
}

// The history's rule is the log's: any line with a secret option, its
// secret attached, spaced or still to be asked for.
TEST(CliConsole, CarriesSecretFollowsTheMaskingRule) {
  const struct {
    const char* line;
    bool secret;
  } cases[] = {
      {"addhost -r h -u root -psecret4", true}, {"addhost -r h -p secret4", true},
      {"-P=secret4", true},                     {"\"addhost -r h -p pw\"", true},
      {"cfg iSCSISecret", true},                {"updatepassword -n n1", true},
      {"-p", true},                             {"version \"-psecret", true},
      {"-pfile /root/pw list", false},          {"cfg iSCSIMgmt -a f1 -ipv4 10.0.0.5", false},
      {"diag -n 1 -v 5", false},                {"dev 1", false},
  };
  for (const auto& c : cases) EXPECT_EQ(c.secret, CarriesSecret(c.line)) << c.line;
}

TEST(CliConsole, NoConsoleHandleForColours) {
  EXPECT_EQ(g_hStdout, -1);
  EXPECT_FALSE(SetTextColor(12));
  EXPECT_FALSE(SetTextColor(7));
}
