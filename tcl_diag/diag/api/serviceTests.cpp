// Driver suspend and resume around the offline tests, and the self tests of a
// NIC in diagnostics mode. Every test is the driver's own self test (ethtool),
// one selector per test; a test passes only when it ran and reported 0.
#include "VtmapiService.h"

#include "AdapterInfo.h"
#include "Ape.h"
#include "ChipPredicates.h"
#include "OsUtil.h"
#include "SelfTest.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

// The diagnostics frame of the tests: the stack copy of a NIC in diagnostics
// mode; the status of ValidateDiag otherwise.
VTMAPI_STATUS EnterTest(const char* name, uint32_t handle, ADAPTER_INFO* copy) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()", name);
  VTMAPI_STATUS s = ValidateDiag(handle, copy);
  if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u", name, s);
  return s;
}

VTMAPI_STATUS Finish(const char* name, VTMAPI_STATUS s) {
  if (s == VTMAPI_OK)
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK", name);
  else
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u", name, s);
  return s;
}

// Runs one self test on the copy: 0 when it ran and passed, else failStatus.
VTMAPI_STATUS RunSelfTest(ADAPTER_INFO* copy, uint32_t selector, uint32_t seconds, VTMAPI_STATUS failStatus) {
  uint64_t result = 1;
  if (PerformEthtoolTest(copy, selector, seconds, &result) != 0 && result == 0) return VTMAPI_OK;
  return failStatus;
}

// The whole frame of a test entry point with its selector.
VTMAPI_STATUS Test(const char* name, uint32_t handle, uint32_t selector, uint32_t seconds,
                   VTMAPI_STATUS failStatus) {
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = EnterTest(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (!CanDoEthtool(&copy)) return Finish(name, VTMAPI_NOT_SUPPORTED_NIC);
  return Finish(name, RunSelfTest(&copy, selector, seconds, failStatus));
}

// A test the drivers' self test does not offer: refused once the frame passes.
VTMAPI_STATUS Refused(const char* name, uint32_t handle) {
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = EnterTest(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  return Finish(name, VTMAPI_NOT_SUPPORTED_NIC);
}

}  // namespace

VTMAPI_STATUS VtmapiSuspendDriverEx(uint32_t handle) {
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = EnterTest("VtmapiSuspendDriverEx", handle, &copy);
  if (s != VTMAPI_OK) return s;
  // The driver stays loaded; only the APE of a Wexa3 part is stopped so that
  // its firmware does not touch the hardware while the tests run.
  if (IsWexa3(&copy) && HasAPE(&copy) && ShutdownAPE(&copy) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSuspendDriverEx(): Unable to stop APE.");
    return VTMAPI_SUSPEND_DRIVER_FAILED;
  }
  return Finish("VtmapiSuspendDriverEx", VTMAPI_OK);
}

VTMAPI_STATUS VtmapiResumeDriverEx(uint32_t handle) {
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = EnterTest("VtmapiResumeDriverEx", handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (IsWexa3(&copy) && HasAPE(&copy) && ResetAPE(&copy) != 0 && ResetAPE(&copy) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiResumeDriverEx: Unable to start APE.\n");
    return VTMAPI_FW_NOT_LOADED;
  }
  return Finish("VtmapiResumeDriverEx", VTMAPI_OK);
}

VTMAPI_STATUS VtmapiTestEEPROMEx(uint32_t handle) {
  return Test("VtmapiTestEEPROMEx", handle, kDiagEepromTest, 0, VTMAPI_READ_EEPROM_FAILED);
}

VTMAPI_STATUS VtmapiTestLEDsEx(uint32_t handle, uint32_t seconds) {
  return Test("VtmapiTestLEDsEx", handle, kDiagLedTest, seconds, VTMAPI_LED_TEST_FAILED);
}

VTMAPI_STATUS VtmapiTestLoopBackEx(uint32_t handle, uint32_t mode) {
  const char* name = "VtmapiTestLoopBackEx";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = EnterTest(name, handle, &copy);
  if (s != VTMAPI_OK) return s;
  if (mode == VTMAPI_LOOPBACK_MAC && IsZBRE(&copy)) {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "VtmapiTestLoopBackEx() ZBRE does not support MAC loopback");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (!CanDoEthtool(&copy)) return Finish(name, VTMAPI_NOT_SUPPORTED_NIC);
  // External loopback and any mode the API does not define are not offered.
  if (mode == VTMAPI_LOOPBACK_MAC)
    return Finish(name, RunSelfTest(&copy, kDiagMacLoopbackTest, 0, VTMAPI_LOOPBACK_TEST_FAILED));
  if (mode == VTMAPI_LOOPBACK_PHY)
    return Finish(name, RunSelfTest(&copy, kDiagPhyLoopbackTest, 0, VTMAPI_LOOPBACK_TEST_FAILED));
  return Finish(name, VTMAPI_NOT_SUPPORTED_NIC);
}

VTMAPI_STATUS VtmapiTestInterruptEx(uint32_t handle) {
  return Test("VtmapiTestInterruptEx", handle, kDiagInterruptTest, 0, VTMAPI_TEST_INTERRUPT_FAILED);
}

VTMAPI_STATUS VtmapiTestInternalMemoryEx(uint32_t handle) {
  return Test("VtmapiTestInternalMemoryEx", handle, kDiagMemoryTest, 0, VTMAPI_MEMORY_TEST_FAILED);
}

VTMAPI_STATUS VtmapiTestMIIRegistersEx(uint32_t handle) {
  return Test("VtmapiTestMIIRegistersEx", handle, kDiagMiiTest, 0, VTMAPI_MII_REGISTER_TEST_FAILED);
}

VTMAPI_STATUS VtmapiTestControlRegistersEx(uint32_t handle) {
  return Test("VtmapiTestControlRegistersEx", handle, kDiagRegisterTest, 0, VTMAPI_REGISTER_TEST_FAILED);
}

VTMAPI_STATUS VtmapiTestCPUEx(uint32_t handle) { return Refused("VtmapiTestCPUEx", handle); }

VTMAPI_STATUS VtmapiTestExternalMemoryEx(uint32_t handle, uint32_t /*size*/) {
  return Refused("VtmapiTestExternalMemoryEx", handle);
}

VTMAPI_STATUS VtmapiTestASF(uint32_t handle) { return Refused("VtmapiTestASF", handle); }
