// The roots of killed test processes are swept at the start of the next test
// program, with the shared segments of every root inside them; the roots of
// running processes, and roots without an owner, stay.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include "SysRoot.h"
#include "TestRoot.h"

namespace {

const char kSegment[] = "/VtDM_SM_MapFile";

// A root of a test process: its folder, a host root inside it, and the
// shared segments of both, as the management library names them.
struct PlantedRoot {
  std::string path;
  std::string segments[2];
};

PlantedRoot Plant(const std::string& base, const std::string& name) {
  PlantedRoot r;
  r.path = base + "/" + name;
  const std::string host = r.path + "/tmp/host.1/root";
  vtdm::MakeDirs(host + "/etc");
  r.segments[0] = vtdm::IpcNameForRoot(r.path, kSegment);
  r.segments[1] = vtdm::IpcNameForRoot(host, kSegment);
  for (const std::string& s : r.segments) {
    const int fd = shm_open(s.c_str(), O_CREAT | O_RDWR, 0600);
    EXPECT_GE(fd, 0) << s << ": " << strerror(errno);
    if (fd >= 0) close(fd);
  }
  return r;
}

bool SegmentExists(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

TEST(DeadRoots, OnlyTheRootsOfEndedOwnersGoWithTheirSegments) {
  vtdm_test::ScopedTempDir base("sweep");
  // Owned by a process that ended: the owner file is left, unlocked.
  const PlantedRoot dead = Plant(base.path(), "vtdm-test.dead01");
  const int deadOwner = vtdm_test::OwnRoot(dead.path);
  ASSERT_GE(deadOwner, 0);
  close(deadOwner);
  // Owned by a running process (this one, through its own descriptor).
  const PlantedRoot live = Plant(base.path(), "vtdm-test.live01");
  const int liveOwner = vtdm_test::OwnRoot(live.path);
  ASSERT_GE(liveOwner, 0);
  // Without an owner file: being made, or kept on purpose.
  const PlantedRoot kept = Plant(base.path(), "vtdm-test.kept01");
  // Not a test root's name, though its owner ended.
  const PlantedRoot other = Plant(base.path(), "other.dead01");
  const int otherOwner = vtdm_test::OwnRoot(other.path);
  ASSERT_GE(otherOwner, 0);
  close(otherOwner);

  vtdm_test::SweepDeadRoots(base.path());

  EXPECT_FALSE(vtdm_test::Exists(dead.path));
  for (const std::string& s : dead.segments) EXPECT_FALSE(SegmentExists(s)) << s;
  for (const PlantedRoot* stays : {&live, &kept, &other}) {
    EXPECT_TRUE(vtdm_test::Exists(stays->path + "/tmp/host.1/root/etc")) << stays->path;
    for (const std::string& s : stays->segments) EXPECT_TRUE(SegmentExists(s)) << s;
  }
  close(liveOwner);
}

TEST(DeadRoots, ThisProcesssRootIsHeldByItsOwnerFile) {
  const int fd = open((vtdm_test::TestRoot() + "/.owner").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << strerror(errno);
  EXPECT_NE(0, flock(fd, LOCK_EX | LOCK_NB));
  EXPECT_EQ(EWOULDBLOCK, errno);
  close(fd);
}

}  // namespace
