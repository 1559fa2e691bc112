// The network test of a NIC device (Windows hosts) and of a team's virtual
// NIC: the model runs the host's network diagnostic, optionally against an
// address, and the display waits for the outcome with a one-second progress
// tick, honours the user break, and prints the link or the reason the test
// failed.
#ifndef VTDM_CLI_DISPLAY_NETWORK_TEST_CXT_INFO_H
#define VTDM_CLI_DISPLAY_NETWORK_TEST_CXT_INFO_H

#include <cstdint>
#include <functional>

#include "BaseCategoryItem.h"
#include "TslyString.h"

// What the test procedure asks of the device it runs on.
class NetworkTestSubject {
 public:
  typedef TslyStringT<char> Text;
  virtual ~NetworkTestSubject() = default;
  // Whether the device offers the test (asked before the start).
  virtual bool Offered() = 0;
  virtual uint32_t Start(const Text& session, const Text& address) = 0;
  virtual uint32_t Status(const Text& session, uint8_t& done, uint32_t& code) = 0;
  virtual uint32_t Result(const Text& session, uint32_t& code) = 0;
  // Prints the link line; false (nothing printed) when the link cannot be
  // read or is down.
  virtual bool PrintLink() = 0;
};

// Runs the test on the subject toward the address text (empty: none): true
// only when it completed without error and the link is up. The session is
// made fresh for the run; ticks go through the suite's clock.
bool RunNetworkTest(NetworkTestSubject& subject, const TslyStringT<char>& address);

// How the wait of a long-running test ended.
enum class TestWaitEnd { kDone, kBreak, kTimeOut };
// The wait of the long-running tests: one "." a second, queryDone asked on
// every fifth tick (true: the test is done), the user break read once a tick
// before the sleep ("\nBreaking...\r\n" printed), and expired asked after
// each tick with the milliseconds since the start.
TestWaitEnd WaitForTest(const std::function<bool()>& queryDone, const std::function<bool(uint64_t)>& expired);

// A fresh test session identifier.
void MakeTestSessionId(TslyStringT<char>& out);
// The text of a code the start or the status query reports.
const char* NetworkTestErrorText(uint32_t code);
// The text of a final result's diagnostic status.
const char* DiagStatusText(uint32_t code);
// The link speed text of a line-speed code, or of the speed in kbit/s for
// code 0; empty for an unknown code.
TslyStringT<char> NetworkTestSpeedText(uint32_t code, uint32_t kbps);
// The link line of a NIC device, its live data refreshed first: the speed,
// one blank and the duplex. False, with nothing printed, when the device
// cannot be refreshed or read or its link is down.
bool PrintNetworkTestLink(DataObject* ndis);

class NdisNetworkDiagCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  // The test with no address.
  bool Display() override;
  // The test toward the address text, handed to the model unchanged.
  bool DisplayForAddress(const TslyStringT<char>& address);
};

class VnicNetworkDiagCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  bool Display() override;
  bool DisplayForAddress(const TslyStringT<char>& address);
};

#endif
