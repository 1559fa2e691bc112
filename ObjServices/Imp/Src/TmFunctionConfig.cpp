// Configuration operations of a PCI function that pass a device-access
// record through: the NIC VLAN table, NIC partitioning of both generations,
// NIV configuration and SR-IOV. The K8YXX partitioning write also takes the
// boot protocol away from a port whose storage personality it removes.
#include "TmFunctionImp.h"

#include "TmFunction.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "TmUtility.h"

#include "TslyDebug.h"
#include "VtmapiPartCfg.h"

#include <cstring>

namespace {

constexpr uint32_t kFuncConfigLogProgress = 1;
constexpr uint32_t kFuncConfigLogFailure = 4;
constexpr uint32_t kFuncConfigLogDetail = 8;

constexpr U32 kPersonalityIscsi = 0x4;  // func_cap / flags / default-mode bit
constexpr U32 kPersonalityFcoe = 0x8;
constexpr U32 kDefaultModeIscsi = 0x4;
constexpr U32 kDefaultModeFcoe = 0x2;
constexpr U32 kBootProtNone = 0;
constexpr U32 kBootProtIscsi = 4;
constexpr U32 kBootProtFcoe = 5;

// Takes the boot protocol of a port away when it is `only` (any protocol
// when `only` is 0), through the port's first network function.
void ClearBootProtocol(TmPhysicalPort& port, U32 only) {
  TmFunctionPtr func;
  if (port.GetFunction(static_cast<U16>(0), func) != eOk || !func) return;
  const U32 handle = func->GetHandle();
  Vt_RBX_PARAMS rbx;
  memset(&rbx, 0, sizeof rbx);
  rbx.version = 3;
  if (VtmapiGetRBXParams(handle, &rbx) != VTMAPI_OK || rbx.boot_prot == kBootProtNone) return;
  if (only != 0 && rbx.boot_prot != only) return;
  rbx.boot_prot = kBootProtNone;
  U32 rc = VtmapiSetRBXParams(handle, &rbx);
  LINENO_LOG.Print(kFuncConfigLogProgress, "TmFunctionImp::SetK8YXXNicPartCfg() boot protocol of port cleared rc %lu\r\n",
                   static_cast<unsigned long>(rc));
}

// The number of VFs the function's hardware offers, from its SR-IOV switch
// information: the device-access status.
U32 HardwareVfs(U32 handle, const char* who, U32* n) {
  Vt_SRIOV_SWITCH_INFO sw;
  memset(&sw, 0, sizeof sw);
  sw.version = 1;
  U32 rc = VtmapiGetSRIOVSwitchInfo(handle, &sw);
  LINENO_LOG.Print(kFuncConfigLogDetail, "%s, VtmapiGetSRIOVSwitchInfo rc %lu\n", who, static_cast<unsigned long>(rc));
  *n = sw.num_of_hw_available_vfs;
  return rc;
}

}  // namespace

U32 TmFunctionImp::SetVLANTableCfg(Vt_NIC_VLAN_TABLE_CFG& table) { return VtmapiSetVLANTableCfg(m_uHdl, &table); }

U32 TmFunctionImp::GetVLANTableCfg(Vt_NIC_VLAN_TABLE_CFG& table) {
  Vt_NIC_VLAN_TABLE_CFG local;
  memset(&local, 0, sizeof local);
  local.version = kVlanTableCfgVersion;
  U32 rc = VtmapiGetVLANTableCfg(m_uHdl, &local);
  if (rc != VTMAPI_OK) return rc;
  table.version = local.version;
  table.flags = local.flags;
  memcpy(table.port_cfg, local.port_cfg, sizeof table.port_cfg);
  memcpy(table.func_cfg, local.func_cfg, sizeof table.func_cfg);
  return VTMAPI_OK;
}

U32 TmFunctionImp::SetNicPartCfg(Vt_NIC_PART_CFG& cfg) { return VtmapiSetNicPartCfg(m_uHdl, &cfg); }

U32 TmFunctionImp::GetNicPartCfg(Vt_NIC_PART_CFG& cfg) {
  Vt_NIC_PART_CFG local;
  memset(&local, 0, sizeof local);
  local.version = kNicPartCfgVersion;
  U32 rc = VtmapiGetNicPartCfg(m_uHdl, &local);
  if (rc != VTMAPI_OK) return rc;
  cfg = local;
  for (int x = 0; x < 8; ++x)
    LINENO_LOG.Print(kFuncConfigLogProgress, "TmFunctionImp::GetNicPartCfg() nicPartition.func_cfg[%d].flags = %lu\r\n", x,
                     static_cast<unsigned long>(local.func_cfg[x].flags));
  return VTMAPI_OK;
}

ErrorStatus TmFunctionImp::GetK8YXXNicPartCfg(Vt_K8YXX_NIC_PART_CFG& cfg) {
  if (!IsZr4()) {
    LINENO_LOG.Print(kFuncConfigLogFailure, "TmFunctionImp::GetK8YXXNicPartCfg() failed because m_AdaptEx is not Tessaly\r\n");
    return eInvalidAdapterType;
  }
  U32 rc = VtmapiGetK8YXXNicPartCfg(m_uHdl, &cfg);
  if (rc != VTMAPI_OK) return TmUtility::GetErrorStatusCode(rc);
  for (int x = 0; x < 16; ++x)
    LINENO_LOG.Print(kFuncConfigLogProgress, "TmFunctionImp::GetK8YXXNicPartCfg() func_cfg[%d].flags = %lu\r\n", x,
                     static_cast<unsigned long>(cfg.func_cfg[x].flags));
  return eOk;
}

ErrorStatus TmFunctionImp::SetK8YXXNicPartCfg(Vt_K8YXX_NIC_PART_CFG& cfg) {
  if (!IsZr4()) {
    LINENO_LOG.Print(kFuncConfigLogFailure, "TmFunctionImp::SetK8YXXNicPartCfg() failed because m_AdaptEx is not Tessaly\r\n");
    return eInvalidAdapterType;
  }
  // The partitions are assigned to the ports by the port count: without
  // one nothing can be assigned, and nothing is written.
  const U32 ports = mTslyAdapt.uMaxPhyPorts;
  if (ports == 0) {
    LINENO_LOG.Print(kFuncConfigLogFailure, "TmFunctionImp::SetK8YXXNicPartCfg() the adapter reports no physical ports\r\n");
    return eInvalidParameter;
  }
  for (int x = 0; x < 16; ++x)
    LINENO_LOG.Print(kFuncConfigLogProgress, "TmFunctionImp::SetK8YXXNicPartCfg() func_cfg[%d].flags = %lu\r\n", x,
                     static_cast<unsigned long>(cfg.func_cfg[x].flags));
  const U32 code = VtmapiSetK8YXXNicPartCfg(m_uHdl, &cfg);
  LINENO_LOG.Print(kFuncConfigLogProgress, "TmFunctionImp::SetK8YXXNicPartCfg() failed uRet %lx\r\n",
                   static_cast<unsigned long>(code));
  if (code != VTMAPI_OK && code != VTMAPI_REBOOT_REQUIRED) return TmUtility::GetErrorStatusCode(code);

  TmTslyObj* parent = GetParent(kPhysicalDevice);
  if (parent == nullptr) return eFailed;
  TmPhysicalAdapter* adapter = static_cast<TmPhysicalAdapter*>(parent);
  if (adapter->NicType() != kNIC_TSLYK8YXX) return TmUtility::GetErrorStatusCode(code);
  for (U32 j = 0; j < adapter->GetPhyPortsCount(); ++j) {
    TmPhysicalPortPtr port;
    if (adapter->GetPhyPort(static_cast<U16>(j), port) != eOk || !port) break;
    if ((cfg.flags & 1) != 0) {
      for (U32 i = 0; i < 16; ++i) {
        if (i % ports != j) continue;
        const Vt_K8YXX_PART_FUNC_CFG& f = cfg.func_cfg[i];
        const bool noIscsi = (f.func_cap & kPersonalityIscsi) && !(f.flags & kPersonalityIscsi);
        const bool noFcoe = (f.func_cap & kPersonalityFcoe) && !(f.flags & kPersonalityFcoe);
        if (noIscsi) ClearBootProtocol(*port, kBootProtIscsi);
        if (noFcoe) ClearBootProtocol(*port, kBootProtFcoe);
      }
    } else if (cfg.flags == 0) {
      const bool iscsiGone = (cfg.default_mode_dev_caps & kDefaultModeIscsi) &&
                             !(cfg.port_cfg[j].default_mode_protocol & kDefaultModeIscsi);
      const bool fcoeGone = !iscsiGone && (cfg.default_mode_dev_caps & kDefaultModeFcoe) &&
                            !(cfg.port_cfg[j].default_mode_protocol & kDefaultModeFcoe);
      if (iscsiGone || fcoeGone) ClearBootProtocol(*port, 0);
    }
  }
  return TmUtility::GetErrorStatusCode(code);
}

ErrorStatus TmFunctionImp::SetNivCfg(Vt_NIV_CFG& cfg) {
  U32 rc = VtmapiSetNivCfg(m_uHdl, &cfg);
  return rc == VTMAPI_OK ? eOk : TmUtility::GetErrorStatusCode(rc);
}

ErrorStatus TmFunctionImp::GetNivCfg(Vt_NIV_CFG& cfg) {
  Vt_NIV_CFG local;
  memset(&local, 0, sizeof local);
  local.version = kNivCfgVersion;
  U32 rc = VtmapiGetNivCfg(m_uHdl, &local);
  if (rc != VTMAPI_OK) return TmUtility::GetErrorStatusCode(rc);
  cfg = local;
  return eOk;
}

U32 TmFunctionImp::GetSRIOVSwitchStats(Vt_SRIOV_SWITCH_STATS& stats) {
  Vt_SRIOV_SWITCH_STATS local;
  memset(&local, 0, sizeof local);
  local.version = 1;
  U32 rc = VtmapiGetSRIOVSwitchStats(m_uHdl, &local);
  if (rc != VTMAPI_OK) return rc;
  stats = local;
  return VTMAPI_OK;
}

U32 TmFunctionImp::GetSRIOVSwitchInfo(Vt_SRIOV_SWITCH_INFO& info) {
  memset(&info, 0, sizeof info);
  Vt_SRIOV_SWITCH_INFO local;
  memset(&local, 0, sizeof local);
  local.version = 1;
  U32 rc = VtmapiGetSRIOVSwitchInfo(m_uHdl, &local);
  if (rc != VTMAPI_OK) return rc;
  info = local;
  return VTMAPI_OK;
}

U32 TmFunctionImp::GetSRIOVVFStats(std::vector<Vt_SRIOV_VF_STATS>& VFStats) {
  U32 n = 0;
  U32 rc = HardwareVfs(m_uHdl, "TmFunctionImp:GetSRIOVVFStats()", &n);
  if (rc != VTMAPI_OK) return rc;
  VFStats.clear();
  if (n == 0) return VTMAPI_OK;
  std::vector<Vt_SRIOV_VF_STATS> entries(n);
  for (Vt_SRIOV_VF_STATS& e : entries) {
    memset(&e, 0, sizeof e);
    e.version = 1;
  }
  Vt_SRIOV_SWITCH_STATS switchStats;
  memset(&switchStats, 0, sizeof switchStats);
  switchStats.version = 1;
  rc = VtmapiGetSRIOVVFStats(m_uHdl, &switchStats, n, entries.data());
  LINENO_LOG.Print(kFuncConfigLogDetail, "TmFunctionImp:GetSRIOVVFStats(), VtmapiGetSRIOVVFStats rc %lu active %u\n",
                   static_cast<unsigned long>(rc), switchStats.num_of_active_vfs);
  if (rc == VTMAPI_OK) {
    const U32 active = switchStats.num_of_active_vfs < n ? switchStats.num_of_active_vfs : n;
    VFStats.assign(entries.begin(), entries.begin() + active);
  }
  return rc;
}

U32 TmFunctionImp::GetSRIOVVFInfo(std::vector<Vt_SRIOV_VF_INFO>& VFInfo) {
  U32 n = 0;
  U32 rc = HardwareVfs(m_uHdl, "TmFunctionImp:GetSRIOVVFInfo()", &n);
  if (rc != VTMAPI_OK) return rc;
  VFInfo.clear();
  if (n == 0) return VTMAPI_OK;
  std::vector<Vt_SRIOV_VF_INFO> entries(n);
  for (Vt_SRIOV_VF_INFO& e : entries) {
    memset(&e, 0, sizeof e);
    e.version = 1;
  }
  U32 count = n;
  rc = VtmapiGetSRIOVVFInfo(m_uHdl, &count, entries.data());
  LINENO_LOG.Print(kFuncConfigLogDetail, "TmFunctionImp:GetSRIOVVFInfo(), VtmapiGetSRIOVVFInfo rc %lu count %lu\n",
                   static_cast<unsigned long>(rc), static_cast<unsigned long>(count));
  if (rc == VTMAPI_OK) VFInfo.assign(entries.begin(), entries.begin() + (count < n ? count : n));
  return rc;
}

U32 TmFunctionImp::SetSRIOVforSF(U32 uSriov, U32 uNumOfVF) {
  LINENO_LOG.Print(kFuncConfigLogDetail,
                   "TmFunctionImp::SetSRIOVforSF: calling VtmapiSetSRIOVforSF uSriov  = %d uNumOfVF = %d\n ",
                   static_cast<int>(uSriov), static_cast<int>(uNumOfVF));
  return VtmapiSetSRIOVforSF(m_uHdl, uSriov, uNumOfVF);
}

U32 TmFunctionImp::GetSRIOVforSF(U32& pSriov, U32& pNumOfVF) {
  U32 sriov = 0, vfs = 0;
  U32 rc = VtmapiGetSRIOVforSF(m_uHdl, &sriov, &vfs);
  if (rc != VTMAPI_OK) return rc;
  pSriov = sriov;
  pNumOfVF = vfs;
  return VTMAPI_OK;
}
