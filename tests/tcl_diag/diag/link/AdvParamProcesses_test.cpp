// Processes that write one advanced parameter while fresh processes start the
// library (which re-applies the recorded parameters) and read it: no start-up
// may turn a write back, and the device and the file always end at the last
// successful write.
#include "AdapterInfo.h"
#include "LinkTestUtil.h"
#include "SeamRecorder.h"
#include "SimHost.h"
#include "Vtmapi.h"
#include "VtmapiApi.h"

#include <dirent.h>
#include <linux/sockios.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace vtdm_test;

namespace {

constexpr int kRounds = 200;
constexpr const char* kKey = "JumboPacket";
// Each writer alternates between its own two values.
const char* const kValues[2][2] = {{"2000", "3000"}, {"6000", "7000"}};

uint32_t HandleOf(const char* ifname) {
  for (const ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (strcmp(a->service_name, ifname) == 0) return a->handle;
  return 0;
}

// True when a byte waits on fd, waiting at most ms for one.
bool Readable(int fd, int ms) {
  struct pollfd p = {fd, POLLIN, 0};
  return poll(&p, 1, ms) == 1;
}

// What a writer answers at the end of a round: the status of its last set
// and the index of the value it set.
struct Report {
  unsigned char status;
  unsigned char value;
};

// A writer process: starts the library once; for each round it sets its two
// values in turn from the moment a byte arrives on `orders` until the next
// one does, then answers its Report on `done`. It closes the parent's ends
// (others), so it sees the end of its orders.
pid_t StartWriter(int which, int orders, int done, const std::vector<int>& others) {
  pid_t pid = fork();
  if (pid != 0) return pid;
  for (int fd : others) close(fd);
  const bool started = VtmapiInitialize() == VTMAPI_OK;
  const uint32_t handle = HandleOf("eth0");
  unsigned char order;
  while (read(orders, &order, 1) == 1) {
    Report r = {0xFF, 0};
    unsigned n = 0;
    do {
      r.value = static_cast<unsigned char>(n++ & 1);
      r.status = started ? static_cast<unsigned char>(
                               VtmapiSetTslyNicParam2(handle, kKey, kValues[which][r.value]))
                         : 0xFF;
      // A pause between writes lets the start-ups in: the lock is not fair,
      // and on a loaded machine two writers pausing 2 ms kept a start-up out
      // for minutes.
    } while (!Readable(orders, 10) && r.status == 0);
    if (read(orders, &order, 1) != 1 || write(done, &r, sizeof r) != sizeof r) break;
  }
  if (started) VtmapiUninitialize();
  _exit(0);
}

// A fresh process: starts the library (the restore runs), reads the value,
// stops. It exits 3 when its start-up set the parameter on the device: a
// process that only reads turned another's write back.
pid_t StartReader() {
  pid_t pid = fork();
  if (pid != 0) return pid;
  SeamRecorder seam;
  if (VtmapiInitialize() != VTMAPI_OK) _exit(1);
  const bool restored = !seam.Ioctls(SIOCSIFMTU).empty();
  char value[64] = {};
  uint32_t length = sizeof value;
  int rc = VtmapiGetTslyNicParamInfo(HandleOf("eth0"), kKey, value, &length, nullptr, nullptr,
                                     nullptr, nullptr) == VTMAPI_OK
               ? 0
               : 2;
  VtmapiUninitialize();
  _exit(restored ? 3 : rc);
}

// The recorded value of the key in the one adapter folder that holds a file.
std::string RecordedValue() {
  const std::string base = vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx");
  DIR* d = opendir(base.c_str());
  if (d == nullptr) return "(no folder)";
  std::string found = "(no file)";
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string text = ReadText(base + "/" + e->d_name + "/advParam");
    size_t at = text.find(std::string(kKey) + "=");
    if (at == std::string::npos) continue;
    size_t start = at + strlen(kKey) + 1;
    found = text.substr(start, text.find('\n', start) - start);
  }
  closedir(d);
  return found;
}

struct Writer {
  int orders[2];
  int done[2];
  pid_t pid;
};

}  // namespace

TEST(AdvParamProcesses, StartUpsNeverTurnBackAConcurrentWrite) {
  ScopedHost host("host params\nadapter morvik\nport eth0\n");
  Writer writers[2];
  std::vector<int> parentEnds;
  for (int i = 0; i < 2; ++i) {
    Writer& w = writers[i];
    ASSERT_EQ(0, pipe(w.orders));
    ASSERT_EQ(0, pipe(w.done));
    parentEnds.push_back(w.orders[1]);
    parentEnds.push_back(w.done[0]);
    w.pid = StartWriter(i, w.orders[0], w.done[1], parentEnds);
    ASSERT_GT(w.pid, 0);
    close(w.orders[0]);
    close(w.done[1]);
  }
  int failures = 0;
  for (int round = 0; round < kRounds && failures < 3; ++round) {
    for (Writer& w : writers) ASSERT_EQ(1, write(w.orders[1], "g", 1));
    pid_t reader = StartReader();
    ASSERT_GT(reader, 0);
    int status = 0;
    ASSERT_EQ(reader, waitpid(reader, &status, 0));
    Report last[2];
    for (int i = 0; i < 2; ++i) {
      ASSERT_EQ(1, write(writers[i].orders[1], "s", 1));
      ASSERT_EQ(static_cast<ssize_t>(sizeof last[i]), read(writers[i].done[0], &last[i], sizeof last[i]));
      ASSERT_EQ(0, last[i].status) << "writer " << i << ", round " << round;
    }
    ASSERT_TRUE(WIFEXITED(status)) << "round " << round;
    EXPECT_NE(3, WEXITSTATUS(status)) << "round " << round << ": a start-up set the parameter";
    EXPECT_EQ(0, WEXITSTATUS(status)) << "round " << round;
    // The writers have stopped: the last successful write is on the device
    // and in the file.
    const std::string device = SimState("eth0", "mtu");
    const std::string file = RecordedValue();
    const bool ok = WEXITSTATUS(status) == 0 && device == file &&
                    (device == kValues[0][last[0].value] || device == kValues[1][last[1].value]);
    EXPECT_TRUE(ok) << "round " << round << ": device " << device << ", file " << file;
    failures += ok ? 0 : 1;
  }
  for (Writer& w : writers) {
    close(w.orders[1]);
    int status = 0;
    EXPECT_EQ(w.pid, waitpid(w.pid, &status, 0));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(w.done[0]);
  }
}
