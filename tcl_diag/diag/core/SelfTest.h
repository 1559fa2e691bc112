// Port self tests: the driver's ethtool self test with the result slot of
// each test per driver, the MII register test, the LED blink, and the
// first-generation driver's private-ioctl tests (loopback, interrupt,
// loopback modes).
//
// The adapter is in diagnostics mode (VtmapiLock.h), which holds the socket
// diag_fd: every ethtool and MII request here goes out on it.
#ifndef VTDM_CORE_SELF_TEST_H
#define VTDM_CORE_SELF_TEST_H

#include <cstdint>

struct _ADAPTER_INFO;

// Test types of the device-access API.
constexpr uint32_t kDiagRegisterTest = 1;
constexpr uint32_t kDiagMiiTest = 2;
constexpr uint32_t kDiagEepromTest = 3;
constexpr uint32_t kDiagMemoryTest = 4;
constexpr uint32_t kDiagInterruptTest = 5;
constexpr uint32_t kDiagMacLoopbackTest = 6;
constexpr uint32_t kDiagPhyLoopbackTest = 7;
constexpr uint32_t kDiagLedTest = 10;

// The blink time of an LED test asked for 0 seconds.
constexpr uint32_t kDefaultLedSeconds = 2;

// Private-ioctl sub-commands of the first-generation driver's tests.
constexpr uint32_t kWt3PrivIntTest = 16;
constexpr uint32_t kWt3PrivLoopbackTest = 37;
// Loopback kinds and speeds of DoNicLpbkTest.
constexpr uint8_t kLpbkMac = 1;
constexpr uint8_t kLpbkPhy = 2;
constexpr uint8_t kLpbkExternal = 4;
constexpr uint8_t kLpbkSpeed10 = 1;
constexpr uint8_t kLpbkSpeed100 = 2;
constexpr uint8_t kLpbkSpeed1000 = 3;
// Loopback modes of SetLoopback (mode 20 carries a value).
constexpr uint32_t kMacLoopbackOn = 12;
constexpr uint32_t kMacLoopbackOff = 13;
constexpr uint32_t kPhyLoopbackOn = 14;
constexpr uint32_t kPhyLoopbackOff = 15;
constexpr uint32_t kLoopbackModeWithValue = 20;

// Runs the driver's self test for a test type. *result: 0 passed, non-zero
// failed; 1 when the test could not run. Answers 1 when the test ran and the
// result is valid, 0 otherwise.
int PerformEthtoolTest(_ADAPTER_INFO* adapter, uint32_t type, uint32_t ledSeconds, uint64_t* result);
// 1 when the PHY's basic control register reads without its reset bit.
int EthtoolTestThinMIIReg(_ADAPTER_INFO* adapter);
// Blinks the port's LED for the duration (0: kDefaultLedSeconds) on sock;
// 1 done, 0 failed.
int EthtoolTestLED(_ADAPTER_INFO* adapter, uint32_t seconds, int sock);

// First generation without ethtool access: statuses of the private ioctl
// (0, 15, 28); TestDrvInt answers 68 when the driver reports a failure.
uint32_t DoNicLpbkTest(_ADAPTER_INFO* adapter, uint8_t kind, uint8_t speed);
uint32_t TestDrvInt(_ADAPTER_INFO* adapter);
uint32_t SetLoopback(_ADAPTER_INFO* adapter, uint32_t mode, uint32_t value);

#endif
