// The two tests of a physical port that the port commands start: the
// adapter's self tests ("diag": the list of the tests the port offers, or a
// run of chosen tests with its table of pass and fail counts) and the cable
// analysis ("cablediag").
#ifndef VTDM_CLI_DISPLAY_PORT_DIAG_CXT_INFO_H
#define VTDM_CLI_DISPLAY_PORT_DIAG_CXT_INFO_H

#include <cstdint>

#include "BaseCategoryItem.h"
#include "TslyString.h"

class DataObject;

// The names of the nine self tests, by bit number of the test mask.
extern const char* const sDiagTests[9];

// A fresh self-test session identifier: a test session identifier followed
// by "-idx" and a process-wide count (the first is 0001).
void MakeDiagSessionId(TslyStringT<char>& out);
// The result text of a self test's first error code.
const char* DiagErrorText(uint32_t code);
// The text of a wire pair's status, and whether the status has a length.
const char* PairStatusText(uint32_t code, bool* hasLength);
// The text of a code the cable test's start or status query reports.
const char* CableTestErrorText(uint32_t code);
// The text of a cable test result's diagnostic status.
const char* CableDiagStatusText(uint32_t code);
// The link line after a cable analysis; nothing when the link status cannot
// be read.
void PrintCableTestLink(DataObject* port);

class PhysicalPortDiagTestCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  // Lists the self tests the port offers.
  bool Display() override;
  // The mask of the tests the port offers; 1041 without a port.
  uint32_t GetSupportedTests();
  // Runs the tests of the mask (0x1FF: every test offered) loops times with
  // the LED blink interval; 0 when every test passed, else a command status.
  int RunDiagTests(uint32_t mask, int ledInterval, int loops);
};

class PhysicalPortCableAnalysisCxtInfo : public BaseCategoryItem {
 public:
  using BaseCategoryItem::BaseCategoryItem;
  // Runs the cable analysis and prints each pair's status and length.
  bool Display() override;
};

#endif
