#include "TslyTimer.h"

#include <cstdio>
#include <ctime>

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

void TslyTimerMakePrefix(char (&buf)[512], const char* prefix) {
  snprintf(buf, sizeof buf, "%s::%s", prefix != nullptr ? prefix : "", "TslyTimer");
}

unsigned TslyTimerEndLow(const void* start, size_t size) {
  return static_cast<unsigned>(reinterpret_cast<uintptr_t>(start) + size);
}

}  // namespace

void FormatTime(const struct timeval& tv, TslyString& strTime) {
  struct tm t;
  time_t secs = tv.tv_sec;
  localtime_r(&secs, &t);
  strTime.Format("%d/%d/%d %02d:%02d:%02d.%03d", t.tm_mon + 1, t.tm_mday, t.tm_year + 1900,
                 t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(tv.tv_usec / 1000));
}

void GetTimeStamp(TslyString& strTime) { FormatTime(Now(), strTime); }

void FormatElapsedTime(uint64_t elapsedMs, TslyString& strElapsed) {
  const uint64_t totalSecs = elapsedMs / 1000;
  const int ms = static_cast<int>(elapsedMs % 1000);
  const int hours = static_cast<int>((totalSecs / 3600) % 24);
  const int minutes = static_cast<int>((totalSecs / 60) % 60);
  const int seconds = static_cast<int>(totalSecs % 60);
  if (totalSecs < 86400)
    strElapsed.Format("%02d:%02d:%02d.%03d", hours, minutes, seconds, ms);
  else
    strElapsed.Format("%llu days %02d:%02d:%02d.%03d",
                      static_cast<unsigned long long>(totalSecs / 86400), hours, minutes, seconds,
                      ms);
}

TslyTimer::TslyTimer() : mStartTime{0, 0}, mStopTime{0, 0} {}

void TslyTimer::Start() {
  mStopTime = {0, 0};
  mstrTimeStop.Empty();
  mStartTime = Now();
  FormatTime(mStartTime, mstrTimeStart);
}

void TslyTimer::Stop() {
  if (!IsTimeValid(mStartTime) || IsTimeValid(mStopTime)) return;
  mStopTime = Now();
  FormatTime(mStopTime, mstrTimeStop);
}

const char* TslyTimer::StartTime() const {
  return IsTimeValid(mStartTime) ? mstrTimeStart.GetString() : "";
}

const char* TslyTimer::StopTime() const {
  return IsTimeValid(mStopTime) ? mstrTimeStop.GetString() : "";
}

uint64_t TslyTimer::GetTimeStamp() {
  struct timeval tv = Now();
  return static_cast<uint64_t>(tv.tv_sec) * 1000000u + static_cast<uint64_t>(tv.tv_usec);
}

uint64_t TslyTimer::ElapsedTimeInMillisec() const {
  if (!IsTimeValid(mStartTime)) return 0;
  const uint64_t end = IsTimeValid(mStopTime) ? ToMs(mStopTime) : ToMs(Now());
  const uint64_t start = ToMs(mStartTime);
  // The time of day can step back; an interval is never negative.
  return end > start ? end - start : 0;
}

const char* TslyTimer::ElapsedTime() {
  FormatElapsedTime(ElapsedTimeInMillisec(), mstrTimeElapsed);
  return mstrTimeElapsed.GetString();
}

void TslyTimer::PrintMemory(const char* prefix) {
  char name[512];
  TslyTimerMakePrefix(name, prefix);
  LINENO_LOG.Print("%s at address[%p - 0x%x]\r\n", name, static_cast<void*>(this),
                   TslyTimerEndLow(this, sizeof(TslyTimer)));
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name, "mStartTime",
                   static_cast<void*>(&mStartTime), TslyTimerEndLow(&mStartTime, sizeof mStartTime));
  LINENO_LOG.Print("%s.%s at address[%p - 0x%x].\r\n", name, "mStopTime",
                   static_cast<void*>(&mStopTime), TslyTimerEndLow(&mStopTime, sizeof mStopTime));
  const struct {
    const char* name;
    const TslyString* text;
  } texts[] = {{"mstrTimeStart", &mstrTimeStart},
               {"mstrTimeStop", &mstrTimeStop},
               {"mstrTimeElapsed", &mstrTimeElapsed}};
  for (const auto& t : texts)
    LINENO_LOG.Print("%s.%s(\"%s\") at address[%p - 0x%x].", name, t.name, t.text->GetString(),
                     static_cast<const void*>(t.text), TslyTimerEndLow(t.text, sizeof(TslyString)));
}
