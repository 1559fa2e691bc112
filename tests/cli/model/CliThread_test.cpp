// The command line utility's thread wrappers.
#include <atomic>

#include <gtest/gtest.h>

#include "CliSync.h"
#include "CliThread.h"

namespace {

// Runs the thread wrappers on small routines and checks when destruction waits, what argument
// arrives and when callbacks stop. A Gate holds a routine back until the test signals it, and
// Calls counts callbacks and signals that one came. Both live on the test's stack, so the routine
// has to be done with them before the test returns, by a joining delete or by the wait for
// finished.
struct Gate {
  CEvent release{false, true};
  std::atomic<bool> finished{false};
};

void* WaitForGate(void* arg) {
  Gate* gate = static_cast<Gate*>(arg);
  gate->release.Lock(kInfinitePelorCli);
  gate->finished = true;
  return nullptr;
}

TEST(CliThread, DestroyingWaitsForTheRoutine) {
  Gate gate;
  TslyThread* thread = new TslyThread(WaitForGate, &gate);
  // The gate is still closed, so this is false however the threads are scheduled.
  EXPECT_FALSE(gate.finished.load());
  gate.release.SetEvent();
  delete thread;  // joins
  EXPECT_TRUE(gate.finished.load());
}

// Global because a routine started with a null argument is handed no test data to write to.
std::atomic<void*> g_seen{nullptr};
void* NoteArgument(void* arg) {
  g_seen = arg;
  return nullptr;
}

TEST(CliThread, NullArgumentPassesTheThreadObject) {
  TslyThread* thread = new TslyThread(NoteArgument, nullptr);
  void* self = thread;
  delete thread;
  EXPECT_EQ(self, g_seen.load());
}

TEST(CliThread, SecondDetachAnswersFalse) {
  Gate gate;
  TslyThread* thread = new TslyThread(WaitForGate, &gate);
  EXPECT_TRUE(thread->Detach());
  EXPECT_FALSE(thread->Detach());
  delete thread;  // returns at once: the routine is still blocked
  EXPECT_FALSE(gate.finished.load());
  gate.release.SetEvent();
  while (!gate.finished.load()) {
  }
}

struct Calls {
  std::atomic<int> count{0};
  CEvent called{false, true};
};

void* CountCall(void* arg) {
  Calls* calls = static_cast<Calls*>(arg);
  ++calls->count;
  calls->called.SetEvent();
  return arg;
}

TEST(CliThread, LoopThreadStoppedEarlyNeverCallsBack) {
  Calls calls;
  // The first call comes after an interval, not at the start, so a delete well within the 500
  // leaves the count at 0.
  TslyLoopThread* loop = new TslyLoopThread(CountCall, &calls, 500);
  EXPECT_FALSE(loop->Detach());
  delete loop;
  EXPECT_EQ(0, calls.count.load());
}

TEST(CliThread, LoopThreadCallsBackUntilDestroyed) {
  Calls calls;
  TslyLoopThread* loop = new TslyLoopThread(CountCall, &calls, 10);
  calls.called.Lock(kInfinitePelorCli);
  delete loop;
  int after = calls.count.load();
  EXPECT_GE(after, 1);
  // Nothing runs after the destructor returned.
  EXPECT_EQ(after, calls.count.load());
}

}  // namespace
