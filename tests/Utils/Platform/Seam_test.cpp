// The platform seam: rooted paths, IPC names, the program runner and the clock.
#include "Clock.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm;
using vtdm_test::TestRoot;

namespace {
// Restores the process's root when a test changes VTDM_SYSROOT.
struct RootGuard {
  // An unset variable is saved as "" and comes back set but empty, which selects the host just as
  // unset does.
  std::string saved = getenv("VTDM_SYSROOT") ? getenv("VTDM_SYSROOT") : "";
  ~RootGuard() {
    setenv("VTDM_SYSROOT", saved.c_str(), 1);
    // Setting the variable is not enough by itself: the reload has to follow it, here and after
    // every change in the tests below.
    ReloadSysRoot();
  }
};
}  // namespace

TEST(SysRoot, PathsResolveUnderTheRoot) {
  // The expectations below need a root other than the host's, where RootPath returns absolute
  // paths unchanged.
  ASSERT_FALSE(SysRootIsHost());
  EXPECT_EQ(TestRoot() + "/sys/class/net", RootPath("/sys/class/net"));
  EXPECT_EQ("relative/x", RootPath("relative/x"));
  // A path already under the root is not rooted again.
  EXPECT_EQ(TestRoot() + "/tmp/a", RootPath(TestRoot() + "/tmp/a"));
}

TEST(SysRoot, UnsetOrSlashMeansTheHost) {
  RootGuard guard;
  for (const char* v : {"", "/", "//"}) {
    setenv("VTDM_SYSROOT", v, 1);
    ReloadSysRoot();
    EXPECT_TRUE(SysRootIsHost()) << v;
    EXPECT_EQ("/proc/net/dev", RootPath("/proc/net/dev"));
    EXPECT_EQ("/VtDM_SM_MapFile", IpcName("/VtDM_SM_MapFile"));
    EXPECT_EQ(0x1234, IpcKey(0x1234));
  }
  unsetenv("VTDM_SYSROOT");
  ReloadSysRoot();
  EXPECT_TRUE(SysRootIsHost());
}

TEST(SysRoot, IpcNamesDifferPerRoot) {
  RootGuard guard;
  setenv("VTDM_SYSROOT", "/srv/a", 1);
  ReloadSysRoot();
  std::string a = IpcName("/VtDM_SM_MapFile");
  key_t ka = IpcKey(0x1234);
  setenv("VTDM_SYSROOT", "/srv/b/", 1);
  ReloadSysRoot();
  std::string b = IpcName("/VtDM_SM_MapFile");
  key_t kb = IpcKey(0x1234);
  EXPECT_NE(a, b);
  EXPECT_NE(ka, kb);
  EXPECT_NE(0x1234, ka);
  // Position 0 means the given name stays as the prefix, with the part that differs per root after
  // the dot.
  EXPECT_EQ(0u, a.find("/VtDM_SM_MapFile."));
  EXPECT_EQ(std::string::npos, a.find('/', 1));  // still a valid shm_open name
  // Returning to the first root must give the first name again, so the name depends on the root
  // and not on how often it was loaded.
  setenv("VTDM_SYSROOT", "/srv/a", 1);
  ReloadSysRoot();
  EXPECT_EQ(a, IpcName("/VtDM_SM_MapFile"));
}

TEST(SysRoot, OpenNoFollowRefusesLinks) {
  std::string dir = vtdm_test::MakeTempDir();
  std::string target = dir + "/target", link = dir + "/link";
  vtdm_test::WriteText(target, "secret");
  ASSERT_EQ(0, symlink(target.c_str(), link.c_str()));
  errno = 0;
  // Append mode would create or extend the target if the link were followed, so the unchanged text
  // checked below matters as much as ELOOP.
  EXPECT_EQ(nullptr, FOpenNoFollow(link, "a"));
  EXPECT_EQ(ELOOP, errno);
  EXPECT_EQ("secret", vtdm_test::ReadText(target));
  FILE* f = FOpenNoFollow(target, "a");
  ASSERT_NE(nullptr, f);
  fputs("+more", f);
  fclose(f);
  EXPECT_EQ("secret+more", vtdm_test::ReadText(target));
}

TEST(SysRoot, AtomicWriteReplacesAndLeavesNoTemporary) {
  std::string dir = vtdm_test::MakeTempDir();
  std::string path = dir + "/advParam";
  ASSERT_TRUE(WriteFileAtomic(path, "a=1\n"));
  ASSERT_TRUE(WriteFileAtomic(path, "a=2\n", 0600));
  EXPECT_EQ("a=2\n", vtdm_test::ReadText(path));
  struct stat st;
  ASSERT_EQ(0, stat(path.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
  std::string out;
  EXPECT_TRUE(ReadFile(path, out));
  EXPECT_EQ("a=2\n", out);
  // A missing parent folder is a failure; the write does not create it.
  EXPECT_FALSE(WriteFileAtomic(dir + "/missing/x", "y"));
  EXPECT_FALSE(ReadFile(dir + "/missing/x", out));
  EXPECT_TRUE(MakeDirs(dir + "/a/b/c"));
  // Folders that already exist count as success, so the call can be repeated.
  EXPECT_TRUE(MakeDirs(dir + "/a/b/c"));
}

TEST(ProgramRunner, CapturesOutputErrorAndStatus) {
  RunResult r;
  // False covers a program that ran and exited nonzero; started and exitStatus tell that apart
  // from one that never ran.
  EXPECT_FALSE(RunProgram({"sh", "-c", "echo out; echo err >&2; exit 3"}, r));
  EXPECT_TRUE(r.started);
  EXPECT_EQ(3, r.exitStatus);
  EXPECT_EQ("out\n", r.out);
  EXPECT_EQ("err\n", r.err);

  RunOptions merged;
  merged.mergeStderr = true;
  EXPECT_TRUE(RunProgram({"sh", "-c", "echo a; echo b >&2"}, r, merged));
  // The same result object is reused, so err must also lose the "err\n" of the run before.
  EXPECT_EQ("a\nb\n", r.out);
  EXPECT_EQ("", r.err);
}

TEST(ProgramRunner, ArgumentsAreNeverShellText) {
  RunResult r;
  // A value with shell syntax reaches the program as one literal word.
  ASSERT_TRUE(RunProgram({"printf", "%s|", "a; touch /tmp/x", "$(id)", "b c"}, r));
  // printf repeats its format for each argument, so each bar ends one argument; splitting "b c"
  // would print b|c| instead.
  EXPECT_EQ("a; touch /tmp/x|$(id)|b c|", r.out);
}

TEST(ProgramRunner, InputTimeoutAndMissingProgram) {
  RunOptions in;
  in.input = std::string(200000, 'x');  // more than a pipe holds
  RunResult r;
  ASSERT_TRUE(RunProgram({"wc", "-c"}, r, in));
  EXPECT_EQ(200000, atoi(r.out.c_str()));

  // A program that exits without reading its input does not hurt the caller.
  EXPECT_TRUE(RunProgram({"true"}, r, in));

  RunOptions slow;
  slow.timeoutMs = 200;
  EXPECT_FALSE(RunProgram({"sleep", "5"}, r, slow));
  EXPECT_TRUE(r.timedOut);

  EXPECT_FALSE(RunProgram({"no-such-program-here"}, r));
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(RunProgram({}, r));
}

TEST(ProgramRunner, SimulatedRootStandInsComeFirst) {
  std::string bin = TestRoot() + "/usr/sbin/iscsiadm";
  vtdm_test::WriteText(bin, "#!/bin/sh\necho stand-in \"$@\"\n");
  chmod(bin.c_str(), 0755);
  EXPECT_EQ(bin, FindProgram("iscsiadm"));
  RunResult r;
  ASSERT_TRUE(RunProgram({"iscsiadm", "-m", "iface"}, r));
  EXPECT_EQ("stand-in -m iface\n", r.out);
  // An absolute program path is rooted too.
  EXPECT_EQ(bin, FindProgram("/usr/sbin/iscsiadm"));
  unlink(bin.c_str());
}

TEST(Clock, FakeClockReplacesSleeps) {
  uint64_t before = MonotonicMs();
  {
    vtdm_test::ScopedFakeClock fake;
    uint64_t t0 = MonotonicMs();
    // 40 * 50 is 2000 ms, added to the fake clock.
    SleepMs(40 * 50);
    EXPECT_EQ(t0 + 2000, MonotonicMs());
    EXPECT_EQ(2000u, fake->slept());
  }
  EXPECT_GE(MonotonicMs(), before);
  // A real sleep would have put at least 2000 ms between the two readings, so staying under 1000
  // also shows that none took place.
  EXPECT_LT(MonotonicMs() - before, 1000u);  // the real clock is back
}
