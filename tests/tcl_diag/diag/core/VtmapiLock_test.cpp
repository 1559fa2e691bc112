// The library lock, the diagnostics semaphores shared between processes, the
// diagnostics checks, the gateway-route test and the program runner.
#include "CoreTestUtil.h"
#include "OtherUser.h"
#include "SysRoot.h"
#include "TslyList.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

int Val(int id, int sem) { return semctl(id, sem, GETVAL); }

bool SetGone(int id) { return semctl(id, 0, GETVAL) == -1 && (errno == EINVAL || errno == EIDRM); }

// A key no other test uses.
key_t TestKey(int n) { return vtdm::IpcKey(static_cast<key_t>(0x56540000 + n + (getpid() << 4))); }

// The key InitDiag derives for a record reached through ethtool.
key_t DiagKey(const ADAPTER_INFO* a) {
  return vtdm::IpcKey(
      static_cast<key_t>(md_32(a->adapter.permanent_mac_addr, sizeof a->adapter.permanent_mac_addr)));
}

bool SetExists(key_t key) { return semget(key, 0, 0) != -1; }

// Runs fn in a child process; its exit code.
template <typename Fn>
int InChild(Fn fn) {
  pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LibraryLock, CreateEnterLeaveRemove) {
  int id = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_NE(id, -1);
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(LockEnter(id), 1);
  EXPECT_EQ(Val(id, 0), 0);
  EXPECT_EQ(SemOperation(id, -1, IPC_NOWAIT), 0);  // taken: a second take fails at once
  EXPECT_EQ(LockLeave(id), 1);
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(SemOperation(id, 0, 0), 0);  // value 0 is refused and changes nothing
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(LockClose(id), 1);
  EXPECT_TRUE(SetGone(id));
  EXPECT_EQ(LockRemove(id), 0);
  EXPECT_EQ(LockEnter(id), 0);
}

// The guard gives the lock back exactly once on every way out of its scope:
// the end of the scope, an early return, an early Leave (a later Leave and the
// destructor do nothing), and Enter again after Leave.
TEST(LibraryLock, GuardGivesTheLockBackOnEveryPath) {
  int id = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_NE(id, -1);
  {
    LibraryLock lock(id);
    EXPECT_EQ(Val(id, 0), 0);
  }
  EXPECT_EQ(Val(id, 0), 1);

  auto earlyReturn = [id](bool early) {
    LibraryLock lock(id);
    if (early) return Val(id, 0);
    return -5;
  };
  EXPECT_EQ(earlyReturn(true), 0);
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(earlyReturn(false), -5);
  EXPECT_EQ(Val(id, 0), 1);

  {
    LibraryLock lock(id);
    lock.Leave();
    EXPECT_EQ(Val(id, 0), 1);
    lock.Leave();
    EXPECT_EQ(Val(id, 0), 1);
    lock.Enter();
    EXPECT_EQ(Val(id, 0), 0);
    lock.Enter();  // held already: no second take (it would block)
    EXPECT_EQ(Val(id, 0), 0);
  }
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(LockRemove(id), 1);
}

TEST(DiagSemaphore, LastCloseRemovesTheSet) {
  EXPECT_EQ(SemCreate(0, 1), -1);
  EXPECT_EQ(SemCreate(static_cast<key_t>(-1), 1), -1);
  EXPECT_EQ(SemOpen(TestKey(1)), -1);  // nothing to open yet

  const key_t key = TestKey(1);
  int id = SemCreate(key, 1);
  ASSERT_NE(id, -1);
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(Val(id, 1), VTMAPI_SEM_PROCESS_COUNT - 1);
  EXPECT_EQ(Val(id, 2), 0);
  EXPECT_EQ(SemOpen(key), id);
  EXPECT_EQ(Val(id, 1), VTMAPI_SEM_PROCESS_COUNT - 2);
  EXPECT_EQ(SemWait(id, IPC_NOWAIT), 1);
  EXPECT_EQ(SemClose(id), 1);  // still open once: kept
  EXPECT_FALSE(SetGone(id));
  EXPECT_EQ(SemClose(id), 1);  // the last user removes it
  EXPECT_TRUE(SetGone(id));
  EXPECT_FALSE(SetExists(key));

  // A new set starts free again.
  id = SemCreate(key, 1);
  ASSERT_NE(id, -1);
  EXPECT_EQ(Val(id, 0), 1);
  EXPECT_EQ(SemClose(id), 1);
  EXPECT_FALSE(SetExists(key));
}

// Another user may neither reset nor take the library lock or a diagnostics
// set: both are made 0600.
TEST(SharedSets, OtherUsersCannotAlterTheLibraryLockOrADiagnosticsSet) {
  VTDM_NEEDS_ROOT();
  const int lock = LockCreate(IPC_PRIVATE, IPC_EXCL);
  ASSERT_NE(lock, -1);
  const key_t key = TestKey(2);
  const int diag = SemCreate(key, 1);
  ASSERT_NE(diag, -1);
  EXPECT_EQ(0, RunAsOtherUser([&] {
              int allowed = 0;
              if (!(semctl(lock, 0, SETVAL, 0) == -1 && errno == EACCES)) allowed |= 1;
              if (!(semget(key, 3, 0600) == -1 && errno == EACCES)) allowed |= 2;
              if (!(semctl(diag, 0, SETVAL, 0) == -1 && errno == EACCES)) allowed |= 4;
              struct sembuf take = {0, -1, IPC_NOWAIT};
              if (!(semop(diag, &take, 1) == -1 && errno == EACCES)) allowed |= 8;
              return allowed;
            }));
  EXPECT_EQ(Val(lock, 0), 1);
  EXPECT_EQ(LockEnter(lock), 1);  // the root process still gets its lock
  EXPECT_EQ(LockLeave(lock), 1);
  EXPECT_EQ(Val(diag, 0), 1);
  EXPECT_EQ(SemClose(diag), 1);
  EXPECT_EQ(LockRemove(lock), 1);
}

// A set that another user made first under a diagnostics key (the keys
// follow from the MAC) is never used: its owner could hold the adapter's
// diagnostics mode for ever. Root removes it, says so on standard error and
// makes its own; the other user in turn refuses root's set.
TEST(SharedSets, SetMadeFirstByAnotherUserIsReplacedByRoot) {
  VTDM_NEEDS_ROOT();
  const key_t key = TestKey(3);
  ASSERT_EQ(0, RunAsOtherUser([&] {
              int id = semget(key, 3, IPC_CREAT | IPC_EXCL | 0666);
              return id != -1 && semctl(id, 1, SETVAL, VTMAPI_SEM_PROCESS_COUNT - 1) == 0 ? 0 : 1;
            }));
  const int foreign = semget(key, 3, 0);
  ASSERT_NE(foreign, -1);
  testing::internal::CaptureStderr();
  const int taken = SemCreate(key, 1);
  const std::string said = testing::internal::GetCapturedStderr();
  ASSERT_NE(taken, -1);
  EXPECT_NE(std::string::npos, said.find("was not a private set of this user: removed")) << said;
  EXPECT_EQ(semget(key, 3, 0), taken);
  struct semid_ds ds;
  union {
    int val;
    struct semid_ds* buf;
  } arg;
  arg.buf = &ds;
  ASSERT_EQ(0, semctl(taken, 0, IPC_STAT, arg));
  EXPECT_EQ(0u, ds.sem_perm.cuid);
  EXPECT_EQ(0600u, ds.sem_perm.mode & 0777);
  EXPECT_EQ(Val(taken, 0), 1);  // a free adapter
  EXPECT_EQ(Val(taken, 1), VTMAPI_SEM_PROCESS_COUNT - 1);
  EXPECT_EQ(0, RunAsOtherUser([&] { return SemCreate(key, 1) == -1 ? 0 : 1; }));
  EXPECT_EQ(SemClose(taken), 1);
  EXPECT_EQ(semget(key, 3, 0), -1);
  // A set of this user that others may alter is not used either.
  const int loose = semget(key, 3, IPC_CREAT | IPC_EXCL | 0660);
  ASSERT_NE(loose, -1);
  testing::internal::CaptureStderr();
  const int mine = SemCreate(key, 1);
  testing::internal::GetCapturedStderr();
  ASSERT_NE(mine, -1);
  EXPECT_NE(mine, loose);
  EXPECT_EQ(SemClose(mine), 1);
}

// A process killed after making its library lock leaves the set behind; the
// next start-up removes it, and leaves the sets of live processes alone.
TEST(SharedSets, LockSetOfAKilledProcessIsRemovedAtTheNextStart) {
  int liveId[2], killedId[2], hold[2];
  ASSERT_EQ(0, pipe(liveId));
  ASSERT_EQ(0, pipe(killedId));
  ASSERT_EQ(0, pipe(hold));
  pid_t live = fork();
  ASSERT_GE(live, 0);
  if (live == 0) {  // keeps its set until the parent closes the pipe
    close(hold[1]);
    int id = LockCreate(IPC_PRIVATE, IPC_EXCL);
    char c;
    if (write(liveId[1], &id, sizeof id) != sizeof id || read(hold[0], &c, 1) < 0) _exit(1);
    _exit(LockRemove(id) == 1 ? 0 : 3);
  }
  close(hold[0]);
  pid_t killed = fork();
  ASSERT_GE(killed, 0);
  if (killed == 0) {
    int id = LockCreate(IPC_PRIVATE, IPC_EXCL);
    if (write(killedId[1], &id, sizeof id) != sizeof id) _exit(1);
    kill(getpid(), SIGKILL);
  }
  int liveSet = -1, killedSet = -1;
  ASSERT_EQ(static_cast<ssize_t>(sizeof liveSet), read(liveId[0], &liveSet, sizeof liveSet));
  ASSERT_EQ(static_cast<ssize_t>(sizeof killedSet), read(killedId[0], &killedSet, sizeof killedSet));
  int status = 0;
  ASSERT_EQ(killed, waitpid(killed, &status, 0));
  ASSERT_NE(liveSet, -1);
  ASSERT_NE(killedSet, -1);
  EXPECT_FALSE(SetGone(killedSet));  // the kernel keeps it after its creator's end
  RemoveDeadLockSets();
  EXPECT_TRUE(SetGone(killedSet));
  EXPECT_FALSE(SetGone(liveSet));
  close(hold[1]);
  ASSERT_EQ(live, waitpid(live, &status, 0));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);  // it removed its own set
}

class DiagLock : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.reset(new ScopedRoot(BuildHost("host diag\nadapter morvik\nport eth0\nport eth1\n")));
    ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);
  }
  void TearDown() override {
    VtmapiUninitialize();
    root_.reset();
  }
  ADAPTER_INFO* Live(const char* name) { return const_cast<ADAPTER_INFO*>(ByName(tmapi.phy_list, name)); }
  std::unique_ptr<ScopedRoot> root_;
};

TEST_F(DiagLock, SecondProcessIsRefusedAndNothingStaysBehind) {
  ADAPTER_INFO* eth0 = Live("eth0");
  ASSERT_NE(eth0, nullptr);
  ASSERT_STRNE(eth0->adapter.permanent_mac_addr, "");
  const key_t key = DiagKey(eth0);
  ASSERT_EQ(InitDiag(eth0), VTMAPI_OK);
  EXPECT_NE(eth0->diag_sem, -1);
  EXPECT_NE(eth0->diag_fd, -1);
  ADAPTER_INFO copy = *eth0;  // what another process has of the same adapter
  copy.diag_sem = copy.diag_fd = -1;
  EXPECT_EQ(InChild([&] { return static_cast<int>(InitDiag(&copy)); }), static_cast<int>(VTMAPI_LOCK_NIC_FAILED));
  // The other port is free.
  ADAPTER_INFO* eth1 = Live("eth1");
  EXPECT_EQ(InChild([&] {
              ADAPTER_INFO other = *eth1;
              if (InitDiag(&other) != VTMAPI_OK) return 1;
              return static_cast<int>(UnInitDiag(&other));
            }),
            0);

  EXPECT_EQ(UnInitDiag(eth0), VTMAPI_OK);
  EXPECT_EQ(eth0->diag_sem, -1);
  EXPECT_EQ(eth0->diag_fd, -1);
  EXPECT_FALSE(SetExists(key));

  // A process that ends while it holds the adapter gives it back.
  EXPECT_EQ(InChild([&] { return static_cast<int>(InitDiag(&copy)); }), 0);
  ASSERT_EQ(InitDiag(eth0), VTMAPI_OK);
  EXPECT_EQ(UnInitDiag(eth0), VTMAPI_OK);
  EXPECT_FALSE(SetExists(key));
}

TEST_F(DiagLock, GivenBackWhileAnotherProcessHasTheSetOpen) {
  ADAPTER_INFO* eth0 = Live("eth0");
  const key_t key = DiagKey(eth0);
  ASSERT_EQ(InitDiag(eth0), VTMAPI_OK);
  // Another process has the set open (as while it tries its own InitDiag)
  // when this one gives the adapter back.
  int pipe_in[2], pipe_out[2];
  ASSERT_EQ(pipe(pipe_in), 0);
  ASSERT_EQ(pipe(pipe_out), 0);
  pid_t pid = fork();
  if (pid == 0) {
    int id = SemOpen(key);
    char c = id == -1 ? 'x' : 'o';
    if (write(pipe_out[1], &c, 1) != 1) _exit(2);
    if (read(pipe_in[0], &c, 1) != 1) _exit(2);
    _exit(SemClose(id) == 1 ? 0 : 1);
  }
  char c = 0;
  ASSERT_EQ(read(pipe_out[0], &c, 1), 1);
  EXPECT_EQ(c, 'o');
  EXPECT_EQ(UnInitDiag(eth0), VTMAPI_OK);
  ADAPTER_INFO copy = *eth0;
  EXPECT_EQ(InChild([&] {
              if (InitDiag(&copy) != VTMAPI_OK) return 1;
              return static_cast<int>(UnInitDiag(&copy));
            }),
            0);  // free at once, not when this process ends
  ASSERT_EQ(write(pipe_in[1], "g", 1), 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(SetExists(key));
  for (int fd : {pipe_in[0], pipe_in[1], pipe_out[0], pipe_out[1]}) close(fd);
}

TEST_F(DiagLock, StoppingTheLibraryGivesTheAdapterBack) {
  ADAPTER_INFO* eth0 = Live("eth0");
  const key_t key = DiagKey(eth0);
  ASSERT_EQ(InitDiag(eth0), VTMAPI_OK);
  ASSERT_TRUE(SetExists(key));
  EXPECT_EQ(VtmapiUninitialize(), VTMAPI_OK);
  EXPECT_FALSE(SetExists(key));
  ASSERT_EQ(VtmapiInitialize(), VTMAPI_OK);  // for TearDown
}

TEST_F(DiagLock, ChecksOfTheDiagnosticsFrame) {
  ADAPTER_INFO copy;
  uint32_t in_diag = 7;
  ADAPTER_INFO* eth0 = Live("eth0");
  EXPECT_EQ(CanDoDiag(eth0->handle, &in_diag, &copy), VTMAPI_OK);
  EXPECT_EQ(in_diag, 0u);
  EXPECT_STREQ(copy.service_name, "eth0");
  EXPECT_EQ(ValidateDiag(eth0->handle, &copy), VTMAPI_NO_DIAG_ACCESS_RIGHT);
  EXPECT_EQ(ValidateDiag(999, &copy), VTMAPI_INVALID_HANDLE);
  ASSERT_EQ(InitDiag(eth0), VTMAPI_OK);
  EXPECT_EQ(CanDoDiag(eth0->handle, &in_diag, &copy), VTMAPI_OK);
  EXPECT_EQ(in_diag, 1u);
  EXPECT_EQ(ValidateDiag(eth0->handle, &copy), VTMAPI_OK);
  const uint32_t vendor = eth0->vendor_id;
  eth0->vendor_id = 0x8086;
  EXPECT_EQ(ValidateDiag(eth0->handle, &copy), VTMAPI_NOT_SUPPORTED_NIC);
  eth0->vendor_id = vendor;
  char driver[32];
  memcpy(driver, eth0->driver_name, sizeof driver);
  snprintf(eth0->driver_name, sizeof eth0->driver_name, "tqmk377");
  EXPECT_EQ(ValidateDiag(eth0->handle, &copy), VTMAPI_NOT_SUPPORTED_DRV);
  memcpy(eth0->driver_name, driver, sizeof driver);
  EXPECT_EQ(UnInitDiag(eth0), VTMAPI_OK);

  // Drivers without ethtool access: only the older first-generation driver.
  ADAPTER_INFO odd = *eth0;
  odd.diag_sem = odd.diag_fd = -1;
  snprintf(odd.driver_name, sizeof odd.driver_name, "other");
  odd.adapter.nic_type = VT_NIC_K8V47;
  EXPECT_EQ(InitDiag(&odd), VTMAPI_NOT_SUPPORTED_NIC);
  odd.adapter.nic_type = VT_NIC_K377;
  EXPECT_EQ(InitDiag(&odd), VTMAPI_NOT_SUPPORTED_DRV);
  snprintf(odd.driver_name, sizeof odd.driver_name, "TQMK377");  // no information file
  EXPECT_EQ(InitDiag(&odd), VTMAPI_LOCK_NIC_FAILED);
}

TEST(DiagLockNotInitialised, Refused) {
  ScopedFreshRoot root;
  ADAPTER_INFO copy;
  uint32_t in_diag = 3;
  int id = LockCreate(IPC_PRIVATE, IPC_EXCL);  // a lock, but no library
  const int saved = tmapi.lock_id;
  tmapi.lock_id = id;
  EXPECT_EQ(CanDoDiag(1, &in_diag, &copy), VTMAPI_VTMAPI_NOT_INITIALIZED);
  EXPECT_EQ(in_diag, 0u);
  EXPECT_EQ(ValidateDiag(1, &copy), VTMAPI_VTMAPI_NOT_INITIALIZED);
  tmapi.lock_id = saved;
  LockRemove(id);
}

TEST(DiagLockOem, PortsSharingOneMacEachGetTheirOwnSet) {
  ScopedFreshRoot root;
  ScopedLists lists;
  struct Port {
    const char* name;
    uint32_t subvendor;
    uint32_t bus;
  };
  // Two ports of an OEM adapter on bus 4 share one MAC; a third port with the
  // same MAC on another bus does not count.
  std::vector<ADAPTER_INFO*> ports;
  for (const Port& p : std::vector<Port>{{"oem0", 0x1E6D, 4}, {"oem1", 0x1E6D, 4}, {"far", 0x1E6D, 9}}) {
    ADAPTER_INFO* a = lists.AddNetwork(p.name, VT_NIC_K8V47, "kzx2x");
    a->subsystem_vendor_id = p.subvendor;
    a->bus_no = p.bus;
    a->domain_no = 0;
    snprintf(a->adapter.permanent_mac_addr, sizeof a->adapter.permanent_mac_addr, "026B00AA0000");
    ports.push_back(a);
  }
  ASSERT_EQ(InitDiag(ports[0]), VTMAPI_OK);
  EXPECT_EQ(InitDiag(ports[1]), VTMAPI_OK);  // keyed by its name instead
  EXPECT_NE(ports[1]->diag_sem, ports[0]->diag_sem);
  EXPECT_EQ(InitDiag(ports[2]), VTMAPI_LOCK_NIC_FAILED);  // alone on its bus
  ports[2]->subsystem_vendor_id = 0x1E6B;
  EXPECT_EQ(InitDiag(ports[2]), VTMAPI_LOCK_NIC_FAILED);
  // The same port twice from another process is refused.
  ADAPTER_INFO copy = *ports[1];
  copy.diag_sem = copy.diag_fd = -1;
  EXPECT_EQ(InChild([&] { return static_cast<int>(InitDiag(&copy)); }), static_cast<int>(VTMAPI_LOCK_NIC_FAILED));
  EXPECT_EQ(UnInitDiag(ports[1]), VTMAPI_OK);
  EXPECT_EQ(UnInitDiag(ports[0]), VTMAPI_OK);
  EXPECT_FALSE(SetExists(DiagKey(ports[0])));
}

TEST(OsHelpers, GatewayRouteOfExactlyThisInterface) {
  ScopedFreshRoot root;
  uint32_t gw = 9;
  EXPECT_EQ(checkGatewayRoute("eth0", &gw), 0);  // no route table
  EXPECT_EQ(gw, 0u);
  root.Write("/proc/net/route",
             "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n"
             "eth10\t00000000\t010A0A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
             "eth1\t000A0A0A\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
             "eth0\t00000000\t010A0A0A\t0003\t0\t0\t0\t00000000\t0\t0\t0\n"
             "eth2\t00000000\t010A0A0A\t0002\t0\t0\t0\t00000000\t0\t0\t0\n");
  struct Case {
    const char* ifname;
    uint32_t gw;
  };
  for (const Case& c : std::vector<Case>{{"eth0", 1}, {"eth1", 0}, {"eth10", 1}, {"eth2", 0}, {"eth3", 0}}) {
    gw = 9;
    EXPECT_EQ(checkGatewayRoute(c.ifname, &gw), 1);
    EXPECT_EQ(gw, c.gw) << c.ifname;
  }
}

TEST(OsHelpers, ExecCmdStrKeepsAtMostTheBufferSize) {
  ScopedFreshRoot root;
  char buf[65] = {};
  root.Write("/var/tmp/vtmapilnx.log", "");
  {
    ScopedEnv env("DebugLevel", "2");
    InitializeLogFile();
    testing::internal::CaptureStderr();
    EXPECT_EQ(ExecCmdStr({"seq", "1", "1000"}, buf, sizeof buf - 1), 0);
    testing::internal::GetCapturedStderr();
    UnInitializeLogFile();
  }
  EXPECT_EQ(strlen(buf), 64u);
  EXPECT_EQ(std::string(buf).rfind("1\n2\n3\n", 0), 0u);
  const std::string log = ReadText(root.dir() + "/var/tmp/vtmapilnx.log");
  EXPECT_NE(log.find("ExecCmdStr: cmdStr = seq 1 1000, bufSize = 0x40\n"), std::string::npos) << log;
  EXPECT_NE(log.find("ExecCmdString: cnt = 64 from fread(), resultBuf = " + std::string(buf) + ".\n"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("ExecCmdString: total_cnt = 64 from fread(), bufSize = 0x40.\n"), std::string::npos) << log;
  char small[16] = {};
  EXPECT_EQ(ExecCmdStr({"false"}, small, sizeof small - 1), 0);  // its exit status does not count
  EXPECT_STREQ(small, "");
  EXPECT_EQ(ExecCmdStr({"no-such-program-here"}, small, sizeof small - 1), -1);
}

}  // namespace
