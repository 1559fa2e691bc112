// The object-model status list and the map from device-access codes into it.
#include "ErrorStatus.h"
#include "TmUtility.h"
#include "VtmapiStatus.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::map<U32, std::string> StatusNames() {
  std::map<U32, std::string> names;
#define TM_TEST_STATUS(value, name) names[value] = #name;
  TM_ERROR_STATUS_LIST(TM_TEST_STATUS)
#undef TM_TEST_STATUS
  return names;
}

std::map<U32, std::string> DeviceAccessNames() {
  std::map<U32, std::string> names;
#define TM_TEST_CODE(value, name) names[value] = #name;
  VTMAPI_STATUS_LIST(TM_TEST_CODE)
#undef TM_TEST_CODE
  return names;
}

// The map's rows as the table of the object model's statuses gives them:
// the first and last device-access code of each run with the statuses they
// map to (the n-th code of a run maps to the n-th status).
struct CodeRun {
  U32 firstCode, lastCode;
  U32 firstStatus, lastStatus;
};
const CodeRun kRuns[] = {
    {0, 0, 0, 0},         {1, 1, 55, 55},       {2, 20, 99, 117},     {22, 131, 118, 227},
    {200, 200, 228, 228}, {201, 201, 16, 16},   {202, 205, 229, 232}, {211, 211, 238, 238},
    {213, 213, 240, 240}, {215, 224, 242, 251}, {228, 228, 276, 276}, {231, 244, 258, 271},
    {246, 248, 273, 275}, {250, 253, 277, 280}, {254, 254, 256, 256}, {255, 255, 281, 281},
    {256, 256, 282, 282},
};

U32 Expected(U32 code) {
  for (const CodeRun& r : kRuns) {
    if (code >= r.firstCode && code <= r.lastCode) return r.firstStatus + (code - r.firstCode);
  }
  return eFailed;
}

TEST(GetErrorStatusCode, RunsEndWhereTheTableSays) {
  for (const CodeRun& r : kRuns) {
    EXPECT_EQ(r.lastStatus - r.firstStatus, r.lastCode - r.firstCode) << r.firstCode;
    EXPECT_EQ(r.firstStatus, static_cast<U32>(TmUtility::GetErrorStatusCode(r.firstCode))) << r.firstCode;
    EXPECT_EQ(r.lastStatus, static_cast<U32>(TmUtility::GetErrorStatusCode(r.lastCode))) << r.lastCode;
  }
}

TEST(ErrorStatusList, NumbersAndGapsAreFixed) {
  const std::map<U32, std::string> names = StatusNames();
  EXPECT_EQ(309u, names.size());
  EXPECT_EQ(0u, names.begin()->first);
  EXPECT_EQ(320u, names.rbegin()->first);
  std::set<U32> gaps;
  for (U32 v = 0; v <= 320; ++v) {
    if (names.count(v) == 0) gaps.insert(v);
  }
  const std::set<U32> expectedGaps = {28, 29, 233, 234, 235, 236, 237, 239, 241, 252, 253, 272};
  EXPECT_EQ(expectedGaps, gaps);
  // The values other layers name.
  const std::map<U32, std::string> known = {
      {0, "eOk"}, {1, "eFailed"}, {6, "eObjectNotThere"}, {8, "eDriverNotLoaded"},
      {16, "eRebootRequired"}, {22, "eInvalidParameter"}, {23, "eRebootNeeded"},
      {25, "eNotSupported"}, {55, "eMemAllocFailed"}, {89, "eVPD_DataNotAvailable"},
      {90, "eVPD_ReadValueFailed"}, {98, "eSetFCoEBootCfgFailed"}, {99, "eREAD_CONFIG_Failed"},
      {135, "eVTMAPI_NOT_INITIALIZED"}, {216, "eNO_TT_IN_Sorbe"}, {282, "ePORT_RESET_REQUIRED"},
      {283, "eSetIFaceFileFailed"}, {284, "eLoginFailedOnGetTargetInfo"},
      {302, "eFCoEGenCfgInfoNotExisted"}, {316, "eFwVersionNotAvailable"},
      {317, "eVtmapiFailedSCMLocked"}, {318, "eVtmapiInitFailed"}, {320, "eDiagNotSupported"}};
  for (const auto& k : known) EXPECT_EQ(k.second, names.at(k.first)) << k.first;
  EXPECT_EQ(4u, sizeof(ErrorStatus));
}

TEST(GetErrorStatusCode, WholeTable) {
  for (U32 code = 0; code <= 1024; ++code)
    EXPECT_EQ(Expected(code), static_cast<U32>(TmUtility::GetErrorStatusCode(code))) << code;
  for (U32 code : {0x10000u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu})
    EXPECT_EQ(eFailed, TmUtility::GetErrorStatusCode(code)) << code;
}

TEST(GetErrorStatusCode, EdgeCases) {
  const std::vector<std::pair<U32, ErrorStatus>> cases = {
      {0, eOk},  {1, eMemAllocFailed}, {20, eDRIVER_NOT_LOADED}, {21, eFailed},
      {22, eBINDING_FAILED}, {131, eNOT_SUPPORTED_DRV}, {132, eFailed}, {199, eFailed},
      {200, eFEATURE_NOT_AVAILABLE}, {201, eRebootRequired}, {202, eRESTART_DEVICE_FAILED},
      {227, eFailed}, {228, eNVRAM_PROGRAM_FAILED}, {229, eFailed}, {230, eFailed},
      {249, eFailed}, {254, eISCSI_BOOT_DEV}, {255, eDEVICE_IS_NOT_UP},
      {256, ePORT_RESET_REQUIRED}, {257, eFailed}, {300, eFailed}, {0xFFFFFFFF, eFailed}};
  for (const auto& c : cases) EXPECT_EQ(c.second, TmUtility::GetErrorStatusCode(c.first)) << c.first;
}

TEST(GetErrorStatusCode, MirrorStatusesAreNamedAfterTheirCodes) {
  const std::map<U32, std::string> statuses = StatusNames();
  const std::map<U32, std::string> codes = DeviceAccessNames();
  // The two codes whose status kept an older spelling.
  const std::map<U32, std::string> spelled = {{2, "eREAD_CONFIG_Failed"}, {3, "eBUFFER_TOO_SHORT"}};
  int mirrored = 0;
  for (const auto& code : codes) {
    const U32 status = TmUtility::GetErrorStatusCode(code.first);
    if (status < 99 || status > 282) continue;
    ++mirrored;
    ASSERT_EQ(1u, statuses.count(status)) << code.first;
    const std::string expected = spelled.count(code.first)
                                     ? spelled.at(code.first)
                                     : "e" + code.second.substr(sizeof("VTMAPI_") - 1);
    EXPECT_EQ(expected, statuses.at(status)) << code.first;
  }
  EXPECT_EQ(19 + 110 + 1 + 4 + 2 + 10 + 1 + 14 + 3 + 4 + 3, mirrored);
}

TEST(GetErrorStatusCode, ResultsStayInTheirRanges) {
  std::set<U32> results;
  for (U32 code = 0; code <= 300; ++code) results.insert(TmUtility::GetErrorStatusCode(code));
  for (U32 never : {254u, 255u, 257u}) EXPECT_EQ(0u, results.count(never)) << never;
  for (U32 r : results) {
    if (r < 99) {
      EXPECT_TRUE(r == 0 || r == 1 || r == 16 || r == 55) << r;
    }
    EXPECT_LE(r, 282u);
  }
  // Every result is a value of the enumeration.
  const std::map<U32, std::string> statuses = StatusNames();
  for (U32 r : results) EXPECT_EQ(1u, statuses.count(r)) << r;
}

}  // namespace
