#include "Clock.h"

#include <atomic>
#include <cerrno>

namespace vtdm {
namespace {
Clock g_realClock;
std::atomic<Clock*> g_clock{&g_realClock};
}  // namespace

uint64_t Clock::MonotonicMs() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

time_t Clock::WallSeconds() { return time(nullptr); }

void Clock::SleepMs(uint32_t ms) {
  struct timespec ts;
  ts.tv_sec = ms / 1000;
  ts.tv_nsec = static_cast<long>(ms % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

Clock& GetClock() { return *g_clock.load(); }

void SetClock(Clock* clock) { g_clock.store(clock != nullptr ? clock : &g_realClock); }

}  // namespace vtdm
