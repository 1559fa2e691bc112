#include "RemoteSettings.h"

#include "Clock.h"

RemoteSettings& gu_RemoteSettings() {
  static RemoteSettings settings;
  return settings;
}

void gu_SleepMilliseconds(uint32_t ms) { vtdm::GetClock().SleepMs(ms); }
