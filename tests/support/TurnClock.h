// A clock for tests in which a caller and a worker thread take turns: each
// sleep advances a virtual time at once and gives up the processor for a
// short real pause, so the worker's seconds pass quickly while a caller
// that polls outside the clock still sees each of its steps.
#ifndef VTDM_TESTS_SUPPORT_TURN_CLOCK_H
#define VTDM_TESTS_SUPPORT_TURN_CLOCK_H

#include "Clock.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

namespace vtdm_test {

class TurnClock : public vtdm::Clock {
 public:
  uint64_t MonotonicMs() override { return ms_.load(); }
  time_t WallSeconds() override { return static_cast<time_t>(1700000000 + ms_.load() / 1000); }
  void SleepMs(uint32_t ms) override {
    ms_ += ms;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }

 private:
  std::atomic<uint64_t> ms_{1000000};
};

}  // namespace vtdm_test

#endif
