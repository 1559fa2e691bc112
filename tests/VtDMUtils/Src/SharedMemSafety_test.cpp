// The segment and its lock against other users and against killed clients.
#include "OtherUser.h"
#include "SharedMemTestUtil.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#include <gtest/gtest.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

using namespace vtdm_test;

namespace {

// Forks a child that runs body and is then killed with SIGKILL by itself
// (it never gets to unregister or to give anything back); waits for its end.
template <typename Body>
bool KilledChild(Body body) {
  pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    if (!body()) _exit(1);
    kill(getpid(), SIGKILL);
    _exit(2);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Leaves the segment of this test: the last client removes it.
void LeaveSegment() {
  Vt_removeClient();
  dllUnmapSharedMemory();
}

struct ShmObject {
  bool exists = false;
  uid_t owner = 0;
  mode_t mode = 0;
  off_t size = 0;
};

ShmObject StatSegment() {
  ShmObject o;
  int fd = shm_open(VtSMSegmentName().c_str(), O_RDONLY, 0);
  if (fd < 0) return o;
  struct stat st;
  if (fstat(fd, &st) == 0) {
    o.exists = true;
    o.owner = st.st_uid;
    o.mode = st.st_mode & 07777;
    o.size = st.st_size;
  }
  close(fd);
  return o;
}

}  // namespace

// An object that another user made first under the segment's name is never
// laid out and used (its owner could zero or forge it under every root
// process): root removes it, says so on standard error and makes its own.
// The other user, in turn, refuses root's segment.
TEST(SharedMemSafety, SegmentOfAnotherUserIsReplacedByRoot) {
  VTDM_NEEDS_ROOT();
  const std::string name = VtSMSegmentName();
  for (off_t planted : {static_cast<off_t>(0), static_cast<off_t>(kVtSMSegmentSize)}) {
    SCOPED_TRACE(planted);
    ASSERT_EQ(0, RunAsOtherUser([&] {
                int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0666);
                if (fd < 0) return 1;
                int rc = fchmod(fd, 0666) == 0 && ftruncate(fd, planted) == 0 ? 0 : 2;
                close(fd);
                return rc;
              }));
    ASSERT_EQ(0, initSharedMemMutex());
    testing::internal::CaptureStderr();
    EXPECT_EQ(VtDM_eOk, dllInitSharedMemory());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos,
              said.find(name + " was not a private segment of this user (owner 65534): removed"))
        << said;
    ShmObject o = StatSegment();
    EXPECT_TRUE(o.exists);
    EXPECT_EQ(0u, o.owner);
    EXPECT_EQ(0600u, o.mode);
    EXPECT_EQ(static_cast<off_t>(kVtSMSegmentSize), o.size);
    EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
    EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(7, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
    // Another user reaches the lock (the folder is shared like /tmp) but
    // refuses root's segment.
    ShareLikeTmp(vtdm::SysRoot() + "/tmp");
    EXPECT_EQ(0, RunAsOtherUser([] { return dllInitSharedMemory() == VtDM_eMmapFailed ? 0 : 1; }));
    LeaveSegment();
    EXPECT_FALSE(SegmentExists());
  }
}

// An object of this user that others may write, or of a foreign size, is
// never used as it is: another user refuses it, root replaces it. The
// creator makes it 0600 whatever the creation mask.
TEST(SharedMemSafety, OnlyAPrivateSegmentOfThisUserIsUsed) {
  const std::string name = VtSMSegmentName();
  struct Case {
    const char* what;
    mode_t mode;
    off_t size;
  };
  const Case cases[] = {{"writable by others", 0666, 0},
                        {"writable by the group", 0660, static_cast<off_t>(kVtSMSegmentSize)},
                        {"of another size", 0600, 4096}};
  const bool root = geteuid() == 0;
  ASSERT_EQ(0, initSharedMemMutex());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, fchmod(fd, c.mode));
    ASSERT_EQ(0, ftruncate(fd, c.size));
    close(fd);
    testing::internal::CaptureStderr();
    EXPECT_EQ(root ? VtDM_eOk : VtDM_eMmapFailed, dllInitSharedMemory());
    testing::internal::GetCapturedStderr();
    ShmObject o = StatSegment();
    EXPECT_EQ(root ? static_cast<off_t>(kVtSMSegmentSize) : c.size, o.size);
    EXPECT_EQ(root ? 0600u : c.mode, o.mode);
    if (root) {
      EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
      LeaveSegment();
      ASSERT_EQ(0, initSharedMemMutex());
    }
    shm_unlink(name.c_str());
  }
  mode_t old = umask(0);
  EXPECT_EQ(VtDM_eOk, dllInitSharedMemory());
  umask(old);
  ShmObject o = StatSegment();
  EXPECT_EQ(0600u, o.mode);
  struct stat st;
  ASSERT_EQ(0, stat(VtSMSemaphorePath().c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  LeaveSegment();
}

// A client killed while it holds the segment's lock does not block the others.
TEST(SharedMemSafety, ClientKilledHoldingTheLockBlocksNoOne) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  ASSERT_TRUE(KilledChild([] {
    static VtMutexHelper* held = new VtMutexHelper();  // never released
    return held->VtIsBlocked() != 0;
  }));
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(7, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
  LeaveSegment();
}

// A live holder is waited for only as long as the wait's time-out.
TEST(SharedMemSafety, LockWaitEndsAtItsTimeOut) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  int held[2], release[2];
  ASSERT_EQ(0, pipe(held));
  ASSERT_EQ(0, pipe(release));
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    VtMutexHelper lock;
    char c = 0;
    if (!lock.VtIsBlocked() || write(held[1], "h", 1) != 1 || read(release[0], &c, 1) != 1) _exit(1);
    _exit(0);
  }
  char c = 0;
  ASSERT_EQ(1, read(held[0], &c, 1));
  {
    VtMutexHelper waiting(100);
    EXPECT_FALSE(waiting.VtIsBlocked());
  }
  ASSERT_EQ(1, write(release[1], "r", 1));
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  LeaveSegment();
}

// Sixteen clients killed after registering: their records are reclaimed by
// the next registration, which gets the first of them.
TEST(SharedMemSafety, RecordsOfKilledClientsAreReclaimed) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  for (int i = 0; i < 16; ++i)
    ASSERT_TRUE(KilledChild([] { return Vt_addClient(0) == VtDM_eOk && Vt_addEvent(9, REFRESH) == VtDM_eOk; }));
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  VtDM_UINT32 index = 99;
  EXPECT_EQ(VtDM_eOk, Vt_getClientIndex(static_cast<VtDM_UINT64>(getpid()), &index));
  EXPECT_EQ(0u, index);
  // The reclaimed ring starts empty; no other client is left.
  VtDM_UINT32 left = 1;
  EXPECT_TRUE(Drain(static_cast<VtDM_UINT64>(getpid()), 4, &left).empty());
  EXPECT_EQ(0u, left);
  for (size_t i = 1; i < 16; ++i) EXPECT_EQ(0, ClientRecord(i)->isValid) << i;
  LeaveSegment();
  EXPECT_FALSE(SegmentExists());
}

// A segment whose creator ended while laying it out (every section there but
// not the mark of a complete layout, or only some sections) is taken as
// empty and laid out anew by the next start; a client registers on it.
TEST(SharedMemSafety, UnfinishedLayoutIsLaidOutAnew) {
  const std::string name = VtSMSegmentName();
  const size_t cuts[] = {0, 144, 27263192, kVtSMSegmentSize};  // bytes of a whole layout kept
  for (size_t cut : cuts) {
    SCOPED_TRACE(cut);
    // A whole layout, made elsewhere, copied in up to the cut, without the
    // header record's magic number.
    std::vector<unsigned char> image(kVtSMSegmentSize, 0);
    VtSMLayoutSegment(image.data());
    memset(image.data() + 64 + 16, 0, 8);  // the magic number
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, ftruncate(fd, kVtSMSegmentSize));
    ASSERT_EQ(static_cast<ssize_t>(cut), cut == 0 ? 0 : write(fd, image.data(), cut));
    // Something a dead creator might have left in a record.
    ASSERT_EQ(8, pwrite(fd, "leftover", 8, kClientRecords + 24));
    close(fd);
    ASSERT_EQ(0, initSharedMemMutex());
    ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
    EXPECT_TRUE(VtSMLayoutComplete(shMem));
    EXPECT_EQ(kVtSMMagicCode, At<VtDM_UINT64>(64 + 16));
    EXPECT_EQ(0u, At<VtDM_UINT64>(kClientRecords + 24));
    EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
    EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(7, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
    LeaveSegment();
    EXPECT_FALSE(SegmentExists());
  }
}

// A client killed at any moment of its start (before, while or after it
// makes the semaphore, the segment and its layout, or registers), twenty
// times in a row, leaves the next start working. The kill comes after a
// different short wait each time; nothing here depends on how long a step
// takes. Each time the start that follows is the last user to leave, and
// removes the segment and the semaphore file.
TEST(SharedMemSafety, ClientKilledAnywhereInItsStartLeavesTheNextStartWorking) {
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    int ready[2];
    ASSERT_EQ(0, pipe(ready));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      if (write(ready[1], "r", 1) != 1) _exit(1);
      bool ok = initSharedMemMutex() == 0 && dllInitSharedMemory() == VtDM_eOk && Vt_addClient(0) == VtDM_eOk;
      for (;;) pause();  // stays a registered client until it is killed
      _exit(ok ? 0 : 1);
    }
    close(ready[1]);
    char c = 0;
    ASSERT_EQ(1, read(ready[0], &c, 1));
    close(ready[0]);
    // Spread the kills over the start: round * 400 microseconds after it began.
    struct timespec wait = {0, static_cast<long>(round) * 400000L};
    nanosleep(&wait, nullptr);
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_EQ(0, initSharedMemMutex());
    ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
    EXPECT_TRUE(VtSMLayoutComplete(shMem));
    ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
    EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(7, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
    VtDM_UINT32 seq = 0;
    EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(7, &seq, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
    EXPECT_EQ(1u, seq);
    LeaveSegment();
    EXPECT_FALSE(SegmentExists());
    EXPECT_FALSE(Exists(VtSMSemaphorePath()));
  }
}

// Many processes that leave at the same moment: exactly the last removes the
// segment and the semaphore file, nothing is printed on standard output, and
// a process that starts meanwhile ends up on the segment every later start
// finds (its change is seen), never on a removed one.
TEST(SharedMemSafety, ClientsLeavingTogetherRemoveOnceAndQuietly) {
  constexpr int kLeavers = 8;
  const std::string out = MakeTempDir("leave") + "/stdout";
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    int go[2], started[2];
    ASSERT_EQ(0, pipe(go));
    ASSERT_EQ(0, pipe(started));
    std::vector<pid_t> children;
    for (int i = 0; i <= kLeavers; ++i) {
      pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        int fd = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(9);
        close(go[1]);
        close(started[0]);
        const bool stayer = i == kLeavers;
        char c = 0;
        if (stayer) {  // starts while the others leave
          if (read(go[0], &c, 1) != 0) _exit(2);
        } else {
          if (initSharedMemMutex() != 0 || dllInitSharedMemory() != VtDM_eOk || Vt_addClient(0) != VtDM_eOk)
            _exit(3);
          if (write(started[1], "s", 1) != 1) _exit(4);
          if (read(go[0], &c, 1) != 0) _exit(2);  // all leave when the pipe closes
        }
        if (stayer) {
          if (initSharedMemMutex() != 0 || dllInitSharedMemory() != VtDM_eOk || Vt_addClient(0) != VtDM_eOk)
            _exit(5);
          if (Vt_IncrementSequenceNumber(11, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0) != VtDM_eOk) _exit(6);
          if (write(started[1], "t", 1) != 1) _exit(4);
          for (;;) pause();  // stays a client until killed
        }
        LeaveSegment();
        fflush(stdout);
        _exit(0);
      }
      children.push_back(pid);
    }
    close(go[0]);
    close(started[1]);
    for (int i = 0; i < kLeavers; ++i) {
      char c = 0;
      ASSERT_EQ(1, read(started[0], &c, 1));
    }
    close(go[1]);  // the leavers leave, the stayer starts
    char c = 0;
    ASSERT_EQ(1, read(started[0], &c, 1));
    EXPECT_EQ('t', c);
    close(started[0]);
    for (int i = 0; i < kLeavers; ++i) {
      int status = 0;
      ASSERT_EQ(children[i], waitpid(children[i], &status, 0));
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The stayer's segment is the one under the name.
    ASSERT_EQ(0, initSharedMemMutex());
    ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
    VtDM_UINT32 seq = 0;
    EXPECT_EQ(VtDM_eOk, Vt_getSequenceNumber(11, &seq, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
    EXPECT_EQ(1u, seq);
    kill(children[kLeavers], SIGKILL);
    int status = 0;
    ASSERT_EQ(children[kLeavers], waitpid(children[kLeavers], &status, 0));
    ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
    LeaveSegment();
    EXPECT_FALSE(SegmentExists());
    EXPECT_FALSE(Exists(VtSMSemaphorePath()));
  }
  EXPECT_EQ("", ReadText(out));
}
