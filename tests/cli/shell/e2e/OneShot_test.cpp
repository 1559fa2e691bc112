// PelorCli run once with a command on its command line: the banner, the
// quick-exit words, the exit statuses and what the program links.
#include <dirent.h>

#include <gtest/gtest.h>

#include "ProgramRun.h"

using pelorcli_test::RunPelorCli;
using pelorcli_test::RunProgram;

namespace {

const char kBanner[] = "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n";

// The names in a folder, "." and ".." left out.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d)) {
      std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(d);
  }
  return names;
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// A quick-exit word anywhere prints the banner only, exits 0 and writes
// nothing: neither the remembered hosts nor the settings.
TEST(PelorCliOneShot, QuickExitWordsPrintOnlyTheBanner) {
  const std::string root = pelorcli_test::DemoRootWithUser();
  const std::vector<std::vector<std::string>> cases = {
      {"version"}, {"VERSION"}, {"q"}, {"list", "Q"}, {"-eng", "-DEBUG", "version"}, {"-t", "hosts", "Version"}};
  for (const auto& words : cases) {
    vtdm_test::ScopedTempDir home("home");
    auto run = RunPelorCli(words, home.path(), root);
    EXPECT_EQ(0, run.status) << words[0];
    EXPECT_EQ(kBanner, run.out) << words[0];
    EXPECT_TRUE(Entries(home.path()).empty()) << words[0];
    EXPECT_EQ(std::vector<std::string>{".profile"}, Entries(root + "/home/admin")) << words[0];
  }
}

// A run that changes nothing writes neither the settings file nor the
// remembered hosts: a fresh user's folder stays without them; once the
// settings file exists, the exit keeps it as it reads.
TEST(PelorCliOneShot, ARunThatChangesNothingWritesNoFile) {
  const std::string root = pelorcli_test::DemoRootWithUser();
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"help"}, home.path(), root);
  EXPECT_EQ(0, run.status);
  const std::string folder = root + "/home/admin/Pelor";
  EXPECT_FALSE(vtdm_test::Exists(folder + "/PelorSettings.xml"));
  EXPECT_FALSE(vtdm_test::Exists(folder + "/PelorPersist.dat"));
  EXPECT_FALSE(vtdm_test::Exists(folder + "/PelorPersist.key"));
}

// An unknown command exits with 1046, which the platform reports as 22.
TEST(PelorCliOneShot, UnknownCommandExits22) {
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"nosuchcommand"}, home.path());
  EXPECT_EQ(1046 & 0xFF, run.status);
  EXPECT_EQ(0, run.out.rfind(kBanner, 0));
  EXPECT_TRUE(EndsWith(run.out, "Unknown command or invalid target identifier!\r\n")) << run.out;
}

// A command word with an unbalanced double quote leaves no words: unknown.
TEST(PelorCliOneShot, UnbalancedQuoteInTheCommandIsUnknown) {
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"help \"all"}, home.path());
  EXPECT_EQ(22, run.status);
  EXPECT_TRUE(EndsWith(run.out, "Unknown command or invalid target identifier!\r\n")) << run.out;
}

// A command that is not quoted leaves two words: the initialisation refuses
// it and the run exits 6.
TEST(PelorCliOneShot, UnquotedCommandFailsTheInitialisation) {
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"info", "all"}, home.path());
  EXPECT_EQ(6, run.status);
  EXPECT_TRUE(EndsWith(run.out,
                       "Invalid cmd, the command string should be enclosed within double quotes.\r\n\n"))
      << run.out;
}

// The one-shot help lists the visible main commands and points to the
// read-me file; hidden commands are not listed.
TEST(PelorCliOneShot, HelpListsVisibleCommandsAndTheReadMe) {
  vtdm_test::ScopedTempDir home("home");
  auto run = RunPelorCli({"help"}, home.path());
  EXPECT_EQ(0, run.status);
  const std::string& out = run.out;
  EXPECT_NE(std::string::npos,
            out.find("\r\nFollowing is the list of available commands.\r\nFor detailed information of "
                     "each command, please type 'command ?'\r\nAll commands are case insensitive.\r\n\r\n"));
  for (const char* line : {"quit the program", "log all command input and output to a file",
                           "display version of this program", "list of available commands"}) {
    EXPECT_NE(std::string::npos, out.find(line)) << line;
  }
  EXPECT_EQ(std::string::npos, out.find("select an adapter or List available adapters"));
  EXPECT_EQ(std::string::npos, out.find("display Bus/Device/Function number"));
  EXPECT_TRUE(EndsWith(out, "\nFor a complete help. Please refer to PELORCLI_Readme.txt in the same folder.\r\n"));
}

// Parameter errors: the message, status 2, then the command's usage.
TEST(PelorCliOneShot, LegacyCommandsWarnAndParameterErrorsShowUsage) {
  vtdm_test::ScopedTempDir home("home");
  auto dev = RunPelorCli({"dev 1"}, home.path());
  EXPECT_EQ(0, dev.status);
  EXPECT_TRUE(EndsWith(dev.out, "Using Legacy command is not recommended!\r\n")) << dev.out;
  auto bdf = RunPelorCli({"bdf 1 2"}, home.path());
  EXPECT_EQ(2, bdf.status);
  EXPECT_TRUE(EndsWith(bdf.out,
                       "Command parameter Error!\r\nUsage: bdf\r\n    display Bus/Device/Function "
                       "numbers of all available devices.\r\n"))
      << bdf.out;
}

// The program links what it calls and nothing of the agent's web client.
TEST(PelorCliOneShot, LinksNoHttpClientLibrary) {
  vtdm_test::ScopedTempDir home("home");
  auto run = RunProgram("/usr/bin/readelf", {"-d", PELORCLI}, home.path());
  ASSERT_EQ(0, run.status);
  EXPECT_NE(std::string::npos, run.out.find("(NEEDED)"));
  EXPECT_NE(std::string::npos, run.out.find("libedit"));
  EXPECT_EQ(std::string::npos, run.out.find("libcurl"));
}

// One-shot list: the host view of the demo host; showsel shows the
// selected first host; select past the list is refused with 2.
TEST(PelorCliOneShot, ListSelectAndShowSel) {
  vtdm_test::ScopedTempDir home("home");
  auto list = RunPelorCli({"list"}, home.path());
  EXPECT_EQ(0, list.status);
  EXPECT_NE(std::string::npos, list.out.find("demo-host")) << list.out;
  auto showsel = RunPelorCli({"showsel"}, home.path());
  EXPECT_EQ(0, showsel.status);
  EXPECT_NE(std::string::npos, showsel.out.find("demo-host")) << showsel.out;
  auto select = RunPelorCli({"select 5"}, home.path());
  EXPECT_EQ(2, select.status);
  EXPECT_NE(std::string::npos, select.out.find("Target index selection is out of range!\r\n")) << select.out;
}

// Output on a pipe is the same however long the start-up takes: a host whose
// uname answers after two seconds (the start-up waits past its first
// second) prints what the quick demo host prints, without progress dots.
TEST(PelorCliOneShot, SlowStartPrintsNoDotsOnAPipe) {
  vtdm_test::ScopedTempDir home("home");
  auto quick = RunPelorCli({"list"}, home.path());
  ASSERT_EQ(0, quick.status);

  vtdm_test::ScopedTempDir slowHome("home");
  const std::string slow = vtdm_test::BuildHost("demo");
  const std::string uname = slow + "/usr/bin/uname";
  ASSERT_EQ(0, rename(uname.c_str(), (uname + "-quick").c_str()));
  vtdm_test::WriteText(uname, "#!/bin/sh\nsleep 2\nexec \"$0-quick\" \"$@\"\n");
  ASSERT_EQ(0, chmod(uname.c_str(), 0755));
  auto late = RunPelorCli({"list"}, slowHome.path(), slow);
  EXPECT_EQ(0, late.status);
  EXPECT_EQ(quick.out, late.out);
  vtdm_test::RemoveTree(slow.substr(0, slow.rfind('/')));
}
