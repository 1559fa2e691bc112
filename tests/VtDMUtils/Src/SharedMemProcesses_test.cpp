// Two processes on one segment, and two roots that never share one.
#include "SharedMemTestUtil.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>

using namespace vtdm_test;

namespace {
const VtDM_UINT32 kAdapter = 0x5A5A0001;
const VtDM_UINT32 kPort = 0x5A5A0002;

// A forked child that reports its failed checks through a pipe; the two
// processes take turns through a second pair of pipes.
class ChildProcess {
 public:
  template <typename Body>
  explicit ChildProcess(Body body) {
    if (pipe(report_) != 0 || pipe(toChild_) != 0 || pipe(toParent_) != 0) abort();
    pid_ = fork();
    if (pid_ == 0) {
      close(report_[0]);
      body(*this);
      std::string out = failures_;
      ssize_t n = write(report_[1], out.data(), out.size());
      (void)n;
      _exit(0);
    }
    close(report_[1]);
  }

  // Child side.
  void Check(bool ok, int line) {
    if (!ok) failures_ += "child check failed at line " + std::to_string(line) + "\n";
  }
  void SignalParent() { Send(toParent_[1]); }
  void AwaitParent() { Receive(toChild_[0]); }

  // Parent side.
  void SignalChild() { Send(toChild_[1]); }
  void AwaitChild() { Receive(toParent_[0]); }
  // Waits for the end of the child; its failed checks, or "" when all passed.
  std::string Finish() {
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(report_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid_, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out += "child did not exit cleanly\n";
    return out;
  }
  pid_t pid() const { return pid_; }

 private:
  static void Send(int fd) {
    char c = 1;
    if (write(fd, &c, 1) != 1) abort();
  }
  static void Receive(int fd) {
    char c;
    if (read(fd, &c, 1) != 1) abort();
  }

  pid_t pid_ = -1;
  int report_[2], toChild_[2], toParent_[2];
  std::string failures_;
};

#define CHILD_CHECK(child, cond) (child).Check((cond), __LINE__)

VtDM_UINT32 Sequence(VtDM_UINT32 handle, VtDM_Status* rc = nullptr) {
  VtDM_UINT32 seq = 0;
  VtDM_Status status = Vt_getSequenceNumber(handle, &seq, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0);
  if (rc) *rc = status;
  return seq;
}
}  // namespace

TEST(SharedMemProcesses, TwoProcessesShareHandleStatesAndEvents) {
  ScopedFakeClock clock;  // inherited by the child: both start at the same time
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
  const VtDM_UINT64 parentPid = static_cast<VtDM_UINT64>(getpid());

  ChildProcess child([](ChildProcess& c) {
    // Open the existing segment as a separate program would.
    CHILD_CHECK(c, dllInitSharedMemory() == VtDM_eOk);
    CHILD_CHECK(c, Vt_addClient(0) == VtDM_eOk);
    CHILD_CHECK(c, Vt_SetBlocking(kAdapter, SET_ADVANCED_PARAMS) == VtDM_eOk);
    for (int i = 0; i < 255; ++i)
      CHILD_CHECK(c, Vt_IncrementSequenceNumber(kAdapter, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0) ==
                         VtDM_eOk);
    CHILD_CHECK(c, Vt_addEvent(kAdapter, SET_ADVANCED_PARAMS) == VtDM_eOk);
    c.SignalParent();
    c.AwaitParent();
    // The parent released the mark; the child may set it again.
    CHILD_CHECK(c, Vt_SetBlocking(kAdapter, SET_TOE) == VtDM_eOk);
    CHILD_CHECK(c, Sequence(kAdapter) == 0);
    auto mine = Drain(static_cast<VtDM_UINT64>(getpid()), 8);
    CHILD_CHECK(c, mine.size() == 2);
    CHILD_CHECK(c, mine.size() == 2 && mine[0].first == kAdapter &&
                       mine[1] == std::make_pair(kPort, VtDM_UINT32(SET_TOE)));
    // Flood the parent's ring: 129 events, the oldest make way.
    for (VtDM_UINT32 h = 1000; h <= 1128; ++h) CHILD_CHECK(c, Vt_addEvent(h, REFRESH) == VtDM_eOk);
    CHILD_CHECK(c, Vt_removeClient() == VtDM_eOk);
    CHILD_CHECK(c, dllUnmapSharedMemory() == VtDM_eOk);
    CHILD_CHECK(c, SegmentExists());  // the parent is still registered
  });

  child.AwaitChild();
  EXPECT_EQ(VtDM_eOk, Vt_hasClient());
  VtDM_UINT32 index = 0;
  EXPECT_EQ(VtDM_eOk, Vt_getClientIndex(static_cast<VtDM_UINT64>(child.pid()), &index));
  EXPECT_EQ(1u, index);
  EXPECT_EQ(VtDM_eBlocking, Vt_SetBlocking(kAdapter, SET_TOE));  // held by the child
  EXPECT_EQ(255u, Sequence(kAdapter));
  EXPECT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(kAdapter, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
  EXPECT_EQ(0u, Sequence(kAdapter));  // 255 wraps to 0
  auto events = Drain(parentPid, 8);
  ASSERT_EQ(1u, events.size());
  EXPECT_EQ(std::make_pair(kAdapter, VtDM_UINT32(SET_ADVANCED_PARAMS)), events[0]);
  clock->Advance(301 * 1000);  // the child's mark has expired
  EXPECT_EQ(VtDM_eOk, Vt_SetBlocking(kAdapter, SET_TOE));
  EXPECT_EQ(VtDM_eOk, Vt_releaseBlocking(kAdapter, SET_TOE));
  EXPECT_EQ(VtDM_eOk, Vt_addEvent(kPort, SET_TOE));
  child.SignalChild();
  EXPECT_EQ("", child.Finish());

  EXPECT_EQ(VtDM_eClientNotFound, Vt_getClientIndex(static_cast<VtDM_UINT64>(child.pid()), &index));
  EXPECT_EQ(VtDM_eBlocking, Vt_isBlocking(kAdapter));
  events = Drain(parentPid, 200);
  ASSERT_EQ(128u, events.size());
  EXPECT_EQ(1001u, events.front().first);  // the port event and event 1000 were overwritten
  EXPECT_EQ(1128u, events.back().first);

  // The last client removes the segment and its semaphore file.
  EXPECT_EQ(VtDM_eOk, Vt_removeClient());
  EXPECT_EQ(VtDM_eOk, dllUnmapSharedMemory());
  EXPECT_FALSE(SegmentExists());
  struct stat st;
  EXPECT_NE(0, stat(vtdm::RootPath("/tmp/VtDM_SM_MUTEX").c_str(), &st));
}

TEST(SharedMemProcesses, TwoRootsNeverSeeEachOthersSegment) {
  ASSERT_EQ(0, initSharedMemMutex());
  ASSERT_EQ(VtDM_eOk, dllInitSharedMemory());
  ASSERT_EQ(VtDM_eOk, Vt_addClient(0));
  ASSERT_EQ(VtDM_eOk, Vt_IncrementSequenceNumber(kAdapter, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0));
  const std::string nameA = VtSMSegmentName();
  const std::string otherRoot = MakeTempDir("root");
  ASSERT_TRUE(vtdm::MakeDirs(otherRoot + "/tmp"));

  ChildProcess child([&](ChildProcess& c) {
    setenv("VTDM_SYSROOT", otherRoot.c_str(), 1);
    vtdm::ReloadSysRoot();
    gSemap = nullptr;  // forget the first root's semaphore without closing it
    CHILD_CHECK(c, VtSMSegmentName() != nameA);
    CHILD_CHECK(c, initSharedMemMutex() == 0);
    CHILD_CHECK(c, dllInitSharedMemory() == VtDM_eOk);
    CHILD_CHECK(c, Vt_hasClient() == VtDM_eClientNotFound);  // a fresh segment
    VtDM_Status rc = VtDM_eOk;
    Sequence(kAdapter, &rc);
    CHILD_CHECK(c, rc == VtDM_eGlobalNotFound);
    CHILD_CHECK(c, Vt_addClient(0) == VtDM_eOk);
    for (int i = 0; i < 5; ++i)
      Vt_IncrementSequenceNumber(kAdapter, VtDM_SET_ADVANCED_PARAMS_MASK_1, 0);
    CHILD_CHECK(c, Sequence(kAdapter) == 5);
    struct stat st;
    CHILD_CHECK(c, stat((otherRoot + "/tmp/VtDM_SM_MUTEX").c_str(), &st) == 0);
    c.SignalParent();
    c.AwaitParent();
    CHILD_CHECK(c, Vt_removeClient() == VtDM_eOk);
    CHILD_CHECK(c, dllUnmapSharedMemory() == VtDM_eOk);
    CHILD_CHECK(c, !SegmentExists());
    CHILD_CHECK(c, stat((otherRoot + "/tmp/VtDM_SM_MUTEX").c_str(), &st) != 0);
  });

  child.AwaitChild();
  // Both segments exist side by side; this one is untouched.
  EXPECT_TRUE(SegmentExists());
  EXPECT_EQ(1u, Sequence(kAdapter));
  VtDM_UINT32 index = 0;
  EXPECT_EQ(VtDM_eClientNotFound, Vt_getClientIndex(static_cast<VtDM_UINT64>(child.pid()), &index));
  child.SignalChild();
  EXPECT_EQ("", child.Finish());
  EXPECT_EQ(1u, Sequence(kAdapter));
  EXPECT_EQ(VtDM_eOk, Vt_removeClient());
  EXPECT_EQ(VtDM_eOk, dllUnmapSharedMemory());
  EXPECT_FALSE(SegmentExists());
}
