// The host API's status space: translation of library statuses, membership
// and the texts, with the values and texts of the status table.
#include "GamStatus.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(GamStatus, TranslationOfLibraryStatuses) {
  struct Case {
    int32_t in, out;
  } cases[] = {{0, 0},
               {89, 0x70000059},
               {213, 0x70000001},
               {240, 0x70000001},
               {253, 0x70000001},
               {254, 0x700000FE},
               {394, 0x70000001},
               {430, 0x70000001},
               {438, 0x70000001},
               {449, 0x700001C1},
               {450, 0x70000001},
               {456, 0x700001C3},
               {457, 0x70000001},
               {0x70000058, 0x70000058},
               {-22, -22},
               {-19, 0x70000001},
               {-2049, -2049}};
  for (const Case& c : cases) EXPECT_EQ(c.out, GAM_TranslateErrorCode_VtDM_TO_GAMAPI(c.in)) << c.in;
}

TEST(GamStatus, MembershipOfTheSpace) {
  for (int32_t in : {0x70000001, 0x700001C1, 0x700001C3, -1, -12, -17, -18, -21, -32, -37, -40, -45, -133,
                     -143, -801, -2049})
    EXPECT_EQ(0, gu_CheckGamCode(in)) << in;
  for (int32_t out : {0, 0x70000000, 0x700001C2, 0x700001C4, -13, -19, -20, -33, -38, -46, -132, -144, 88})
    EXPECT_EQ(0x70000054, gu_CheckGamCode(out)) << out;
}

TEST(GamStatus, TextsOfTheEdgeCases) {
  struct Case {
    int32_t code;
    int32_t result;
    const char* text;
  } cases[] = {
      {0, 0, "Error Code 0: OK"},
      {-22, 0, "Error Code -22: GAM_eRPC_STATUS_CONNECTION_FAILED"},
      {GAM_eRPC_STATUS_BAD_PARAMETER, 0, "Error Code -2049: GAM_eRPC_STATUS_BAD_PARAMETER"},
      {GAM_eRPC_STATUS_BAD, 0, "Error Code -1: GAM_eRPC_STATUS_BAD"},
      {GAM_eRPC_STATUS_NO_TEAMS, 0, "Error Code -37: GAM_eRPC_STATUS_NO_TEAMS"},
      {GAM_eRPC_STATUS_NO_HOST_ISCSI_TARGETS, 0, "Error Code -135: GAM_eRPC_STATUS_NO_HOST_ISCSI_TARGETS"},
      {GAM_eRPC_STATUS_LINK_STATE_NOT_FOUND, 0, "Error Code -143: GAM_eRPC_STATUS_LINK_STATE_NOT_FOUND"},
      {-19, 0, "Error Code -19: Failed"},
      {88, 0, "Error Code 88: HostNotFound"},
      {0x70000058, 0, "Error Code 1879048280: HostNotFound"},
      {0x70000016, 0, "Error Code 1879048214: RebootNeeded"},
      {0x700000D5, 0, "Error Code 1879048405: _NOT_INITIALIZED"},
      {0x700001C3, 0, "Error Code 1879048643: GAM_eLoginSetTransportNameFailed "},
      {0x70000065, 0x70000054,
       "Error Code 1879048293: FAILED to find Error String for error code 1879048293."},
      {0x700001AB, 0x70000054,
       "Error Code 1879048619: FAILED to find Error String for error code 1879048619."},
      // Outside the space: the text of its translation, failed.
      {0x700001C4, 0, "Error Code 1879048644: Failed"},
  };
  for (const Case& c : cases) {
    char text[128];
    memset(text, 'x', sizeof text);
    EXPECT_EQ(c.result, GAM_GetErrorString(c.code, text)) << c.code;
    EXPECT_EQ(std::string(c.text), text) << c.code;
  }
}

TEST(GamStatus, LibraryPrefixBecomesTheHostApis) {
  // The library's text of 72 is "VtDM_eInvalidBootCfgBuffer" with a line
  // feed; in the space it reads with the host API's prefix and no line feed.
  char text[128];
  EXPECT_EQ(0, GAM_GetErrorString(0x70000048, text));
  EXPECT_EQ(std::string("Error Code 1879048264: GAM_eInvalidBootCfgBuffer"), text);
  EXPECT_EQ(0x7000005A, GAM_GetErrorString(0, nullptr));
}

}  // namespace

// The agent's and the agent client's statuses by name (their texts above).
TEST(GamStatus, TheAgentStatusesByName) {
  const GAM_STATUS named[] = {GAM_eRPC_STATUS_BAD, GAM_eRPC_STATUS_CONFIG_INVALID_PASSWORD, GAM_eRPC_STATUS_NO_TEAMS,
                              GAM_eRPC_STATUS_KSERR_URL_FAILED, GAM_eRPC_STATUS_NO_HOST_ISCSI_TARGETS,
                              GAM_eRPC_STATUS_LINK_STATE_NOT_FOUND, GAM_eRPC_STATUS_DATA_NOT_FOUND};
  const GAM_STATUS values[] = {-1, -3, -37, -45, -135, -143, -801};
  for (size_t i = 0; i < sizeof values / sizeof values[0]; ++i) EXPECT_EQ(values[i], named[i]) << i;
}
