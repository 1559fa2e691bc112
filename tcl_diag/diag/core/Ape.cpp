// The APE management processor: window access, hardware mutexes, events,
// and the halt, run, shutdown and reset sequences (see Ape.h).
#include "Ape.h"

#include "AdapterInfo.h"
#include "ChipPredicates.h"
#include "CoreRegs.h"
#include "Clock.h"
#include "RegAccess.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstring>

const uint32_t MUTEX_REQUEST_REG[kApeMutexCount] = {0x2C, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x44, 0x48};
const uint32_t MUTEX_GRANT_REG[kApeMutexCount] = {0x4C, 0x50, 0x54, 0x58, 0x5C, 0x60, 0x64, 0x68};
const uint32_t MUTEX_REQUEST_REG_K342[kApeMutexCount] = {0x8400, 0x8404, 0x8408, 0x840C,
                                                         0x8410, 0x8414, 0x8418, 0x841C};
const uint32_t MUTEX_GRANT_REG_K342[kApeMutexCount] = {0x8420, 0x8424, 0x8428, 0x842C,
                                                       0x8430, 0x8434, 0x8438, 0x843C};

namespace {

using namespace vtdm::chipregs;

constexpr uint32_t kApeAccessFailed = 8;
constexpr uint32_t kRetriedRegionEnd = 0x3FFF;  // registers read again while they read 0
constexpr int kApeReadTries = 10;
constexpr int kMutexPolls = 1000;
constexpr int kReleaseTries = 1000;
constexpr int kEventAttempts = 10;
constexpr uint32_t kEventRetryMs = 250;
constexpr int kRunPolls = 150;
constexpr uint32_t kRunPollMs = 200;
constexpr int kHaltPolls = 150;
constexpr uint32_t kHaltPollMs = 20;
constexpr uint32_t kModeHaltExtra = 0x2000;  // set with the halt on chips other than Kelmer, Hirsel, Bratch
constexpr uint32_t kFwStatusReadyMask = 0xF0000100;
constexpr uint32_t kEventWordMarker = 0x12;
constexpr uint32_t kDoorbellPosted = 0x1;
constexpr uint32_t kReleaseAllValue = 0xFFFF;
constexpr uint32_t kMgmtFwWaitMs = 3000;
constexpr uint32_t kMgmtFwDisabledWaitMs = 300;

// Kelmer, Hirsel and Bratch: their firmware runs without a signature check
// and their halt releases the newer mutex block instead of setting 0x2000.
bool K348Class(const _ADAPTER_INFO* a) { return IsKelmer(a) || IsHirsel(a) || IsBratch(a); }

const uint32_t* RequestTable(const _ADAPTER_INFO* a) {
  return IsNinder(a) ? MUTEX_REQUEST_REG : MUTEX_REQUEST_REG_K342;
}
const uint32_t* GrantTable(const _ADAPTER_INFO* a) { return IsNinder(a) ? MUTEX_GRANT_REG : MUTEX_GRANT_REG_K342; }

// Gives back a register that must be released, trying until one write works.
bool WriteUntilDone(_ADAPTER_INFO* a, uint32_t reg, uint32_t value) {
  for (int i = 0; i < kReleaseTries; ++i)
    if (WriteAPE(a, reg, value) == 0) return true;
  return false;
}

}  // namespace

uint32_t ReadAPE(_ADAPTER_INFO* a, uint32_t offset, uint32_t* value) {
  if (value == nullptr) return VTMAPI_INVALID_PARAMETER;
  const int tries = offset <= kRetriedRegionEnd ? kApeReadTries : 1;
  for (int i = 0; i < tries; ++i) {
    uint32_t v = 0;
    if (!ReadTqmBAR1(a, offset, &v, sizeof v)) {
      LogMsg(VTMAPI_LOG_DEBUG, "ReadAPE() ReadTqmRegBAR1() failed\r\n");
      return kApeAccessFailed;
    }
    *value = v;
    if (i + 1 == tries || v != 0) break;
    LogMsg(VTMAPI_LOG_DEBUG, "ReadAPE() read 0x%08lX getting 0, retry\r\n", static_cast<unsigned long>(offset));
  }
  return 0;
}

uint32_t WriteAPE(_ADAPTER_INFO* a, uint32_t offset, uint32_t value) {
  if (!WriteTqmBAR1(a, offset, &value, sizeof value)) {
    LogMsg(VTMAPI_LOG_DEBUG, "WriteAPE() WriteTqmRegBAR1() failed\r\n");
    return kApeAccessFailed;
  }
  return 0;
}

int32_t OBTAIN_APE_MUTEX(_ADAPTER_INFO* a, uint32_t index) {
  if (a == nullptr || index >= kApeMutexCount) return 0;
  if (WriteAPE(a, RequestTable(a)[index], kApeMutexBit) != 0) return 0;
  const uint32_t grant = GrantTable(a)[index];
  for (int i = 0; i < kMutexPolls; ++i) {
    uint32_t v = 0;
    if (ReadAPE(a, grant, &v) == 0 && (v & kApeMutexBit)) return -1;
    if (i + 1 < kMutexPolls) vtdm::SleepMs(1);
  }
  RELEASE_APE_MUTEX(a, index);
  return 0;
}

void RELEASE_APE_MUTEX(_ADAPTER_INFO* a, uint32_t index) {
  if (a == nullptr || index >= kApeMutexCount) return;
  if (!WriteUntilDone(a, GrantTable(a)[index], kApeMutexBit))
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "Unable to release mutex on %u\r\n", index);
}

void RELEASE_ALL_APE_MUTEX_K342(_ADAPTER_INFO* a) {
  if (a == nullptr) return;
  for (uint32_t reg : MUTEX_GRANT_REG_K342)
    if (!WriteUntilDone(a, reg, kReleaseAllValue)) LogMsg(VTMAPI_LOG_DIAG_ERROR, "Unable to release mutex on %u\r\n", reg);
}

int IsAPEHalted(_ADAPTER_INFO* a) {
  uint32_t mode = 0;
  if (uint32_t s = ReadAPE(a, kApeRegMode, &mode)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPEHalted() ReadAPE() failed %ld\r\n", static_cast<long>(s));
    return 0;
  }
  if (mode & kApeModeHalt) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPEHalted() APE halted (0x%08lX)\r\n", static_cast<unsigned long>(mode));
    return 1;
  }
  uint32_t status = 0;
  if (ReadAPE(a, kApeRegFwStatus, &status) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPEHalted() ReadAPE() failed\r\n");
    return 0;
  }
  if (status < kApeFwHalted) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "IsAPEHalted() APE FW status 0x%08lX\r\n", static_cast<unsigned long>(status));
  return 1;
}

int IsAPERunning(_ADAPTER_INFO* a) {
  uint32_t mode = 0;
  if (uint32_t s = ReadAPE(a, kApeRegMode, &mode)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() ReadAPE() failed %ld\r\n", static_cast<long>(s));
    return 0;
  }
  if (mode & kApeModeHalt) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() APE halted (0x%08lX)\r\n", static_cast<unsigned long>(mode));
    return 0;
  }
  if (K348Class(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() K348 APE running\r\n");
    return 1;
  }
  uint32_t sig = 0;
  if (ReadAPE(a, kApeRegSignature, &sig) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() ReadAPE() failed\r\n");
    return 0;
  }
  if (sig != kApeSignature) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() no APE signature\r\n");
    return 0;
  }
  uint32_t status = 0;
  if (ReadAPE(a, kApeRegFwStatus, &status) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() ReadAPE() failed\r\n");
    return 0;
  }
  if ((status & kFwStatusReadyMask) != kApeFwReady) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsAPERunning() APE FW status 0x%08lX\r\n", static_cast<unsigned long>(status));
    return 0;
  }
  return 1;
}

uint32_t HaltAPE(_ADAPTER_INFO* a) {
  uint32_t mode = 0;
  if (uint32_t s = ReadAPE(a, kApeRegMode, &mode)) {
    LogMsg(VTMAPI_LOG_DEBUG, "HaltAPE() ReadAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  if (uint32_t s = WriteAPE(a, kApeRegMode, mode | kApeModeHalt)) {
    LogMsg(VTMAPI_LOG_DEBUG, "HaltAPE() WriteAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  if (K348Class(a)) {
    RELEASE_ALL_APE_MUTEX_K342(a);
  } else if (uint32_t s = WriteAPE(a, kApeRegMode, mode | kApeModeHalt | kModeHaltExtra)) {
    LogMsg(VTMAPI_LOG_DEBUG, "HaltAPE() WriteAPE() failed %ld\r\n", static_cast<long>(s));
  }
  return 0;
}

uint32_t RunAPE(_ADAPTER_INFO* a) {
  uint32_t mode = 0;
  if (uint32_t s = ReadAPE(a, kApeRegMode, &mode)) {
    LogMsg(VTMAPI_LOG_DEBUG, "RunAPE() ReadAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  mode &= ~kApeModeHalt;
  uint32_t s = WriteAPE(a, kApeRegMode, mode);
  if (s == 0) s = WriteAPE(a, kApeRegMode, mode | kApeModeRun);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "RunAPE() WriteAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  uint32_t fwConfig = 0;
  if (!Wt3MemRd(a, kMemMgmtFwConfig, &fwConfig)) {
    LogMsg(VTMAPI_LOG_DEBUG, "RunAPE() Wt3MemRd() failed");
    vtdm::SleepMs(kMgmtFwWaitMs);
    return 1;
  }
  if (fwConfig & kMgmtFwEnabled) {
    for (int i = 0; i < kRunPolls; ++i) {
      if (i > 0) vtdm::SleepMs(kRunPollMs);
      if (IsAPERunning(a)) return 0;
    }
    LogMsg(VTMAPI_LOG_DEBUG, "RunAPE() run APE timeout\r\n");
    return VTMAPI_APEEVT_TIMEOUT;
  }
  vtdm::SleepMs(kMgmtFwDisabledWaitMs);
  LogMsg(VTMAPI_LOG_DEBUG, "RunAPE() Mgmt FW disabled\r\n");
  return 0;
}

uint32_t SendApeEvent(_ADAPTER_INFO* a, uint8_t type, uint8_t param1, uint8_t param2, const void* data,
                      uint32_t length) {
  if (a == nullptr || (length != 0 && data == nullptr)) return VTMAPI_INVALID_PARAMETER;
  const uint32_t event = (kEventWordMarker | static_cast<uint32_t>(type) << 8 | static_cast<uint32_t>(param1) << 16 |
                          static_cast<uint32_t>(param2) << 24) |
                         kApeEventPending;
  for (int attempt = 0; attempt < kEventAttempts; ++attempt) {
    if (attempt > 0) vtdm::SleepMs(kEventRetryMs);
    if (!IsAPERunning(a)) {
      LogMsg(VTMAPI_LOG_INFO, "SendApeEvent() mgmt FW not running\r\n");
      continue;
    }
    if (!OBTAIN_APE_MUTEX(a, kApeEventMutex)) {
      LogMsg(VTMAPI_LOG_INFO, "SendApeEvent() unable to obtain mutex\r\n");
      continue;
    }
    // Mutex 4 is held from here; every way out gives it back.
    uint32_t previous = 0;
    if (ReadAPE(a, kApeRegEventStatus, &previous) != 0) {
      RELEASE_APE_MUTEX(a, kApeEventMutex);
      LogMsg(VTMAPI_LOG_INFO, "ReadAPE() failure\r\n");
      continue;
    }
    if (previous & kApeEventPending) {
      RELEASE_APE_MUTEX(a, kApeEventMutex);
      LogMsg(VTMAPI_LOG_INFO, "SendApeEvent() other event already pending\r\n");
      continue;
    }
    if (WriteAPE(a, kApeRegEventStatus, event) != 0) {
      RELEASE_APE_MUTEX(a, kApeEventMutex);
      LogMsg(VTMAPI_LOG_INFO, "WriteAPE() failure\r\n");
      continue;
    }
    if (length != 0) {
      uint32_t areaOffset = 0, areaSize = 0;
      bool ok = ReadAPE(a, kApeRegEventDataOff, &areaOffset) == 0 && ReadAPE(a, kApeRegEventDataLen, &areaSize) == 0;
      if (ok && areaSize < length) {
        WriteAPE(a, kApeRegEventStatus, previous);
        RELEASE_APE_MUTEX(a, kApeEventMutex);
        return VTMAPI_APEEVT_MSG_TOO_LONG;
      }
      ok = ok && WriteTqmBAR1(a, kApeRegSignature + areaOffset, data, length) &&
           WriteAPE(a, kApeRegEventLen, length) == 0;
      if (!ok) {
        WriteAPE(a, kApeRegEventStatus, previous);
        RELEASE_APE_MUTEX(a, kApeEventMutex);
        continue;
      }
    }
    RELEASE_APE_MUTEX(a, kApeEventMutex);
    uint32_t doorbell = 0;
    ReadAPE(a, kApeRegDoorbell, &doorbell);
    WriteAPE(a, kApeRegDoorbell, doorbell | kDoorbellPosted);
    return 0;
  }
  return VTMAPI_APEEVT_TIMEOUT;
}

uint32_t ShutdownAPE(_ADAPTER_INFO* a) {
  if (a == nullptr || a->port_id != 0) return 0;
  if (HasAPE(a) && IsAPERunning(a)) {
    uint32_t s = SendApeEvent(a, kApeEventShutdown, 0, 0, nullptr, 0);
    LogMsg(VTMAPI_LOG_DEBUG, "ShutdownAPE: Send a SHUTDOWN event, uRet = 0x%x\r\n", s);
    if (s == 0) {
      int polls = 0;
      bool halted = false;
      while (polls < kHaltPolls && !halted) {
        if (polls > 0) vtdm::SleepMs(kHaltPollMs);
        ++polls;
        halted = IsAPEHalted(a) != 0;
      }
      LogMsg(VTMAPI_LOG_DEBUG, "ShutdownAPE: uIdx = %d, bApeEvent = 0x%x\r\n", polls, 1);
      if (halted) return 0;
    }
  }
  uint32_t s = HaltAPE(a);
  LogMsg(VTMAPI_LOG_DEBUG, "ShutdownAPE: Call HaltAPE(), uRet = 0x%x\r\n", s);
  if (s != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "ShutdownAPE() HaltAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  return 0;
}

uint32_t ResetAPE(_ADAPTER_INFO* a) {
  if (a == nullptr || a->port_id != 0) return 0;
  if (HasAPE(a) && IsAPERunning(a)) {
    if (SendApeEvent(a, kApeEventReset, 0, 0, nullptr, 0) == 0) return 0;
    LogMsg(VTMAPI_LOG_DEBUG, "ResetAPE() reset APE timeout\r\n");
  }
  if (uint32_t s = HaltAPE(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "ResetAPE() HaltAPE() failed\r\n");
    return s;
  }
  if (uint32_t s = RunAPE(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "ResetAPE() RunAPE() failed\r\n");
    return s;
  }
  return 0;
}
