// The process-shared semaphore file: creation, sharing between processes,
// counting, and removal.
#include "ShmSemaphore.h"
#include "OtherUser.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

class ShmSemaphore : public ::testing::Test {
 protected:
  void SetUp() override { path_ = vtdm_test::MakeTempDir("sem") + "/VtDM_SM_MUTEX"; }
  bool Exists() {
    struct stat st;
    return stat(path_.c_str(), &st) == 0;
  }
  std::string path_;
};

}  // namespace

TEST_F(ShmSemaphore, FirstCreateMakesAFreeSemaphoreOf96Bytes) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(96, st.st_size);
  EXPECT_EQ(1u, s->count);
  EXPECT_EQ(0, semaphore_wait(s));
  // The second wait blocks until someone posts.
  std::atomic<bool> posted{false};
  std::thread poster([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    posted = true;
    semaphore_post(s);
  });
  auto t0 = Clock::now();
  EXPECT_EQ(0, semaphore_wait(s));
  EXPECT_TRUE(posted);
  EXPECT_GE(ElapsedMs(t0), 40);
  poster.join();
  EXPECT_EQ(0, semaphore_post(s));
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}

// A second process that creates the same name while the first holds the unit
// maps the same record with the count still 0, and waits for the holder.
TEST_F(ShmSemaphore, SecondProcessSharesTheRecordAndKeepsTheCount) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(0, semaphore_wait(s));
  int fds[2];
  ASSERT_EQ(0, pipe(fds));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(fds[0]);
    semaphore_t* mine = semaphore_create(path_.c_str());
    char report = 'x';
    if (mine == nullptr)
      report = 'n';
    else if (mine->count != 0)
      report = 'c';  // the second create reset the count
    else if (write(fds[1], "w", 1) == 1 && semaphore_wait(mine) == 0)
      report = 'g';
    if (write(fds[1], &report, 1) != 1) _exit(2);
    _exit(0);
  }
  close(fds[1]);
  char c = 0;
  ASSERT_EQ(1, read(fds[0], &c, 1));
  ASSERT_EQ('w', c) << "child saw: " << c;
  // The child is about to wait; it gets the unit only after this post.
  std::this_thread::sleep_for(std::chrono::milliseconds(80));
  EXPECT_EQ(0u, s->count);
  EXPECT_EQ(0, semaphore_post(s));
  ASSERT_EQ(1, read(fds[0], &c, 1));
  EXPECT_EQ('g', c);
  close(fds[0]);
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The child took the unit and never gave it back.
  EXPECT_EQ(0u, s->count);
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}

TEST_F(ShmSemaphore, PostOnAFreeSemaphoreCountsUp) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0, semaphore_post(s));
  EXPECT_EQ(2u, s->count);
  // Both units are there: neither wait can block (nobody else posts).
  EXPECT_EQ(0, semaphore_wait(s));
  EXPECT_EQ(0, semaphore_wait(s));
  EXPECT_EQ(0u, s->count);
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}

TEST_F(ShmSemaphore, CreateInAMissingFolderPrintsAndFails) {
  testing::internal::CaptureStdout();
  semaphore_t* s = semaphore_create((path_ + ".d/missing/sem").c_str());
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(nullptr, s);
  EXPECT_EQ("semaphore_create: Unable to open semaphore: No such file or directory, 2\n", out);
}

TEST_F(ShmSemaphore, CloseWithoutNameKeepsTheFileWithNameRemovesIt) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  ASSERT_EQ(0, semaphore_wait(s));
  EXPECT_EQ(0, semaphore_close(s, nullptr));
  EXPECT_TRUE(Exists());
  // Reopened: the state survived.
  s = semaphore_open(path_.c_str());
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(0u, s->count);
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
  EXPECT_FALSE(Exists());
  // The next create starts a fresh, free semaphore.
  s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  EXPECT_EQ(1u, s->count);
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
}

TEST_F(ShmSemaphore, CloseReportsAFailedRemoval) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  unlink(path_.c_str());
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, semaphore_close(s, path_.c_str()));
  EXPECT_EQ("semaphore_close: Unable to unlink the semaphore file " + path_ +
                ": No such file or directory\n",
            testing::internal::GetCapturedStdout());
}

TEST_F(ShmSemaphore, OpenOfAMissingOrShortFileFails) {
  EXPECT_EQ(nullptr, semaphore_open(path_.c_str()));
  EXPECT_FALSE(Exists());
  vtdm_test::WriteText(path_, "short");
  EXPECT_EQ(nullptr, semaphore_open(path_.c_str()));
}

// A link planted in the file's place is never followed: another user is
// refused, root removes the link and makes its own record; the link's
// target keeps its bytes either way.
TEST_F(ShmSemaphore, PlantedLinkIsNotFollowed) {
  std::string target = path_ + ".target";
  vtdm_test::WriteText(target, "data");
  ASSERT_EQ(0, symlink(target.c_str(), path_.c_str()));
  EXPECT_EQ(nullptr, semaphore_open(path_.c_str()));
  if (geteuid() == 0) {
    vtdm_test::ShareLikeTmp(path_.substr(0, path_.rfind('/')));
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, vtdm_test::RunAsOtherUser([&] { return semaphore_create(path_.c_str()) == nullptr ? 0 : 1; }));
    testing::internal::GetCapturedStdout();
    testing::internal::CaptureStderr();
    semaphore_t* mine = semaphore_create(path_.c_str());
    EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(path_ + " was not a private semaphore file"));
    ASSERT_NE(nullptr, mine);
    struct stat st;
    ASSERT_EQ(0, lstat(path_.c_str(), &st));
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(0, semaphore_close(mine, path_.c_str()));
  } else {
    testing::internal::CaptureStdout();
    EXPECT_EQ(nullptr, semaphore_create(path_.c_str()));
    testing::internal::GetCapturedStdout();
  }
  EXPECT_EQ("data", vtdm_test::ReadText(target));
}

// ---- Files in shared folders, and holders that die -------------------------

namespace {

// Writes a file of 96 zero bytes with the given mode (not reduced by the mask).
bool WriteZeroRecord(const std::string& path, mode_t mode, size_t size = 96) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, mode);
  if (fd < 0) return false;
  std::string zeros(size, '\0');
  bool ok = write(fd, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size()) &&
            fchmod(fd, mode) == 0;
  close(fd);
  return ok;
}

}  // namespace

// A 96-byte file of zeros planted by another user in a folder everyone may
// write is never adopted (every wait on it would hang): root removes it,
// says so on standard error and makes its own record in its place, which the
// other user in turn cannot use or remove.
TEST_F(ShmSemaphore, FilePlantedByAnotherUserIsReplacedByRoot) {
  VTDM_NEEDS_ROOT();
  const std::string dir = path_.substr(0, path_.rfind('/'));
  vtdm_test::ShareLikeTmp(dir);
  ASSERT_EQ(0, vtdm_test::RunAsOtherUser([&] { return WriteZeroRecord(path_, 0666) ? 0 : 1; }));
  testing::internal::CaptureStdout();
  EXPECT_EQ(nullptr, semaphore_open(path_.c_str()));  // never mapped as it is
  testing::internal::GetCapturedStdout();
  testing::internal::CaptureStderr();
  semaphore_t* mine = semaphore_create(path_.c_str());
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(nullptr, mine);
  EXPECT_NE(std::string::npos, said.find(path_ + " was not a private semaphore file of this user (owner 65534)"))
      << said;
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0u, st.st_uid);
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ(96, st.st_size);
  EXPECT_EQ(0, semaphore_wait(mine));  // a free record of its own
  EXPECT_EQ(0, semaphore_post(mine));
  // The other user keeps refusing root's record, as any file not its own.
  testing::internal::CaptureStdout();
  EXPECT_EQ(0, vtdm_test::RunAsOtherUser([&] { return semaphore_create(path_.c_str()) == nullptr ? 0 : 1; }));
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(semaphore_is_current(mine, path_.c_str()));
  EXPECT_EQ(0, semaphore_close(mine, path_.c_str()));
}

// Files of this user are never used when they are not a private record:
// another user refuses them, root puts a record of its own in their place.
TEST_F(ShmSemaphore, OwnFileThatIsNotAPrivateRecordIsNotUsed) {
  struct Case {
    const char* what;
    mode_t mode;
    size_t size;
  };
  const Case cases[] = {{"writable by others", 0666, 96},
                        {"writable by the group", 0620, 96},
                        {"shorter than the record", 0600, 95},
                        {"longer than the record", 0600, 4096}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    unlink(path_.c_str());
    ASSERT_TRUE(WriteZeroRecord(path_, c.mode, c.size));
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    semaphore_t* s = semaphore_create(path_.c_str());
    testing::internal::GetCapturedStderr();
    testing::internal::GetCapturedStdout();
    struct stat st;
    ASSERT_EQ(0, stat(path_.c_str(), &st));
    if (root) {
      ASSERT_NE(nullptr, s);
      EXPECT_EQ(0600u, st.st_mode & 07777);
      EXPECT_EQ(96, st.st_size);
      EXPECT_EQ(0, semaphore_close(s, nullptr));
    } else {
      EXPECT_EQ(nullptr, s);
      EXPECT_EQ(static_cast<off_t>(c.size), st.st_size);  // left as it was
    }
  }
  // A FIFO in its place is never waited on.
  unlink(path_.c_str());
  ASSERT_EQ(0, mkfifo(path_.c_str(), 0600));
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  semaphore_t* s = semaphore_create(path_.c_str());
  testing::internal::GetCapturedStderr();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(root, s != nullptr);
  if (s != nullptr) {
    EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
  }
}

// The last user removes the name; a process that still holds the old record
// sees that the name no longer leads to it, and removes nothing of another.
TEST_F(ShmSemaphore, NameLeadsToItsRecordUntilRemoved) {
  semaphore_t* first = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, first);
  semaphore_t* second = semaphore_open(path_.c_str());
  ASSERT_NE(nullptr, second);
  EXPECT_TRUE(semaphore_is_current(first, path_.c_str()));
  EXPECT_TRUE(semaphore_is_current(second, path_.c_str()));
  EXPECT_EQ(0, semaphore_unlink_own(first, path_.c_str()));
  EXPECT_FALSE(Exists());
  EXPECT_FALSE(semaphore_is_current(second, path_.c_str()));
  semaphore_t* fresh = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, fresh);
  EXPECT_FALSE(semaphore_is_current(second, path_.c_str()));
  testing::internal::CaptureStdout();
  EXPECT_EQ(-1, semaphore_unlink_own(second, path_.c_str()));
  EXPECT_EQ("", testing::internal::GetCapturedStdout());
  EXPECT_TRUE(Exists());
  EXPECT_TRUE(semaphore_is_current(fresh, path_.c_str()));
  EXPECT_EQ(0, semaphore_close(first, nullptr));
  EXPECT_EQ(0, semaphore_close(second, nullptr));
  EXPECT_EQ(0, semaphore_close(fresh, path_.c_str()));
}

// The file is made 0600 whatever the creation mask: no other user may zero it.
TEST_F(ShmSemaphore, CreatedFileIsPrivateToItsUser) {
  mode_t old = umask(0);
  semaphore_t* s = semaphore_create(path_.c_str());
  umask(old);
  ASSERT_NE(nullptr, s);
  struct stat st;
  ASSERT_EQ(0, stat(path_.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  // This user opens its own file again.
  semaphore_t* again = semaphore_open(path_.c_str());
  ASSERT_NE(nullptr, again);
  EXPECT_EQ(0, semaphore_close(again, nullptr));
  if (geteuid() == 0) {
    vtdm_test::ShareLikeTmp(path_.substr(0, path_.rfind('/')));
    EXPECT_EQ(0, vtdm_test::RunAsOtherUser([&] {
      int fd = open(path_.c_str(), O_RDWR);
      return fd < 0 && errno == EACCES ? 0 : 1;
    }));
  }
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}

// A process killed while holding the record's lock does not block the others.
TEST_F(ShmSemaphore, LockOfAKilledHolderIsTakenOver) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (semaphore_lock(s, 10000) != 0) _exit(1);
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(0, semaphore_lock(s, 10000));
  EXPECT_EQ(0, semaphore_unlock(s));
  EXPECT_EQ(0, semaphore_lock(s, 10000));  // consistent again: an ordinary lock
  EXPECT_EQ(0, semaphore_unlock(s));
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}

// A wait for a lock that a live process keeps ends at its time-out.
TEST_F(ShmSemaphore, LockWaitEndsAtItsTimeOut) {
  semaphore_t* s = semaphore_create(path_.c_str());
  ASSERT_NE(nullptr, s);
  int held[2], release[2];
  ASSERT_EQ(0, pipe(held));
  ASSERT_EQ(0, pipe(release));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char c = 0;
    if (semaphore_lock(s, 10000) != 0) _exit(1);
    if (write(held[1], "h", 1) != 1 || read(release[0], &c, 1) != 1) _exit(2);
    _exit(semaphore_unlock(s) == 0 ? 0 : 3);
  }
  char c = 0;
  ASSERT_EQ(1, read(held[0], &c, 1));
  EXPECT_EQ(ETIMEDOUT, semaphore_lock(s, 100));
  ASSERT_EQ(1, write(release[1], "r", 1));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(0, semaphore_lock(s, 10000));
  EXPECT_EQ(0, semaphore_unlock(s));
  EXPECT_EQ(0, semaphore_close(s, path_.c_str()));
}
