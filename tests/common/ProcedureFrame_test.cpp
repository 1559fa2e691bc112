// The common service frame of the procedure table's rows, with a row that
// records its steps: the order of its lines around the work, the password
// that stops everything after the response is made, the status the work
// answers (into the response's status, its own Status, or nowhere), and the
// request that gets no reply.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "AgentPasswords.h"
#include "AgentProperties.h"
#include "ProcedureFrame.h"
#include "TreeExpect.h"

namespace {

const char kFramePassword[] = "Frame-Pw7";

std::vector<std::string> g_frameSteps;
int g_frameWorkAnswer = 0;

std::string FrameStep(const char* name, int value) { return std::string(name) + " " + std::to_string(value); }

// The steps a row may have, each writing its name and the value it is given.
struct RecordingRow : vtlx::FrameDefaults {
  static void Open(const GenericRequest& in) { g_frameSteps.push_back(FrameStep("open", in.hash)); }
  static void Granted(const GenericRequest& in) { g_frameSteps.push_back(FrameStep("granted", in.hash)); }
  static int Work(GenericRequest& in, GetTeamStatsResponse& out) {
    g_frameSteps.push_back(FrameStep("work", in.hash));
    out.stats.iSendPackets = 0x515;
    return g_frameWorkAnswer;
  }
  static void Failed(int status) { g_frameSteps.push_back(FrameStep("failed", status)); }
  static void RefusedOrFailed(int status) { g_frameSteps.push_back(FrameStep("refused or failed", status)); }
  static void Close(int status) { g_frameSteps.push_back(FrameStep("close", status)); }
};

// The same row behind the configuration password of the request.
struct GuardedRow : RecordingRow {
  static bool Allowed(GenericRequest& in, Status& status) { return CheckConfigurationPassword(in.security, status); }
};

// A write whose answer is a Status of its own.
struct StatusRow : vtlx::FrameDefaults {
  static int Work(GenericRequest& in, Status& out) {
    out.iReserved = in.hash + 1;
    return g_frameWorkAnswer;
  }
};

// A response without a status of its own.
struct NoStatusRow : vtlx::FrameDefaults {
  static int Work(GetLinkStateRequest& in, GetLinkStateResponse& out) {
    out.iReserved = in.iHandleCount;
    return 5;
  }
};

RetainedResponse<GetTeamStatsResponse> g_frameTeamStats(GETTEAMSTATS, "g_frameTeamStats");
RetainedResponse<Status> g_frameStatus(FALLBACKTOPRIMARY, "g_frameStatus");
RetainedResponse<GetLinkStateResponse> g_frameLinkStates(GETLINKSTATE, "g_frameLinkStates");

GenericRequest FrameTestRequest(int hash, const char* password) {
  GenericRequest request;
  memset(&request, 0, sizeof request);
  request.hash = hash;
  strncpy(request.security.acPassword, password, sizeof request.security.acPassword - 1);
  return request;
}

class ProcedureFrame : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
  void SetUp() override {
    getAgentConfigFilePath();
    std::ofstream(CoreGetConfigFileName()) << "host.vtlxagent.log.level=100\n";
    ASSERT_EQ(0, CoreUpdateConfigurationPassword(kFramePassword));
    g_frameSteps.clear();
    g_frameWorkAnswer = 0;
  }
  void TearDown() override { VTLXFreeResources(); }
};

TEST_F(ProcedureFrame, LinesRunAroundTheWorkAndItsStatusIsTheAnswer) {
  struct Case {
    int answer;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {0, {"open 41", "granted 41", "work 41", "close 0"}},
      {307, {"open 41", "granted 41", "work 41", "failed 307", "refused or failed 307", "close 307"}},
      {-1, {"open 41", "granted 41", "work 41", "failed -1", "refused or failed -1", "close -1"}},
  };
  for (const Case& c : cases) {
    g_frameSteps.clear();
    g_frameWorkAnswer = c.answer;
    GenericRequest request = FrameTestRequest(41, "");
    GetTeamStatsResponse** slot = vtlx::ServeRequest<RecordingRow>(&request, g_frameTeamStats);
    ASSERT_EQ(g_frameTeamStats.address(), slot);
    ASSERT_NE(nullptr, *slot);
    EXPECT_EQ(c.answer, (*slot)->status.iStatus);
    EXPECT_EQ(0x515, (*slot)->stats.iSendPackets);
    EXPECT_EQ(c.steps, g_frameSteps) << c.answer;
    ReleaseRetainedResponse(g_frameTeamStats.address());
  }
}

TEST_F(ProcedureFrame, AnotherPasswordAnswersMinusThreeAndRunsNothingMore) {
  GenericRequest request = FrameTestRequest(42, "Wrong-Pw7");
  GetTeamStatsResponse** slot = vtlx::ServeRequest<GuardedRow>(&request, g_frameTeamStats);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(-3, (*slot)->status.iStatus);
  EXPECT_EQ(0, (*slot)->stats.iSendPackets);
  const std::vector<std::string> refused = {"open 42", "refused or failed -3", "close -3"};
  EXPECT_EQ(refused, g_frameSteps);
  ReleaseRetainedResponse(g_frameTeamStats.address());

  g_frameSteps.clear();
  request = FrameTestRequest(43, kFramePassword);
  slot = vtlx::ServeRequest<GuardedRow>(&request, g_frameTeamStats);
  ASSERT_NE(nullptr, *slot);
  EXPECT_EQ(0, (*slot)->status.iStatus);
  const std::vector<std::string> granted = {"open 43", "granted 43", "work 43", "close 0"};
  EXPECT_EQ(granted, g_frameSteps);
}

TEST_F(ProcedureFrame, AStatusAnswerAndAResponseWithoutStatus) {
  g_frameWorkAnswer = 36;
  GenericRequest request = FrameTestRequest(44, "");
  Status** status = vtlx::ServeRequest<StatusRow>(&request, g_frameStatus);
  ASSERT_NE(nullptr, *status);
  EXPECT_EQ(36, (*status)->iStatus);
  EXPECT_EQ(45, (*status)->iReserved);

  GetLinkStateRequest states;
  memset(&states, 0, sizeof states);
  states.iHandleCount = 3;
  GetLinkStateResponse** answer = vtlx::ServeRequest<NoStatusRow>(&states, g_frameLinkStates);
  ASSERT_NE(nullptr, *answer);
  EXPECT_EQ(3, (*answer)->iReserved);
}

struct NoReplyRow : RecordingRow {
  static int Work(GenericRequest& in, GetTeamStatsResponse&) {
    g_frameSteps.push_back(FrameStep("work", in.hash));
    return vtlx::kNoReply;
  }
};

TEST_F(ProcedureFrame, AHookWithoutReplyEndsTheFrameAtOnce) {
  GenericRequest request = FrameTestRequest(46, "");
  EXPECT_EQ(nullptr, vtlx::ServeRequest<NoReplyRow>(&request, g_frameTeamStats));
  const std::vector<std::string> steps = {"open 46", "granted 46", "work 46"};
  EXPECT_EQ(steps, g_frameSteps);
}

// A row whose password the request may waive (iValue 2, as a refresh of the
// iSNS servers does), with the line of a refused password.
struct WaivingRow : RecordingRow {
  static bool Allowed(GenericRequest& in, Status& status) {
    return in.iValue == 2 || CheckConfigurationPassword(in.security, status);
  }
  static void Refused() { g_frameSteps.push_back("refused"); }
};

TEST_F(ProcedureFrame, ARefusedPasswordHasItsOwnLineAndAWaivedOneIsNotAsked) {
  struct Case {
    int value;
    const char* password;
    int status;
    std::vector<std::string> steps;
  };
  const Case cases[] = {
      {1, "Wrong-Pw7", -3, {"open 47", "refused", "refused or failed -3", "close -3"}},
      {2, "Wrong-Pw7", 0, {"open 47", "granted 47", "work 47", "close 0"}},
      {1, kFramePassword, 0, {"open 47", "granted 47", "work 47", "close 0"}},
  };
  for (const Case& c : cases) {
    g_frameSteps.clear();
    GenericRequest request = FrameTestRequest(47, c.password);
    request.iValue = c.value;
    GetTeamStatsResponse** slot = vtlx::ServeRequest<WaivingRow>(&request, g_frameTeamStats);
    ASSERT_NE(nullptr, *slot);
    EXPECT_EQ(c.status, (*slot)->status.iStatus) << c.value << c.password;
    EXPECT_EQ(c.steps, g_frameSteps) << c.value << c.password;
    ReleaseRetainedResponse(g_frameTeamStats.address());
  }
}

}  // namespace
