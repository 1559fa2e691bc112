#include "OndlTimer.h"

#include "OndlDebug.h"
#include "TslyTimer.h"

#include <cstdio>

namespace {
bool IsTimeValid(const struct timeval& tv) { return tv.tv_sec != 0; }

uint64_t ToMs(const struct timeval& tv) {
  return static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
}

struct timeval Now() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return tv;
}

unsigned EndLow(const void* start, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(start) + size);
}
}  // namespace

// The texts are those of the library's timers.
void FormatTime(const struct timeval& tv, OndlString& strTime) {
  TslyString text;
  FormatTime(tv, text);
  strTime = text.GetString();
}

void GetTimeStamp(OndlString& strTime) { FormatTime(Now(), strTime); }

OndlTimer::OndlTimer() : mStartTime{0, 0}, mStopTime{0, 0} {}

void OndlTimer::Start() {
  mStopTime = {0, 0};
  mstrTimeStop = "";
  mStartTime = Now();
  FormatTime(mStartTime, mstrTimeStart);
}

void OndlTimer::Stop() {
  if (!IsTimeValid(mStartTime) || IsTimeValid(mStopTime)) return;
  mStopTime = Now();
  FormatTime(mStopTime, mstrTimeStop);
}

const char* OndlTimer::StartTime() const {
  return IsTimeValid(mStartTime) ? mstrTimeStart.GetString() : "";
}

const char* OndlTimer::StopTime() const {
  return IsTimeValid(mStopTime) ? mstrTimeStop.GetString() : "";
}

uint64_t OndlTimer::GetTimeStamp() {
  struct timeval tv = Now();
  return static_cast<uint64_t>(tv.tv_sec) * 1000000u + static_cast<uint64_t>(tv.tv_usec);
}

uint64_t OndlTimer::ElapsedTimeInMillisec() const {
  if (!IsTimeValid(mStartTime)) return 0;
  const uint64_t end = IsTimeValid(mStopTime) ? ToMs(mStopTime) : ToMs(Now());
  const uint64_t start = ToMs(mStartTime);
  return end > start ? end - start : 0;
}

const char* OndlTimer::ElapsedTime() {
  TslyString text;
  FormatElapsedTime(ElapsedTimeInMillisec(), text);
  mstrTimeElapsed = text.GetString();
  return mstrTimeElapsed.GetString();
}

void OndlTimer::PrintMemory(const char* prefix) {
  char name[512];
  snprintf(name, sizeof name, "%s::%s", prefix != nullptr ? prefix : "", "OndlTimer");
  LOG_LINENO.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   EndLow(this, sizeof(OndlTimer)));
  LOG_LINENO.Print("%s.%s at address[%p - 0x%x].\r\n", name, "mStartTime",
                   static_cast<void*>(&mStartTime), EndLow(&mStartTime, sizeof mStartTime));
  LOG_LINENO.Print("%s.%s at address[%p - 0x%x].\r\n", name, "mStopTime",
                   static_cast<void*>(&mStopTime), EndLow(&mStopTime, sizeof mStopTime));
  const struct {
    const char* name;
    const OndlString* text;
  } texts[] = {{"mstrTimeStart", &mstrTimeStart},
               {"mstrTimeStop", &mstrTimeStop},
               {"mstrTimeElapsed", &mstrTimeElapsed}};
  for (const auto& t : texts)
    LOG_LINENO.Print("%s.%s(\"%s\") at address[%p - 0x%x].", name, t.name, t.text->GetString(),
                     static_cast<const void*>(t.text), EndLow(t.text, sizeof(OndlString)));
}
