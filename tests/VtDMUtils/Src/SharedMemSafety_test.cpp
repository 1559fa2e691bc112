// The segment and its lock against other users and against killed clients.
#include "OtherUser.h"
#include "SharedMemTestUtil.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cerrno>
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

// A zero-length object made first by another user is not laid out and used:
// its owner could zero or forge it under every root process.
TEST(SharedMemSafety, SegmentOfAnotherUserIsNotAdopted) {
  VTDM_NEEDS_ROOT();
  const std::string name = VtSMSegmentName();
  ASSERT_EQ(0, RunAsOtherUser([&] {
              int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0666);
              if (fd < 0) return 1;
              int rc = fchmod(fd, 0666);
              close(fd);
              return rc == 0 ? 0 : 2;
            }));
  ASSERT_EQ(0, initSharedMemMutex());
  EXPECT_EQ(VtDM_eMmapFailed, dllInitSharedMemory());
  EXPECT_EQ(nullptr, shMem);
  ShmObject o = StatSegment();
  EXPECT_TRUE(o.exists);
  EXPECT_EQ(kOtherUser, o.owner);
  EXPECT_EQ(0, o.size);  // not sized, not laid out
  shm_unlink(name.c_str());
  // Without the planted object the start-up works.
  EXPECT_EQ(VtDM_eOk, dllInitSharedMemory());
  EXPECT_EQ(VtDM_eOk, Vt_addClient(0));
  LeaveSegment();
}

// An object of this user that others may write, or of a foreign size, is
// refused as well; the creator makes it 0600 whatever the creation mask.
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
  ASSERT_EQ(0, initSharedMemMutex());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int fd = shm_open(name.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(0, fchmod(fd, c.mode));
    ASSERT_EQ(0, ftruncate(fd, c.size));
    close(fd);
    EXPECT_EQ(VtDM_eMmapFailed, dllInitSharedMemory());
    EXPECT_EQ(c.size, StatSegment().size);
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
