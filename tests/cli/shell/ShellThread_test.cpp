// The thread wrapper: results, the silent wait of the destructor and the
// progress dots of the wait.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include <gtest/gtest.h>

#include "CliConsole.h"
#include "ShellThread.h"
#include "TestRoot.h"

namespace {

std::atomic<bool> gEnded{false};
std::atomic<void*> gSeenArgument{nullptr};

void* ReturnSeven(void* argument) {
  gSeenArgument = argument;
  gEnded = true;
  return reinterpret_cast<void*>(static_cast<intptr_t>(7));
}

std::atomic<bool> gRelease{false};
void* WaitForRelease(void*) {
  while (!gRelease) usleep(1000);
  gEnded = true;
  return nullptr;
}

std::string gLogPath;
// Ends once the wait has printed its first dot into the log file.
void* EndAfterFirstDot(void*) {
  for (int i = 0; i < 60000; ++i) {
    if (vtdm_test::ReadText(gLogPath).find('.') != std::string::npos) break;
    usleep(1000);
  }
  return reinterpret_cast<void*>(static_cast<intptr_t>(3));
}

}  // namespace

TEST(CliThread, WaitReturnsTheThreadsResult) {
  int marker = 0;
  gEnded = false;
  CliThread thread(ReturnSeven, &marker);
  EXPECT_EQ(thread.Wait(false), 7);
  EXPECT_EQ(gSeenArgument.load(), &marker);
  EXPECT_EQ(thread.Wait(false), -1);  // nothing left to wait for
}

TEST(CliThread, WithoutArgumentTheRoutineGetsTheObject) {
  CliThread thread(ReturnSeven, nullptr);
  thread.Wait(false);
  EXPECT_EQ(gSeenArgument.load(), &thread);
}

TEST(CliThread, DestructorWaitsForTheThread) {
  gEnded = false;
  gRelease = false;
  {
    CliThread thread(WaitForRelease, nullptr);
    EXPECT_FALSE(gEnded);
    gRelease = true;
  }
  EXPECT_TRUE(gEnded);
}

TEST(CliThread, ThreadEndedBeforeTheFirstSecondPrintsOnlyTheLineEnd) {
  gEnded = false;
  CliThread thread(ReturnSeven, nullptr);
  while (!gEnded) usleep(1000);
  testing::internal::CaptureStdout();
  int rc = thread.Wait(true);
  fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\r\n");
  EXPECT_EQ(rc, 7);
}

TEST(CliThread, OneDotPerSecondStillRunning) {
  vtdm_test::ScopedTempDir dir;
  gLogPath = dir.path() + "/wait.txt";
  g_hLogFile = open(gLogPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_NE(g_hLogFile, -1);
  CliThread thread(EndAfterFirstDot, nullptr);
  testing::internal::CaptureStdout();
  int rc = thread.Wait(true);
  fflush(stdout);
  std::string console = testing::internal::GetCapturedStdout();
  close(g_hLogFile);
  g_hLogFile = -1;
  EXPECT_EQ(rc, 3);
  ASSERT_GE(console.size(), 3u);
  EXPECT_EQ(console.substr(console.size() - 2), "\r\n");
  EXPECT_EQ(console.find_first_not_of('.'), console.size() - 2);  // dots, then the line end
  EXPECT_EQ(vtdm_test::ReadText(gLogPath), console);
}

namespace {
// Runs past the wait's first second.
void* EndAfterTwoSeconds(void*) {
  usleep(2100 * 1000);
  return reinterpret_cast<void*>(static_cast<intptr_t>(5));
}
}  // namespace

TEST(CliThread, WithoutDotsALongWaitPrintsOnlyTheLineEnd) {
  SetProgressDotsShown(false);
  CliThread thread(EndAfterTwoSeconds, nullptr);
  testing::internal::CaptureStdout();
  int rc = thread.Wait(true);
  fflush(stdout);
  std::string console = testing::internal::GetCapturedStdout();
  SetProgressDotsShown(true);
  EXPECT_EQ(rc, 5);
  EXPECT_EQ(console, "\r\n");
}
