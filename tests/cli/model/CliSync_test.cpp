// The command line utility's locks, event, wait functions and counter.
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "CliSync.h"

namespace {

// Runs f on another thread and answers its result.
template <typename F>
bool OnOtherThread(F f) {
  // Written by the thread and read after join, which orders the two accesses, so it needs no lock.
  bool result = false;
  std::thread t([&] { result = f(); });
  t.join();
  return result;
}

TEST(CliSync, CriticalSectionIsRecursiveAndReleasedByTheLastUnlock) {
  CCriticalSectionPelorCli cs;
  ASSERT_TRUE(cs.Lock(kInfinitePelorCli));
  EXPECT_TRUE(cs.Lock(5));  // the holder gets it again at once
  // Two locks were taken, so this lowers the depth from 2 to 1 and frees nothing yet.
  EXPECT_TRUE(cs.Unlock());
  // Still held once: another thread cannot take it.
  EXPECT_TRUE(OnOtherThread([&] { return cs.IsLocked(); }));
  EXPECT_TRUE(cs.Unlock());
  EXPECT_FALSE(OnOtherThread([&] { return cs.IsLocked(); }));
  EXPECT_FALSE(cs.Unlock());  // not held any more
}

TEST(CliSync, NestedScopedLocksKeepTheLockUntilTheOuterScopeEnds) {
  CCriticalSectionPelorCli cs;
  {
    // The outer lock makes the depth 1 and the inner one 2; leaving the inner braces brings it
    // back to 1, so other threads must still be kept out.
    ScopedLock outer(&cs);
    { ScopedLock inner(&cs); }
    EXPECT_TRUE(OnOtherThread([&] { return cs.IsLocked(); }));
  }
  EXPECT_FALSE(OnOtherThread([&] { return cs.IsLocked(); }));
  ScopedLock none(nullptr);  // a null lock is ignored
}

TEST(CliSync, TimedLockFailsWhileAnotherThreadHoldsTheMutex) {
  CMutexPelorCli mutex;
  ASSERT_TRUE(mutex.Lock(kInfinitePelorCli));
  // Both a zero and a short time-out end in false while the holder keeps the mutex.
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Lock(0); }));
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Lock(3); }));
  // A timed lock by the holder does not succeed either.
  EXPECT_FALSE(mutex.Lock(2));
  EXPECT_TRUE(mutex.Unlock());
  // Lock and Unlock run on one thread because the mutex belongs to the thread that took it; &&
  // skips the Unlock when the Lock failed.
  EXPECT_TRUE(OnOtherThread([&] { return mutex.Lock(0) && mutex.Unlock(); }));
}

TEST(CliSync, UnlockByAThreadThatDoesNotHoldTheMutexChangesNothing) {
  CMutexPelorCli mutex;
  ASSERT_TRUE(mutex.Lock(kInfinitePelorCli));
  // The refused Unlock must leave the holder's claim alone, which the next check sees from
  // outside.
  EXPECT_FALSE(OnOtherThread([&] { return mutex.Unlock(); }));
  EXPECT_TRUE(OnOtherThread([&] { return mutex.IsLocked(); }));
  EXPECT_TRUE(mutex.Unlock());
}

TEST(CliSync, IsLockedOnAFreeMutexLeavesItFreeAndIsTrueForTheHolder) {
  CMutexPelorCli mutex;
  EXPECT_FALSE(mutex.IsLocked());
  // Asked twice: had the first call left the mutex taken, this one would answer true, as it does
  // for the holder below.
  EXPECT_FALSE(mutex.IsLocked());
  ASSERT_TRUE(mutex.Lock(kInfinitePelorCli));
  EXPECT_TRUE(mutex.IsLocked());
  EXPECT_TRUE(mutex.Unlock());
}

TEST(CliSync, CriticalSectionWithATimeOutWaitsUntilReleased) {
  CCriticalSectionPelorCli cs;
  ASSERT_TRUE(cs.Lock(kInfinitePelorCli));
  // Atomic because this thread reads it while the waiter may be writing it.
  std::atomic<bool> got(false);
  std::thread waiter([&] {
    got = cs.Lock(5);
    cs.Unlock();
  });
  // The waiter blocks although its time-out is 5 ms; it gets the lock only
  // after the release.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // This would also hold if Lock had timed out and answered false; the check after the join rules
  // that out.
  EXPECT_FALSE(got.load());
  cs.Unlock();
  waiter.join();
  EXPECT_TRUE(got.load());
}

TEST(CliSync, ManualResetEventStaysSignalledUntilReset) {
  // The first argument false starts the event not signalled, the second makes it manual-reset.
  CEvent event(false, true);
  EXPECT_FALSE(event.Lock(10));
  EXPECT_TRUE(SetEvent(event));
  EXPECT_TRUE(event.Lock(0));
  EXPECT_TRUE(event.Lock(kInfinitePelorCli));
  // A wait does not use up the signal, so a second thread passes as well.
  EXPECT_TRUE(OnOtherThread([&] { return event.Lock(0); }));
  EXPECT_FALSE(event.Unlock());  // nothing to release on a manual-reset event
  EXPECT_TRUE(ResetEvent(event));
  EXPECT_FALSE(event.Lock(1));
}

TEST(CliSync, AutoResetEventBelongsToItsOwner) {
  // Starts signalled but without an owner: the first Lock succeeds at once and makes this thread
  // the owner, the one that may unlock it.
  CEvent event(true, false);
  EXPECT_FALSE(event.ResetEvent());
  EXPECT_FALSE(event.Unlock());  // no owner yet
  EXPECT_FALSE(event.IsLocked());
  EXPECT_TRUE(event.Lock(0));
  EXPECT_TRUE(event.IsLocked());
  EXPECT_FALSE(OnOtherThread([&] { return event.Unlock(); }));
  EXPECT_TRUE(event.Unlock());
  EXPECT_FALSE(event.IsLocked());
}

TEST(CliSync, PulseLeavesTheEventNotSignalled) {
  CEvent event(false, true);
  // Nobody is waiting, so the pulse wakes no one and no signal is left for the Lock that follows.
  EXPECT_TRUE(event.PulseEvent());
  EXPECT_FALSE(event.Lock(0));
}

TEST(CliSync, WaitForSingleObjectAnswersZeroOrOne) {
  CMutexPelorCli mutex;
  // The answer 0 means taken, and the mutex stays with this thread, which is why the other thread
  // gets 1.
  EXPECT_EQ(0u, WaitForSingleObjectPelorCli(&mutex, 0));
  unsigned int other = 99;
  std::thread t([&] { other = WaitForSingleObjectPelorCli(&mutex, 0); });
  t.join();
  EXPECT_EQ(1u, other);
  EXPECT_TRUE(ReleaseMutexPelorCli(&mutex));
  EXPECT_FALSE(ReleaseMutexPelorCli(&mutex));
}

TEST(CliSync, WaitAllTimesOutAndReleasesWhatItTookInAPass) {
  CMutexPelorCli a, b;
  // The waiter can take a but not b, so it has to give a back when a pass fails; otherwise a would
  // stay with a thread that has ended.
  ASSERT_TRUE(b.Lock(kInfinitePelorCli));  // held by this thread
  void* handles[] = {&a, &b};
  unsigned int answer = 0;
  std::thread t([&] { answer = WaitForMultipleObjectsPelorCli(2, handles, true, 3); });
  t.join();
  EXPECT_EQ(258u, answer);
  EXPECT_FALSE(a.IsLocked());  // the other thread let a go again
  EXPECT_TRUE(b.Unlock());
  // Both are free now, so a single pass with time-out 0 takes them, and each needs its own Unlock.
  EXPECT_EQ(0u, WaitForMultipleObjectsPelorCli(2, handles, true, 0));
  EXPECT_TRUE(a.Unlock());
  EXPECT_TRUE(b.Unlock());
}

TEST(CliSync, WaitAnyAnswersTheIndexOfTheFreeObjectAndKeepsItHeld) {
  CMutexPelorCli a, b;
  ASSERT_TRUE(a.Lock(kInfinitePelorCli));
  void* handles[] = {&a, &b};
  bool bHeldByWaiter = false;
  unsigned int answer = 0;
  std::thread t([&] {
    // Index 0 is held by the main thread, so the free object is b and the answer is 1.
    answer = WaitForMultipleObjectsPelorCli(2, handles, false, 2);
    bHeldByWaiter = b.Unlock();  // only the holder can release it
  });
  t.join();
  EXPECT_EQ(1u, answer);
  EXPECT_TRUE(bHeldByWaiter);
  EXPECT_TRUE(a.Unlock());
}

TEST(CliSync, SyncLockHolderReleasesWhatItAcquired) {
  CMutexPelorCli mutex;
  {
    // With true the constructor takes the lock and the end of the braces gives it back; with
    // false, further down, nothing is taken until Lock is called.
    CSyncLockPelorCli hold(&mutex, true);
    EXPECT_TRUE(hold.IsLocked());
    EXPECT_TRUE(OnOtherThread([&] { return mutex.IsLocked(); }));
  }
  EXPECT_FALSE(OnOtherThread([&] { return mutex.IsLocked(); }));
  CSyncLockPelorCli later(&mutex, false);
  EXPECT_FALSE(later.IsLocked());
  EXPECT_TRUE(later.Lock(0));
  EXPECT_TRUE(later.Unlock());
  EXPECT_FALSE(later.IsLocked());
}

TEST(CliSync, CounterCountsFromItsInitialValue) {
  TslyCounterPelorCli counter(0);
  EXPECT_EQ(1, counter.Increment());
  EXPECT_EQ(2, counter.Increment());
  EXPECT_EQ(1, counter.Decrement());
  EXPECT_EQ(1, counter.GetCount());
  TslyCounterPelorCli shared(0);
  // Two threads add 1000 each, so a single lost update would leave the total below 2000.
  std::thread t1([&] { for (int i = 0; i < 1000; ++i) shared.Increment(); });
  std::thread t2([&] { for (int i = 0; i < 1000; ++i) shared.Increment(); });
  t1.join();
  t2.join();
  EXPECT_EQ(2000, shared.GetCount());
}

}  // namespace
