// Status texts: the whole table, verbatim samples of every kind of body, and
// the generic text of codes that have none.
#include "VtDMStatus.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {
// Fills a 128-byte buffer of junk and checks that the text is followed by
// zero bytes up to its end.
VtDM_UINT32 ErrorString(VtDM_UINT32 code, std::string& text) {
  char buf[VTDM_ERROR_STRING_SIZE];
  memset(buf, 'x', sizeof buf);
  VtDM_UINT32 rc = Vt_getErrorString(code, buf);
  // The length is bounded by the buffer size, so a text without a terminator gives len equal to
  // 128 and fails the next check instead of reading past the buffer.
  size_t len = strnlen(buf, sizeof buf);
  EXPECT_LT(len, sizeof buf) << code;
  // Starting at len includes the terminator itself, and a single leftover 'x' after it is reported
  // with its byte index.
  for (size_t i = len; i < sizeof buf; ++i) EXPECT_EQ(0, buf[i]) << code << " byte " << i;
  text.assign(buf, len);
  return rc;
}

// The code is passed as text, not as a number, because the expected spelling can differ from the
// unsigned value, as with "-1" below.
std::string Generic(const char* code) {
  return std::string("Error Code ") + code + ": FAILED to find Error String for error code " + code +
         ".\n";
}
}  // namespace

// The texts are compared byte for byte, so the doubled blank of code 191 and the blanks before the
// line feed in 61, 216 or 356 are part of what callers get.
TEST(StatusText, SamplesOfEveryKindOfBody) {
  struct Case {
    VtDM_UINT32 code;
    const char* text;
  } const cases[] = {
      {0, "Error Code 0: OK\n"},
      {6, "Error Code 6: ObjectNotThere\n"},
      {10, "Error Code 10: FailedToInitDiag\n"},
      {22, "Error Code 22: VtDM_eREBOOT_REQUIRED\n"},
      {33, "Error Code 33: ServiceCannotStart\n"},
      {61, "Error Code 61: IscsiNeedRelogin \n"},
      {62, "Error Code 62: FailedToConfigureTeam \n"},
      {72, "Error Code 72: VtDM_eInvalidBootCfgBuffer\n"},
      {83, "Error Code 83: VtDM_eVtmapiiSCSIBootCfgNotFound\n"},
      {86, "Error Code 86: NotYetInit\n"},
      {191, "Error Code 191:  write registry failed\n"},
      {213, "Error Code 213: NOT_INITIALIZED\n"},
      {216, "Error Code 216: duplicate physical NIC  \n"},
      {237, "Error Code 237: failed to gain exclusive access to a NIC. Try later.\n"},
      {258, "Error Code 258: ASF poll timer failed\n"},
      {282,
       "Error Code 282: can not find IP information for an adapter: could be driver is not "
       "loaded or no IP bind to the adapter\n"},
      {356, "Error Code 356: NO_DIR \n"},
      {363, "Error Code 363: VtDM_eHandleNotFound \n"},
      {365, "Error Code 365: VtDM_eBlocking \n"},
      {450, "Error Code 450: VtDM_eFwVersionNotAvailable \n"},
  };
  for (const Case& c : cases) {
    std::string text;
    EXPECT_EQ(0u, ErrorString(c.code, text)) << c.code;
    EXPECT_EQ(c.text, text);
  }
}

TEST(StatusText, CodesWithoutTextGetTheGenericText) {
  std::string text;
  EXPECT_EQ(84u, ErrorString(362, text));
  EXPECT_EQ(Generic("362"), text);
  EXPECT_EQ(84u, ErrorString(459, text));
  EXPECT_EQ(Generic("459"), text);
  EXPECT_EQ(84u, ErrorString(27, text));  // a number with no enumerator at all
  EXPECT_EQ(Generic("27"), text);
  // The largest 32-bit value has the same bits as a signed -1, and the generic text shows it
  // signed.
  EXPECT_EQ(84u, ErrorString(4294967295u, text));
  EXPECT_EQ(Generic("-1"), text);
  // Code 0 has a text, so the null buffer is the reason for the refusal; 90 is
  // VtDM_eBadSecondParams, the buffer being the second argument.
  EXPECT_EQ(90u, Vt_getErrorString(0, nullptr));
}

TEST(StatusText, EveryCodeUpTo458HasItsText) {
  // Codes without a text, and numbers that are no code at all.
  const std::set<VtDM_UINT32> noText = {
      27,  28,  101, 124, 125, 126, 127, 162, 163, 312, 313, 314, 315, 316, 318, 320, 331,
      332, 351, 362, 382, 383, 384, 385, 386, 387, 388, 389, 390, 391, 392, 393, 394, 404,
      438, 451, 452, 453, 454, 455, 456, 457, 458};
  int withText = 0;
  // The loop runs two numbers past 458, so 459 and 460 show that the table ends there and is not
  // read beyond its end.
  for (VtDM_UINT32 code = 0; code <= 460; ++code) {
    std::string text;
    VtDM_UINT32 rc = ErrorString(code, text);
    std::string prefix = "Error Code " + std::to_string(code) + ": ";
    if (code > 458 || noText.count(code) != 0) {
      EXPECT_EQ(84u, rc) << code;
      EXPECT_EQ(Generic(std::to_string(code).c_str()), text);
      // A null body goes with the generic text and result 84, so the two functions must agree on
      // which codes have a text.
      EXPECT_EQ(nullptr, VtStatusBody(code)) << code;
      continue;
    }
    ++withText;
    EXPECT_EQ(0u, rc) << code;
    ASSERT_NE(nullptr, VtStatusBody(code)) << code;
    // The body holds everything after the prefix, its own line feed included; a length above 1
    // therefore rules out a body that is only a line feed.
    EXPECT_EQ(prefix + VtStatusBody(code), text);
    EXPECT_GT(strlen(VtStatusBody(code)), 1u) << code;
    EXPECT_EQ('\n', text.back()) << code;
  }
  // Codes 0 to 458 are 459 numbers and the set above lists 43 of them, which leaves 416. A text
  // added or dropped must change both the set and this count.
  EXPECT_EQ(459 - 43, withText);
}

// Having an enumerator does not mean having a text: 362, 388, 394, 404 and 458 are named here and
// also stand in the set of codes without one.
TEST(StatusText, EnumeratorsCarryTheirNumbers) {
  EXPECT_EQ(0, VtDM_eOk);
  EXPECT_EQ(84, VtDM_eNotFound);
  EXPECT_EQ(89, VtDM_eBadFirstParams);
  EXPECT_EQ(90, VtDM_eBadSecondParams);
  EXPECT_EQ(362, VtDM_eLockTimedOut);
  EXPECT_EQ(388, VtDM_eMaxGlobalEntries);
  EXPECT_EQ(394, VtDM_eNullPointer);
  EXPECT_EQ(404, VtDM_GetTeamDrvInfoFailed);
  EXPECT_EQ(458, VtDM_eINVALID_DiagTest);
}
