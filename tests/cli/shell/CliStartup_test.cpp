// Leading global flags, the command words, the banner and the signals.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "CliDebugLog.h"
#include "TestRoot.h"
#include "CliStartup.h"

namespace {

struct Argv {
  explicit Argv(std::initializer_list<const char*> words) {
    for (const char* w : words) store.emplace_back(w);
    for (auto& s : store) ptrs.push_back(&s[0]);
    ptrs.push_back(nullptr);
  }
  int argc() const { return static_cast<int>(store.size()); }
  char** argv() { return ptrs.data(); }
  std::vector<std::string> store;
  std::vector<char*> ptrs;
};

class FlagsSaved : public testing::Test {
 protected:
  void SetUp() override {
    saved_ = g_uFlags.load();
    g_uFlags = 0;
  }
  void TearDown() override { g_uFlags = saved_; }
  uint32_t saved_ = 0;
};

}  // namespace

TEST_F(FlagsSaved, LeadingGlobalFlags) {
  struct Case { Argv argv; uint32_t flags; uint32_t first; };
  Case cases[] = {
      {Argv({"PelorCli"}), 0, 1},
      {Argv({"PelorCli", "list"}), 0, 1},
      {Argv({"PelorCli", "-ENG", "-Debug"}), 0x9, 3},
      {Argv({"PelorCli", "-debug", "-eng", "-DEBUG", "list", "-eng"}), 0x9, 4},
      {Argv({"PelorCli", "-eng", "-eng"}), 0x8, 3},
      {Argv({"PelorCli", "list", "-eng"}), 0, 1},
      {Argv({"PelorCli", "-engineering"}), 0, 1},
  };
  for (Case& c : cases) {
    uint32_t first = 77;
    EXPECT_EQ(ParseGlobalFlags(c.argv.argc(), c.argv.argv(), first), c.flags) << c.argv.argc();
    EXPECT_EQ(first, c.first);
  }
  EXPECT_EQ(g_uFlags.load(), 0u);  // the caller adds them
}

TEST_F(FlagsSaved, CommandWordsMakeTheRunOneShot) {
  Argv none({"PelorCli", "-eng"});
  EXPECT_TRUE(BuildCommandArgs(none.argc(), none.argv(), 2).empty());
  EXPECT_EQ(g_uFlags.load(), 0u);
  Argv words({"PelorCli", "-eng", "-t", "ndis", "-eng"});
  CmdArgs args = BuildCommandArgs(words.argc(), words.argv(), 2);
  ASSERT_EQ(args.size(), 3u);
  EXPECT_EQ(std::string(args[0].GetString()), "-t");
  EXPECT_EQ(std::string(args[2].GetString()), "-eng");  // passed on as a word
  EXPECT_EQ(g_uFlags.load(), 0x4u);
}

TEST(CliBanner, ProductNameAndVersion) {
  testing::internal::CaptureStdout();
  PrintCliBanner();
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Pelor Command Line Interface Utility for Linux v40.0.79.0\r\n");
}

TEST_F(FlagsSaved, QuitSignalSetsTheBreakBitAndTheProgramGoesOn) {
  InstallSignalHandlers();
  g_uFlags = kCliFlagEngineering;
  raise(SIGQUIT);
  EXPECT_EQ(g_uFlags.load(), 0x18u);
  raise(SIGQUIT);  // the handler stays installed
  EXPECT_EQ(g_uFlags.load(), 0x18u);
  struct sigaction current;
  sigaction(SIGQUIT, nullptr, &current);
  EXPECT_EQ(current.sa_handler, OnSignal);
}

TEST_F(FlagsSaved, BreakIsNotedInTheDebugLogOutsideTheHandler) {
  InstallSignalHandlers();
  const uint32_t savedLevel = TslyDebugPelorCli::dwDbgLevel;
  TslyDebugPelorCli::dwDbgLevel = 1;
  const std::string log = TslyDebugPelorCli::LogFileName();
  raise(SIGQUIT);
  EXPECT_EQ(g_uFlags.load(), 0x10u);  // set by the handler itself
  // The watcher writes the line once it is woken.
  bool noted = false;
  for (int i = 0; i < 20000 && !noted; ++i) {
    noted = vtdm_test::Exists(log) &&
            vtdm_test::ReadText(log).find("\r\nBreaking...\r\n") != std::string::npos;
    if (!noted) usleep(1000);
  }
  TslyDebugPelorCli::dwDbgLevel = savedLevel;
  EXPECT_TRUE(noted);
}

// The shell waits for typed keys here: keys come through one by one, and a
// break ends the wait whether it came before the wait or during it, and
// whichever thread of the process the signal reached.
TEST_F(FlagsSaved, ABreakEndsTheWaitForTypedKeys) {
  InstallSignalHandlers();
  int keys[2];
  ASSERT_EQ(pipe(keys), 0);
  char byte = 0;

  ASSERT_EQ(write(keys[1], "ab", 2), 2);
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 1);
  EXPECT_EQ(byte, 'a');
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 1);
  EXPECT_EQ(byte, 'b');

  // Taken by another thread while this one waits (or is about to).
  std::thread other([] { raise(SIGQUIT); });
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 0);
  other.join();
  EXPECT_EQ(g_uFlags.load(), 0x10u);

  // Once the shell has answered the break (the bit cleared), its left-over
  // wake-up does not end the next wait; a break before the wait does.
  g_uFlags = 0;
  ASSERT_EQ(write(keys[1], "c", 1), 1);
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 1);
  EXPECT_EQ(byte, 'c');
  raise(SIGQUIT);
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 0);

  g_uFlags = 0;
  close(keys[1]);
  EXPECT_EQ(ReadInputByteOrBreak(keys[0], byte), 0);  // the end of input
  close(keys[0]);
}

TEST_F(FlagsSaved, OtherSignalsChangeNothing) {
  OnSignal(SIGUSR1);
  EXPECT_EQ(g_uFlags.load(), 0u);
}

TEST(CliSignalsDeathTest, ClosingSignalsEndTheProcessThroughInterrupt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int signal : {SIGTERM, SIGINT, SIGABRT}) {
    EXPECT_EXIT(
        {
          InstallSignalHandlers();
          raise(signal);
          for (;;) pause();
        },
        testing::KilledBySignal(SIGINT), "")
        << signal;
  }
}

TEST(CliSignalsDeathTest, HandlersAreInstalledForTheFourSignals) {
  InstallSignalHandlers();
  for (int signal : {SIGINT, SIGABRT, SIGTERM, SIGQUIT}) {
    struct sigaction current;
    ASSERT_EQ(sigaction(signal, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, OnSignal) << signal;
  }
}
