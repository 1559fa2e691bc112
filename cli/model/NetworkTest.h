// What the NIC devices and the team virtual NICs share of the network test:
// the request built from the target address text, and the results the
// model keeps under each test session's identifier until they are fetched.
#ifndef VTDM_CLI_MODEL_NETWORK_TEST_H
#define VTDM_CLI_MODEL_NETWORK_TEST_H

#include <cstdint>
#include <map>
#include <string>

#include "HostApi.h"

// Status of a start whose target text is neither an IPv6 nor an IPv4 address
// (an empty text included), and of a device whose host is not Windows.
constexpr uint32_t kNetworkTestNotApplicable = 32;
// Status of a status query for a session the model does not keep.
constexpr uint32_t kNetworkTestUnknownSession = 2039;

// Fills a zeroed network-test request (Version 2, type 11) for the target:
// an IPv6 text as family 23 with its sixteen bytes and the IPv6 marker byte
// set, else an IPv4 text as family 2 with its four bytes. False, with the
// request left zeroed, for any other text.
bool MakeNetworkTestRequest(const char* target, GAM_DiagParams& request);

// The outcome of a finished run: the request's DiagStatus when it is not 0,
// else the host API's status.
uint32_t NetworkTestOutcome(GAM_STATUS status, const GAM_DiagParams& request);

// The results of the runs of one device, by session identifier.
class NetworkTestResults {
 public:
  // Keeps the result under the session, replacing an earlier one.
  void Keep(const std::string& session, uint32_t result) { m_results[session] = result; }
  // 0 with done set and the kept result; 2039 when nothing is kept (the
  // outputs are not written).
  uint32_t Status(const std::string& session, uint8_t& done, uint32_t& result) const;
  // Writes the kept result and forgets the session; 0 whether or not one
  // was kept (nothing written then).
  uint32_t Take(const std::string& session, uint32_t& result);

 private:
  std::map<std::string, uint32_t> m_results;
};

#endif
