// The network test's request and the results kept per session.
#include "NetworkTest.h"

#include <cstring>

#include "Utility.h"

bool MakeNetworkTestRequest(const char* target, GAM_DiagParams& request) {
  // The caller passes an uninitialised structure; DiagStatus must start at 0 because
  // NetworkTestOutcome gives any other value precedence.
  std::memset(&request, 0, sizeof request);
  request.Version = 2;
  request.DiagType = VtDM_kTestNetwork;
  static const Utility util;
  uint8_t v6[16];
  uint32_t v4 = 0;
  if (util.IsValidIPv6Address(target, v6)) {
    std::memcpy(request.IPAddress.addr, v6, sizeof v6);
    request.IPAddress.sin_family = kModelFamilyIPv6;
    request.IPAddress.Padding[0] = 1;
    return true;
  }
  if (util.ParseIPv4Address(target, &v4)) {
    // Only the first four address bytes are filled; the rest, and the IPv6 marker, stay zero from
    // the memset.
    std::memcpy(request.IPAddress.addr, &v4, sizeof v4);
    request.IPAddress.sin_family = kModelFamilyIPv4;
    return true;
  }
  std::memset(&request, 0, sizeof request);
  return false;
}

uint32_t NetworkTestOutcome(GAM_STATUS status, const GAM_DiagParams& request) {
  const int32_t diagStatus = request.DiagStatus;
  // With status 5, a DiagStatus of 7 gives 7 and a DiagStatus of 0 gives 5; a negative code wraps,
  // so -1 becomes 4294967295.
  return diagStatus != 0 ? static_cast<uint32_t>(diagStatus) : static_cast<uint32_t>(status);
}

uint32_t NetworkTestResults::Status(const std::string& session, uint8_t& done, uint32_t& result) const {
  const auto found = m_results.find(session);
  if (found == m_results.end()) return kNetworkTestUnknownSession;
  // An entry exists only after its run has ended, so done is never written as 0.
  done = 1;
  result = found->second;
  return 0;
}

uint32_t NetworkTestResults::Take(const std::string& session, uint32_t& result) {
  const auto found = m_results.find(session);
  if (found != m_results.end()) {
    result = found->second;
    // The value is copied out first because erase invalidates the iterator. A second Take leaves
    // result untouched, so callers should initialise it.
    m_results.erase(found);
  }
  return 0;
}
