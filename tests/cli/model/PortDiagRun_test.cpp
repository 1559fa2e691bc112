// A port's self-test runs against a double of the host's test call: which
// requests a run sends (order, types, the more-follows and client-id words,
// the LED blink duration), the counts and codes it publishes, the stop and
// the forgetting of a run. The pauses go through a fake clock.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "PortDiagRun.h"
#include "DataObject.h"
#include "TestRoot.h"

namespace {

// What the double saw of one request, and what it answers.
struct SeenRequest {
  uint32_t handle;
  uint64_t count;
  uint32_t type;
  uint32_t more;
  uint32_t clientId;
  uint32_t blink;
  uint64_t version;
};

std::mutex gSeenLock;
std::vector<SeenRequest> gSeen;
// The status answered for a request type (0: pass).
uint32_t gFailType = 0xFFFF;
uint32_t gFailStatus = 0;
// The client id the double hands back on the first request.
uint32_t gGivenId = 0;
// Called inside a test request, before it answers.
void (*gDuringTest)() = nullptr;

GAM_STATUS FakeRun(uint32_t handle, uint64_t* count, GAM_DiagParams** params) {
  GAM_DiagParams& p = *params[0];
  {
    std::lock_guard<std::mutex> hold(gSeenLock);
    gSeen.push_back({handle, *count, static_cast<uint32_t>(p.DiagType), p.Reserved[0], p.Reserved[30],
                     p.BlinkDuration, p.Version});
  }
  if (gDuringTest != nullptr) gDuringTest();
  if (p.Reserved[30] == 0) p.Reserved[30] = gGivenId;
  return static_cast<uint32_t>(p.DiagType) == gFailType ? gFailStatus : 0;
}

// A function handle of the model: the object the runs send their tests
// through, named only by its host-API handle.
class FunctionStandIn : public DataObject {
 public:
  FunctionStandIn() {
    SetImp(new DataObjectImp(this));
    SetHandle(0x5A5A);
  }
};

class PortDiagRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PortDiagRuns::sRunTest = &FakeRun;
    gSeen.clear();
    gFailType = 0xFFFF;
    gFailStatus = 0;
    gGivenId = 0;
    gDuringTest = nullptr;
  }
  void TearDown() override { PortDiagRuns::sRunTest = &GAM_RunFuncDiagnostic; }

  vtdm_test::ScopedFakeClock clock_;
  FunctionStandIn function_;
  PortDiagRuns runs_;
};

// Waits (joining its thread) for a run under the key and reads its state.
struct Outcome {
  DiagCountMap passes, failures;
  DiagResultMap results;
  bool finished = false;
  uint32_t resultsStatus = 0;
};

// The run's state once its done flag is set (polled; the pauses of the run
// cost nothing on the fake clock).
Outcome Finish(PortDiagRuns& runs, const std::string& key) {
  Outcome o;
  for (int i = 0; i < 20000 && !o.finished; ++i) {
    runs.Status(key, o.passes, o.failures, o.finished);
    if (!o.finished) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  o.resultsStatus = runs.Results(key, o.results);
  return o;
}

TEST_F(PortDiagRunTest, EveryTestTwiceSendsEighteenRequestsInTableOrder) {
  gGivenId = 77;
  ASSERT_EQ(0u, runs_.Start("k", 0x1FF, 9, 2, &function_));
  Outcome o = Finish(runs_, "k");
  ASSERT_TRUE(o.finished);
  ASSERT_EQ(0u, runs_.Delete("k"));
  const uint32_t order[9] = {0, 1, 3, 2, 7, 4, 5, 6, 8};  // the request types, in the order they run
  ASSERT_EQ(18u, gSeen.size());
  for (size_t i = 0; i < gSeen.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(0x5A5Au, gSeen[i].handle);
    EXPECT_EQ(1u, gSeen[i].count);
    EXPECT_EQ(2u, gSeen[i].version);
    EXPECT_EQ(order[i % 9], gSeen[i].type);
    EXPECT_EQ(i == 17 ? 0u : 1u, gSeen[i].more) << "only the very last request says nothing follows";
    EXPECT_EQ(i == 0 ? 0u : 77u, gSeen[i].clientId) << "the id the first answer gave goes with every later test";
    EXPECT_EQ(gSeen[i].type == 8 ? 9u : 0u, gSeen[i].blink);
  }
  for (uint32_t bit = 1; bit <= 0x100; bit <<= 1) EXPECT_EQ(2u, o.passes[bit]) << bit;
  EXPECT_TRUE(o.failures.empty());
  EXPECT_TRUE(o.results.empty());
}

TEST_F(PortDiagRunTest, AFailingTestCountsEachFailureAndKeepsItsCodesInOrder) {
  gFailType = 3;  // the EEPROM test
  gFailStatus = 0x7000003B;
  ASSERT_EQ(0u, runs_.Start("k", 0x4 | 0x1, 5, 2, &function_));
  Outcome o = Finish(runs_, "k");
  ASSERT_EQ(0u, runs_.Delete("k"));
  EXPECT_EQ(2u, o.failures[0x4]);
  EXPECT_EQ(2u, o.passes[0x1]);
  EXPECT_EQ(0u, o.passes.count(0x4));
  ASSERT_EQ(1u, o.results.size());
  EXPECT_EQ((std::list<uint32_t>{0x7000003B, 0x7000003B}), o.results[0x4]);
}

TEST_F(PortDiagRunTest, RunsWithoutTestsFinishEmpty) {
  const struct {
    uint32_t mask;
    int32_t loops;
  } cases[] = {{0x200 | 0x400, 3}, {0x1FF, 0}, {0x1FF, -1}, {0x800, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mask);
    gSeen.clear();
    ASSERT_EQ(0u, runs_.Start("k", c.mask, 5, c.loops, &function_));
    Outcome o = Finish(runs_, "k");
    ASSERT_EQ(0u, runs_.Delete("k"));
    EXPECT_TRUE(o.finished);
    EXPECT_TRUE(gSeen.empty());
    EXPECT_TRUE(o.passes.empty());
    EXPECT_TRUE(o.failures.empty());
    EXPECT_EQ(0u, o.resultsStatus);
  }
}

PortDiagRuns* gStopTarget = nullptr;

TEST_F(PortDiagRunTest, AStopDuringTheFirstTestEndsTheRunAfterIt) {
  gStopTarget = &runs_;
  gDuringTest = [] { gStopTarget->Stop("k"); };
  ASSERT_EQ(0u, runs_.Start("k", 0x1FF, 5, 3, &function_));
  Outcome o = Finish(runs_, "k");
  ASSERT_EQ(0u, runs_.Delete("k"));
  EXPECT_TRUE(o.finished);
  EXPECT_EQ(1u, gSeen.size());
  EXPECT_EQ(1u, o.passes[0x1]);
}

TEST_F(PortDiagRunTest, UnknownKeysAndForgottenRuns) {
  DiagCountMap passes{{1, 1}}, failures{{2, 2}};
  bool finished = true;
  EXPECT_EQ(0u, runs_.Status("never", passes, failures, finished));
  EXPECT_FALSE(finished);
  EXPECT_TRUE(passes.empty());
  EXPECT_TRUE(failures.empty());
  DiagResultMap results;
  EXPECT_EQ(32u, runs_.Results("never", results));
  EXPECT_EQ(0u, runs_.Stop("never"));
  EXPECT_EQ(0u, runs_.Delete("never"));

  ASSERT_EQ(0u, runs_.Start("k", 0x1, 5, 1, &function_));
  Finish(runs_, "k");
  ASSERT_EQ(0u, runs_.Delete("k"));
  EXPECT_EQ(32u, runs_.Results("k", results)) << "a deleted run is forgotten";
}

TEST_F(PortDiagRunTest, WithoutAFunctionEveryTestFailsUnsent) {
  ASSERT_EQ(0u, runs_.Start("k", 0x1 | 0x20, 5, 1, nullptr));
  Outcome o = Finish(runs_, "k");
  ASSERT_EQ(0u, runs_.Delete("k"));
  EXPECT_TRUE(gSeen.empty());
  EXPECT_EQ(1u, o.failures[0x1]);
  EXPECT_EQ(1u, o.failures[0x20]);
}

TEST_F(PortDiagRunTest, ANewRunStartsItsClientIdAgain) {
  gGivenId = 9;
  for (int run = 0; run < 2; ++run) {
    ASSERT_EQ(0u, runs_.Start("k", 0x1 | 0x2, 5, 1, &function_));
    Finish(runs_, "k");
    ASSERT_EQ(0u, runs_.Delete("k"));
  }
  ASSERT_EQ(4u, gSeen.size());
  EXPECT_EQ(0u, gSeen[0].clientId);
  EXPECT_EQ(9u, gSeen[1].clientId);
  EXPECT_EQ(0u, gSeen[2].clientId);
  EXPECT_EQ(9u, gSeen[3].clientId);
}

}  // namespace
