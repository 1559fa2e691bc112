// Timers: state changes, elapsed-time text, the time stamp format, and the
// scoped timer's traces.
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyTimer.h"

#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace {
// Sleeps for at least the given time; it may take longer, so the tests set lower limits or measure
// the real span.
void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Runs the body with TZ set, restoring it afterwards.
struct ScopedTz {
  explicit ScopedTz(const char* tz) {
    const char* old = getenv("TZ");
    had_ = old != nullptr;
    // The text is copied before setenv, which may overwrite or release the memory getenv pointed
    // to. had_ keeps an unset TZ apart from an empty one, so the destructor can remove the
    // variable again.
    if (had_) saved_ = old;
    setenv("TZ", tz, 1);
    // Makes the C library read TZ again; setting the variable alone need not affect conversions to
    // local time.
    tzset();
  }
  ~ScopedTz() {
    if (had_)
      setenv("TZ", saved_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  bool had_;
  std::string saved_;
};
}  // namespace

// A Stop without a Start leaves all texts empty and the elapsed time at 0. After a real run, a
// second Stop keeps the first result and a new Start discards it.
TEST(TslyTimer, StopBeforeStartAndRestart) {
  TslyTimer t;
  EXPECT_STREQ("", t.StartTime());
  t.Stop();
  EXPECT_STREQ("", t.StopTime());
  EXPECT_EQ(0u, t.ElapsedTimeInMillisec());
  EXPECT_STREQ("00:00:00.000", t.ElapsedTime());

  // The timer's span lies within the span measured around it (to the
  // millisecond it counts in).
  auto outerStart = std::chrono::steady_clock::now();
  t.Start();
  EXPECT_STRNE("", t.StartTime());
  Sleep(20);
  t.Stop();
  const uint64_t outer = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                   std::chrono::steady_clock::now() - outerStart)
                                                   .count());
  // Copied into a string, so the later comparison is against the old text and not against whatever
  // the timer holds by then.
  std::string firstStop = t.StopTime();
  uint64_t elapsed = t.ElapsedTimeInMillisec();
  EXPECT_GE(elapsed, 15u);
  // The extra 1 allows for rounding. A span from 5.9 to 26.2 ms lasts 20.3, which outer cuts to
  // 20, but whole-millisecond readings at both ends give 26 - 5 = 21.
  EXPECT_LE(elapsed, outer + 1);
  Sleep(15);
  t.Stop();  // a second Stop changes nothing
  EXPECT_EQ(firstStop, t.StopTime());
  EXPECT_EQ(elapsed, t.ElapsedTimeInMillisec());

  t.Start();  // clears the stop time and runs anew
  EXPECT_STREQ("", t.StopTime());
  Sleep(10);
  // The timer has not been stopped, so this reads the time of a run still in progress.
  EXPECT_GE(t.ElapsedTimeInMillisec(), 8u);
}

TEST(TslyTimer, ElapsedTextTable) {
  // The day part appears from 24 hours on and is always written "days". 90061001 is 86400000 +
  // 3600000 + 60000 + 1000 + 1, which reads as 1 day and 01:01:01.001.
  const std::pair<uint64_t, const char*> cases[] = {
      {0, "00:00:00.000"},
      {1500, "00:00:01.500"},
      {3599999, "00:59:59.999"},
      {86399999, "23:59:59.999"},
      {86400000, "1 days 00:00:00.000"},
      {90061001, "1 days 01:01:01.001"},
      {3ull * 86400000 + 7200000, "3 days 02:00:00.000"},
  };
  TslyString s;
  for (const auto& c : cases) {
    FormatElapsedTime(c.first, s);
    EXPECT_STREQ(c.second, s.GetString()) << c.first;
  }
}

TEST(TslyTimer, TimeStampFormat) {
  // With the local zone set to UTC, the local time in the text equals the UTC fields given to
  // timegm, wherever the test runs.
  ScopedTz tz("UTC0");
  struct tm when = {};
  // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and is printed as 3.
  when.tm_year = 2026 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  when.tm_sec = 3;
  struct timeval tv;
  tv.tv_sec = timegm(&when);
  // Microseconds are cut to milliseconds, not rounded: 45678 gives .045, and 999999 below gives
  // .999 without moving on to the next second. Month and day have no leading zero; the time of day
  // does.
  tv.tv_usec = 45678;
  TslyString s;
  FormatTime(tv, s);
  EXPECT_STREQ("3/5/2026 09:07:03.045", s.GetString());
  tv.tv_sec += 86400 * 300 + 3600 * 14;  // 30 Dec 2026 23:07:03
  tv.tv_usec = 999999;
  FormatTime(tv, s);
  EXPECT_STREQ("12/30/2026 23:07:03.999", s.GetString());

  // The time stamp is the time of day in microseconds, taken between the two
  // readings around it.
  struct timeval before, now;
  gettimeofday(&before, nullptr);
  uint64_t us = TslyTimer::GetTimeStamp();
  gettimeofday(&now, nullptr);
  // The cast comes before the multiplication, so the product is computed in 64 bits. The limits
  // below include equality, as the readings may fall in the same microsecond.
  uint64_t beforeUs = static_cast<uint64_t>(before.tv_sec) * 1000000u + before.tv_usec;
  uint64_t nowUs = static_cast<uint64_t>(now.tv_sec) * 1000000u + now.tv_usec;
  EXPECT_LE(beforeUs, us);
  EXPECT_LE(us, nowUs);
}

// The constructor writes the STARTING line and the destructor the RETURNING line, so each timer
// sits in a block of its own. The elapsed time is added when the run reaches the threshold: the
// quick timer stays below 300 ms, the slow one sleeps 30 against 10.
TEST(TslySmartTimer, TracesEntryAndReturnWithElapsedFromTheThreshold) {
  std::string log = vtdm::RootPath("/tmp/test.log");
  unlink(log.c_str());
  TslyDebug::dwDbgLevel = 1;
  { TslySmartTimer quick("Quick::run()", 300); }
  {
    TslySmartTimer slow("Slow::run()", 10);
    Sleep(30);
  }
  TslyDebug::dwDbgLevel = 0;
  { TslySmartTimer off("Off::run()", 0); }
  std::string text = vtdm_test::ReadText(log);
  EXPECT_NE(std::string::npos, text.find(" TslyTimer.h ("));  // the header's own location
  EXPECT_NE(std::string::npos, text.find(": STARTING Quick::run()\r\n"));
  EXPECT_NE(std::string::npos, text.find(": RETURNING Quick::run()\r\n"));
  EXPECT_NE(std::string::npos, text.find(": STARTING Slow::run()\r\n"));
  // The text stops after ".0", so any run from 30 to 99 ms matches and a somewhat late wake-up
  // does no harm.
  EXPECT_NE(std::string::npos, text.find(": RETURNING Slow::run() ... elapsed 00:00:00.0"));
  EXPECT_EQ(std::string::npos, text.find("Off::run()"));
  unlink(log.c_str());
}

TEST(TslyTimer, MemoryDumpNamesEveryMember) {
  std::string log = vtdm::RootPath("/tmp/test.log");
  unlink(log.c_str());
  TslyTimer t;
  t.Start();
  t.Stop();
  TslyDebug::dwDbgLevel = 1;
  t.PrintMemory("obj");
  TslyDebug::dwDbgLevel = 0;
  std::string text = vtdm_test::ReadText(log);
  // Addresses differ from run to run, so each text ends at "0x". The elapsed text is expected to
  // be empty because the test does not call ElapsedTime() before the dump.
  for (const std::string& e : {std::string(": obj::TslyTimer at address[0x"),
                               std::string(": obj::TslyTimer.mStartTime at address[0x"),
                               std::string(": obj::TslyTimer.mStopTime at address[0x"),
                               ": obj::TslyTimer.mstrTimeStart(\"" + std::string(t.StartTime()) + "\") at address[0x",
                               ": obj::TslyTimer.mstrTimeStop(\"" + std::string(t.StopTime()) + "\") at address[0x",
                               std::string(": obj::TslyTimer.mstrTimeElapsed(\"\") at address[0x")})
    EXPECT_NE(std::string::npos, text.find(e)) << e;
  unlink(log.c_str());
}
