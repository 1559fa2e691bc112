// The command log's password masks on texts longer than the buffers they
// pass through: the console printer's line buffer (4,095 characters and its
// terminator) and a line of the interactive shell's editor, with secrets
// before, across and after the buffer's end.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "TestRoot.h"

namespace {

// g_hLogFile open on a fresh file for the scope.
class LongLogScope {
 public:
  explicit LongLogScope(const std::string& path) : path_(path) {
    g_hLogFile = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  }
  ~LongLogScope() {
    if (g_hLogFile != -1) close(g_hLogFile);
    g_hLogFile = -1;
  }
  std::string Text() const { return vtdm_test::ReadText(path_); }

 private:
  std::string path_;
};

// One text through LogPrintf: what the log file got (the console's copy
// is checked to be the text itself).
std::string LongLogged(const std::string& text) {
  vtdm_test::ScopedTempDir dir;
  LongLogScope log(dir.path() + "/long.txt");
  testing::internal::CaptureStdout();
  LogPrintf(0, "%s", text.c_str());
  fflush(stdout);
  EXPECT_EQ(text, testing::internal::GetCapturedStdout());
  return log.Text();
}

// What a typed line logs, through a fresh log file.
std::string LongTyped(const std::string& line) {
  vtdm_test::ScopedTempDir dir;
  LongLogScope log(dir.path() + "/typed.txt");
  WriteTypedLine(line.c_str());
  return log.Text();
}

// pad(n): n characters of a harmless word run, ending in a blank.
std::string LongPad(size_t n) { return std::string(n - 1, 'w') + " "; }

TEST(CliConsoleLong, TypedSecretsAroundTheBuffersAreMaskedAndNothingElseIsLost) {
  const std::string mask = "********";
  struct Case {
    std::string in, out;
  };
  const std::string head = "addhost -r 10.0.0.5 -u root -p ";
  const std::string secret = "Long-Secret-77";
  const Case cases[] = {
      // The whole line ends just within the printer's buffer, right at its
      // end, one past.
      {LongPad(4095 - head.size() - 14 - 1) + head + secret + "\n",
       LongPad(4095 - head.size() - 14 - 1) + head + mask + "\n"},
      {LongPad(4096 - head.size() - 14 - 1) + head + secret + "\n",
       LongPad(4096 - head.size() - 14 - 1) + head + mask + "\n"},
      {LongPad(4097 - head.size() - 14 - 1) + head + secret + "\n",
       LongPad(4097 - head.size() - 14 - 1) + head + mask + "\n"},
      // The secret across the buffer's end.
      {LongPad(4090 - head.size()) + head + secret + " list\n", LongPad(4090 - head.size()) + head + mask + " list\n"},
      // A secret longer than the buffer, glued to its option.
      {"-p" + std::string(5000, 's') + " q\n", "-p" + mask + " q\n"},
      // Secrets before and far after the buffer's end on one line.
      {"-p First-Secret-1 " + LongPad(6000) + "-hp Second-Secret-2\n",
       "-p " + mask + " " + LongPad(6000) + "-hp " + mask + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.size()) + " characters");
    EXPECT_EQ(c.out, LongTyped(c.in));
  }
  // A long line that a line feed ended with its option word: the word on
  // the next line is no secret.
  EXPECT_EQ(LongPad(5000) + "-p\n", LongTyped(LongPad(5000) + "-p\n"));
  EXPECT_EQ("Kept-Word-9\n", LongTyped("Kept-Word-9\n"));
}

TEST(CliConsoleLong, APrintedTextLongerThanThePrintersBufferMasksTheTypedSecretsInIt) {
  const std::string secret = "Printed-Secret-55";
  LongTyped("addhost -r 10.0.0.5 -u root -p " + secret + "\n");
  const std::string mask = "********";
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      // The quoted secret ends just within the buffer, at its end, one past.
      {LongPad(4095 - secret.size() - 2) + secret + "\r\n", LongPad(4095 - secret.size() - 2) + mask + "\r\n"},
      {LongPad(4096 - secret.size() - 2) + secret + "\r\n", LongPad(4096 - secret.size() - 2) + mask + "\r\n"},
      {LongPad(4097 - secret.size() - 2) + secret + "\r\n", LongPad(4097 - secret.size() - 2) + mask + "\r\n"},
      // Across the buffer's end, and far past it.
      {LongPad(4090) + secret + " done\r\n", LongPad(4090) + mask + " done\r\n"},
      {LongPad(9000) + "-p " + secret + "\r\n", LongPad(9000) + "-p " + mask + "\r\n"},
      // A printed option's value that was never typed is printed as it is:
      // a usage text keeps its words.
      {LongPad(5000) + "-p Never-Typed-3\r\n", LongPad(5000) + "-p Never-Typed-3\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.size()) + " characters");
    EXPECT_EQ(c.out, LongLogged(c.in));
  }
}

TEST(CliConsoleLong, AShellLineLongerThanTheBufferIsMaskedAsItIsTyped) {
  vtdm_test::ScopedTempDir dir;
  LongLogScope log(dir.path() + "/shell.txt");
  const std::string quoted = "\"" + std::string(4100, 'q') + " -p inner-secret\"";
  WriteTypedLine(("updatepassword -n " + std::string(4200, 'n') + " -v " + std::string(4200, 'v') + "\n").c_str());
  WriteTypedLine((quoted + " -p outer-secret\n").c_str());
  EXPECT_EQ("updatepassword -n ******** -v ********\n\"" + std::string(4100, 'q') + " -p ********\" -p ********\n",
            log.Text());
  EXPECT_TRUE(CarriesSecret(std::string(4200, 'x') + " -ip " + std::string(10, 'y')));
  EXPECT_FALSE(CarriesSecret(std::string(4200, 'x') + " -pfile " + std::string(10, 'y')));
}

}  // namespace
