// Lock classes: recursion of the unlimited lock, owner checks, timed locks in
// arrival order, the wait functions and the C interface.
#include "SyncObjects.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The cast drops fractions, so 4.9 ms counts as 4. This is one reason why the lower bounds in the
// tests sit under the nominal times.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs fn on another thread and waits for it.
template <typename Fn>
auto OnOtherThread(Fn fn) -> decltype(fn()) {
  // The result is created empty first, so fn must return a default-constructible type; the join
  // makes the other thread's write visible before it is returned.
  decltype(fn()) result{};
  std::thread t([&] { result = fn(); });
  t.join();
  return result;
}

// Holds a lock on another thread until released.
class Holder {
 public:
  // The constructor returns only after the thread has set held_, so a test can rely on the mutex
  // being taken from the next statement on.
  explicit Holder(CMutex& m) : t_([this, &m] {
    m.Lock(INFINITE);
    held_ = true;
    while (!release_) Sleep(1);
    m.Unlock();
  }) {
    while (!held_) Sleep(1);
  }
  // A Holder declared after its mutex is destroyed first, so the thread has unlocked and ended
  // before the mutex goes away.
  ~Holder() {
    Release();
  }
  // The joinable check lets a test release early and the destructor call this again without
  // joining twice.
  void Release() {
    release_ = true;
    if (t_.joinable()) t_.join();
  }

 private:
  // The flags are declared before the thread because members are initialised in that order, and
  // the thread uses them as soon as it starts.
  std::atomic<bool> held_{false}, release_{false};
  std::thread t_;
};

// A waitable object that counts its calls.
class CountingSync : public CSyncObject {
 public:
  explicit CountingSync(bool grant, bool throws = false) : grant_(grant), throws_(throws) {}
  bool Lock(uint32_t) override {
    // Counted before the outcome is known, so refused and throwing attempts are included.
    ++locks;
    if (throws_) throw std::runtime_error("lock failed");
    // With grant_ false and freeAfter 4, attempts 1 to 3 are refused and the fourth succeeds;
    // freeAfter 0 means the object never becomes free.
    if (grant_ || (freeAfter > 0 && locks >= freeAfter)) {
      held = true;
      return true;
    }
    return false;
  }
  bool Unlock() override {
    ++unlocks;
    held = false;
    return true;
  }
  int locks = 0, unlocks = 0, freeAfter = 0;
  bool held = false;

 private:
  bool grant_, throws_;
};

}  // namespace

TEST(CMutex, UnlimitedLockIsRecursiveAndOnlyLastUnlockReleases) {
  CMutex m;
  EXPECT_FALSE(m.IsLocked());
  EXPECT_TRUE(m.Lock(INFINITE));
  EXPECT_TRUE(m.Lock(INFINITE));
  EXPECT_TRUE(m.IsLocked());
  // False here does not mean an error: one of the two holds is gone, and the mutex is still owned.
  // True is kept for the unlock that frees it.
  EXPECT_FALSE(m.Unlock());
  EXPECT_TRUE(m.IsLocked());
  EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); }));
  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.IsLocked());
  EXPECT_FALSE(m.Unlock());  // no longer the owner
  // Lock and Unlock run in one lambda because the mutex belongs to the thread that locked it.
  EXPECT_TRUE(OnOtherThread([&] { return m.Lock(0) && m.Unlock(); }));
}

TEST(CMutex, UnlockByNonOwnerFailsAndKeepsTheHold) {
  CMutex m;
  ASSERT_TRUE(m.Lock(INFINITE));
  EXPECT_FALSE(OnOtherThread([&] { return m.Unlock(); }));
  EXPECT_TRUE(m.IsLocked());
  EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); }));
  EXPECT_TRUE(m.Unlock());
}

TEST(CMutex, ZeroLimitAnswersAtOnce) {
  CMutex m;
  EXPECT_TRUE(m.Lock(0));
  EXPECT_TRUE(m.Unlock());
  Holder h(m);
  // The holder keeps the mutex until the end of the test: a lock that
  // waited for it would never answer.
  EXPECT_FALSE(m.Lock(0));
}

TEST(CMutex, TimedLockFailsAtItsLimitWhileHeldElsewhere) {
  CMutex m;
  Holder h(m);
  auto t0 = Clock::now();
  EXPECT_FALSE(m.Lock(5));
  EXPECT_GE(ElapsedMs(t0), 4);
  h.Release();
  // Release has joined the holder's thread, so its unlock is complete and this lock has no one to
  // wait for.
  EXPECT_TRUE(m.Lock(5));
  EXPECT_TRUE(m.Unlock());
}

TEST(CMutex, TimedLockByTheOwnerFailsAtItsLimit) {
  CMutex m;
  ASSERT_TRUE(m.Lock(INFINITE));
  auto t0 = Clock::now();
  // Only the unlimited lock is recursive. A timed one treats the owner like any other thread and
  // runs into its limit.
  EXPECT_FALSE(m.Lock(20));
  EXPECT_GE(ElapsedMs(t0), 15);
  // The count did not change: one Unlock frees it.
  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.IsLocked());
}

TEST(CMutex, TimedLocksAreGrantedInArrivalOrder) {
  CMutex m;
  ASSERT_TRUE(m.Lock(INFINITE));
  std::mutex orderLock;
  std::vector<int> order;
  std::vector<std::thread> waiters;
  const int kWaiters = 4;
  for (int i = 0; i < kWaiters; ++i) {
    waiters.emplace_back([&, i] {
      // The limit is far above the roughly 120 ms spent starting the four waiters. One that timed
      // out would leave its number out of the list and fail the comparison.
      if (m.Lock(5000)) {
        {
          std::lock_guard<std::mutex> g(orderLock);
          order.push_back(i);
        }
        Sleep(5);  // let the later arrivals poll while this one holds it
        m.Unlock();
      }
    });
    Sleep(30);  // each waiter is queued before the next arrives
  }
  // The main thread has held the mutex during all arrivals, so this unlock meets a full queue and
  // the order of grants depends on the queue alone.
  EXPECT_TRUE(m.Unlock());
  for (auto& t : waiters) t.join();
  EXPECT_EQ((std::vector<int>{0, 1, 2, 3}), order);
}

TEST(CCriticalSection, LockWaitsWithoutLimitWhateverTheTimeout) {
  CCriticalSection cs;
  std::atomic<bool> held{false};
  std::thread t([&] {
    cs.Lock(0);
    held = true;
    Sleep(60);
    cs.Unlock();
  });
  while (!held) Sleep(1);
  auto t0 = Clock::now();
  // A CMutex would answer false at once here, since another thread holds it; the critical section
  // ignores the 0 and waits.
  EXPECT_TRUE(cs.Lock(0));
  // The other thread holds the lock for 60 ms; the bound of 30 allows for the delay before this
  // thread notices and starts its clock.
  EXPECT_GE(ElapsedMs(t0), 30);
  t.join();
  // Recursive for its owner.
  EXPECT_TRUE(cs.Lock(0));
  EXPECT_FALSE(cs.Unlock());
  EXPECT_TRUE(cs.Unlock());
}

TEST(CAutoMutex, HoldsForTheScope) {
  CMutex m;
  {
    CAutoMutex hold(m);
    EXPECT_TRUE(m.IsLocked());
    // Two guards mean two holds. Both end at the closing brace, and the mutex is free after it
    // only if each gave its own back.
    CAutoMutex again(m);  // recursive
    EXPECT_FALSE(OnOtherThread([&] { return m.Lock(0); }));
  }
  EXPECT_FALSE(m.IsLocked());
}

TEST(WaitFunctions, SingleObjectResults) {
  CMutex m;
  EXPECT_EQ(WAIT_OBJECT_0, WaitForSingleObject(m, 0));
  // The wait runs on another thread because the object was taken by this one in the line before.
  EXPECT_EQ(WAIT_TIMEOUT, OnOtherThread([&] { return WaitForSingleObject(m, 2); }));
  ReleaseMutex(m);
  EXPECT_FALSE(m.IsLocked());
  CountingSync throwing(false, true);
  // An exception thrown by Lock is turned into a result code and does not reach the caller.
  EXPECT_EQ(WAIT_LOCK_EXCEPTION, WaitForSingleObject(throwing, 10));
  // The default IsLocked tries Lock(0) and gives the object back.
  CountingSync freeObj(true), busyObj(false);
  EXPECT_FALSE(freeObj.IsLocked());
  EXPECT_EQ(1, freeObj.unlocks);
  EXPECT_TRUE(busyObj.IsLocked());
  EXPECT_EQ(0, busyObj.unlocks);
}

TEST(WaitFunctions, WaitAllGivesBackWhatAPassTookAndCountsPasses) {
  CountingSync first(true), second(false);
  HANDLE both[] = {first, second};
  // The limit of 3 gives three passes. Each takes first, is refused by second and gives first
  // back, hence 3 locks and 3 unlocks. The counters move on the objects themselves, so the handles
  // refer to them and are not copies.
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, true, 3));
  EXPECT_EQ(3, first.locks);
  EXPECT_EQ(3, first.unlocks);
  EXPECT_FALSE(first.held);
  EXPECT_EQ(3, second.locks);  // every object is tried even after a failure

  CountingSync a(true), b(false);
  HANDLE ab[] = {a, b};
  // When any object will do, the first one granted ends the wait: b is not tried, and a stays held
  // for the caller to release.
  EXPECT_EQ(0u, WaitForMultipleObjects(2, ab, false, 3));
  EXPECT_EQ(1, a.locks);
  EXPECT_EQ(0, b.locks);
  EXPECT_TRUE(a.held);

  // A limit of 0 or 1 makes one pass; no limit waits until all are taken.
  for (uint32_t limit : {0u, 1u}) {
    CountingSync x(true), y(false);
    HANDLE xy[] = {x, y};
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, xy, true, limit));
    EXPECT_EQ(1, x.locks);
  }
  CountingSync p(true), q(false);
  // The first three passes fail on q and the fourth takes both, so the unlimited wait ends with q
  // tried four times.
  q.freeAfter = 4;
  HANDLE pq[] = {p, q};
  EXPECT_EQ(0u, WaitForMultipleObjects(2, pq, true, INFINITE));
  EXPECT_EQ(4, q.locks);
  EXPECT_TRUE(p.held && q.held);

  // Waiting for any one answers the index of the object taken.
  CountingSync n0(false), n1(false), n2(true);
  HANDLE any[] = {n0, n1, n2};
  EXPECT_EQ(2u, WaitForMultipleObjects(3, any, false, 10));

  // With no objects, waiting for all is fulfilled at once, while waiting for any can never be, so
  // it answers a time-out even without a limit instead of hanging.
  EXPECT_EQ(0u, WaitForMultipleObjects(0, nullptr, true, INFINITE));
  EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(0, nullptr, false, INFINITE));
}

TEST(WaitFunctions, WaitAllOverRealMutexes) {
  CMutex m1, m2;
  HANDLE both[] = {m1, m2};
  {
    Holder h(m2);
    EXPECT_EQ(WAIT_TIMEOUT, WaitForMultipleObjects(2, both, true, 3));
    // The failed wait took m1 before it met the held m2, and must have given it back.
    EXPECT_FALSE(m1.IsLocked());
    // Index 0 is m1, which this thread now owns, so it has to be unlocked before the next wait.
    EXPECT_EQ(0u, WaitForMultipleObjects(2, both, false, 3));
    EXPECT_TRUE(m1.Unlock());
  }
  // The Holder ended with the block above, so both mutexes are free and one pass is enough.
  EXPECT_EQ(0u, WaitForMultipleObjects(2, both, true, 3));
  EXPECT_TRUE(m1.Unlock());
  EXPECT_TRUE(m2.Unlock());
}

TEST(CMutexC, NullIsRefusedAndMutexWorks) {
  EXPECT_FALSE(cmutex_lock(nullptr, 0));
  EXPECT_FALSE(cmutex_unlock(nullptr));
  delete_cmutex(nullptr);
  cmutex* c = new_cmutex();
  ASSERT_NE(nullptr, c);
  EXPECT_TRUE(cmutex_lock(c, INFINITE));
  EXPECT_TRUE(cmutex_lock(c, INFINITE));
  // The C functions pass on the result of the class: false while a hold remains, true for the last
  // one.
  EXPECT_FALSE(cmutex_unlock(c));
  EXPECT_TRUE(cmutex_unlock(c));
  EXPECT_TRUE(cmutex_lock(c, 0));
  EXPECT_TRUE(cmutex_unlock(c));
  delete_cmutex(c);
}

TEST(CMutexC, NamedMutexCreatesItsFileUnderTheRoot) {
  // The process id keeps test runs that overlap from sharing one file.
  std::string name = "/tmp/named-mutex-" + std::to_string(getpid());
  cmutex* c = new_named_cmutex(name.c_str());
  ASSERT_NE(nullptr, c);
  struct stat st;
  // The name is a platform path; the file itself appears at that path under the test root.
  ASSERT_EQ(0, stat(vtdm::RootPath(name).c_str(), &st));
  EXPECT_EQ(96, st.st_size);
  EXPECT_TRUE(cmutex_lock(c, 10));
  EXPECT_TRUE(cmutex_unlock(c));
  delete_cmutex(c);
  // The result is not checked, so the test does not depend on whether deleting the mutex has
  // already removed the file.
  unlink(vtdm::RootPath(name).c_str());
}

TEST(CMutexC, NamedMutexInAMissingFolderStillLocks) {
  testing::internal::CaptureStdout();
  // The messages are printed by the constructor, so the capture has to start before the object is
  // made. A failed semaphore leaves a mutex that still works between threads.
  CMutex m("/no/such/folder/mutex");
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(std::string::npos, out.find("semaphore_create: Unable to open semaphore: "));
  EXPECT_NE(std::string::npos, out.find("semaphore_create failed!\n"));
  EXPECT_TRUE(m.Lock(INFINITE));
  EXPECT_TRUE(m.Unlock());
}

TEST(LockDumps, CriticalSectionDumpNamesEveryLayerAndField) {
  std::string log = vtdm::RootPath("/tmp/test.log");
  // An old log would make the check for "nothing written" fail, so it is removed first.
  unlink(log.c_str());
  CCriticalSection cs;
  TslyDebug::dwDbgLevel = 0;
  cs.PrintMemory("pre");
  struct stat st;
  EXPECT_NE(0, stat(log.c_str(), &st));  // tracing off: nothing
  TslyDebug::dwDbgLevel = 1;
  cs.PrintMemory("pre");
  // The level is shared by the whole program; it is set back so that later tests do not write to
  // the log.
  TslyDebug::dwDbgLevel = 0;
  std::string text = vtdm_test::ReadText(log);
  const char* expected[] = {
      ": pre::CCriticalSection at address[0x",
      ": pre::CCriticalSection::CMutex at address[0x",
      ": pre::CCriticalSection::CMutex::CSyncObject at address[0x",
      ": pre::CCriticalSection::CMutex.m_uLockCount(0) at address[0x",
      ": pre::CCriticalSection::CMutex.m_trylockQueue at address[0x",
      ": pre::CCriticalSection::CMutex.m_accessMutex at address[0x",
      ": pre::CCriticalSection::CMutex.m_mutex at address[0x",
  };
  size_t at = 0;
  for (const char* e : expected) {
    // Each search starts at the previous hit, so the entries must appear in the listed order.
    // After a miss the position stays, and the remaining entries are still checked.
    size_t found = text.find(e, at);
    EXPECT_NE(std::string::npos, found) << e;
    if (found != std::string::npos) at = found;
  }
  char range[64];
  // The start is printed as a full pointer, but the end is cut to 32 bits by the cast: an object
  // of 0x100 bytes at 0x7ffd12345678 ends as 0x12345778.
  snprintf(range, sizeof range, "[%p - 0x%x]\r\n", static_cast<void*>(&cs),
           static_cast<unsigned>(reinterpret_cast<uintptr_t>(&cs) + sizeof cs));
  EXPECT_NE(std::string::npos, text.find(std::string("CCriticalSection at address") + range));
  unlink(log.c_str());
}
