// "diag" and "cablediag" of the port context as PelorCli processes on the
// demo host with its Morvik in single-function mode (where the Morvik's
// offline tests run), through the local road and through the agent: the
// list of a port's self tests, runs whose tests are counted by the simulated
// adapter, and the table of results.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "ProgramRun.h"
#include "RemoteTestUtil.h"
#include "SimAdapter.h"
#include "SimHost.h"
#include "TestRoot.h"

using clicmd_test::Body;
using clicmd_test::Golden;

namespace {

// The Morvik adapter's first port (eth3 on both demo roots): it offers the
// register test, which is the driver's self test.
constexpr char kPortBdf[] = "04:00.00";
constexpr char kPortIf[] = "eth3";

std::vector<std::string> OnPort(const std::string& bdf, const std::string& command) {
  return {"-t", "phyports", "-f", "bdf", "-i", bdf, command};
}

// The demo host with its Morvik in single-function mode, built once for
// PelorCli's own road and once for the agent's.
const std::string& LocalRoot() {
  static const std::string root = vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo());
  return root;
}
const std::string& AgentRoot() {
  static const std::string root = vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo());
  return root;
}

// The root a road's runs reach: the local root or the agent's.
const std::string& RootOf(bool remote) { return remote ? AgentRoot() : LocalRoot(); }

// A one-shot run of PelorCli on the local root, on the local road or
// through the agent.
pelorcli_test::RunResult RunLocal(const std::vector<std::string>& words, const std::string& home) {
  return pelorcli_test::RunPelorCli(words, home, LocalRoot());
}
pelorcli_test::RunResult RunRemote(const std::vector<std::string>& words, const std::string& home) {
  std::vector<std::string> all = clicmd_test::RemoteWords();
  all.insert(all.end(), words.begin(), words.end());
  return pelorcli_test::RunPelorCli(all, home, LocalRoot());
}

// The self tests the adapter ran so far.
int SelfTests(const std::string& root) {
  const std::string v = vtdm::GetSimState(root, kPortIf, "self_tests");
  return v.empty() ? 0 : std::stoi(v);
}

// What a run printed after its progress dots, which must be at least five
// and a multiple of five (the model is asked every fifth tick).
std::string Table(const std::string& out) {
  std::string text = Body(out);
  const size_t dots = text.find_first_not_of('.');
  EXPECT_GE(dots, 5u) << text;
  EXPECT_EQ(0u, dots % 5) << text;
  return dots == std::string::npos ? text : text.substr(dots);
}

class PortDiag : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
    // The self tests take the port out of service: through the agent they
    // need its configuration password.
    agent_ = new vtlx_test::AgentProcess(AgentRoot(), remote_test::WithPassword());
    ASSERT_TRUE(agent_->WaitRegistered()) << agent_->Err();
  }
  static void TearDownTestSuite() {
    delete agent_;
    agent_ = nullptr;
  }

  pelorcli_test::RunResult Run(bool remote, const std::vector<std::string>& words) {
    return remote ? RunRemote(words, home_.path()) : RunLocal(words, home_.path());
  }

  vtdm_test::ScopedTempDir home_{"home"};
  static vtlx_test::AgentProcess* agent_;
};

vtlx_test::AgentProcess* PortDiag::agent_ = nullptr;

TEST_F(PortDiag, TheListNamesThePortsSelfTests) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    auto run = Run(remote, OnPort(kPortBdf, "diag"));
    EXPECT_EQ(Golden("list_morvik_p0.txt"), Body(run.out));
    EXPECT_EQ(0, run.status);
  }
}

TEST_F(PortDiag, EachTestRunsOnceOnTheAdapterAndTheTableSaysPass) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    const int before = SelfTests(RootOf(remote));
    // The register and memory tests are the driver's self test; the LED
    // test blinks the port instead, and the CPU test is not offered.
    auto run = Run(remote, OnPort(kPortBdf, "diag -c REG -c MEM -c LED -c CPU -v 1"));
    EXPECT_EQ(Golden("run_reg_mem_led_cpu.txt"), Table(run.out));
    EXPECT_EQ(0, run.status);
    EXPECT_EQ(before + 2, SelfTests(RootOf(remote)));
  }
}

TEST_F(PortDiag, AFailedTestIsCountedPerLoop) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    const std::string& root = RootOf(remote);
    // The driver reports its register test (the first result slot of its
    // self test) failed.
    ASSERT_TRUE(vtdm::SetSimState(root, kPortIf, "test_results", "1,0,0,0,0,0", nullptr));
    const int before = SelfTests(root);
    auto run = Run(remote, OnPort(kPortBdf, "diag -c REG -l 2"));
    ASSERT_TRUE(vtdm::SetSimState(root, kPortIf, "test_results", "0,0,0,0,0,0", nullptr));
    EXPECT_EQ(Golden("run_reg_failed_twice.txt"), Table(run.out));
    EXPECT_EQ(1061 & 0xFF, run.status);
    EXPECT_EQ(before + 2, SelfTests(root));
  }
}

// Holds the adapter's self test while it lives.
class SelfTestHold {
 public:
  explicit SelfTestHold(const std::string& root) : root_(root) {
    ok_ = vtdm::HoldSimSelfTest(root_, kPortIf, true, nullptr);
  }
  ~SelfTestHold() { Release(); }
  bool ok() const { return ok_; }
  void Release() { vtdm::HoldSimSelfTest(root_, kPortIf, false, nullptr); }

 private:
  std::string root_;
  bool ok_ = false;
};

// A local run of the register test on root held at the adapter while
// second() runs another process's register test: the second is turned away
// while the first is still held (its table says "Fail", it exits 37, its
// test never reaches the adapter), and the first passes once released.
void ExpectASecondRunRefusedWhileOneIsHeld(const std::string& root,
                                           const std::function<pelorcli_test::RunResult()>& second) {
  vtdm_test::ScopedTempDir home{"home"};
  const int before = SelfTests(root);
  std::future<pelorcli_test::RunResult> first;
  // Released before the first run is waited for, whatever happens below.
  SelfTestHold hold(root);
  ASSERT_TRUE(hold.ok());
  first = std::async(std::launch::async, [&home, &root] {
    return pelorcli_test::RunPelorCli(OnPort(kPortBdf, "diag -c REG"), home.path(), root);
  });
  // The first run's register test waits at the adapter, in diagnostics mode.
  while (!vtdm::SimSelfTestHeld(root, kPortIf) &&
         first.wait_for(std::chrono::milliseconds(20)) != std::future_status::ready) {
  }
  ASSERT_TRUE(vtdm::SimSelfTestHeld(root, kPortIf));
  const pelorcli_test::RunResult refused = second();
  EXPECT_TRUE(vtdm::SimSelfTestHeld(root, kPortIf));
  EXPECT_EQ(before, SelfTests(root));
  hold.Release();
  auto done = first.get();
  EXPECT_EQ(Golden("run_reg_refused.txt"), Table(refused.out));
  EXPECT_EQ(1061 & 0xFF, refused.status);
  EXPECT_EQ(Golden("run_reg_passed.txt"), Table(done.out));
  EXPECT_EQ(0, done.status);
  EXPECT_EQ(before + 1, SelfTests(root));
}

// Two processes of the local road: no agent takes part. While the first
// run's register test is held at the adapter, the adapter is locked for its
// tests: the second process's start-up retries each firmware read of it for
// 200 pauses of 200 ms before giving up, and its own register test is
// refused. It runs on the host's fast clock (which the first process,
// started before, does not have), so those minutes pass in seconds.
TEST(PortDiagLocal, ASecondProcessIsRefusedWhileATestRuns) {
  const std::string& root = RootOf(false);
  ExpectASecondRunRefusedWhileOneIsHeld(root, [&root] {
    const std::string fast = root + "/sim/clock.fast";
    vtdm_test::WriteText(fast, "");
    vtdm_test::ScopedTempDir otherHome{"home2"};
    auto second = RunLocal(OnPort(kPortBdf, "diag -c REG"), otherHome.path());
    unlink(fast.c_str());
    return second;
  });
}

// The same through the agent: the first run is a local process on the
// agent's own host, held at the adapter; the second reaches the port
// through the agent, whose register test is refused while the first holds
// the adapter, and answers as the local road does. The agent starts on the
// host's fast clock (the file is gone before the first run starts), so a
// firmware read it meets while the adapter is held does not keep the
// second run's requests waiting for minutes; the second run's own host is
// the local root, which nothing holds.
TEST(PortDiagThroughTheAgent, ASecondProcessIsRefusedWhileATestRuns) {
  ASSERT_TRUE(vtlx_test::HoldPortmapperLock());
  const std::string root = vtdm_test::BuildHost(vtdm_test::SingleFunctionDemo());
  const std::string fast = root + "/sim/clock.fast";
  vtdm_test::WriteText(fast, "");
  vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
  const bool registered = agent.WaitRegistered();
  unlink(fast.c_str());
  ASSERT_TRUE(registered) << agent.Err();
  ExpectASecondRunRefusedWhileOneIsHeld(root, [] {
    vtdm_test::ScopedTempDir otherHome{"home2"};
    return RunRemote(OnPort(kPortBdf, "diag -c REG"), otherHome.path());
  });
}

TEST_F(PortDiag, NothingOfferedRunsNothing) {
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    const int before = SelfTests(RootOf(remote));
    auto run = Run(remote, OnPort(kPortBdf, "diag -c CPU"));
    EXPECT_EQ(Golden("run_cpu_unsupported.txt"), Body(run.out));
    EXPECT_EQ(1062 & 0xFF, run.status);
    EXPECT_EQ(before, SelfTests(RootOf(remote)));
  }
}

TEST_F(PortDiag, CableAnalysisIsNotOfferedOnAnyPort) {
  // No port of a host of this kind offers the cable analysis: the command
  // is not applicable and nothing runs.
  for (bool remote : {false, true}) {
    SCOPED_TRACE(remote ? "through the agent" : "local");
    for (const char* bdf : {"03:00.00", kPortBdf, "04:00.00", "05:00.01"}) {
      SCOPED_TRACE(bdf);
      auto run = Run(remote, OnPort(bdf, "cablediag"));
      EXPECT_EQ("Unknown command or invalid target identifier!\r\n", Body(run.out));
      EXPECT_EQ(1046 & 0xFF, run.status);
    }
  }
}

}  // namespace
