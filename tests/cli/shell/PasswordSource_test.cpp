// The one-shot mode's password sources: a file of this user's own that no
// one else may read, and standard input (a pipe here). Files of other modes,
// links and FIFOs are refused with their message, and nothing is read.
#include "PasswordSource.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "TestRoot.h"

namespace {

struct Read {
  bool ok;
  std::string password;
  std::string console;
};

Read FromSource(const std::string& source) {
  TslyStringT<char> password("unchanged");
  testing::internal::CaptureStdout();
  const bool ok = ReadPasswordSource(TslyStringT<char>(source.c_str()), password);
  const std::string console = testing::internal::GetCapturedStdout();
  return {ok, password.GetString(), console};
}

std::string File(const vtdm_test::ScopedTempDir& dir, const char* name, const std::string& text, mode_t mode) {
  const std::string path = dir.path() + "/" + name;
  vtdm_test::WriteText(path, text);
  chmod(path.c_str(), mode);
  return path;
}

}  // namespace

TEST(PasswordSource, FirstLineOfAPrivateFile) {
  vtdm_test::ScopedTempDir dir;
  struct Case {
    const char* text;
    mode_t mode;
    const char* password;
  } cases[] = {
      {"s3cret\nsecond line\n", 0600, "s3cret"},
      {"with \"quotes\" and blanks \r\n", 0400, "with \"quotes\" and blanks "},
      {"no line end", 0600, "no line end"},
      {"", 0600, ""},
  };
  for (const Case& c : cases) {
    const Read r = FromSource(File(dir, "pw", c.text, c.mode));
    EXPECT_TRUE(r.ok) << c.text;
    EXPECT_EQ(c.password, r.password) << c.text;
    EXPECT_EQ("", r.console) << c.text;
  }
  // Longer than the hidden prompt's buffer: cut to 1023 bytes.
  EXPECT_EQ(std::string(1023, 'x'), FromSource(File(dir, "long", std::string(2000, 'x'), 0600)).password);
}

TEST(PasswordSource, FilesOthersCouldReadOrThatAreNoFileAreRefused) {
  vtdm_test::ScopedTempDir dir;
  const std::string shared = File(dir, "shared", "pw\n", 0640);
  const std::string world = File(dir, "world", "pw\n", 0604);
  const std::string target = File(dir, "target", "pw\n", 0600);
  const std::string link = dir.path() + "/link";
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  const std::string fifo = dir.path() + "/fifo";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  for (const std::string& path : {shared, world, fifo, dir.path()}) {
    const Read r = FromSource(path);
    EXPECT_FALSE(r.ok) << path;
    EXPECT_EQ("unchanged", r.password) << path;
    EXPECT_EQ("The password file " + path +
                  " must be a regular file of this user that no one else may read (mode 0600).\r\n",
              r.console);
  }
  const Read viaLink = FromSource(link);
  EXPECT_FALSE(viaLink.ok);
  EXPECT_EQ("unchanged", viaLink.password);
  EXPECT_EQ("Cannot open the password file " + link + ": Too many levels of symbolic links.\r\n", viaLink.console);
  const Read missing = FromSource(dir.path() + "/missing");
  EXPECT_FALSE(missing.ok);
  EXPECT_EQ("Cannot open the password file " + dir.path() + "/missing: No such file or directory.\r\n",
            missing.console);
}

// "-" reads the first line of standard input without prompting when it is
// not a terminal.
TEST(PasswordSource, DashReadsStandardInput) {
  int pipeFds[2];
  ASSERT_EQ(0, pipe(pipeFds));
  const std::string text = "from-stdin\nrest\n";
  ASSERT_EQ(static_cast<ssize_t>(text.size()), write(pipeFds[1], text.data(), text.size()));
  close(pipeFds[1]);
  const int saved = dup(STDIN_FILENO);
  dup2(pipeFds[0], STDIN_FILENO);
  close(pipeFds[0]);
  const Read r = FromSource("-");
  dup2(saved, STDIN_FILENO);
  close(saved);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ("from-stdin", r.password);
  EXPECT_EQ("", r.console);
}
