#include "GamStatus.h"

#include "GamTrace.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Range {
  GAM_STATUS lo, hi;
};

// The members of the space besides 0x70000001 to 0x700001C1 and 0x700001C3.
constexpr Range kAgentCodes[] = {{-2049, -2049}, {-801, -801}, {-143, -133}, {-45, -40},
                                 {-37, -37},     {-32, -21},   {-18, -17},   {-12, -1}};

// Names of the agent's and the agent client's statuses (GamStatus.h).
struct AgentName {
  GAM_STATUS code;
  const char* name;
};
constexpr AgentName kAgentNames[] = {
#define GAM_RPC_STATUS_NAME(value, name) {value, #name},
    GAM_RPC_STATUSES(GAM_RPC_STATUS_NAME)
#undef GAM_RPC_STATUS_NAME
};

// Library statuses that have no place of their own in the space.
constexpr Range kFoldedToFailed[] = {{213, 213}, {240, 253}, {394, 394}, {427, 432}, {438, 438}};

// Space values whose texts differ from the library's.
struct FixedText {
  GAM_STATUS code;
  const char* text;  // null: no text
};
constexpr FixedText kFixedTexts[] = {
    {0x70000016, "RebootNeeded"},
    {0x700000D5, "_NOT_INITIALIZED"},
    {0x70000133, "The System Reboot is required in order for the change to take effect."},
    {0x70000194, "GAM_eGetTeamDrvInfoFailed "},
    {0x700001C3, "GAM_eLoginSetTransportNameFailed "},
};
// Space values without a text.
constexpr Range kNoText[] = {{0x70000065, 0x70000065}, {0x7000007C, 0x7000007F},
                             {0x700000A2, 0x700000A3}, {0x7000016A, 0x7000016A},
                             {0x7000017E, 0x7000018A}, {0x700001AB, 0x700001B0},
                             {0x700001B6, 0x700001B6}, {0x700001C2, 0x700001C2}};

template <size_t N>
bool InRanges(const Range (&ranges)[N], GAM_STATUS code) {
  for (const Range& r : ranges)
    if (code >= r.lo && code <= r.hi) return true;
  return false;
}

// The name part of a space value's text; empty when it has none.
std::string NamePart(GAM_STATUS value) {
  if (value == 0) return "OK";
  if (value < 0) {
    for (const AgentName& a : kAgentNames)
      if (a.code == value) return std::string("GAM_eRPC_STATUS_") + a.name;
    return {};
  }
  for (const FixedText& f : kFixedTexts)
    if (f.code == value) return f.text;
  if (InRanges(kNoText, value)) return {};
  const char* body = VtStatusBody(static_cast<VtDM_UINT32>(value - GAM_STATUS_BASE));
  if (body == nullptr) return {};
  std::string text = body;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  if (text.compare(0, 6, "VtDM_e") == 0) text.replace(0, 5, "GAM_");
  return text;
}

// A library status's value in the space (the code is not in it already).
GAM_STATUS FromLibrary(GAM_STATUS code) {
  const uint32_t n = static_cast<uint32_t>(code);
  if (n == 0) return 0;
  if (n <= 449) return InRanges(kFoldedToFailed, code) ? GAM_STATUS_FAILED : GAM_STATUS_BASE + code;
  return n == 456 ? 0x700001C3 : GAM_STATUS_FAILED;
}

}  // namespace

GAM_STATUS gu_CheckGamCode(GAM_STATUS code) {
  if (code >= 0x70000001 && code <= 0x700001C1) return 0;
  if (code == 0x700001C3) return 0;
  return InRanges(kAgentCodes, code) ? 0 : GAM_STATUS_NOT_FOUND;
}

GAM_STATUS GAM_TranslateErrorCode_VtDM_TO_GAMAPI(GAM_STATUS code) {
  if (gu_CheckGamCode(code) == 0) {
    OSSLogMessage(GAM_LOG_TRACE,
                  "GAM_TranslateErrorCode_VtDM_TO_GAMAPI - Already GAMAPI code: 0x%x(%s)",
                  code, gu_ErrorString(code));
    return code;
  }
  return FromLibrary(code);
}

GAM_STATUS GAM_GetErrorString(GAM_STATUS code, char* text128) {
  if (text128 == nullptr) return GAM_STATUS_BAD_SECOND_PARAM;
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetErrorString: START nErrCode = %d", code);
  const GAM_STATUS value = gu_CheckGamCode(code) == 0 ? code : FromLibrary(code);
  const std::string name = NamePart(value);
  char work[GAM_ERROR_STRING_SIZE];
  GAM_STATUS result = 0;
  if (name.empty()) {
    snprintf(work, sizeof work, "Error Code %d: FAILED to find Error String for error code %d.",
             code, code);
    result = GAM_STATUS_NOT_FOUND;
  } else {
    snprintf(work, sizeof work, "Error Code %d: %s", code, name.c_str());
  }
  memcpy(text128, work, sizeof work);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetErrorString: return strErr = %s", text128);
  return result;
}

const char* gu_ErrorString(GAM_STATUS code) {
  static thread_local char text[GAM_ERROR_STRING_SIZE];
  memset(text, 0, sizeof text);
  GAM_GetErrorString(code, text);
  return text;
}
