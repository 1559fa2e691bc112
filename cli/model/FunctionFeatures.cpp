// A PCI function's capability test: the utility's feature table for the
// adapter entry, the function record and the host's system information,
// with the function's own restrictions.
#include <cstring>

#include "CliDebugLog.h"
#include "FunctionImp.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

uint32_t FunctionImp::IsNparEnabled(bool& out) {
  if (GetParentPort() == nullptr) return kModelNoAnswer;
  auto* adapter = static_cast<PhysicalAdapter*>(GetParentAdapter());
  if (adapter == nullptr) return kModelNoAnswer;
  out = adapter->IsMFMode();
  return 0;
}

// SR-IOV of a function: the adapter must offer it (on a port that can be
// partitioned, unless the adapter is an Ardent edition or of the Zr4
// family), the function's driver must be loaded, and a partition must not
// carry iSCSI or FCoE. -1: a partitioned adapter of another type, which the
// utility's table decides.
int FunctionImp::IsSriovFeatureSupported() {
  DataObject* port = GetParentPort();
  if (port == nullptr || GetOwner()->GetParent() != port) return false;
  auto* adapter = dynamic_cast<PhysicalAdapter*>(port->GetParent());
  if (adapter == nullptr) return false;
  if (!static_cast<PhysicalPort*>(port)->IsNparSupported() && !gUtil.IsArdentAdapter(m_AdapterEntry) && !adapter->IsZr4Adapter())
    return false;
  if (!adapter->IsThisFeatureSupported(kFeatureSriov)) return false;
  // The record is built with the link status, which tells whether the
  // driver is loaded; a record filled before the link status was read
  // (its name set, not yet valid) is built again.
  if (m_Info.Valid == 0) BuildFunctionInfo();
  if (m_Info.DriverLoaded == 0) return false;
  if (!adapter->IsMFMode()) return true;
  const uint32_t number = m_Info.FunctionNumber;
  uint32_t flags = 0;
  if (m_AdapterEntry.AdapterType == 5) {
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    if (adapter->GetNicPartitionCfg(cfg) != 0 || number >= 8) return false;
    flags = cfg.func[number].flags;
  } else if (m_AdapterEntry.AdapterType == 6) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.version = kZr4PartCfgVersion;
    if (adapter->GetK8YXXNicPartCfg(cfg) != 0 || number >= 16) return false;
    flags = cfg.func[number].flags;
  } else {
    return -1;
  }
  return (flags & (0x4 | 0x8)) == 0;
}

bool FunctionImp::IsThisFeatureSupported(uint32_t code) {
  GAM_AdapterEntry entry;
  memset(&entry, 0, sizeof entry);
  if (GetAdapterEntry(entry) != 0) entry.Version = 0;
  if (code == kFeatureSriov) {
    const int sriov = IsSriovFeatureSupported();
    if (sriov >= 0) return sriov != 0;
  }
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  GetSystemInfo(system);
  bool supported = gUtil.IsFeatureSupported(code, entry, m_FunctionRecord, system);
  if (supported && code == kFeatureFcoe) {
    bool npar = false;
    if (IsNparEnabled(npar) == 0 && npar) supported = false;
  }
  // iSCSI on a partitioned function also needs the adapter's configuration
  // in force to be a filled one.
  if (supported && code == kFeatureIscsi && IsMFMode()) {
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    if (GetAdapterMFCfg(cfg) && cfg.valid != 1) supported = false;
  }
  return supported;
}
