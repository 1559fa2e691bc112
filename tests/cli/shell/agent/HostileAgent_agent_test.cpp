// PelorCli run as a process in front of agents that misbehave (HostileAgent.h),
// each reached with "-r" at a loopback address of its own, all at once: an
// agent that trickles its identity, answers under other xids, or sends a
// record mark announcing more than ever comes costs PelorCli the bounds of
// its calls and its host's connection, and the host is named as one that
// could not be reached; an adapter tree far larger than any host's is
// refused as it is read, the host named with the cause, and PelorCli's memory
// does not follow the reply. A remembered host refused so is named as well,
// and listed as not connected.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "HostileAgent.h"
#include "ProgramRun.h"

namespace {

using vtlx_test::Conduct;

// The hang guard of each run: far beyond what the bounds of PelorCli's
// calls and connections allow.
constexpr int kGuardSec = 170;

std::string Unreachable(const std::string& address) {
  return "Unable to establish communication to host " + address + ". Please check network communication.\r\n";
}

// Every case at once: each holds PelorCli for about one reply time-out.
TEST(HostileAgents, PelorCliEndsWithTheHostNamedAndItsMemoryDoesNotFollowTheReply) {
  const struct {
    const char* address;
    Conduct conduct;
    std::string message;
  } cases[] = {
      {"127.0.0.2", Conduct::kTrickle, Unreachable("127.0.0.2")},
      {"127.0.0.3", Conduct::kWrongXid, Unreachable("127.0.0.3")},
      {"127.0.0.4", Conduct::kHugeMark, Unreachable("127.0.0.4")},
      {"127.0.0.5", Conduct::kComb,
       "Unable to read the reply of host 127.0.0.5. The reply is too large or malformed, and was refused.\r\n"},
  };
  const size_t count = sizeof cases / sizeof cases[0];
  vtlx_test::HostileAgent agent(Conduct::kTrickle);
  for (const auto& c : cases) agent.ConductAt(c.address, c.conduct);
  ASSERT_TRUE(agent.Registered());
  const std::string root = pelorcli_test::DemoRoot();
  std::vector<std::unique_ptr<vtdm_test::ScopedTempDir>> homes;
  for (size_t i = 0; i < count; ++i) homes.emplace_back(new vtdm_test::ScopedTempDir("hostile-home"));
  std::vector<pelorcli_test::RunResult> runs(count);
  std::vector<std::thread> threads;
  for (size_t i = 0; i < count; ++i)
    threads.emplace_back([&, i] {
      runs[i] = pelorcli_test::RunPelorCli(
          {"-r", cases[i].address, "-u", "root", "-p", "secret", "-protocol", "rpc", "list"}, homes[i]->path(), root,
          "/dev/null", kGuardSec);
    });
  for (std::thread& t : threads) t.join();
  for (size_t i = 0; i < count; ++i) {
    const auto& c = cases[i];
    SCOPED_TRACE(c.address);
    // The start-up failed: the command does not run.
    EXPECT_EQ(6, runs[i].status) << runs[i].out;
    EXPECT_NE(std::string::npos, runs[i].out.find(c.message)) << runs[i].out;
    // PelorCli ended its own connection, before the stand-in gave up on it.
    EXPECT_LE(1u, agent.ClosedByClient(c.address));
  }
  // The refused reply cost PelorCli a part of what it announced (about a
  // gigabyte, which decoded whole took some 280 MB) beyond a run that read
  // no adapter tree at all.
  const long baseline = runs[2].maxResidentKiB;
  EXPECT_LT(runs[3].maxResidentKiB - baseline, 128 * 1024) << runs[3].maxResidentKiB << " KiB against " << baseline;
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(runs[3].maxResidentKiB, 150 * 1024);
#endif
}

// A remembered host whose agent now sends a tree far larger than any host's
// is named with the cause and listed as not connected; the run goes on.
TEST(HostileAgents, ARememberedHostWhoseTreeIsRefusedIsNamedAndListedUnconnected) {
  vtdm_test::ScopedTempDir home("hostile-home");
  const std::string root = pelorcli_test::DemoRoot();
  {
    vtlx_test::HostileAgent plain(Conduct::kPlain);
    ASSERT_TRUE(plain.Registered());
    const pelorcli_test::RunResult remembered = pelorcli_test::RunPelorCli(
        {"-r", "127.0.0.1", "-u", "root", "-p", "secret", "-protocol", "rpc", "-persist", "list"}, home.path(), root,
        "/dev/null", kGuardSec);
    ASSERT_EQ(0, remembered.status) << remembered.out;
  }
  vtlx_test::HostileAgent comb(Conduct::kComb);
  ASSERT_TRUE(comb.Registered());
  const pelorcli_test::RunResult run = pelorcli_test::RunPelorCli({"list"}, home.path(), root, "/dev/null", kGuardSec);
  EXPECT_EQ(0, run.status) << run.out;
  EXPECT_NE(std::string::npos,
            run.out.find("Unable to read the reply of host 127.0.0.1. The reply is too large or malformed, and was "
                         "refused.\r\n"))
      << run.out;
  // Its row after the local host's: position, status in 12 columns, no name
  // in 20, and no system to show.
  EXPECT_NE(std::string::npos, run.out.find("\r\n1   disconnected " + std::string(20, ' ') + " N/A ")) << run.out;
  EXPECT_EQ(std::string::npos, run.out.find("hostile-host")) << run.out;
}

}  // namespace
