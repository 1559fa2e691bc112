// The self-test runs of a physical port. The test thread holds the model
// lock only to publish its counts after each test (and during the short pause
// that follows), so the command's thread sees the counts grow test by test
// and a stop request takes effect after the test that is running.
#include "PortDiagRun.h"

#include "CliDebugLog.h"
#include "CliIds.h"
#include "CliThread.h"
#include "Clock.h"
#include "DataObject.h"

#include <cstring>

namespace {

constexpr uint32_t kPauseMs = 200;
constexpr uint32_t kLockTryMs = 50;
constexpr uint32_t kLedBit = 0x100;
constexpr uint32_t kDroppedBits = 0x200 | 0x400;
constexpr int kMoreTestsWord = 0;
constexpr int kClientIdWord = 30;

// Takes the model lock unless the owner is going away.
bool LockUnlessClosing(const std::atomic<bool>& closing) {
  while (!DataObjectImp::mCS.Lock(kLockTryMs))
    if (closing.load()) return false;
  return true;
}

}  // namespace

const PortDiagTest kPortDiagTests[9] = {
    {0x1, VtDM_kTestControlRegisters, "TEST_CONTROL_REGISTERS"},
    {0x2, VtDM_kTestMIIRegisters, "TEST_MII_REGISTERS"},
    {0x4, VtDM_kTestEEPROM, "TEST_EEPROM"},
    {0x8, VtDM_kTestInternalMemory, "TEST_INTERNAL_MEMORY"},
    {0x10, VtDM_kTestCPU, "TEST_CPU"},
    {0x20, VtDM_kTestInterrupt, "TEST_INTERRUPT"},
    {0x40, VtDM_kTestLoopBackMAC, "TEST_LOOP_BACK_MAC"},
    {0x80, VtDM_kTestLoopBackPhysical, "TEST_LOOP_BACK_PHY"},
    {0x100, VtDM_kTestLEDs, "TEST_LED"},
};

PortDiagCall PortDiagRuns::sRunTest = &GAM_RunFuncDiagnostic;

// What a run's thread is given; the thread owns and deletes it.
struct PortDiagRuns::DiagThreadParam {
  PortDiagRuns* Owner;
  std::string Key;
  uint32_t TestMask;
  uint32_t BlinkDuration;
  int32_t LoopCount;
  DataObject* DiagFunction;
};

uint32_t PortDiagRuns::Start(const std::string& key, uint32_t mask, uint32_t blink, int32_t loops,
                             DataObject* function) {
  ScopedLock hold(&DataObjectImp::mCS);
  Run& run = mRuns[key];
  if (run.thread != nullptr) mDropped.push_back(run.thread);
  run = Run();
  DiagThreadParam* param = new DiagThreadParam{this, key, mask, blink, loops, function};
  // The thread waits for the lock this call still holds.
  run.thread = new TslyThread(&PortDiagRuns::Invoke_Proc, param);
  return 0;
}

void PortDiagRuns::Publish(const std::string& key, const DiagCountMap& passes, const DiagCountMap& failures,
                           const DiagResultMap& results, bool* stop) {
  Run& run = mRuns[key];
  run.passes = passes;
  run.failures = failures;
  run.results = results;
  *stop = run.stop;
}

void* PortDiagRuns::Invoke_Proc(void* raw) {
  DiagThreadParam* param = static_cast<DiagThreadParam*>(raw);
  PortDiagRuns* self = param->Owner;
  const std::string key = param->Key;
  const uint32_t handle = param->DiagFunction != nullptr ? param->DiagFunction->GetHandle() : 0;
  DiagCountMap passes, failures;
  DiagResultMap results;
  uint32_t passCount[9] = {}, failCount[9] = {};
  uint32_t clientId = 0;
  bool stop = false;
  for (int32_t r = 0; r < param->LoopCount && !stop; ++r) {
    vtdm::SleepMs(kPauseMs);
    uint32_t local = param->TestMask & ~kDroppedBits;
    for (size_t t = 0; t < 9 && !stop; ++t) {
      const PortDiagTest& test = kPortDiagTests[t];
      if ((local & test.bit) == 0) continue;
      GAM_DiagParams request;
      memset(&request, 0, sizeof request);
      request.Version = 2;
      request.DiagType = static_cast<eVtDM_DiagType>(test.type);
      local &= ~test.bit;
      if (test.bit == kLedBit) request.BlinkDuration = param->BlinkDuration;
      // Whether further tests of this run follow.
      request.Reserved[kMoreTestsWord] = local == 0 && r == param->LoopCount - 1 ? 0 : 1;
      request.Reserved[kClientIdWord] = clientId;
      if (test.bit == kLedBit) {
        TslyDebugPelorCli::Print(kCliLogReread, "pParam->uLoopControl = %u\r\n", static_cast<unsigned>(param->LoopCount));
        TslyDebugPelorCli::Print(kCliLogReread, "i = %u\r\n", static_cast<unsigned>(r));
      }
      TslyDebugPelorCli::Print(kCliLogReread, "uLocalTestFlags = %u\r\n", local);
      TslyDebugPelorCli::Print(kCliLogReread, "%s - uLocalThreadId - Before = %u\r\n", test.traceName, clientId);
      TslyDebugPelorCli::Print(kCliLogReread, "%s - params.Reserved[0] = %u\r\n", test.traceName,
                               request.Reserved[kMoreTestsWord]);
      uint32_t status = kModelNoImp;
      if (param->DiagFunction != nullptr) {
        uint64_t count = 1;
        GAM_DiagParams* list[1] = {&request};
        status = sRunTest(handle, &count, list);
        clientId = request.Reserved[kClientIdWord];
      }
      TslyDebugPelorCli::Print(kCliLogReread,
                               t == 0 ? "%s - uLocalThreadId - After = %u\r\n" : "%s - uLocalThreadId = %u\r\n",
                               test.traceName, clientId);
      if (status == 0) {
        passes[test.bit] = ++passCount[t];
      } else {
        failures[test.bit] = ++failCount[t];
        results[test.bit].push_back(status);
      }
      if (!LockUnlessClosing(self->mClosing)) {
        delete param;
        return nullptr;
      }
      self->Publish(key, passes, failures, results, &stop);
      if (!stop) vtdm::SleepMs(kPauseMs);
      DataObjectImp::mCS.Unlock();
    }
  }
  delete param;
  if (LockUnlessClosing(self->mClosing)) {
    self->mRuns[key].done = true;
    DataObjectImp::mCS.Unlock();
  }
  return nullptr;
}

uint32_t PortDiagRuns::Status(const std::string& key, DiagCountMap& passes, DiagCountMap& failures,
                              bool& finished) {
  ScopedLock hold(&DataObjectImp::mCS);
  auto it = mRuns.find(key);
  if (it == mRuns.end()) {
    finished = false;
    passes.clear();
    failures.clear();
    return 0;
  }
  passes = it->second.passes;
  failures = it->second.failures;
  finished = it->second.done;
  return 0;
}

uint32_t PortDiagRuns::Results(const std::string& key, DiagResultMap& out) {
  ScopedLock hold(&DataObjectImp::mCS);
  auto it = mRuns.find(key);
  if (it == mRuns.end()) return kModelNotOnThisOS;
  out = it->second.results;
  return 0;
}

uint32_t PortDiagRuns::Stop(const std::string& key) {
  ScopedLock hold(&DataObjectImp::mCS);
  mRuns[key].stop = true;
  return 0;
}

uint32_t PortDiagRuns::Delete(const std::string& key) {
  TslyThread* thread = nullptr;
  {
    ScopedLock hold(&DataObjectImp::mCS);
    auto it = mRuns.find(key);
    if (it == mRuns.end()) return 0;
    thread = it->second.thread;
    it->second.thread = nullptr;
  }
  // Joined without the lock: the thread takes it to publish.
  delete thread;
  ScopedLock hold(&DataObjectImp::mCS);
  mRuns.erase(key);
  return 0;
}

void PortDiagRuns::Close() {
  std::list<TslyThread*> threads;
  {
    ScopedLock hold(&DataObjectImp::mCS);
    for (auto& entry : mRuns) {
      entry.second.stop = true;
      if (entry.second.thread != nullptr) threads.push_back(entry.second.thread);
      entry.second.thread = nullptr;
    }
    threads.splice(threads.end(), mDropped);
  }
  mClosing.store(true);
  for (TslyThread* thread : threads) delete thread;
}
