#include "RemoteSettings.h"

#include "Clock.h"

RemoteSettings& gu_RemoteSettings() {
  static RemoteSettings settings;
  return settings;
}

void gu_SleepMilliseconds(uint32_t ms) { vtdm::GetClock().SleepMs(ms >= 1000 ? ms / 1000 * 1000 : ms); }

uint32_t OSSSleep(uint32_t seconds) {
  for (uint32_t left = seconds; left > 0;) {
    const uint32_t chunk = left < 1000000u ? left : 1000000u;
    vtdm::GetClock().SleepMs(chunk * 1000);
    left -= chunk;
  }
  return 0;
}
