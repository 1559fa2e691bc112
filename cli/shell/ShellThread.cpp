// The thread wrapper with its progress wait.
#include "ShellThread.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "CliConsole.h"

CliThread::CliThread(StartRoutine routine, void* argument) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_JOINABLE);
  mbRunning = pthread_create(&mThread, &attr, routine, argument != nullptr ? argument : this) == 0;
  pthread_attr_destroy(&attr);
}

CliThread::~CliThread() {
  if (mbRunning) Wait(false);
}

namespace {
std::atomic<bool> gDotsShown{true};
}  // namespace

void SetProgressDotsShown(bool shown) { gDotsShown = shown; }

int JoinThreadWithDots(pthread_t thread, bool showProgress, void** result) {
  timespec deadline;
  clock_gettime(CLOCK_REALTIME, &deadline);
  int rc;
  for (;;) {
    deadline.tv_sec += 1;
    rc = pthread_timedjoin_np(thread, result, &deadline);
    if (rc != ETIMEDOUT) break;
    if (showProgress && gDotsShown) {
      LogPrintf(0, ".");
      fflush(stdout);
    }
  }
  return rc;
}

int CliThread::Wait(bool showProgress) {
  if (!mbRunning) return -1;
  void* result = nullptr;
  int rc = JoinThreadWithDots(mThread, showProgress, &result);
  if (showProgress) LogPrintf(0, "\r\n");
  mbRunning = false;
  if (rc != 0) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(result));
}
