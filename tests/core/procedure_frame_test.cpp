// The procedure table's frame where a row departs from the common path: a
// response reused as it is or released without the wait, the lines of a
// request taken and of a response made, the text of a refused password, and
// a routine called without its request (the agent's warm-up).
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "TestRoot.h"

namespace {

const char kPfPassword[] = "Pf-Frame-Pw3";

std::vector<std::string> g_pfSteps;

// A row that writes its steps; its work counts the calls into the response.
struct PfRow : vtlx::FrameDefaults {
  template <class In>
  static void Entered(const In&) {
    g_pfSteps.push_back("entered");
  }
  static void Made() { g_pfSteps.push_back("made"); }
  static void Refused() { g_pfSteps.push_back("refused"); }
  static int Work(GenericRequest& in, GetTeamStatsResponse& out) {
    g_pfSteps.push_back(vtlx::IsAbsent(in) ? "work absent" : "work " + std::to_string(in.hash));
    out.stats.iSendPackets += 1;
    return 0;
  }
};

struct PfReusedRow : PfRow {
  static constexpr vtlx::FrameResponse kResponse = vtlx::FrameResponse::kReused;
};

struct PfAtOnceRow : PfRow {
  static constexpr vtlx::FrameResponse kResponse = vtlx::FrameResponse::kFreshAtOnce;
};

struct PfGuardedRow : PfRow {
  static constexpr const char* kRefusedText = "Pf: the password is refused";
  static bool Allowed(GenericRequest& in, Status& status) { return CheckConfigurationPassword(in.security, status); }
};

RetainedResponse<GetTeamStatsResponse> g_pfTeamStats(GETTEAMSTATS, "g_pfTeamStats");

GenericRequest PfRequest(int hash, const char* password) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = hash;
  strncpy(request.security.acPassword, password, sizeof request.security.acPassword - 1);
  return request;
}

class RowFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static const int created = OSSInitCriticalSection();
    (void)created;
  }
  void SetUp() override {
    root_.Write("/etc/vtlxagent.properties", "host.vtlxagent.log.level=100\n");
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kPfPassword));
    g_pfSteps.clear();
  }
  void TearDown() override { ReleaseRetainedResponse(g_pfTeamStats.address()); }

  vtdm_test::ScopedFreshRoot root_;
};

TEST_F(RowFrame, AResponseStillRetainedIsReusedAfterTheWaitAndAFreshOneMadeWhenNone) {
  vtdm_test::ScopedFakeClock clock;
  GenericRequest request = PfRequest(5, "");
  GetTeamStatsResponse** slot = vtlx::ServeRequest<PfReusedRow>(&request, g_pfTeamStats);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  GetTeamStatsResponse* first = *slot;
  EXPECT_EQ(1, first->stats.iSendPackets);
  EXPECT_EQ(0u, clock->slept());
  // Nobody released the first: it is waited for, then taken as it is.
  slot = vtlx::ServeRequest<PfReusedRow>(&request, g_pfTeamStats);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(first, *slot);
  EXPECT_EQ(2, (*slot)->stats.iSendPackets);
  EXPECT_EQ(2000u, clock->slept());
  const std::vector<std::string> steps = {"entered", "made", "work 5", "entered", "made", "work 5"};
  EXPECT_EQ(steps, g_pfSteps);
}

TEST_F(RowFrame, AResponseReleasedWithoutTheWaitIsAFreshOne) {
  vtdm_test::ScopedFakeClock clock;
  GenericRequest request = PfRequest(6, "");
  vtlx::ServeRequest<PfAtOnceRow>(&request, g_pfTeamStats);
  GetTeamStatsResponse** slot = vtlx::ServeRequest<PfAtOnceRow>(&request, g_pfTeamStats);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(1, (*slot)->stats.iSendPackets);
  EXPECT_EQ(0u, clock->slept());
}

TEST_F(RowFrame, ARefusedPasswordAnswersMinusThreeWithTheRowsText) {
  struct Case {
    const char* password;
    int status;
    std::string text;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {"Pf-Wrong-Pw3", -3, "Pf: the password is refused", {"entered", "made", "refused"}},
      {kPfPassword, 0, "", {"entered", "made", "work 7"}},
  };
  for (const Case& c : cases) {
    g_pfSteps.clear();
    GenericRequest request = PfRequest(7, c.password);
    GetTeamStatsResponse** slot = vtlx::ServeRequest<PfGuardedRow>(&request, g_pfTeamStats);
    ASSERT_NE(nullptr, *slot);
    EXPECT_EQ(c.status, (*slot)->status.iStatus) << c.password;
    EXPECT_EQ(c.text, std::string((*slot)->status.acStatus)) << c.password;
    EXPECT_EQ(c.steps, g_pfSteps) << c.password;
    ReleaseRetainedResponse(g_pfTeamStats.address());
  }
}

TEST_F(RowFrame, ARoutineCalledWithoutItsRequestServesTheAbsentOneWithoutItsEnteredLines) {
  GetTeamStatsResponse** slot = vtlx::ServeRequest<PfRow>(static_cast<GenericRequest*>(nullptr), g_pfTeamStats);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  EXPECT_EQ(1, (*slot)->stats.iSendPackets);
  const std::vector<std::string> steps = {"made", "work absent"};
  EXPECT_EQ(steps, g_pfSteps);
}

}  // namespace
