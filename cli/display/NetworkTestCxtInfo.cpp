// The network test procedure and its two displays. The test occupies the
// main thread: one "." a second, the model asked for the outcome every fifth
// tick (each query may travel to a remote host), the user break read once a
// tick, and a limit of 31 seconds.
#include "NetworkTestCxtInfo.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "CliConsole.h"
#include "CliStatus.h"
#include "Clock.h"
#include "Ndis.h"
#include "VirNic.h"

namespace {

// Runs a network test on a NIC or virtual NIC and reports its outcome. Each display wraps the
// selected device in a subject, and RunNetworkTest drives that subject through one fixed sequence:
// offer check, start, polling, result, link line. A session id made at the beginning ties the
// start, status and result calls together. WaitForTest does the polling and knows nothing of
// devices; it works through two callbacks and the shared break flag. Success needs every step to
// pass, including a link that is up.
typedef TslyStringT<char> NetworkTestString;

constexpr uint32_t kTickMs = 1000;
constexpr uint32_t kQueryEveryTicks = 5;
constexpr uint64_t kLimitUs = 30999999;  // more than this ends the wait
// A CliStatusText code. It is unrelated to the 16 in NetworkTestErrorText, which means a missing
// adapter.
constexpr int kFeatureNotSupported = 16;

const char kNoConnection[] = "Unable to connect to the host!";

// The link line of a NIC device: its live data refreshed first, then the
// speed, one blank and the duplex.
class NdisSubject : public NetworkTestSubject {
 public:
  explicit NdisSubject(Ndis* ndis) : ndis_(ndis) {}
  bool Offered() override { return ndis_->IsThisFeatureSupported(kFeatureNetworkTest); }
  uint32_t Start(const NetworkTestString& session, const NetworkTestString& address) override {
    return ndis_->StartNetworkTest(session, address);
  }
  uint32_t Status(const NetworkTestString& session, uint8_t& done, uint32_t& code) override {
    return ndis_->GetNetworkTestStatus(session, done, code);
  }
  uint32_t Result(const NetworkTestString& session, uint32_t& code) override { return ndis_->GetNetworkTestResult(session, code); }
  bool PrintLink() override { return PrintNetworkTestLink(ndis_); }

 private:
  // Borrowed, not owned: the device has to outlive the subject, which lives only for one
  // DisplayForAddress call.
  Ndis* ndis_;
};

// A virtual NIC offers the test whenever it is selected; its link line is
// the speed alone, from the link status it holds (no refresh).
class VnicSubject : public NetworkTestSubject {
 public:
  explicit VnicSubject(VirNic* vnic) : vnic_(vnic) {}
  bool Offered() override { return true; }
  uint32_t Start(const NetworkTestString& session, const NetworkTestString& address) override {
    return vnic_->StartNetworkTest(session, address);
  }
  uint32_t Status(const NetworkTestString& session, uint8_t& done, uint32_t& code) override {
    return vnic_->GetNetworkTestStatus(session, done, code);
  }
  uint32_t Result(const NetworkTestString& session, uint32_t& code) override { return vnic_->GetNetworkTestResult(session, code); }
  bool PrintLink() override {
    LinkStatusExInfo link{};
    // A link that is down counts like a failed read. The caller then reports a failure even though
    // the test itself passed.
    if (vnic_->GetLinkStatus(link) != 0 || link.link_status == 0) return false;
    const NetworkTestString speed = NetworkTestSpeedText(link.link_speed, link.line_speed_Kbps);
    LogPrintf(kColourPlain, "\r\nLink: %s\r\n", speed.GetString());
    return true;
  }

 private:
  VirNic* vnic_;
};

// Only reads the flag; nothing here clears it.
bool UserBreak() { return (g_uFlags.load() & kCliFlagBreak) != 0; }

}  // namespace

TestWaitEnd WaitForTest(const std::function<bool()>& queryDone, const std::function<bool(uint64_t)>& expired) {
  const uint64_t startMs = vtdm::MonotonicMs();
  uint32_t ticks = 0;
  for (;;) {
    // Checked before the sleep, so a break already pending ends the wait without a dot or a query.
    // One raised during the sleep is seen on the next pass.
    if (UserBreak()) {
      LogPrintf(kColourError, "\nBreaking...\r\n");
      return TestWaitEnd::kBreak;
    }
    vtdm::SleepMs(kTickMs);
    LogPrintf(kColourPlain, ".");
    // A dot without a newline can sit in the stdout buffer, so it is flushed to show progress at
    // once.
    fflush(stdout);
    // The query runs on ticks 5, 10, 15 and so on; the short-circuit skips it on the others. It
    // comes before the limit check, so a test that finishes on the last tick counts as done and
    // not as timed out.
    if (++ticks % kQueryEveryTicks == 0 && queryDone()) return TestWaitEnd::kDone;
    // Measured on the clock and not by counting ticks, so time spent in slow queries counts
    // towards the limit.
    if (expired(vtdm::MonotonicMs() - startMs)) return TestWaitEnd::kTimeOut;
  }
}

void MakeTestSessionId(NetworkTestString& out) {
  unsigned v[8];
  v[0] = static_cast<unsigned>(rand());
  v[1] = static_cast<unsigned>(rand());
  // Keeps 12 random bits under a fixed leading 4, giving 4000 to 4fff, as in a version 4 UUID.
  v[2] = (static_cast<unsigned>(rand()) & 0xFFFu) | 0x4000u;
  // The remainder is 0 to 0x3FFE, so this group runs from 8000 to bffe and its top two bits are
  // always 10, the UUID variant mark.
  v[3] = static_cast<unsigned>(rand()) % 0x3FFFu + 0x8000u;
  v[4] = static_cast<unsigned>(rand());
  v[5] = static_cast<unsigned>(rand());
  v[6] = static_cast<unsigned>(rand());
  // The process id keeps ids apart when two processes on one host draw the same rand() sequence.
  v[7] = static_cast<unsigned>(getpid());
  out.Format("%04x%04x-%04x-%04x-%04x-%04x%04x%04x", v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
}

// Serves both the return value of Start and the code delivered by Status. Codes from Result belong
// to DiagStatusText: the numbering differs, with "Access is denied." being 3 here and 129 there.
const char* NetworkTestErrorText(uint32_t code) {
  switch (code) {
    case 1: case 4: case 5: case 12: case 13: case 20: return "Network test failed!";
    case 3: return "Access is denied.";
    case 6: return "Network test run was terminated.";
    case 7: return "Driver not loaded.";
    case 8: return "The device is busy.";
    case 9: return "No diag access right.";
    case 16: return "Adapter is not found.";
    case 17: return "The cable is not connected or has broken pair(s).";
    case 18: return "The adapter was not configured to Gigabit speed.";
    case 19: return "The partner adapter/switch is not configured to Gigabit speed.";
    default: return "Unable to connect to host!";
  }
}

const char* DiagStatusText(uint32_t code) {
  switch (code) {
    case 36: return "The adapter is not supported.";
    case 58: case 225: case 226: return "EEPROM is corrupted.";
    case 59: return "Read EEPROM failed.";
    case 61: return "Failed to suspend the driver.";
    case 64: return "Driver is not suspended.";
    case 74: return "Resume driver failed.";
    case 75: return "Unable to get service name.";
    case 76: case 128: return "Unable to load intermediate driver.";
    case 77: return "Unable to set packet filter.";
    case 79: return "No diag access right.";
    case 80: return "Write EEPROM failed.";
    case 125: return "PHY is off.";
    case 129: return "Access is denied.";
    default: return kNoConnection;
  }
}

bool PrintNetworkTestLink(DataObject* object) {
  Ndis* ndis = dynamic_cast<Ndis*>(object);
  // The refresh must come before the link status is read, or the line could show an older state.
  if (ndis == nullptr || ndis->UpdateLiveData() != 0) return false;
  LinkStatusExInfo link{};
  if (ndis->GetLinkStatusEx(link) != 0 || link.link_status == 0) return false;
  // A duplex value other than 0 or 1 gives an empty word, and the line then shows the speed alone.
  const char* duplex = link.duplex_mode == 1 ? "Full Duplex" : link.duplex_mode == 0 ? "Half Duplex" : "";
  const NetworkTestString speed = NetworkTestSpeedText(link.link_speed, link.line_speed_Kbps);
  LogPrintf(kColourPlain, "\r\nLink: %s %s\r\n", speed.GetString(), duplex);
  return true;
}

NetworkTestString NetworkTestSpeedText(uint32_t code, uint32_t kbps) {
  NetworkTestString text;
  switch (code) {
    case 0: {
      // Code 0 means the speed comes from kbps. 1000000 gives "1000 Mbps", since 1000 itself stays
      // in Mbps; 2500000 gives 2500, printed as "2.5 Gbps". The decimal is cut, not rounded:
      // 1550000 prints "1.5 Gbps".
      const uint32_t mbps = kbps / 1000;
      if (mbps <= 1000)
        text.Format("%u Mbps", mbps);
      else
        text.Format("%u.%u Gbps", kbps / 1000000, (mbps % 1000) / 100);
      break;
    }
    case 1: text = "10 Mbps"; break;
    case 2: text = "100 Mbps"; break;
    case 3: text = "1000 Mbps"; break;
    case 4: text = "2.5 Gbps"; break;
    case 5: text = "10 Gbps"; break;
    // An unknown code leaves the text empty; the link line is still printed and the test can still
    // succeed.
    default: break;
  }
  return text;
}

bool RunNetworkTest(NetworkTestSubject& subject, const NetworkTestString& address) {
  NetworkTestString session;
  MakeTestSessionId(session);
  if (!subject.Offered()) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kFeatureNotSupported));
    return false;
  }
  uint32_t status = subject.Start(session, address);
  if (status != 0) {
    LogPrintf(kColourError, "\r\n%s\r\n", NetworkTestErrorText(status));
    return false;
  }
  uint8_t done = 0;
  uint32_t code = 0;
  uint32_t lastStatus = 0;
  // Only done ends the polling. A query that fails without setting it is simply tried again at the
  // next turn, and lastStatus keeps the status of the latest query. In the limit, 30999 ms gives
  // 30999000 and goes on, while 31000 ms gives 31000000 and stops.
  const TestWaitEnd end = WaitForTest([&] { lastStatus = subject.Status(session, done, code); return done != 0; },
                                      [](uint64_t elapsedMs) { return elapsedMs * 1000 > kLimitUs; });
  // No message here, because WaitForTest has already printed one for the break.
  if (end == TestWaitEnd::kBreak) return false;
  if (end == TestWaitEnd::kTimeOut) {
    LogPrintf(kColourError, "Network test time out.\r\n");
    return false;
  }
  const char* failure = nullptr;
  // The call's own status is judged before code, which means something only if the query itself
  // worked. The same order is used for Result below.
  if (lastStatus != 0) {
    failure = kNoConnection;
  } else if (code != 0) {
    failure = NetworkTestErrorText(code);
  } else {
    // code is reused: from here on it holds the diagnostic result and is translated by the other
    // table.
    lastStatus = subject.Result(session, code);
    if (lastStatus != 0) {
      failure = kNoConnection;
    } else if (code != 0) {
      failure = DiagStatusText(code);
    } else if (subject.PrintLink()) {
      LogPrintf(kColourPlain, "Network test completed successfully.\r\n");
      return true;
    } else {
      LogPrintf(kColourError, "Unable to connect to host!\r\n");
      return false;
    }
  }
  LogPrintf(kColourError, "%s\r\n", failure);
  return false;
}

bool NdisNetworkDiagCxtInfo::Display() { return DisplayForAddress(NetworkTestString()); }

bool NdisNetworkDiagCxtInfo::DisplayForAddress(const NetworkTestString& address) {
  // dynamic_cast of a null pointer gives null, so having no selection and having another kind of
  // device end the same way.
  Ndis* ndis = dynamic_cast<Ndis*>(GetSelectedObject());
  if (ndis == nullptr) return false;
  NdisSubject subject(ndis);
  return RunNetworkTest(subject, address);
}

bool VnicNetworkDiagCxtInfo::Display() { return DisplayForAddress(NetworkTestString()); }

bool VnicNetworkDiagCxtInfo::DisplayForAddress(const NetworkTestString& address) {
  VirNic* vnic = dynamic_cast<VirNic*>(GetSelectedObject());
  if (vnic == nullptr) return false;
  VnicSubject subject(vnic);
  return RunNetworkTest(subject, address);
}
