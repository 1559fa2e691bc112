// Batches of driver requests: the adapters a batch asks stay locked until it
// ends, another process's change is seen by the next batch, and two batches
// that ask the same adapters in opposite orders never wait for each other.
#include "DriverBatch.h"
#include "SimPort.h"
#include "SimTestUtil.h"
#include "TestRoot.h"
#include "SysRoot.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ethtool.h>
#include <net/if.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;

// The MTU the driver answers for the interface, -1 when the request fails.
int Mtu(const char* ifname) {
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "%s", ifname);
  return IoctlErr(SIOCGIFMTU, &ifr) == 0 ? ifr.ifr_mtu : -1;
}

// In a forked child: whether the adapter's lock could be taken at once, and,
// when mtu is given, the MTU the child then sets under it.
bool ChildTakesLock(const std::string& ifname, const char* mtu) {
  pid_t pid = fork();
  if (pid == 0) {
    std::string lock = vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/lock";
    int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(1);
    close(fd);  // the lock is free: the change goes through the adapter as usual
    if (mtu != nullptr) {
      std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(vtdm::SysRoot(), ifname);
      if (p == nullptr) _exit(2);
      p->Set("mtu", mtu);
      if (!p->Commit()) _exit(3);
    }
    _exit(0);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DriverBatch, AnAdapterStaysLockedForTheBatchAndChangesShowInTheNext) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth1", "0000:03:00.0"));
  ASSERT_TRUE(ChildTakesLock("eth0", "1500"));
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(1500, Mtu("eth0"));
    EXPECT_FALSE(ChildTakesLock("eth0", nullptr)) << "the batch holds the adapter it asked";
    EXPECT_TRUE(ChildTakesLock("eth1", nullptr)) << "an adapter the batch never asked stays free";
    EXPECT_EQ(1500, Mtu("eth0"));
  }
  ASSERT_TRUE(ChildTakesLock("eth0", "9000")) << "the lock is free once the batch ends";
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(9000, Mtu("eth0")) << "the next batch sees the other process's change";
    vtdm::ReleaseDriverBatch();
    EXPECT_TRUE(ChildTakesLock("eth0", "4000")) << "a released batch holds nothing";
    EXPECT_EQ(4000, Mtu("eth0")) << "after letting go the batch checks the adapter again";
  }
  EXPECT_EQ(4000, Mtu("eth0"));
}

// A batch keeps each adapter's state between its requests: a change the
// batch makes shows to its next request, on that adapter and on no other.
TEST(DriverBatch, AChangeMadeInTheBatchShowsToItsNextRequest) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth1", "0000:03:00.0"));
  ASSERT_TRUE(ChildTakesLock("eth0", "1500"));
  ASSERT_TRUE(ChildTakesLock("eth1", "1500"));
  vtdm::DriverBatch batch;
  for (const char* mtu : {"3000", "6000"}) {
    EXPECT_EQ(1500, Mtu("eth1"));
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "%s", "eth0");
    ifr.ifr_mtu = atoi(mtu);
    ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &ifr)) << mtu;
    EXPECT_EQ(atoi(mtu), Mtu("eth0"));
    EXPECT_EQ(1500, Mtu("eth1"));
  }
}

// Requests of one batch that go round several adapters each reach the
// adapter they name: its own state, its own changes and its own faults.
TEST(DriverBatch, RequestsGoingRoundSeveralAdaptersEachReachTheirOwn) {
  ScopedFreshRoot fresh;
  const char* const names[] = {"eth0", "eth1", "eth2"};
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth1", "0000:03:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth2", "0000:04:00.0"));
  vtdm::DriverBatch batch;
  const int mtus[] = {2100, 3200, 4300};
  for (int i = 0; i < 3; ++i) {
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "%s", names[i]);
    ifr.ifr_mtu = mtus[i];
    ASSERT_EQ(0, IoctlErr(SIOCSIFMTU, &ifr)) << names[i];
  }
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth1", "ioctl.siocgifmtu", EIO, nullptr));
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(2100, Mtu("eth0")) << round;
    EXPECT_EQ(-1, Mtu("eth1")) << round;
    EXPECT_EQ(4300, Mtu("eth2")) << round;
    EXPECT_EQ(2100, Mtu("eth0")) << round;
  }
  EXPECT_EQ(-1, Mtu("eth3")) << "a name no adapter has";
}

// A batch looks once per state whether the adapter has a fault armed: one
// armed or cleared by a request of the batch shows to its next request, one
// armed by another process to the next batch.
TEST(DriverBatch, AFaultArmedOrClearedShowsToTheNextRequestThatMayFail) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth1", "0000:03:00.0"));
  ASSERT_TRUE(ChildTakesLock("eth0", "2000"));
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "%s", "eth0");
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(2000, Mtu("eth0"));
    ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth0", "ioctl.siocgifmtu", EIO, nullptr));
    EXPECT_EQ(EIO, IoctlErr(SIOCGIFMTU, &ifr)) << "armed in the batch";
    EXPECT_EQ(1500, Mtu("eth1")) << "another adapter";
    EXPECT_EQ(EIO, IoctlErr(SIOCGIFMTU, &ifr)) << "after a request on another adapter";
    ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "eth0", "ioctl.siocgifmtu", 0, nullptr));
    EXPECT_EQ(2000, Mtu("eth0")) << "cleared in the batch";
  }
  pid_t pid = fork();
  if (pid == 0)
    _exit(vtdm::SetSimFault(vtdm::SysRoot(), "eth0", "ioctl.siocgifmtu", ENODEV, nullptr) ? 0 : 1);
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(ENODEV, IoctlErr(SIOCGIFMTU, &ifr)) << "armed by another process";
    EXPECT_EQ(ENODEV, IoctlErr(SIOCGIFMTU, &ifr));
  }
}

TEST(DriverBatch, BatchesAskingInOppositeOrdersBothFinish) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth1", "0000:02:00.1"));
  std::atomic<int> holding{0};
  int results[2][2] = {};
  auto run = [&](int me, const char* first, const char* second) {
    vtdm::DriverBatch batch;
    results[me][0] = Mtu(first);
    holding++;
    while (holding.load() < 2) std::this_thread::yield();
    // Each batch now holds one adapter and asks for the other's.
    results[me][1] = Mtu(second);
  };
  std::thread a(run, 0, "eth0", "eth1");
  std::thread b(run, 1, "eth1", "eth0");
  a.join();
  b.join();
  for (auto& r : results) {
    EXPECT_EQ(1500, r[0]);
    EXPECT_EQ(1500, r[1]);
  }
}

// In a forked child (another process on the root): sets or clears a
// host-wide fault; whether it could.
bool ChildSetsHostFault(const char* request, int err) {
  pid_t pid = fork();
  if (pid == 0) _exit(vtdm::SetSimFault(vtdm::SysRoot(), "", request, err, nullptr) ? 0 : 1);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A socket of the driver: 0 when it opens (closed again), else its errno.
int SocketErr() {
  vtdm::DriverHandle s = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  return s.Valid() ? 0 : errno;
}

int DevMemErr() {
  vtdm::DriverHandle m = vtdm::OpenNode("/dev/mem", O_RDONLY);
  return m.Valid() ? 0 : errno;
}

TEST(DriverBatch, AHostFaultAddedMidRunShowsAtTheNextBatch) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(0, SocketErr());
    EXPECT_EQ(0, DevMemErr());
    EXPECT_EQ(1500, Mtu("eth0"));
    // The host's fault file did not exist when the batch looked; another
    // process makes it now.
    ASSERT_TRUE(ChildSetsHostFault("socket", EMFILE));
    ASSERT_TRUE(ChildSetsHostFault("open.devmem", EACCES));
    EXPECT_EQ(0, SocketErr()) << "the batch goes on as it found the host";
    EXPECT_EQ(0, DevMemErr());
  }
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(EMFILE, SocketErr()) << "the next batch sees the fault";
    EXPECT_EQ(EACCES, DevMemErr());
  }
  EXPECT_EQ(EMFILE, SocketErr()) << "and so does a request outside any batch";
  {
    vtdm::DriverBatch batch;
    EXPECT_EQ(EMFILE, SocketErr());
    // A stand-in program run by the batch may change the host: once the
    // batch lets go, it looks again.
    ASSERT_TRUE(ChildSetsHostFault("socket", 0));
    vtdm::ReleaseDriverBatch();
    EXPECT_EQ(0, SocketErr()) << "a batch that let go checks the host again";
    EXPECT_EQ(EACCES, DevMemErr());
  }
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), "", "open.devmem", 0, nullptr));
  EXPECT_EQ(0, DevMemErr()) << "this process's own change shows at once";
}

TEST(DriverBatch, ABatchKeepsOneSocketOpenUntilItEnds) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  vtdm::Driver& drv = vtdm::GetDriver();
  int first = -1;
  {
    vtdm::DriverBatch batch;
    first = drv.Socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(first, 0);
    int second = drv.Socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(first, second) << "every request of the batch gets the batch's socket";
    EXPECT_EQ(0, drv.Close(second));
    ifreq ifr{};
    snprintf(ifr.ifr_name, IFNAMSIZ, "eth0");
    EXPECT_EQ(0, drv.Ioctl(first, SIOCGIFMTU, &ifr)) << "a close in the batch leaves it open";
    EXPECT_EQ(1500, ifr.ifr_mtu);
    EXPECT_EQ(0, drv.Close(first));
  }
  ifreq ifr{};
  snprintf(ifr.ifr_name, IFNAMSIZ, "eth0");
  EXPECT_EQ(-1, drv.Ioctl(first, SIOCGIFMTU, &ifr)) << "the batch's end closes it";
  EXPECT_EQ(EBADF, errno);
  int a = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  int b = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  EXPECT_NE(a, b) << "outside a batch each socket is its own";
  EXPECT_EQ(0, drv.Close(a));
  EXPECT_EQ(0, drv.Close(b));
  EXPECT_EQ(-1, drv.Close(a));
}

// One EEPROM request of the batch test: len bytes at offset read, or written
// from data; the bytes read (empty when the request failed).
std::vector<uint8_t> BatchEeprom(const std::string& ifname, uint32_t cmd, uint32_t offset, uint32_t len,
                                 const uint8_t* data = nullptr) {
  std::vector<uint8_t> buf = EthtoolBuf(cmd, sizeof(ethtool_eeprom) + len);
  auto* e = reinterpret_cast<ethtool_eeprom*>(buf.data());
  e->magic = cmd == ETHTOOL_SEEPROM ? 0x669955AAu : 0;
  e->offset = offset;
  e->len = len;
  if (data != nullptr) memcpy(buf.data() + sizeof(ethtool_eeprom), data, len);
  if (EthtoolErr(ifname, buf.data(), buf.size()) != 0) return {};
  return std::vector<uint8_t>(buf.begin() + sizeof(ethtool_eeprom), buf.end());
}

// Bytes a forked child writes straight into the adapter's NVRAM image, past
// the driver; true when it did.
bool ChildWritesNvramImage(const std::string& ifname, off_t offset, const std::vector<uint8_t>& bytes) {
  pid_t pid = fork();
  if (pid == 0) {
    const std::string path = vtdm::SimAdapterDir(vtdm::SysRoot(), ifname) + "/nvram.bin";
    int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0) _exit(1);
    const bool ok = pwrite(fd, bytes.data(), bytes.size(), offset) == static_cast<ssize_t>(bytes.size());
    _exit(close(fd) == 0 && ok ? 0 : 2);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(DriverBatch, ABatchReadingMuchOfAnNvramSeesEveryWriteMadeMeanwhile) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kMorvik, "eth0", "0000:04:00.0"));
  const uint32_t kChunk = 1024, kNvram = 0x100000;
  std::vector<uint8_t> mine(kChunk), theirs(16), last(kChunk);
  for (size_t i = 0; i < mine.size(); ++i) mine[i] = static_cast<uint8_t>(0x11 + i * 7);
  for (size_t i = 0; i < theirs.size(); ++i) theirs[i] = static_cast<uint8_t>(0xA1 + i);
  for (size_t i = 0; i < last.size(); ++i) last[i] = static_cast<uint8_t>(0x35 + i * 3);
  {
    vtdm::DriverBatch batch;
    // A dump's first 256 KiB, a kilobyte at a time.
    for (uint32_t at = 0; at < 256 * 1024; at += kChunk)
      ASSERT_EQ(kChunk, BatchEeprom("eth0", ETHTOOL_GEEPROM, at, kChunk).size()) << at;
    ASSERT_EQ(kChunk, BatchEeprom("eth0", ETHTOOL_SEEPROM, 0x40000, kChunk, mine.data()).size());
    EXPECT_EQ(mine, BatchEeprom("eth0", ETHTOOL_GEEPROM, 0x40000, kChunk)) << "the batch's own write";
    ASSERT_TRUE(ChildWritesNvramImage("eth0", 0x50010, theirs));
    EXPECT_EQ(theirs, BatchEeprom("eth0", ETHTOOL_GEEPROM, 0x50010, 16)) << "another process's write";
    ASSERT_EQ(kChunk, BatchEeprom("eth0", ETHTOOL_SEEPROM, kNvram - kChunk, kChunk, last.data()).size());
    EXPECT_EQ(last, BatchEeprom("eth0", ETHTOOL_GEEPROM, kNvram - kChunk, kChunk)) << "the image's last bytes";
    EXPECT_TRUE(BatchEeprom("eth0", ETHTOOL_GEEPROM, kNvram - 512, kChunk).empty()) << "past the end";
  }
  EXPECT_EQ(mine, BatchEeprom("eth0", ETHTOOL_GEEPROM, 0x40000, kChunk)) << "after the batch";
  EXPECT_EQ(theirs, BatchEeprom("eth0", ETHTOOL_GEEPROM, 0x50010, 16));
}

}  // namespace
}  // namespace vtdm_test
