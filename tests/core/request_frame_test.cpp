// The request frame: the wait for a response still retained, the fresh zeroed
// response, and the release of every retained response at clean-up.
#include <cstring>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ChildOutput.h"
#include "RequestFrame.h"
#include "TestRoot.h"

namespace {

RetainedResponse<Status> g_testStatus(REFRESH, "g_testStatus");
RetainedResponse<AlarmResponse> g_testAlarms(GETALARMS, "g_testAlarms");

TEST(RequestFrame, AResponseStillRetainedIsWaitedForTwoSecondsThenReplaced) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/vtlxagent.properties", "host.vtlxagent.log.level=300\n");
  const std::string console = vtlx_test::ChildOutput([] {
    setLoggingLevel();
    vtdm_test::ScopedFakeClock clock;
    Status* first = NewResponse(g_testStatus);
    first->iStatus = 7;
    Status* second = NewResponse(g_testStatus);  // nobody released the first
    printf("slept %llu zero %d same %d\n", static_cast<unsigned long long>(clock->slept()), second->iStatus,
           g_testStatus.get() == second);
    // Released in between: no wait at all.
    ReleaseRetainedResponse(g_testStatus.address());
    const uint64_t before = clock->slept();
    NewResponse(g_testStatus);
    printf("then %llu\n", static_cast<unsigned long long>(clock->slept() - before));
  });
  EXPECT_EQ(vtlx_test::Count(console, " DEBUG  ] sleeping due to client sync.  Checking pointer 0x"), 2) << console;
  EXPECT_NE(console.find("slept 2000 zero 0 same 1\n"), std::string::npos) << console;
  EXPECT_NE(console.find("then 0\n"), std::string::npos) << console;
}

TEST(RequestFrame, CleanUpReleasesEveryRetainedResponseWithItsTree) {
  NewResponse(g_testStatus);
  AlarmResponse* alarms = NewResponse(g_testAlarms);
  alarms->alarms = static_cast<Alarm*>(calloc(1, sizeof(Alarm)));
  alarms->alarms->next = static_cast<Alarm*>(calloc(1, sizeof(Alarm)));
  EXPECT_EQ(VTLXFreeResources(), 0);
  EXPECT_EQ(g_testStatus.get(), nullptr);
  EXPECT_EQ(g_testAlarms.get(), nullptr);  // the sanitizers see the chain freed
}

}  // namespace
