// The counter: wrap-around and atomic updates across threads.
#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyCounter.h"
#include "TslyDebug.h"

#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

TEST(TslyCounter, CountsAndWrapsAround) {
  TslyCounter c(1);
  EXPECT_EQ(2u, c.Increment());
  EXPECT_EQ(1u, c.Decrement());
  EXPECT_EQ(0u, c.Decrement());
  // The value is an unsigned 32-bit number, so one step below 0 is 4294967295 and the next
  // increment returns to 0.
  EXPECT_EQ(4294967295u, c.Decrement());
  EXPECT_EQ(0u, c.Increment());
  EXPECT_EQ(0u, c.GetCount());
}

TEST(TslyCounter, ConcurrentIncrementsAreNotLost) {
  TslyCounter c(7);
  TslyCounter other(0);
  auto work = [&] {
    for (int i = 0; i < 100000; ++i) {
      c.Increment();
      other.Decrement();
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  // Two threads add 100000 each to the starting 7. The other counter goes 200000 below 0 and wraps
  // to 4294767296. Both are read after the joins, when no update is still running.
  EXPECT_EQ(200007u, c.GetCount());
  EXPECT_EQ(static_cast<uint32_t>(-200000), other.GetCount());
}

TEST(TslyCounter, MemoryDumpIncludesTheSharedMutex) {
  std::string log = vtdm::RootPath("/tmp/test.log");
  unlink(log.c_str());
  TslyCounter c(42);
  TslyDebug::dwDbgLevel = 1;
  c.PrintMemory("ref");
  TslyDebug::dwDbgLevel = 0;
  std::string text = vtdm_test::ReadText(log);
  // Each entry is searched from the start of the log, so only its presence is checked, not the
  // order.
  for (const char* e : {": ref::TslyCounter at address[0x", ": ref::TslyCounter.m_uValue(42) at address[0x",
                        ": ref::TslyCounter.m_Access at address[0x",
                        ": ref::TslyCounter::CMutex at address[0x",
                        ": ref::TslyCounter::CMutex.m_mutex at address[0x"})
    EXPECT_NE(std::string::npos, text.find(e)) << e;
  unlink(log.c_str());
}
