// The clock of a simulated host's programs when the host asks for it: a
// program that starts while <root>/sim/clock.fast exists runs on a clock
// twenty times faster than the real one, its waits as much shorter. A
// process test then goes through minutes of specified retries (the firmware
// reads of an adapter that another process holds for its self tests) in
// seconds, while every wait keeps its length relative to the others and to
// the work between them. A program started before the file was made keeps
// the real clock. The file is looked at once, as the program starts.
#include "SimClock.h"

#include "Clock.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace vtdm {
namespace {

constexpr uint64_t kFaster = 20;

class FastClock : public Clock {
 public:
  FastClock() : startMs_(Clock::MonotonicMs()), startWall_(Clock::WallSeconds()) {}
  uint64_t MonotonicMs() override { return startMs_ + (Clock::MonotonicMs() - startMs_) * kFaster; }
  time_t WallSeconds() override {
    return startWall_ + static_cast<time_t>((MonotonicMs() - startMs_) / 1000u);
  }
  void SleepMs(uint32_t ms) override { Clock::SleepMs(static_cast<uint32_t>((ms + kFaster - 1) / kFaster)); }

 private:
  const uint64_t startMs_;
  const time_t startWall_;
};

}  // namespace

void InstallSimClockIfAsked() {
  // The root from the environment: the seam's own resolver may not be set
  // up yet while the program starts.
  const char* root = secure_getenv("VTDM_SYSROOT");
  if (root == nullptr || *root == '\0' || strcmp(root, "/") == 0) return;
  struct stat st;
  if (stat((std::string(root) + "/sim/clock.fast").c_str(), &st) != 0) return;
  static FastClock clock;
  SetClock(&clock);
}

}  // namespace vtdm
