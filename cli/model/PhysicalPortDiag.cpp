// A port's self tests and cable analysis: which function the tests go
// through, which tests the port offers, and the keyed runs (PortDiagRun.h).
#include "PhysicalPortImp.h"

#include "Function.h"
#include "FunctionImp.h"

// Tells which self tests a port offers and passes keyed test runs on to mDiagRuns, which is shared
// by the run methods. GetDiagFunction picks the PCI function a run is sent through, and
// StartDiagThread picks it anew for each start. The status, results, stop and delete calls pass on
// the key and hand back the answer of mDiagRuns. The cable analysis calls stay apart from these
// runs and ignore their key. MAC loopback is refused while the port has no functions or its first
// one is the boot device.
bool PhysicalPortImp::IsMacLoopbackSupported() {
  if (mFunctions.empty()) return false;
  if (static_cast<Function*>(mFunctions.front())->IsBootDev()) return false;
  return IsZVIIIAdapter();
}

// With functions 0, 2 and 4, where 0 has no driver loaded, 2 is chosen whatever the list order.
// The pointer belongs to mFunctions and dies when that list is cleared or rebuilt.
DataObject* PhysicalPortImp::GetDiagFunction() {
  Function* chosen = nullptr;
  uint32_t chosenNumber = 0;
  for (DataObject* object : mFunctions) {
    Function* function = static_cast<Function*>(object);
    FUNCTION_INFO info;
    // The order of the two tests matters: DriverLoaded is looked at only once the record was read.
    if (function->GetFunctionInfo(info) != 0 || info.DriverLoaded == 0) continue;
    const uint32_t number = static_cast<uint32_t>(function->GetFunctionNumber());
    if (chosen == nullptr || number < chosenNumber) {
      chosen = function;
      chosenNumber = number;
    }
  }
  return chosen;
}

uint32_t PhysicalPortImp::GetSupportedTestFlags(uint32_t /*handle*/) {
  return IsUnknownAdapter() ? 0 : mFuncInfo.SupportedTestFlags;
}

uint32_t PhysicalPortImp::GetSupportedDiagTests(const TslyStringT<char>& /*key*/) {
  return HasDiagFunction() ? GetSupportedTestFlags(0) : 0;
}

uint32_t PhysicalPortImp::StartDiagThread(const TslyStringT<char>& key, uint32_t mask, uint32_t blink,
                                          int32_t loops) {
  return mDiagRuns.Start(key.GetString(), mask, blink, loops, GetDiagFunction());
}

uint32_t PhysicalPortImp::GetDiagStatus(const TslyStringT<char>& key, DiagCountMap& passes, DiagCountMap& failures,
                                        bool& finished) {
  return mDiagRuns.Status(key.GetString(), passes, failures, finished);
}

uint32_t PhysicalPortImp::GetDiagResults(const TslyStringT<char>& key, DiagResultMap& out) {
  return mDiagRuns.Results(key.GetString(), out);
}

uint32_t PhysicalPortImp::StopDiag(const TslyStringT<char>& key) { return mDiagRuns.Stop(key.GetString()); }

uint32_t PhysicalPortImp::DeleteDiagThread(const TslyStringT<char>& key) {
  return mDiagRuns.Delete(key.GetString());
}

// The host's OS kind is tested first, so on other hosts no function is looked up.
bool PhysicalPortImp::IsCableDiagSupported() {
  if (GetHostOSType() != 0) return false;
  Function* diag = static_cast<Function*>(GetDiagFunction());
  return diag != nullptr && diag->IsCableDiagSupported();
}

uint32_t PhysicalPortImp::StartCableDiag(const TslyStringT<char>& /*key*/) {
  return GetHostOSType() != 0 ? kModelNotOnThisOS : 0;
}

uint32_t PhysicalPortImp::GetCableDiagStatus(const TslyStringT<char>& /*key*/, bool* /*finished*/,
                                             uint32_t* /*code*/) {
  return GetHostOSType() != 0 ? kModelNotOnThisOS : 0;
}

uint32_t PhysicalPortImp::GetCableDiagResults(const TslyStringT<char>& /*key*/, std::list<float>* /*lengths*/,
                                              std::list<uint32_t>* /*statuses*/, uint32_t* /*code*/) {
  return 0;
}
