// A NIC device's network test: the host runs it to its end when asked, and
// the device keeps the outcome under the test session's identifier until the
// display fetches it.
#include <cstring>

#include "CliDebugLog.h"
#include "NdisImp.h"

uint32_t NdisImp::StartNetworkTest(const Text& session, const Text& target) {
  CmdSettingsObj* profile = nullptr;
  // The checks up to the request return before Keep, so a start they turn down stores nothing, and
  // a result already held under the same session stays as it was.
  if (GetCmdSettingsObj(profile, false) != 0) return kModelNoProfile;
  if (GetCachedHostOSType() != 0) return kNetworkTestNotApplicable;
  GAM_DiagParams request;
  if (!MakeNetworkTestRequest(target.GetString(), request)) return kNetworkTestNotApplicable;
  GAM_DiagParams* one[1] = {&request};
  uint64_t count = 1;
  const GAM_STATUS status = GAM_RunNdisDiagnostic(GetHandle(), &count, one);
  // A failed call is only logged and does not end the method: the failure code still has to reach
  // Keep, or a later status query would answer 2039 for a test that did run.
  if (status != 0)
    TslyDebugPelorCli::Print(kCliLogDebug,
                             "GAM_RunNdisDiagnostic() call in NdisImp::StartNetworkTest()failed return code = %lu\r\n",
                             static_cast<unsigned long>(static_cast<uint32_t>(status)));
  // MakeNetworkTestRequest zeroed the request, so a nonzero value here was written during the run.
  const int32_t diagStatus = request.DiagStatus;
  if (diagStatus != 0)
    TslyDebugPelorCli::Print(
        kCliLogDebug,
        "GAM_RunNdisDiagnostic() call in NdisImp::StartNetworkTest()failed return code params.DiagStatus = %lu\r\n",
        static_cast<unsigned long>(static_cast<uint32_t>(diagStatus)));
  const uint32_t result = NetworkTestOutcome(status, request);
  m_NetworkTests.Keep(session.GetString(), result);
  return result;
}

// Reading leaves the entry in place, so the query can be repeated until GetNetworkTestResult
// removes it.
uint32_t NdisImp::GetNetworkTestStatus(const Text& session, uint8_t& done, uint32_t& result) {
  return m_NetworkTests.Status(session.GetString(), done, result);
}

uint32_t NdisImp::GetNetworkTestResult(const Text& session, uint32_t& result) {
  return m_NetworkTests.Take(session.GetString(), result);
}
