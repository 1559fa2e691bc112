// TmUtility: the program runner with its in-program pipeline stages, the
// sysfs mount point and directory listings.
#include "TestRoot.h"
#include "TmUtility.h"
#include "TraceCapture.h"

#include "ProgramRunner.h"
#include "SysRoot.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vtdm_test::MakeTempDir;
using vtdm_test::ReadText;
using vtdm_test::WriteText;

// A program of the test root: prints its arguments one per line on standard
// output, "oops" on standard error, and exits with $TOOL_EXIT (0).
class TmUtilityShellTest : public ::testing::Test {
 protected:
  // Each case starts with a freshly written tool and no TOOL_EXIT, so an exit status set by
  // another case cannot leak in.
  void SetUp() override {
    tool_ = vtdm::RootPath("/usr/bin/vtdm-test-tool");
    // The script prints one argument per line, which shows where the runner split the words. When
    // TOOL_TOUCH names a file the script creates it, which proves that it ran.
    WriteText(tool_,
              "#!/bin/sh\n"
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done\n"
              "echo oops >&2\n"
              "[ -n \"$TOOL_TOUCH\" ] && : > \"$TOOL_TOUCH\"\n"
              "exit ${TOOL_EXIT:-0}\n");
    chmod(tool_.c_str(), 0755);
    unsetenv("TOOL_EXIT");
  }
  void TearDown() override {
    unlink(tool_.c_str());
    unsetenv("TOOL_EXIT");
  }
  // Runs a command line; answers the runner's result and the output.
  bool Run(const char* line, std::string& out, U32 len = 512, TslyString* text = nullptr) {
    TslyString cmd(line);
    // The buffer starts full of 'x', so an empty answer shows that the runner wrote the terminator
    // itself, also for lines it refuses.
    std::vector<char> buf(len, 'x');
    bool ok = TmUtility::ExecShellCmd(cmd, buf.data(), len, true);
    out = std::string(buf.data());
    // The command is read back after the call because the runner changes the text it is given: it
    // adds the redirection of standard error.
    if (text != nullptr) *text = cmd;
    return ok;
  }
  std::string tool_;
};

TEST_F(TmUtilityShellTest, StagesRunInTheProgram) {
  // In the "device size" row the three leading blanks make fields 1 to 3 empty, so "Device" is
  // field 4, "size:" 5, "10" 6, "bytes," 7 and "20.0" 8; "MiB" would be field 9 and is dropped.
  const struct {
    const char* line;
    // The last stage decides the result. A grep without a match fails although the tool succeeded,
    // while wc after a program that cannot be started succeeds and counts 0 lines.
    bool ok;
    const char* out;
  } cases[] = {
      {"vtdm-test-tool alpha beta", true, "alpha\nbeta\n"},
      {"vtdm-test-tool tcp: udp tcp6 | grep tcp", true, "tcp:\ntcp6\n"},
      {"vtdm-test-tool Tcp tcp | grep -i TCP", true, "Tcp\ntcp\n"},
      {"vtdm-test-tool none | grep tcp", false, ""},
      {"vtdm-test-tool 'a b c d e f' | cut -d' ' -f2,4-5", true, "b d e\n"},
      {"vtdm-test-tool \"   Device size: 10 bytes, 20.0 MiB\" | grep -i \"device size\" | cut -d' ' -f4,5,6,7,8", true,
       "Device size: 10 bytes, 20.0\n"},
      {"vtdm-test-tool one two three | wc -l", true, "3\n"},
      {"vtdm-test-tool x 2>&1", true, "x\noops\n"},
      {"vtdm-test-tool x 2> /dev/null", true, "x\n"},
      {"no-such-program-here x", false, ""},
      {"no-such-program-here x | wc -l", true, "0\n"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(Run(c.line, out), c.ok) << c.line;
    EXPECT_EQ(out, c.out) << c.line;
  }
}

TEST_F(TmUtilityShellTest, TheCommandTextSaysWhereStandardErrorGoes) {
  std::string out;
  TslyString text;
  // The added redirection belongs to the program, so it stands before the first pipe and not at
  // the end of the line.
  Run("vtdm-test-tool -m session | grep tcp", out, 512, &text);
  EXPECT_STREQ(text.GetString(), "vtdm-test-tool -m session 2> /dev/null | grep tcp");
  Run("vtdm-test-tool -m session", out, 512, &text);
  EXPECT_STREQ(text.GetString(), "vtdm-test-tool -m session 2> /dev/null");
  // A line that already redirects standard error is left as it is.
  Run("vtdm-test-tool -m fw 2>&1", out, 512, &text);
  EXPECT_STREQ(text.GetString(), "vtdm-test-tool -m fw 2>&1");
}

TEST_F(TmUtilityShellTest, BufferExitStatusAndRefusedLines) {
  std::string out;
  // The output beyond the buffer is not kept; the last byte terminates.
  EXPECT_TRUE(Run("vtdm-test-tool 123456789", out, 4));
  // Four bytes hold three characters and the terminating zero. Cutting the output is no failure:
  // the call above still answers true.
  EXPECT_EQ(out, "123");
  // A failing program keeps its output.
  setenv("TOOL_EXIT", "1", 1);
  EXPECT_FALSE(Run("vtdm-test-tool printed", out));
  EXPECT_EQ(out, "printed\n");
  unsetenv("TOOL_EXIT");
  // Lines that need a shell run nothing.
  std::string marker = MakeTempDir("shell") + "/ran";
  setenv("TOOL_TOUCH", marker.c_str(), 1);
  // In order: a command sequence, a command substitution, a redirection into a file, a stage the
  // runner does not have, an open quote and a conditional list.
  for (const char* line : {"vtdm-test-tool a; vtdm-test-tool b", "vtdm-test-tool $(id)", "vtdm-test-tool a > f",
                           "vtdm-test-tool a | sort", "vtdm-test-tool 'unclosed", "vtdm-test-tool a && x"}) {
    EXPECT_FALSE(Run(line, out)) << line;
    EXPECT_EQ(out, "") << line;
  }
  // No marker file means that not even the first command of a refused line was started, so a line
  // is judged whole before anything runs.
  EXPECT_NE(access(marker.c_str(), F_OK), 0);
  // The counter-check: with the same environment an accepted line does create the marker, so its
  // absence above was not caused by a broken script.
  EXPECT_TRUE(Run("vtdm-test-tool ok", out));
  EXPECT_EQ(access(marker.c_str(), F_OK), 0);
  unsetenv("TOOL_TOUCH");

  TslyString cmd("vtdm-test-tool x");
  // A null buffer is an error when output is to be read, whatever length is passed with it.
  EXPECT_FALSE(TmUtility::ExecShellCmd(cmd, nullptr, 16, true));
}

TEST_F(TmUtilityShellTest, AnArgumentVectorKeepsEveryWordWhole) {
  SHELL_COMMAND cmd;
  // These words would be a sequence, a substitution and a pipe in a command line. As vector
  // elements they reach the program as plain text, one argument each.
  cmd.argv = {"vtdm-test-tool", "a b; rm -rf /", "$(id)", "|"};
  char buf[128];
  EXPECT_TRUE(TmUtility::ExecShellCmd(cmd, buf, sizeof buf, true));
  EXPECT_STREQ(buf, "a b; rm -rf /\n$(id)\n|\n");
  // The text form quotes just the words that need it, so the plain program name stays bare.
  EXPECT_STREQ(cmd.Text().GetString(), "vtdm-test-tool 'a b; rm -rf /' '$(id)' '|'");

  cmd.argv = {"vtdm-test-tool", "Key = 1", "other", "key = 2"};
  // Grep ignores case here: "KEY" matches "Key = 1" and "key = 2" but not "other", so the count is
  // 2.
  cmd.Grep("KEY").CountLines();
  EXPECT_TRUE(TmUtility::ExecShellCmd(cmd, buf, sizeof buf, true));
  EXPECT_STREQ(buf, "2\n");
  // Without reading, the buffer stays zeroed.
  EXPECT_TRUE(TmUtility::ExecShellCmd(cmd, buf, sizeof buf, false));
  // The buffer still held "2\n" from the call before, so an empty text shows that the runner
  // cleared it.
  EXPECT_STREQ(buf, "");
}

// A program whose output cannot be read to its end: "partial" came before.
bool ReadBreaksOff(std::vector<std::string> const&, vtdm::RunResult& result, vtdm::RunOptions const&) {
  // The exit status is 0 on purpose: only readFailed can then turn the call into a failure.
  result = vtdm::RunResult();
  result.started = true;
  result.exitStatus = 0;
  result.out = "partial";
  result.readFailed = true;
  return false;
}

TEST_F(TmUtilityShellTest, TraceLinesOfTheRunner) {
  using vtdm_test::CaptureTrace;
  using vtdm_test::CountOf;
  const U32 both = TSLY_DBG_INFORMATION | TSLY_DBG_DEBUG;
  std::string out;
  std::string trace = CaptureTrace(both, [&] { EXPECT_TRUE(Run("vtdm-test-tool abc", out, 16)); });
  // The trace shows the command after the redirection was added, not as the caller wrote it.
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd(vtdm-test-tool abc 2> /dev/null)\n"));
  // "abc\n" is 4 bytes: 12 of the 16 are left when the output ends.
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: bytesRead = 4 from fread(),remainBufLen = 12\n"));
  EXPECT_EQ(0, CountOf(trace, "read_err"));
  // The progress lines are level 1: with only level 4 on, a success writes nothing.
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_TRUE(Run("vtdm-test-tool abc", out, 16)); });
  EXPECT_EQ(0, CountOf(trace, "ExecShellCmd"));

  // An output that fills the buffer is cut there, without reaching its end.
  trace = CaptureTrace(both, [&] { EXPECT_TRUE(Run("vtdm-test-tool 123456789", out, 4)); });
  // The line with the byte count is written when the output ends; here the buffer is full after
  // "123", so that point is not reached.
  EXPECT_EQ(0, CountOf(trace, "bytesRead"));

  setenv("TOOL_EXIT", "1", 1);
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_FALSE(Run("vtdm-test-tool x", out)); });
  unsetenv("TOOL_EXIT");
  // The two numbers tell the causes apart: the read went well (0) and the program exited with 1.
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: read_err: 0, ret: 1"));

  TslyString cmd("vtdm-test-tool x");
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_FALSE(TmUtility::ExecShellCmd(cmd, nullptr, 16, true)); });
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: output buffer is NULL.\n"));
  char buf[16];
  // A command with an empty argument vector has no program to start and is reported as a failed
  // start.
  trace = CaptureTrace(TSLY_DBG_DEBUG, [&] { EXPECT_FALSE(TmUtility::ExecShellCmd(SHELL_COMMAND(), buf, 16, true)); });
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: popen() pipe_fp failed.\n"));
}

TEST_F(TmUtilityShellTest, AReadErrorIsAFailureThatKeepsWhatWasRead) {
  using vtdm_test::CaptureTrace;
  using vtdm_test::CountOf;
  // The replacement stays in force for later calls, so the previous runner is kept and put back at
  // the end of the case.
  TmRunProgramFn previous = SetTmUtilityRunProgram(&ReadBreaksOff);
  std::string out;
  std::string trace = CaptureTrace(TSLY_DBG_INFORMATION | TSLY_DBG_DEBUG, [&] { EXPECT_FALSE(Run("vtdm-test-tool x", out)); });
  EXPECT_EQ(out, "partial");
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: fread() error\n"));
  // The reverse of a failing program: exit status 0, but the read error alone makes the call fail.
  EXPECT_EQ(1, CountOf(trace, "ExecShellCmd: read_err: 1, ret: 0"));
  EXPECT_EQ(0, CountOf(trace, "bytesRead"));
  // Nothing is read without reading: no read error either.
  TslyString cmd("vtdm-test-tool x");
  char buf[16];
  // The stub still reports a failed read, but it does not count when the caller asked for no
  // output.
  EXPECT_TRUE(TmUtility::ExecShellCmd(cmd, buf, sizeof buf, false));
  SetTmUtilityRunProgram(previous);
}

class TmUtilitySysfsTest : public ::testing::Test {
 protected:
  // Cleaning up first as well removes what an earlier test may have left in the shared root.
  void SetUp() override { TearDown(); }
  void TearDown() override {
    unlink(vtdm::RootPath("/proc/mounts").c_str());
    vtdm_test::RemoveTree(vtdm::RootPath("/sys/class"));
  }
};

TEST_F(TmUtilitySysfsTest, MountPointFromProcMounts) {
  TslyString root;
  EXPECT_FALSE(TmUtility::Find_Sysfs_RootDir(root));  // neither /proc/mounts nor /sys/class
  mkdir(vtdm::RootPath("/sys").c_str(), 0755);
  mkdir(vtdm::RootPath("/sys/class").c_str(), 0755);
  // Without a mount table, an existing /sys/class is enough to answer "/sys".
  EXPECT_TRUE(TmUtility::Find_Sysfs_RootDir(root));
  EXPECT_STREQ(root.GetString(), "/sys");

  WriteText(vtdm::RootPath("/proc/mounts"),
            "rootfs / rootfs rw 0 0\nproc /proc proc rw 0 0\nnone /alt/sys SYSFS rw 0 0\nsysfs /sys sysfs rw 0 0\n");
  // The file system type decides, compared without case, and the first match wins: "none /alt/sys
  // SYSFS" comes before the usual sysfs line.
  EXPECT_TRUE(TmUtility::Find_Sysfs_RootDir(root));
  EXPECT_STREQ(root.GetString(), "/alt/sys");
  WriteText(vtdm::RootPath("/proc/mounts"), "proc /proc proc rw 0 0\nbroken\nsysfs /sys sysfs rw 0 0\n");
  // The malformed line "broken" ends the search before the sysfs line behind it. There is no
  // fallback either, although /sys/class still exists.
  EXPECT_FALSE(TmUtility::Find_Sysfs_RootDir(root));
}

TEST(TmUtilityDirectories, EntriesByTypeAndPattern) {
  std::string d = MakeTempDir("enum");
  mkdir((d + "/alpha").c_str(), 0755);
  mkdir((d + "/Beta").c_str(), 0755);
  WriteText(d + "/file1", "");
  WriteText(d + "/bfile", "");
  // Directory order is not defined, so the names are sorted before comparing. Byte order puts
  // "Beta" before "alpha".
  auto sorted = [](std::list<TslyString> l) {
    std::vector<std::string> v;
    for (const TslyString& s : l) v.push_back(s.GetString());
    std::sort(v.begin(), v.end());
    return v;
  };
  // The old element must be gone after the first call: the list is replaced, not extended.
  std::list<TslyString> list{"stale"};
  // The type is given as the file-type bits of a mode: 0x4000 is a directory, 0x8000 a regular
  // file.
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), 0x4000, list), 0);
  EXPECT_EQ(sorted(list), (std::vector<std::string>{"Beta", "alpha"}));
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), 0x8000, list), 0);
  EXPECT_EQ(sorted(list), (std::vector<std::string>{"bfile", "file1"}));
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), 4, list), 0);  // the entry's own type byte
  EXPECT_EQ(sorted(list), (std::vector<std::string>{"Beta", "alpha"}));
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), "b", 0x4000, list), 0);
  // The pattern "b" matches "Beta" without regard to case; "bfile" is left out by its type.
  EXPECT_EQ(sorted(list), (std::vector<std::string>{"Beta"}));

  // A folder that cannot be opened answers the errno value, while null arguments answer -1.
  EXPECT_EQ(TmUtility::EnumerateDirectories((d + "/none").c_str(), 0x4000, list), ENOENT);
  EXPECT_EQ(TmUtility::EnumerateDirectories(nullptr, 0x4000, list), -1);
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), nullptr, 0x4000, list), -1);

  // An entry whose status cannot be read ends the walk.
  ASSERT_EQ(symlink("nowhere", (d + "/dangling").c_str()), 0);
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), 0x4000, list), -1);
  // The list is emptied on this failure, although "alpha" and "Beta" are valid entries.
  EXPECT_TRUE(list.empty());
  // The dangling link fails the walk even though its name does not match "zzz", so the pattern
  // does not shield an entry from the status check.
  EXPECT_EQ(TmUtility::EnumerateDirectories(d.c_str(), "zzz", 0x4000, list), -1);
}

}  // namespace
