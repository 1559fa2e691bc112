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

TEST(CliConsole, PasswordReachesTheLogAsAsterisks) {
  vtdm_test::ScopedTempDir dir;
  ScopedLogFile log(dir.path() + "/masked.txt");
  testing::internal::CaptureStdout();
  LogPrintf(0, "%s\r\n", "addhost -r 10.1.1.1 -u root -p Secret1");
  EXPECT_EQ(StopCapture(), "addhost -r 10.1.1.1 -u root -p Secret1\r\n");
  WriteLogFile("-P \"two words\" list\r\n");
  EXPECT_EQ(log.Text(),
            "addhost -r 10.1.1.1 -u root -p ********\r\n"
            "-P ******** list\r\n");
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
      {"-pa b", "-pa b"},          // another option word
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

TEST(CliConsole, NoConsoleHandleForColours) {
  EXPECT_EQ(g_hStdout, -1);
  EXPECT_FALSE(SetTextColor(12));
  EXPECT_FALSE(SetTextColor(7));
}
