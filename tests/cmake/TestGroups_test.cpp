// The writer of a test program's CTest entries, run by CMake as CTest runs
// it: when the program is newer than its list, the list is written again and
// replaced whole, so that a second CTest run of the same build folder, which
// reads the list at that moment, reads the old list or the new one, never a
// list cut short. A suite split into entries runs each of its cases in
// exactly one of them. The programs are stand-ins that list their suites.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestRoot.h"

namespace {

// Runs a program with its words; its exit status, -1 when it did not exit.
int RunWords(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(&w[0]);
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[0], argv.data());
    _exit(127);
  }
  int status = -1;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TestGroups, AListWrittenAgainReplacesTheOldOneWhole) {
  vtdm_test::ScopedTempDir folder("groups");
  vtdm_test::ScopedTempDir scripts("driver");
  const std::string program = folder.path() + "/roads_tests";
  const std::string list = folder.path() + "/roads_tests_groups.cmake";
  const std::string old = "# the list of an earlier build\n";
  vtdm_test::WriteText(list, old);
  struct utimbuf earlier = {946684800, 946684800};  // 2000-01-01
  ASSERT_EQ(0, utime(list.c_str(), &earlier));
  vtdm_test::WriteText(program, "#!/bin/sh\nprintf 'Roads.\\n  First\\n  Second\\nLone.\\n  Only\\n'\n");
  ASSERT_EQ(0, chmod(program.c_str(), 0700));
  const std::string driver = scripts.path() + "/driver.cmake";
  vtdm_test::WriteText(driver, std::string("include([==[") + TEST_GROUPS_SCRIPT + "]==])\n" +
                                   "vtdm_test_groups(EXE [==[" + program + "]==] OUT [==[" + list +
                                   "]==] TIMEOUT 600)\n");

  // A reader that opened the list before it is written again, as the other
  // CTest run did.
  std::ifstream reader(list, std::ios::binary);
  ASSERT_TRUE(reader.is_open());
  ASSERT_EQ(0, RunWords({CMAKE_PROGRAM, "-P", driver}));

  std::ostringstream seen;
  seen << reader.rdbuf();
  EXPECT_EQ(old, seen.str()) << "the list was written over in place";
  const std::string written = vtdm_test::ReadText(list);
  for (const char* suite : {"Roads", "Lone"}) {
    const std::string entry = std::string("add_test([==[") + suite + ".*]==] \"" + program +
                              "\" [==[--gtest_filter=" + suite + ".*]==])\n";
    EXPECT_NE(std::string::npos, written.find(entry)) << suite << "\n" << written;
  }
  // Nothing else is left beside the list.
  EXPECT_EQ((std::vector<std::string>{"roads_tests", "roads_tests_groups.cmake"}), Entries(folder.path()));
}

TEST(TestGroups, ASplitSuiteRunsEachCaseInOneOfAFewEntries) {
  vtdm_test::ScopedTempDir folder("split");
  const std::string program = folder.path() + "/split_tests";
  const std::string list = folder.path() + "/split_tests_groups.cmake";
  // Seven cases and a disabled one; a suite of three cases; one not split.
  vtdm_test::WriteText(program,
                       "#!/bin/sh\nprintf 'Long.\\n  A\\n  B\\n  DISABLED_Off\\n  C\\n  D\\n  E\\n  F\\n  G\\n"
                       "Short.\\n  One\\n  Two\\n  Three\\nOther.\\n  P\\n  Q\\n  R\\n  S\\n'\n");
  ASSERT_EQ(0, chmod(program.c_str(), 0700));
  const std::string driver = folder.path() + "/driver.cmake";
  vtdm_test::WriteText(driver, std::string("include([==[") + TEST_GROUPS_SCRIPT + "]==])\n" +
                                   "vtdm_test_groups(EXE [==[" + program + "]==] OUT [==[" + list +
                                   "]==] SPLIT Long Short TIMEOUT 600)\n");
  ASSERT_EQ(0, RunWords({CMAKE_PROGRAM, "-P", driver}));

  const std::string written = vtdm_test::ReadText(list);
  const struct {
    const char* name;
    const char* filter;
  } kEntries[] = {
      {"Long.*/1of3", "Long.A:Long.D:Long.G"},
      {"Long.*/2of3", "Long.B:Long.E"},
      {"Long.*/3of3", "Long.C:Long.F"},
      {"Short.*", "Short.*"},
      {"Other.*", "Other.*"},
  };
  std::string expected = "# ISOLATE= SPLIT=Long;Short TIMEOUT=600\n";
  for (const auto& e : kEntries)
    expected += std::string("add_test([==[") + e.name + "]==] \"" + program + "\" [==[--gtest_filter=" + e.filter +
                "]==])\nset_tests_properties([==[" + e.name + "]==] PROPERTIES TIMEOUT;600)\n";
  EXPECT_EQ(expected, written);
}

// The slots each entry takes when scripts/test asks for them: an entry the
// times file marks as mostly waiting takes one, every other entry (one the
// file does not name too) the slots asked for; without the variable no entry
// gets a slot count. Read back through CTest itself, which lists a count
// other than its default of one ("none": one slot).
std::string SlotsOf(const std::string& listing, const std::string& name) {
  const size_t at = listing.find("\"name\" : \"" + name + "\"");
  if (at == std::string::npos) return "no entry";
  const size_t next = listing.find("\"command\"", at);
  const size_t p = listing.find("\"name\" : \"PROCESSORS\"", at);
  if (p == std::string::npos || p > next) return "none";
  const size_t value = listing.find("\"value\" : ", p) + 10;
  return listing.substr(value, listing.find_first_of("\n,}", value) - value);
}

TEST(TestGroups, EntriesThatMostlyWaitTakeOneSlot) {
  vtdm_test::ScopedTempDir folder("slots");
  const std::string list = folder.path() + "/roads_tests_groups.cmake";
  vtdm_test::WriteText(list, "add_test([==[Waits.*]==] \"/bin/true\" [==[--gtest_filter=Waits.*]==])\n"
                             "add_test([==[Busy.*/1of2]==] \"/bin/true\" [==[--gtest_filter=Busy.A]==])\n"
                             "add_test([==[New.*]==] \"/bin/true\" [==[--gtest_filter=New.*]==])\n");
  const std::string times = folder.path() + "/test-times.txt";
  vtdm_test::WriteText(times, "# a comment\n30.0 2.0 w Waits.*\n20.0 15.0 - Busy.*/1of2\n5.0 1.0 w Elsewhere.*\n");
  vtdm_test::WriteText(folder.path() + "/CTestTestfile.cmake",
                       std::string("include([==[") + TEST_GROUPS_SCRIPT + "]==])\ninclude([==[" + list +
                           "]==])\nvtdm_test_slots(LIST [==[" + list + "]==] TIMES [==[" + times + "]==])\n");
  const std::string out = folder.path() + "/listing.json";
  const std::string shell = std::string("cd '") + folder.path() + "' && '" + CTEST_PROGRAM +
                            "' --show-only=json-v1 > '" + out + "'";
  ASSERT_EQ(0, RunWords({"/usr/bin/env", "VTDM_TEST_SLOTS=2", "/bin/sh", "-c", shell}));
  std::string listing = vtdm_test::ReadText(out);
  EXPECT_EQ("none", SlotsOf(listing, "Waits.*")) << listing;
  EXPECT_EQ("2", SlotsOf(listing, "Busy.*/1of2")) << listing;
  EXPECT_EQ("2", SlotsOf(listing, "New.*")) << listing;

  ASSERT_EQ(0, RunWords({"/usr/bin/env", "-u", "VTDM_TEST_SLOTS", "/bin/sh", "-c", shell}));
  listing = vtdm_test::ReadText(out);
  for (const char* name : {"Waits.*", "Busy.*/1of2", "New.*"}) EXPECT_EQ("none", SlotsOf(listing, name)) << listing;
}

}  // namespace
