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

TEST(CliConsoleLong, PasswordsAroundThePrintersBufferAreMaskedAndNothingElseIsLost) {
  const std::string secret = "Long-Secret-77";
  const std::string mask = "********";
  struct Case {
    std::string in, out;
  };
  // pad(n): n characters of a harmless word run, ending in a blank.
  auto pad = [](size_t n) { return std::string(n - 1, 'w') + " "; };
  const std::string head = "addhost -r 10.0.0.5 -u root -p ";
  const Case cases[] = {
      // The whole text ends just within the buffer, right at its end, one past.
      {pad(4095 - head.size() - 14 - 2) + head + secret + "\r\n",
       pad(4095 - head.size() - 14 - 2) + head + mask + "\r\n"},
      {pad(4096 - head.size() - 14 - 2) + head + secret + "\r\n",
       pad(4096 - head.size() - 14 - 2) + head + mask + "\r\n"},
      {pad(4097 - head.size() - 14 - 2) + head + secret + "\r\n",
       pad(4097 - head.size() - 14 - 2) + head + mask + "\r\n"},
      // The secret across the buffer's end.
      {pad(4090 - head.size()) + head + secret + " list\r\n", pad(4090 - head.size()) + head + mask + " list\r\n"},
      // A secret longer than the buffer, glued to its option.
      {"-p" + std::string(5000, 's') + " q\r\n", "-p" + mask + " q\r\n"},
      // Secrets before and far after the buffer's end on one line.
      {"-p first " + pad(6000) + "-hp second\r\n", "-p " + mask + " " + pad(6000) + "-hp " + mask + "\r\n"},
      // A long line without secret ends its line: the next line's option
      // word is a secret option, the word after the break is not its value.
      {pad(5000) + "-p\r\nkept\r\n", pad(5000) + "-p\r\nkept\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in.size()) + " characters");
    EXPECT_EQ(c.out, LongLogged(c.in));
  }
}

TEST(CliConsoleLong, AShellLineLongerThanTheBufferIsMaskedByWriteLogFile) {
  vtdm_test::ScopedTempDir dir;
  LongLogScope log(dir.path() + "/shell.txt");
  const std::string quoted = "\"" + std::string(4100, 'q') + " -p inner\"";
  WriteLogFile(("updatepassword -n " + std::string(4200, 'n') + " -v " + std::string(4200, 'v') + "\n").c_str());
  WriteLogFile((quoted + " -p outer\n").c_str());
  EXPECT_EQ("updatepassword -n ******** -v ********\n\"" + std::string(4100, 'q') + " -p ********\" -p ********\n",
            log.Text());
  EXPECT_TRUE(CarriesSecret(std::string(4200, 'x') + " -ip " + std::string(10, 'y')));
  EXPECT_FALSE(CarriesSecret(std::string(4200, 'x') + " -pfile " + std::string(10, 'y')));
}

}  // namespace
