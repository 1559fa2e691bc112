// The one clock/sleep pair of the suite. Long waits (init retries, link polls,
// diagnostic ticks, block expiry) go through it so that tests can replace it.
#ifndef VTDM_CLOCK_H
#define VTDM_CLOCK_H

#include <cstdint>
#include <ctime>

namespace vtdm {

class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds on a monotonic scale.
  virtual uint64_t MonotonicMs();
  // Seconds since the epoch.
  virtual time_t WallSeconds();
  virtual void SleepMs(uint32_t ms);
};

// The clock in use; the real one unless a test installed its own.
Clock& GetClock();
// Installs a clock (not owned); null restores the real one.
void SetClock(Clock* clock);

inline uint64_t MonotonicMs() { return GetClock().MonotonicMs(); }
inline time_t WallSeconds() { return GetClock().WallSeconds(); }
inline void SleepMs(uint32_t ms) { GetClock().SleepMs(ms); }

}  // namespace vtdm

#endif
