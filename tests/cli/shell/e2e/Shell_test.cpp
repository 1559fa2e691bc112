// The interactive shell of PelorCli on a pseudo-terminal: the greeting, the
// prompt, typed commands, the history, the log file and the ways out.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ProgramRun.h"
#include "SysRoot.h"

using pelorcli_test::StartShell;

namespace {

// The terminal turns each line feed the program writes into "\r\n".
std::string OnTerminal(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool SegmentExists(const std::string& name) {
  int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd < 0) return false;
  close(fd);
  return true;
}

}  // namespace

// Started without words: the banner, the greeting, then the prompt of the
// local host (the demo host, first in the host list) selected at start;
// q ends the shell with 0.
TEST(PelorCliShell, GreetsPromptsAndQuits) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->Started());
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n")));
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Please add a host that you want to manage.\r\n")));
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  // The interactive help does not point to the read-me file.
  shell->Mark();
  shell->TypeKeys("help\r");
  ASSERT_TRUE(shell->WaitFor("quit the program"));
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  EXPECT_EQ(std::string::npos, shell->Output().find("PELORCLI_Readme.txt"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

// Ctrl-C ends the program at once through the interrupt, without writing
// the remembered hosts or the settings; the shared segment it was the only
// user of goes with it, with its semaphore file.
TEST(PelorCliShell, InterruptEndsWithoutSaving) {
  const std::string root = pelorcli_test::DemoRootWithUser();
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path(), {}, root);
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  const std::string segment = vtdm::IpcNameForRoot(root, "/VtDM_SM_MapFile");
  EXPECT_TRUE(SegmentExists(segment));
  EXPECT_TRUE(vtdm_test::Exists(root + "/tmp/VtDM_SM_MUTEX"));
  shell->TypeKeys("\x03");
  EXPECT_EQ(128 + SIGINT, shell->WaitExit());
  EXPECT_FALSE(vtdm_test::Exists(root + "/home/admin/Pelor/PelorSettings.xml"));
  EXPECT_FALSE(vtdm_test::Exists(root + "/home/admin/Pelor/PelorPersist.dat"));
  EXPECT_FALSE(SegmentExists(segment));
  EXPECT_FALSE(vtdm_test::Exists(root + "/tmp/VtDM_SM_MUTEX"));
}

// version at the prompt prints the banner; with a word it is a parameter
// error followed by its usage, and the shell goes on.
TEST(PelorCliShell, VersionCommand) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version\r");
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n")));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version now\r");
  ASSERT_TRUE(shell->WaitFor(OnTerminal(
      "Command parameter Error!\r\nUsage: version\r\n    display version of this program.\r\n")));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("Q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

// Arrow-up brings the last line back; Enter runs it again.
TEST(PelorCliShell, ArrowUpRecallsTheLastLine) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("dev\r");
  ASSERT_TRUE(shell->WaitFor("Using Legacy command is not recommended!"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("\x1b[A\r");
  ASSERT_TRUE(shell->WaitFor("Using Legacy command is not recommended!"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}

// A line with an unbalanced double quote is refused and the prompt returns;
// a line of blanks does nothing.
TEST(PelorCliShell, UnbalancedQuoteIsRefused) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version \"\r");
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Error parsing command input string!\n")));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("   \r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
  EXPECT_EQ(std::string::npos, shell->Output().find("Unknown command"));
}

// End of input: after the wait the shell reports the input problem and
// exits with 2.
TEST(PelorCliShell, EndOfInputExits2) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeEndOfInput();
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Unknown input problem!\r\nQuit...\r\n")));
  EXPECT_EQ(2, shell->WaitExit());
}

// log FILE: the file is created for its owner alone (0600) and
// receives every typed line and every printed text byte for byte, but a
// password after -p only as asterisks; log with another name closes the
// first; log alone closes the second.
TEST(PelorCliShell, LogCopiesInputAndOutputToAFileOfItsOwnerAlone) {
  vtdm_test::ScopedTempDir home("home");
  const std::string first = home.path() + "/first.log";
  const std::string second = home.path() + "/second.log";
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("log " + first + "\r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version\r");
  ASSERT_TRUE(shell->WaitFor("v40.0.79.0"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("log " + second + "\r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("dev 1 2\r");
  ASSERT_TRUE(shell->WaitFor("Usage: dev"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("dev -p Secret9\r");
  ASSERT_TRUE(shell->WaitFor("Usage: dev"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("log\r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version\r");
  ASSERT_TRUE(shell->WaitFor("v40.0.79.0"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());

  struct stat st = {};
  ASSERT_EQ(0, stat(first.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777u);
  ASSERT_EQ(0, stat(second.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777u);
  ASSERT_EQ(0, chmod(first.c_str(), 0600));
  ASSERT_EQ(0, chmod(second.c_str(), 0600));
  EXPECT_EQ("version\nPelor Command Line Interface Utility for Linux v40.0.79.0\r\nlog " + second + "\n",
            vtdm_test::ReadText(first));
  EXPECT_EQ(
      "dev 1 2\nCommand parameter Error!\r\nUsage: dev [<number>]\r\n    number      : Index of the "
      "adapter to be selected as target device\r\n"
      "dev -p ********\nCommand parameter Error!\r\nUsage: dev [<number>]\r\n    number      : Index "
      "of the adapter to be selected as target device\r\nlog\n",
      vtdm_test::ReadText(second));
}

// A password attached to its option in any form (glued, after "=", quoted
// whole or in part, either case) reaches the log file only as asterisks,
// and a line that carries one stays out of the history: the up key after
// them brings back the line typed before them. "-pfile" names a file, not
// a password: its line is logged as typed and kept in the history.
TEST(PelorCliShell, AttachedPasswordsReachNeitherTheLogNorTheHistory) {
  vtdm_test::ScopedTempDir home("home");
  const std::string log = home.path() + "/attached.log";
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("Please add a host that you want to manage."));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("log " + log + "\r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("version\r");
  ASSERT_TRUE(shell->WaitFor("v40.0.79.0"));
  ASSERT_TRUE(shell->WaitFor(">"));
  const struct {
    const char* typed;
    const char* logged;
  } forms[] = {
      {"dev -psecret4", "dev -p********"},
      {"dev -Psecret5", "dev -P********"},
      {"dev \"-psecret6\"", "dev \"-p********\""},
      {"dev -p=secret7", "dev -p=********"},
      {"dev -p\"two secret8\"", "dev -p\"********\""},
  };
  const std::string legacy = "Using Legacy command is not recommended!\r\n";
  std::string expected = "version\nPelor Command Line Interface Utility for Linux v40.0.79.0\r\n";
  for (const auto& f : forms) {
    shell->TypeKeys(std::string(f.typed) + "\r");
    ASSERT_TRUE(shell->WaitFor("Using Legacy command is not recommended!"));
    ASSERT_TRUE(shell->WaitFor(">"));
    expected += std::string(f.logged) + "\n" + legacy;
  }
  // The up key and Enter: whatever line comes back runs, and the prompt
  // follows at the start of a line.
  const size_t from = shell->Output().size();
  shell->TypeKeys("\x1b[A\r");
  ASSERT_TRUE(shell->WaitFor("\r\ndemo-host\\host\\0>"));
  const std::string recalled = shell->Output().substr(from);
  EXPECT_NE(std::string::npos, recalled.find("v40.0.79.0"));
  EXPECT_EQ(std::string::npos, recalled.find("secret"));
  expected += "version\nPelor Command Line Interface Utility for Linux v40.0.79.0\r\n";
  const std::string usage =
      "Command parameter Error!\r\nUsage: dev [<number>]\r\n    number      : Index of the adapter to be "
      "selected as target device\r\n";
  shell->TypeKeys("dev -pfile notsecret\r");
  ASSERT_TRUE(shell->WaitFor("Usage: dev"));
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("\x1b[A\r");
  ASSERT_TRUE(shell->WaitFor("Usage: dev"));
  ASSERT_TRUE(shell->WaitFor(">"));
  expected += "dev -pfile notsecret\n" + usage + "dev -pfile notsecret\n" + usage;
  shell->TypeKeys("log\r");
  ASSERT_TRUE(shell->WaitFor(">"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
  ASSERT_EQ(0, chmod(log.c_str(), 0600));
  EXPECT_EQ(expected + "log\n", vtdm_test::ReadText(log));
}

// Ctrl-\ (the user break) at the prompt drops the half-typed line and
// gives a fresh prompt; the shell goes on.
TEST(PelorCliShell, BreakGivesAFreshPrompt) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("ver");
  ASSERT_TRUE(shell->WaitFor("ver"));
  shell->TypeKeys("\x1c");
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("version\r");
  ASSERT_TRUE(shell->WaitFor(OnTerminal("Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n")));
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
  EXPECT_EQ(std::string::npos, shell->Output().find("Unknown command"));
}

// showsel right after the start shows the host view with the selected
// host's row; select checks its word and the list's size, selects, shows
// the list again and the prompt follows the selection.
TEST(PelorCliShell, SelectAndShowSel) {
  vtdm_test::ScopedTempDir home("home");
  auto shell = StartShell(home.path());
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  shell->TypeKeys("showsel\r");
  ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>"));
  std::string shown = shell->Output().substr(shell->Output().rfind("showsel"));
  EXPECT_NE(std::string::npos, shown.find("demo-host")) << shown;
  EXPECT_NE(std::string::npos, shown.find("connected")) << shown;

  const char* const refusals[][2] = {
      {"select 1\r", "Target index selection is out of range!"},
      // Past 32 bits: out of range, never wrapped round to a listed row.
      {"select 4294967296\r", "Target index selection is out of range!"},
      {"select 2a\r", "Command parameter Error!"},
      {"select -1\r", "Command parameter Error!"},
      {"select 0 1\r", "Command parameter Error!"},
  };
  for (const auto& refusal : refusals) {
    shell->Mark();
    shell->TypeKeys(refusal[0]);
    ASSERT_TRUE(shell->WaitFor(refusal[1])) << refusal[0];
    ASSERT_TRUE(shell->WaitFor("Usage: select [<index>]")) << refusal[0];
    ASSERT_TRUE(shell->WaitFor("demo-host\\host\\0>")) << refusal[0];
  }

  shell->TypeKeys("list phyports\r");
  ASSERT_TRUE(shell->WaitFor("demo-host\\port\\0>"));
  shell->TypeKeys("select 1\r");
  ASSERT_TRUE(shell->WaitFor("demo-host\\port\\1>"));
  shell->TypeKeys("q\r");
  EXPECT_EQ(0, shell->WaitExit());
}
