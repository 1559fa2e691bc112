// A port's self tests and cable analysis. Both occupy the main thread: one
// "." a second and the model asked every fifth tick. The self tests run on
// the model's test thread; the table counts each test's passes and failures.
#include "PortDiagCxtInfo.h"

#include <cstdio>

#include "CliConsole.h"
#include "CliStatus.h"
#include "CliSync.h"
#include "Host.h"
#include "NetworkTestCxtInfo.h"
#include "PhysicalPort.h"

namespace {

// Lists and runs a port's self tests, runs its cable analysis, and prints the outcome as tables.
// Bit i of a test mask stands for entry i of sDiagTests and kListLines, and the same single-bit
// values are the keys of the count and result maps. Both kinds of run take one path: check the
// port, make a session id, start the test, poll in WaitForTest until it is done, broken off or
// over its limit, then fetch the results. The same session id must go to each of these calls on
// the port.
typedef TslyStringT<char> PortDiagString;

constexpr int kStatusNoObject = 1041;
constexpr int kStatusNoPrivilege = 20;
constexpr int kStatusNotSupported = 16;
constexpr int kStatusSomeFailed = 1061;
constexpr int kStatusNoneSupported = 1062;
constexpr int kStatusBreak = 1063;
constexpr int kStatusTimeOut = 1064;
// Nine bits, one for each test. RunDiagTests takes this mask as "whatever the port supports", so
// it yields no "Unsupported" rows.
constexpr uint32_t kEveryTest = 0x1FF;
// Compared with the elapsed milliseconds times 1000: 30999 ms gives 30999000 and still waits,
// 31000 ms gives 31000000 and ends the wait.
constexpr uint64_t kCableLimitUs = 30999999;  // more than this ends the wait

const char kNoPort[] = "Failed to get the port object.\r\n";
const char kCableFailed[] = "Cable analysis test failed!";

// The lines of the "Available Tests" list, by bit number.
const char* const kListLines[9] = {
    "    Control Registers\r\n", "    MII Registers\r\n", "    EEPROM\r\n",
    "    Internal Memory\r\n",   "    On Chip CPU\r\n",   "    Interrupt\r\n",
    "    LoopBack MAC\r\n",      "    LoopBack PHY\r\n",  "    LEDs\r\n",
};

PhysicalPort* PortDiagPortOf(DataObject* object) {
  if (object == nullptr || object->GetType() != kObjPhysicalPort) return nullptr;
  return dynamic_cast<PhysicalPort*>(object);
}

void PrintTableHeader() {
  LogPrintf(kColourPlain, "\r\n%-20s%-4s/%-4s    %s\r\n", "Test", "Pass", "Fail", "Result");
  LogPrintf(kColourPlain, "---------------------------------------------------------\r\n");
}

// The bit number indexes sDiagTests without a check, so it must be 0 to 8.
void PortDiagPrintRow(unsigned bitNumber, uint32_t passes, uint32_t failures, const char* result) {
  LogPrintf(kColourPlain, "%-20s%-4u/%-4u    %s\r\n", sDiagTests[bitNumber], passes, failures, result);
}

// The diagnostic status texts the network test shares, with another text
// for the codes they do not name.
const char* StatusTextOr(uint32_t code, const char* other) {
  // The text for code 0 serves as the mark of an unnamed code. The comparison is of pointers, not
  // characters, so it relies on DiagStatusText returning the same pointer for each such code. Code
  // 0 itself gives the other text.
  const char* text = DiagStatusText(code);
  return text == DiagStatusText(0) ? other : text;
}

// The selected port when it offers the tests; else null, the refusal
// printed and its status in *status (1041 without a port, 16).
PhysicalPort* OfferingPort(DataObject* object, int* status) {
  // The refusal is already printed when null comes back, so callers just return. *status is
  // written only in that case.
  PhysicalPort* port = PortDiagPortOf(object);
  if (port == nullptr) {
    LogPrintf(kColourError, kNoPort);
    *status = kStatusNoObject;
    return nullptr;
  }
  if (!port->IsThisFeatureSupported(kFeatureDiagTests)) {
    LogPrintf(kColourError, "%s\n", CliStatusText(kStatusNotSupported));
    *status = kStatusNotSupported;
    return nullptr;
  }
  return port;
}

// A test without an entry counts as 0; the map is const, so it cannot be read with the index
// operator.
uint32_t CountOf(const DiagCountMap& counts, uint32_t bit) {
  auto it = counts.find(bit);
  return it == counts.end() ? 0 : it->second;
}

}  // namespace

// The order is the bit order of the masks and must stay in step with kListLines.
const char* const sDiagTests[9] = {"Control Registers", "MII Registers", "EEPROM",
                                   "Internal Memory",   "On Chip CPU",   "Interrupt",
                                   "Loopback MAC",      "Loopback PHY",  "LED"};

// Adds a counter to the shared session id, as at least four hexadecimal digits: 26 gives
// "-idx001a". The counter is static, so it runs on from call to call.
void MakeDiagSessionId(PortDiagString& out) {
  static TslyCounterPelorCli counter(0);
  PortDiagString session;
  MakeTestSessionId(session);
  out.Format("%s-idx%04x", session.GetString(), static_cast<unsigned>(counter.Increment()));
}

const char* DiagErrorText(uint32_t code) {
  switch (code) {
    case 65: return "Register test failed.";
    case 66: return "MII register test failed.";
    case 67: return "Memory test failed.";
    case 68: return "Test interrupt failed.";
    case 69: return "CPU test failed.";
    case 70: return "Unable to reset RX CPU.";
    case 71: return "Unable to reset TX CPU.";
    case 72: return "RX CPU test failed.";
    case 73: return "TX CPU test failed.";
    case 78: return "Loopback test failed.";
    default: return StatusTextOr(code, "Internal error.");
  }
}

// Codes 1 to 6 select kPairs[code - 1]: 4 is "Short" with a length, 5 is "Noise" without one, and
// 0 or 7 is "Unknown". *hasLength is written on each path.
const char* PairStatusText(uint32_t code, bool* hasLength) {
  static const struct {
    const char* text;
    bool length;
  } kPairs[] = {{"Good", true}, {"Crossed", true}, {"Open", true}, {"Short", true}, {"Noise", false}, {"GB Link", true}};
  if (code >= 1 && code <= 6) {
    *hasLength = kPairs[code - 1].length;
    return kPairs[code - 1].text;
  }
  *hasLength = false;
  return "Unknown";
}

const char* CableTestErrorText(uint32_t code) {
  switch (code) {
    case 4: return "Access is denied.";
    case 7: return "Cable analysis test run was terminated.";
    case 8: return "Driver not loaded.";
    case 9: return "The device is busy.";
    case 10: return "No diag access right.";
    case 11: return "Failed to suspend the driver.";
    case 12: return "Resume driver failed.";
    case 17: return "Adapter is not found.";
    case 18: return "The cable is not connected or has broken pair(s).";
    case 19: return "The adapter was not configured to Gigabit speed.";
    case 20: return "The partner adapter/switch is not configured to Gigabit speed.";
    default: return kCableFailed;
  }
}

// Used for the code that comes with the results, while CableTestErrorText serves the start and the
// polling; the same number can mean different things in the two.
const char* CableDiagStatusText(uint32_t code) { return StatusTextOr(code, kCableFailed); }

void PrintCableTestLink(DataObject* object) {
  PhysicalPort* port = PortDiagPortOf(object);
  LinkStatusExInfo link{};
  if (port == nullptr || port->GetLinkStatus(link) != 0) return;
  // Stays "N/A" when the link is down. Nothing at all is printed without a port or when its link
  // status cannot be read.
  PortDiagString text = "N/A";
  if (link.link_status != 0) {
    const char* duplex = link.duplex_mode == 1 ? "Full Duplex" : link.duplex_mode == 0 ? "Half Duplex" : "";
    text.Format("%s %s", NetworkTestSpeedText(link.link_speed, link.line_speed_Kbps).GetString(), duplex);
  }
  LogPrintf(kColourPlain, "\r\nLink: %s\r\n", text.GetString());
}

bool PhysicalPortDiagTestCxtInfo::Display() {
  int refused = 0;
  PhysicalPort* port = OfferingPort(GetSelectedObject(), &refused);
  if (port == nullptr) return false;
  PortDiagString session;
  MakeDiagSessionId(session);
  const uint32_t mask = port->GetSupportedDiagTests(session);
  LogPrintf(kColourPlain, "Available Tests:\r\n");
  LogPrintf(kColourPlain, "----------------------------------\r\n");
  for (unsigned i = 0; i < 9; ++i)
    if (mask & (1u << i)) LogPrintf(kColourPlain, "%s", kListLines[i]);
  return true;
}

uint32_t PhysicalPortDiagTestCxtInfo::GetSupportedTests() {
  PortDiagString session;
  MakeDiagSessionId(session);
  PhysicalPort* port = PortDiagPortOf(GetSelectedObject());
  if (port == nullptr) {
    LogPrintf(kColourError, kNoPort);
    return kStatusNoObject;
  }
  return port->GetSupportedDiagTests(session);
}

// The refusals all come before StartDiagThread, so they leave no run behind. After a start, the
// result is 0 when no test failed, and the break and time-out exits stop the run first.
int PhysicalPortDiagTestCxtInfo::RunDiagTests(uint32_t mask, int ledInterval, int loops) {
  PortDiagString session;
  MakeDiagSessionId(session);
  int refused = 0;
  PhysicalPort* port = OfferingPort(GetSelectedObject(), &refused);
  if (port == nullptr) return refused;
  const uint32_t supported = port->GetSupportedDiagTests(session);
  Host* host = nullptr;
  if (port->GetHost(host) != 0 || host == nullptr) {
    LogPrintf(kColourError, "Failed to get host object.\r\n");
    return kStatusNoObject;
  }
  if (!host->HasAdminPrivilege()) {
    LogPrintf(kColourError, "The user does not have sufficient privilege for this operation.\n");
    return kStatusNoPrivilege;
  }
  if (mask == kEveryTest) mask = supported;
  // With supported 0x1F7 and mask 0x00C, run is 0x004 and unsupported is 0x008: the EEPROM test
  // runs and Internal Memory is listed as "Unsupported".
  const uint32_t run = supported & mask;
  const uint32_t unsupported = ~supported & mask;
  // With nothing to run no thread is started, but the table still names the requested tests the
  // port lacks.
  if (run == 0) {
    PrintTableHeader();
    for (unsigned i = 0; i < 9; ++i)
      if (unsupported & (1u << i)) PortDiagPrintRow(i, 0, 0, "Unsupported");
    return kStatusNoneSupported;
  }
  const uint32_t status = port->StartDiagThread(session, run, static_cast<uint32_t>(ledInterval), loops);
  if (status != 0) {
    LogPrintf(kColourError, "Fail : Unable to connect to the host!\r\n");
    // This path ends without polling or StopDiag, so the session is deleted here.
    port->DeleteDiagThread(session);
    return static_cast<int>(status);
  }
  DiagCountMap passes, failures;
  bool done = false;
  // Allows 1000 seconds for each loop, so 3 loops give 3000. A negative count is raised to 0
  // before the cast, which would otherwise make it huge; a limit of 0 ends the wait once a full
  // second has passed.
  const uint64_t limitSeconds = static_cast<uint64_t>(loops > 0 ? loops : 0) * 1000;
  const TestWaitEnd end =
      WaitForTest([&] { port->GetDiagStatus(session, passes, failures, done); return done; },
                  [limitSeconds](uint64_t elapsedMs) { return elapsedMs / 1000 > limitSeconds; });
  if (end != TestWaitEnd::kDone) {
    // A run left behind would go on testing the adapter: it stops after the
    // test it is running.
    port->StopDiag(session);
    // Both early ends have stopped the run by now; a break returns without a message.
    if (end == TestWaitEnd::kBreak) return kStatusBreak;
    LogPrintf(kColourError, "Fail : Diagnostic test time out.\n");
    return kStatusTimeOut;
  }
  const char* texts[9] = {};
  DiagResultMap codes;
  // Only the first code of each test is used. If the results cannot be read, the texts stay null
  // and the counts alone decide the rows.
  if (port->GetDiagResults(session, codes) == 0)
    for (const auto& entry : codes)
      for (unsigned i = 0; i < 9; ++i)
        if (entry.first == (1u << i) && !entry.second.empty()) texts[i] = DiagErrorText(entry.second.front());
  PrintTableHeader();
  uint32_t failed = 0;
  for (unsigned i = 0; i < 9; ++i) {
    const uint32_t bit = 1u << i;
    if (run & bit) {
      const uint32_t failCount = CountOf(failures, bit);
      failed += failCount;
      // A counted failure wins over the text, so a text from the results appears only for a test
      // with no counted failure.
      const char* result = failCount != 0 ? "Fail" : texts[i] != nullptr ? texts[i] : "Pass";
      PortDiagPrintRow(i, CountOf(passes, bit), failCount, result);
    } else if (unsupported & bit) {
      PortDiagPrintRow(i, 0, 0, "Unsupported");
    }
  }
  return failed == 0 ? 0 : kStatusSomeFailed;
}

bool PhysicalPortCableAnalysisCxtInfo::Display() {
  int refused = 0;
  PhysicalPort* port = OfferingPort(GetSelectedObject(), &refused);
  if (port == nullptr) return false;
  PortDiagString session;
  MakeTestSessionId(session);
  uint32_t status = port->StartCableDiag(session);
  if (status != 0) {
    LogPrintf(kColourError, "\r\n%s\r\n", CableTestErrorText(status));
    return false;
  }
  bool done = false;
  uint32_t code = 0;
  // The wait ends on done, not on status, so a failed poll is simply repeated. What remains in
  // status is the outcome of the last poll, tested below.
  const TestWaitEnd end = WaitForTest([&] { status = port->GetCableDiagStatus(session, &done, &code); return done; },
                                      [](uint64_t elapsedMs) { return elapsedMs * 1000 > kCableLimitUs; });
  if (end == TestWaitEnd::kBreak) return false;
  if (end == TestWaitEnd::kTimeOut) {
    LogPrintf(kColourError, "Cable analysis test time out.\r\n");
    return false;
  }
  const char* failure = nullptr;
  std::list<float> lengths;
  std::list<uint32_t> statuses;
  // The order matters because code is used twice: first it holds the test's own outcome, then
  // GetCableDiagResults overwrites it. The results are fetched only when the poll and the test
  // both report 0.
  if (status != 0) {
    failure = kCableFailed;
  } else if (code != 0) {
    failure = CableTestErrorText(code);
  } else if (port->GetCableDiagResults(session, &lengths, &statuses, &code) != 0) {
    failure = kCableFailed;
  } else if (code != 0) {
    failure = CableDiagStatusText(code);
  }
  if (failure != nullptr) {
    LogPrintf(kColourError, "%s\r\n", failure);
    return false;
  }
  // The table needs one length and one status for each of four pairs. Equal sizes also let the
  // length iterator follow the statuses without running past its end. With other sizes the table
  // is left out and the test still counts as completed.
  if (lengths.size() == 4 && statuses.size() == 4) {
    LogPrintf(kColourPlain, "\r\n%-20s%-20s\r\n", "Cable Length", "Status");
    LogPrintf(kColourPlain, "----------------------------------------------\r\n");
    auto length = lengths.begin();
    for (uint32_t pair : statuses) {
      bool hasLength = false;
      const char* text = PairStatusText(pair, &hasLength);
      if (hasLength)
        LogPrintf(kColourPlain, "%-20f%-20s\r\n", static_cast<double>(*length), text);
      else
        LogPrintf(kColourPlain, "%-20s%-20s\r\n", "N/A", text);
      // Steps on for pairs without a length too, or the following pairs would show the wrong one.
      ++length;
    }
  }
  PrintCableTestLink(port);
  LogPrintf(kColourPlain, "Cable analysis test completed successfully.\r\n");
  return true;
}
