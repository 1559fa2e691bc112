// Files in shared folders (logs and traces) against other users, FIFOs in
// the place of a file, and relative PATH entries.
#include "OtherUser.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm;
using namespace vtdm_test;

namespace {

// Restores an environment variable at the end of the scope.
class ScopedVar {
 public:
  ScopedVar(const char* name, const std::string& value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) saved_ = old;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedVar() {
    if (had_)
      setenv(name_, saved_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  bool had_ = false;
  std::string saved_;
};

}  // namespace

// A log that another user created first in a shared folder is not written:
// the line goes nowhere and one warning goes to standard error.
TEST(SharedFiles, LogCreatedFirstByAnotherUserIsNotWritten) {
  VTDM_NEEDS_ROOT();
  const std::string dir = MakeTempDir("shared");
  ShareLikeTmp(dir);
  const std::string path = dir + "/trace.log";
  ASSERT_EQ(0, RunAsOtherUser([&] {
              int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
              if (fd < 0) return 1;
              int rc = fchmod(fd, 0666);
              close(fd);
              return rc == 0 ? 0 : 2;
            }));
  for (const char* mode : {"a", "a+", "w", "w+", "r+"}) {
    SCOPED_TRACE(mode);
    testing::internal::CaptureStderr();
    EXPECT_EQ(nullptr, FOpenNoFollow(path, mode));
    EXPECT_EQ(EPERM, errno);
    std::string err = testing::internal::GetCapturedStderr();
    // One warning for the file, the first time only.
    EXPECT_EQ(mode[0] == 'a' && mode[1] == '\0', err.find(path) != std::string::npos) << err;
  }
  EXPECT_EQ("", ReadText(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(kOtherUser, st.st_uid);
  // Reading it is harmless and allowed.
  FILE* f = FOpenNoFollow(path, "r");
  ASSERT_NE(nullptr, f);
  fclose(f);
}

// A new log is made 0600 whatever the creation mask; this user's own log is
// appended to; a FIFO in its place is refused at once.
TEST(SharedFiles, OwnLogIsPrivateAndAFifoIsRefused) {
  const std::string dir = MakeTempDir("logs");
  const std::string path = dir + "/trace.log";
  mode_t old = umask(0);
  FILE* f = FOpenNoFollow(path, "a");
  umask(old);
  ASSERT_NE(nullptr, f);
  fputs("one\n", f);
  fclose(f);
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  f = FOpenNoFollow(path, "a+");
  ASSERT_NE(nullptr, f);
  fputs("two\n", f);
  fclose(f);
  EXPECT_EQ("one\ntwo\n", ReadText(path));
  f = FOpenNoFollow(path, "w");
  ASSERT_NE(nullptr, f);
  fclose(f);
  EXPECT_EQ("", ReadText(path));

  const std::string fifo = dir + "/fifo.log";
  ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
  testing::internal::CaptureStderr();
  for (const char* mode : {"a", "w", "r"}) EXPECT_EQ(nullptr, FOpenNoFollow(fifo, mode)) << mode;
  testing::internal::GetCapturedStderr();
  std::string text;
  EXPECT_FALSE(ReadRegularFile(fifo, text));
}

// A relative PATH entry would make the program found depend on the working
// folder: it is ignored.
TEST(SharedFiles, RelativePathEntriesAreIgnored) {
  const std::string dir = MakeTempDir("cwd");
  WriteText(dir + "/rel/vtdm-only-here", "#!/bin/sh\necho planted\n");
  ASSERT_EQ(0, chmod((dir + "/rel/vtdm-only-here").c_str(), 0755));
  WriteText(dir + "/abs/vtdm-only-here", "#!/bin/sh\necho installed\n");
  ASSERT_EQ(0, chmod((dir + "/abs/vtdm-only-here").c_str(), 0755));
  char cwd[4096];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, chdir(dir.c_str()));
  {
    ScopedVar path("PATH", "rel:./rel:" + dir + "/abs");
    EXPECT_EQ(dir + "/abs/vtdm-only-here", FindProgram("vtdm-only-here"));
    ScopedVar only("PATH", "rel");
    EXPECT_EQ("", FindProgram("vtdm-only-here"));
  }
  ASSERT_EQ(0, chdir(cwd));
}

// A second name for a file elsewhere (a hard link another user made to a
// file of this user) passes owner and type checks; it is not written, and the
// file behind it keeps its bytes. Reading through it is allowed.
TEST(SharedFiles, LogWithASecondNameIsNotWritten) {
  const std::string dir = MakeTempDir("links");
  const std::string target = dir + "/precious";
  WriteText(target, "keep\n");
  ASSERT_EQ(0, chmod(target.c_str(), 0600));
  const std::string log = dir + "/trace.log";
  ASSERT_EQ(0, link(target.c_str(), log.c_str()));
  testing::internal::CaptureStderr();
  for (const char* mode : {"a", "a+", "w", "r+"}) {
    EXPECT_EQ(nullptr, FOpenNoFollow(log, mode)) << mode;
    EXPECT_EQ(EPERM, errno) << mode;
  }
  EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(log));
  EXPECT_EQ("keep\n", ReadText(target));
  FILE* f = FOpenNoFollow(log, "r");
  ASSERT_NE(nullptr, f);
  fclose(f);
}
