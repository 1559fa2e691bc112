// A PCI function's partition of its adapter: the configuration in force
// that the function's partition entry is read from, its bandwidth, and the
// tests that depend on partitioning or on the function's link.
#include <cstring>

#include "Function.h"
#include "FunctionImp.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "Utility.h"

namespace {

// The adapter above the function's port, when the function is a partition
// of it: PCI function number below 8, multi-function mode, a port above.
PhysicalAdapter* PartitionedAdapter(FunctionImp& function) {
  if (function.GetFunctionNumber() >= 8 || !function.IsMFMode()) return nullptr;
  if (function.GetParentPort() == nullptr) return nullptr;
  return static_cast<PhysicalAdapter*>(function.GetParentAdapter());
}

}  // namespace

bool FunctionImp::GetAdapterMFCfg(MultiFunctionCfg& out) {
  PhysicalAdapter* adapter = PartitionedAdapter(*this);
  uint32_t partStatus = 0, nivStatus = 0;
  return adapter != nullptr && adapter->GetActiveMFCfg(out, partStatus, nivStatus);
}

bool FunctionImp::GetAdapterZr4MFCfg(MultiFunctionCfgForZr4& out) {
  PhysicalAdapter* adapter = PartitionedAdapter(*this);
  uint32_t status = 0, third = 0;
  return adapter != nullptr && adapter->GetActiveMFCfgForZr4(out, status, third);
}

bool FunctionImp::GetPartitionBandwidth(uint8_t& minimum, uint16_t& maximum) {
  PhysicalAdapter* adapter = PartitionedAdapter(*this);
  if (adapter == nullptr) return false;
  const uint32_t number = GetFunctionNumber();
  if (adapter->IsZr4Adapter()) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    if (!GetAdapterZr4MFCfg(cfg)) return false;
    minimum = cfg.func[number].min_bw;
    maximum = cfg.func[number].max_bw;
    return true;
  }
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  if (!GetAdapterMFCfg(cfg)) return false;
  minimum = cfg.func[number].min_bw;
  maximum = cfg.func[number].max_bw;
  return true;
}

bool FunctionImp::IsNparSupportedAt10G() {
  // eVtDM_LINK_SPEED: 5 is 10 Gb/s, the higher codes faster links.
  return IsThisFeatureSupported(kFeatureNpar) && m_LinkStatus.link_speed >= 5;
}

bool FunctionImp::IsTeamedTOECapable() {
  if (m_Ndis == nullptr || !m_Ndis->IsTeamMember()) return false;
  OSVersionInfo system;
  memset(&system, 0, sizeof system);
  GetSystemInfo(system);
  if (gUtil.IsVistaOrLater(system)) return false;
  return m_ChimneyState != 0 && m_ResCurrent.Version != 0;
}

bool Function::GetAdapterMFCfg(MultiFunctionCfg& out) { return Imp() != nullptr && Imp()->GetAdapterMFCfg(out); }
bool Function::GetAdapterZr4MFCfg(MultiFunctionCfgForZr4& out) {
  return Imp() != nullptr && Imp()->GetAdapterZr4MFCfg(out);
}
bool Function::GetPartitionBandwidth(uint8_t& minimum, uint16_t& maximum) {
  return Imp() != nullptr && Imp()->GetPartitionBandwidth(minimum, maximum);
}
bool Function::IsNparSupportedAt10G() { return Imp() != nullptr && Imp()->IsNparSupportedAt10G(); }
bool Function::IsTeamedTOECapable() { return Imp() != nullptr && Imp()->IsTeamedTOECapable(); }
