// A clock for tests in which a caller and a worker thread take turns: each
// sleep advances a virtual time at once and gives up the processor for a
// short real pause, so the worker's seconds pass quickly while a caller
// that polls outside the clock still sees each of its steps.
//
// Held, the clock stops every other thread at its next sleep until it is
// released: a worker that counts its idle sleeps (the port's diagnostics
// thread ends a series after so many idle seconds) cannot use them up
// between two of the test's requests, however slowly the machine runs. The
// holding thread's own sleeps go on.
#ifndef VTDM_TESTS_SUPPORT_TURN_CLOCK_H
#define VTDM_TESTS_SUPPORT_TURN_CLOCK_H

#include "Clock.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace vtdm_test {

class TurnClock : public vtdm::Clock {
 public:
  uint64_t MonotonicMs() override { return ms_.load(); }
  time_t WallSeconds() override { return static_cast<time_t>(1700000000 + ms_.load() / 1000); }
  void SleepMs(uint32_t ms) override {
    {
      std::unique_lock<std::mutex> hold(mutex_);
      released_.wait(hold, [this] { return !held_ || holder_ == std::this_thread::get_id(); });
    }
    ms_ += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  void Hold() {
    std::lock_guard<std::mutex> hold(mutex_);
    held_ = true;
    holder_ = std::this_thread::get_id();
  }
  void Release() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      held_ = false;
    }
    released_.notify_all();
  }

 private:
  std::atomic<uint64_t> ms_{1000000};
  std::mutex mutex_;
  std::condition_variable released_;
  bool held_ = false;
  std::thread::id holder_;
};

}  // namespace vtdm_test

#endif
