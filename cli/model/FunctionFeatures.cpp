// A PCI function's capability test: the utility's feature table for the
// adapter entry, the function record and the host's system information,
// with the function's own restrictions.
#include <cstring>

#include "CliDebugLog.h"
#include "FunctionImp.h"
#include "PhysicalAdapter.h"
#include "Utility.h"

uint32_t FunctionImp::IsNparEnabled(bool& out) {
  if (GetParentPort() == nullptr) return kModelNoAnswer;
  auto* adapter = static_cast<PhysicalAdapter*>(GetParentAdapter());
  if (adapter == nullptr) return kModelNoAnswer;
  out = adapter->IsMFMode();
  return 0;
}

bool FunctionImp::IsThisFeatureSupported(uint32_t code) {
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  if (GetAdapterEntry(entry) != 0) entry.Version = 0;
  // SR-IOV asks the adapter for its SR-IOV setting and, on a partitioned
  // adapter, for the partition of this function; the host API of this build
  // carries neither read, so a function offers no SR-IOV.
  if (code == kFeatureSriov) {
    TslyDebugPelorCli::Print(1, "FunctionImp::IsThisFeatureSupported(): no SR-IOV data for the function");
    return false;
  }
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  GetSystemInfo(system);
  bool supported = gUtil.IsFeatureSupported(code, entry, m_FunctionRecord, system);
  if (supported && code == kFeatureFcoe) {
    bool npar = false;
    if (IsNparEnabled(npar) == 0 && npar) supported = false;
  }
  // Code 4 on a partitioned function also asks the adapter's active
  // partition configuration, which is never known in this build (see
  // PhysicalAdapter::GetNicPartitionCfg), so the table's answer stands.
  return supported;
}
