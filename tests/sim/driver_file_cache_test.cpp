// Parsed files kept between requests: a change by anyone, in place or by
// replacement, is seen by the next request; the adapter lock still excludes
// a forked child.
#include "SimFileCache.h"
#include "SimPort.h"
#include "SimStore.h"
#include "SimTestUtil.h"
#include "TestRoot.h"

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vtdm_test {
namespace {

using vtdm::SimFamily;
using vtdm::sim::KeyValues;

// Moves the file's times an hour back, so that its bytes may be kept.
void Age(const std::string& path) {
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  timespec times[2] = {st.st_atim, st.st_mtim};
  times[0].tv_sec -= 3600;
  times[1].tv_sec -= 3600;
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
}

std::string ValueOf(const std::string& path, const std::string& key) {
  std::shared_ptr<const KeyValues> kv = vtdm::sim::LoadKeyValues(path);
  if (kv == nullptr) return "<none>";
  auto it = kv->find(key);
  return it == kv->end() ? "<unset>" : it->second;
}

TEST(SimFileCache, KeptBytesServeUntilTheFileChangesInAnyWay) {
  std::string path = MakeTempDir("cache") + "/kv";
  EXPECT_EQ("<none>", ValueOf(path, "a"));
  WriteText(path, "a=1\n");
  EXPECT_EQ("1", ValueOf(path, "a")) << "a file made after a miss is read";
  Age(path);
  std::shared_ptr<const KeyValues> first = vtdm::sim::LoadKeyValues(path);
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(first, vtdm::sim::LoadKeyValues(path)) << "an unchanged old file is parsed once";

  WriteText(path, "a=2\n");  // in place, same size
  EXPECT_EQ("2", ValueOf(path, "a"));
  Age(path);
  EXPECT_EQ("2", ValueOf(path, "a"));
  ASSERT_TRUE(vtdm::sim::ReplaceFile(path, "a=3\n"));  // a new file renamed over it
  EXPECT_EQ("3", ValueOf(path, "a"));
  ASSERT_EQ(0, unlink(path.c_str()));
  EXPECT_EQ("<none>", ValueOf(path, "a"));
}

// Waits for the next tick of the clock that stamps file changes, so that
// the next change of a file gets a change time of its own.
void NextFileClockTick() {
  timespec start{}, now{};
  clock_gettime(CLOCK_REALTIME_COARSE, &start);
  for (int i = 0; i < 1000; ++i) {
    usleep(1000);
    clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (now.tv_sec != start.tv_sec || now.tv_nsec != start.tv_nsec) return;
  }
  FAIL() << "the coarse clock did not move";
}

TEST(SimFileCache, BytesPutBackWithTheOldTimeAreReadAgain) {
  // Same inode, same size, the modification time set back to what it was
  // (what cp -a or touch -r leave): only the change time tells.
  std::string path = MakeTempDir("cache") + "/kv";
  WriteText(path, "a=1\n");
  Age(path);
  struct stat aged;
  ASSERT_EQ(0, stat(path.c_str(), &aged));
  std::shared_ptr<const KeyValues> first = vtdm::sim::LoadKeyValues(path);
  ASSERT_NE(nullptr, first);
  ASSERT_EQ(first, vtdm::sim::LoadKeyValues(path)) << "kept";
  NextFileClockTick();
  WriteText(path, "a=2\n");
  timespec times[2] = {aged.st_atim, aged.st_mtim};
  ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
  struct stat back;
  ASSERT_EQ(0, stat(path.c_str(), &back));
  ASSERT_EQ(aged.st_ino, back.st_ino);
  ASSERT_EQ(aged.st_size, back.st_size);
  ASSERT_EQ(aged.st_mtim.tv_sec, back.st_mtim.tv_sec);
  ASSERT_EQ(aged.st_mtim.tv_nsec, back.st_mtim.tv_nsec);
  EXPECT_EQ("2", ValueOf(path, "a"));
}

TEST(SimFileCache, FreshWritesOfTheSameSizeAreAllSeen) {
  // Writes within one tick of the file clock leave the stamp alone: such
  // bytes are read again each time.
  std::string path = MakeTempDir("cache") + "/kv";
  for (int i = 0; i < 50; ++i) {
    std::string v = std::to_string(i % 10);
    WriteText(path, "k=" + v + "\n");
    ASSERT_EQ(v, ValueOf(path, "k")) << "write " << i;
    ASSERT_EQ(v, ValueOf(path, "k")) << "write " << i << ", read again";
  }
}

TEST(SimFileCache, StateWrittenInPlaceReachesTheNextRequest) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kWexa, "eth0", "0000:02:00.0"));
  std::string state = vtdm::SimAdapterDir(vtdm::SysRoot(), "eth0") + "/state";
  Age(state);
  std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth0");
  ASSERT_NE(nullptr, p);
  std::string mtu = p->Get("mtu");
  ASSERT_FALSE(mtu.empty());
  p.reset();
  std::string text = ReadText(state);
  size_t at = text.find("\nmtu=" + mtu + "\n");
  ASSERT_NE(std::string::npos, at);
  std::string other = mtu == "1500" ? "9000" : "1500";
  text.replace(at + 5, mtu.size(), other);
  WriteText(state, text);
  p = vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth0");
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(other, p->Get("mtu"));
}

TEST(SimFileCache, AForkedChildWaitsForTheParentsAdapterLock) {
  ScopedFreshRoot fresh;
  AddSimAdapter(SimDesc(SimFamily::kZr4, "eth3", "0000:03:00.0"));
  std::string marker = MakeTempDir("lock") + "/released";
  std::unique_ptr<vtdm::sim::SimPort> held = vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth3");
  ASSERT_NE(nullptr, held);
  int ready[2];
  ASSERT_EQ(0, pipe(ready));
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    close(ready[0]);
    char c = 'r';
    bool told = write(ready[1], &c, 1) == 1;
    std::unique_ptr<vtdm::sim::SimPort> p = vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth3");
    struct stat st;
    // The parent marks the release before it lets go of the lock.
    _exit(told && p != nullptr && stat(marker.c_str(), &st) == 0 ? 0 : 1);
  }
  close(ready[1]);
  char c;
  ASSERT_EQ(1, read(ready[0], &c, 1));
  close(ready[0]);
  usleep(200 * 1000);
  WriteText(marker, "1");
  held.reset();
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the child took the lock while the parent held it";
  // The parent's own lock file still works after the fork.
  EXPECT_NE(nullptr, vtdm::sim::SimPort::Open(vtdm::SysRoot(), "eth3"));
}

}  // namespace
}  // namespace vtdm_test
