// The chip support's hooks in the family descriptors (ChipFamily.h).
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipApiServices.h"
#include "ChipFamily.h"
#include "DriverInfo.h"
#include "PartitionCfg.h"
#include "VtmapiStatus.h"
#include "Zr4Stats.h"

#include <cstring>

namespace {

// The first generation's permanent address is the one its driver reports.
uint32_t GetWx3PermMacAddr(_ADAPTER_INFO* adapter) { return EthtoolGetPermAddr(adapter); }

// The second generation, like Morvik, refreshes the port's iSCSI and FCoE
// addresses with its permanent MAC address.
uint32_t GetKzx2PermMacAddr(_ADAPTER_INFO* adapter) {
  vtdm::chips::ReadStorageMacs(adapter);
  return EthtoolGetPermAddr(adapter);
}

// The api's DCB NVRAM, SR-IOV and resource routines of each family, named
// for the caller's log. Zr4 serves a KLP device with its own variants.
bool IsZr4Klp(const _ADAPTER_INFO* a) { return (a->flags & VTMAPI_VTMK8YXX_KLPDEVICE) != 0; }

uint32_t Named(const char* name, uint32_t status, const char** routine) {
  *routine = name;
  return status;
}

uint32_t MorvikDcbNvramGet(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg, const char** routine) {
  return Named("GetDcbNvramCfg", GetDcbNvramCfg(a, cfg), routine);
}
uint32_t MorvikDcbNvramSet(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg, const char** routine) {
  return Named("SetDcbNvramCfg", SetDcbNvramCfg(a, cfg), routine);
}
uint32_t MorvikSriovSfGet(_ADAPTER_INFO* a, uint32_t* sriov, uint32_t* vfs, const char** routine) {
  return Named("GetSRIOVforSF", GetSRIOVforSF(a, sriov, vfs), routine);
}
uint32_t MorvikSriovSfSet(_ADAPTER_INFO* a, uint32_t sriov, uint32_t vfs, const char** routine) {
  return Named("SetSRIOVforSF", SetSRIOVforSF(a, sriov, vfs), routine);
}
uint32_t MorvikResCfgGet(_ADAPTER_INFO* a, Vt_RES_CFG* cfg, const char** routine) {
  Vt_RES_CFG scratch;
  memset(&scratch, 0, sizeof scratch);
  return Named("GetK8V47ResCfg", GetK8V47ResCfg(a, cfg, &scratch), routine);
}
uint32_t MorvikResCfgSet(_ADAPTER_INFO* a, Vt_RES_CFG* cfg, const char** routine) {
  return Named("SetK8V47ResCfg", SetK8V47ResCfg(a, cfg), routine);
}

// The second generation has no resource configuration to read or write.
uint32_t SecondResCfg(_ADAPTER_INFO*, Vt_RES_CFG*, const char** routine) {
  *routine = nullptr;
  return VTMAPI_FEATURE_NOT_AVAILABLE;
}

uint32_t Zr4DcbNvramGet(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg, const char** routine) {
  return IsZr4Klp(a) ? Named("GetKLPDcbNvramCfg", GetKLPDcbNvramCfg(a, cfg), routine)
                     : Named("GetK8YXXDcbNvramCfg", GetK8YXXDcbNvramCfg(a, cfg), routine);
}
uint32_t Zr4DcbNvramSet(_ADAPTER_INFO* a, Vt_DCB_NVRAM_CFG* cfg, const char** routine) {
  return IsZr4Klp(a) ? Named("SetKLPDcbNvramCfg", SetKLPDcbNvramCfg(a, cfg), routine)
                     : Named("SetK8YXXDcbNvramCfg", SetK8YXXDcbNvramCfg(a, cfg), routine);
}
uint32_t Zr4SriovSfGet(_ADAPTER_INFO* a, uint32_t* sriov, uint32_t* vfs, const char** routine) {
  return IsZr4Klp(a) ? Named("GetSRIOVforSFKLP", GetSRIOVforSFKLP(a, sriov, vfs), routine)
                     : Named("GetSRIOVforSFK8YXX", GetSRIOVforSFK8YXX(a, sriov, vfs), routine);
}
uint32_t Zr4SriovSfSet(_ADAPTER_INFO* a, uint32_t sriov, uint32_t vfs, const char** routine) {
  return IsZr4Klp(a) ? Named("SetKLPSRIOVforSF", SetKLPSRIOVforSF(a, sriov, vfs), routine)
                     : Named("SetK8YXXSRIOVforSF", SetK8YXXSRIOVforSF(a, sriov, vfs), routine);
}

// Boot agent parameters as the api's entry points read and write them.
uint32_t SecondRbxGet(_ADAPTER_INFO* a, Vt_RBX_PARAMS* p) { return GetK373RbxCfg(a, p); }
uint32_t MorvikRbxGet(_ADAPTER_INFO* a, Vt_RBX_PARAMS* p) { return GetK8V47RbxCfg(a, p); }
uint32_t Zr4RbxGet(_ADAPTER_INFO* a, Vt_RBX_PARAMS* p) {
  return IsZr4Klp(a) ? GetK8YXXKLPRbxCfg(a, p) : GetK8YXXRbxCfg(a, p);
}
uint32_t Zr4RbxSet(_ADAPTER_INFO* a, Vt_RBX_PARAMS* p) {
  return IsZr4Klp(a) ? SetKLPRbxCfg(a, p) : SetK8YXXRbxCfg(a, p);
}

// The SR-IOV switch of Morvik and of Zr4.
uint32_t MorvikSwitchStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* stats, const char** routine) {
  return Named("GetSRIOVSwitchStats", GetSRIOVSwitchStats(a, stats), routine);
}
uint32_t MorvikSwitchInfo(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_INFO* info, const char** routine) {
  return Named("GetSRIOVSwitchInfo", GetSRIOVSwitchInfo(a, info), routine);
}
uint32_t MorvikVfStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* sw, uint32_t n, Vt_SRIOV_VF_STATS* vf,
                       const char** routine) {
  return Named("GetSRIOVVFStats", GetSRIOVVFStats(a, sw, n, vf), routine);
}
uint32_t MorvikVfInfo(_ADAPTER_INFO* a, uint32_t* count, Vt_SRIOV_VF_INFO* info, const char** routine) {
  return Named("GetSRIOVVFInfo", GetSRIOVVFInfo(a, count, info), routine);
}
uint32_t Zr4SwitchStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* stats, const char** routine) {
  return Named("GetK8YXXSRIOVSwitchStats", GetK8YXXSRIOVSwitchStats(a, stats), routine);
}
uint32_t Zr4SwitchInfo(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_INFO* info, const char** routine) {
  return Named("GetK8YXXSRIOVSwitchInfo", GetK8YXXSRIOVSwitchInfo(a, info), routine);
}
uint32_t Zr4VfStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* sw, uint32_t n, Vt_SRIOV_VF_STATS* vf,
                    const char** routine) {
  return Named("GetK8YXXSRIOVVFStats", GetK8YXXSRIOVVFStats(a, sw, n, vf), routine);
}
uint32_t Zr4VfInfo(_ADAPTER_INFO* a, uint32_t* count, Vt_SRIOV_VF_INFO* info, const char** routine) {
  return Named("GetK8YXXSRIOVVFInfo", GetK8YXXSRIOVVFInfo(a, count, info), routine);
}

void RegisterZr4(ChipFamilyHooks* h) {
  h->perm_mac = EthtoolGetPermAddr;
  h->rbx_config = GetK8YXXRbxCfg;
  h->rbx_config_name = "GetK8YXXRbxCfg";
  h->update_adapter_info = UpdateK8YxxAdapterInfo;
  h->reg_read = reg_read;
  h->fec_data = get_fec_data;
  h->link_data = get_link_data;
  h->roce_stats = get_K8Yxx_roce_stats;
  h->fec_mode_get = vt_get_fec_mode_dbgfs;
  h->fec_mode_set = vt_set_fec_mode_dbgfs;
  h->roce_status = get_current_roce_status;
  h->roce_mtu = get_current_roce_mtu;
  h->rdma_mode_get = GetRoCECurVal;
  h->rdma_mtu_get = GetRoCECurMtuVal;
  h->dcb_nvram_get = Zr4DcbNvramGet;
  h->dcb_nvram_set = Zr4DcbNvramSet;
  h->sriov_sf_get = Zr4SriovSfGet;
  h->sriov_sf_set = Zr4SriovSfSet;
  h->rbx_get = Zr4RbxGet;
  h->rbx_set = Zr4RbxSet;
  h->sriov_switch_stats = Zr4SwitchStats;
  h->sriov_switch_info = Zr4SwitchInfo;
  h->sriov_vf_stats = Zr4VfStats;
  h->sriov_vf_info = Zr4VfInfo;
}

}  // namespace

void RegisterChipFamilies() {
  ChipFamilyHooks* wexa = FamilyHooksOf(VT_NIC_K377);
  wexa->perm_mac = GetWx3PermMacAddr;
  wexa->ext_vpd_get = GetK377ExtVpd;
  wexa->ext_vpd_set = SetK377ExtVpd;
  wexa->rbx_get = GetK377RbxCfg;
  wexa->rbx_set = SetK377RbxCfg;
  ChipFamilyHooks* second = FamilyHooksOf(VT_NIC_K373);
  second->perm_mac = GetKzx2PermMacAddr;
  second->rbx_config = GetK373RbxCfg;
  second->rbx_config_name = "GetK373RbxCfg";
  second->rbx_get = SecondRbxGet;
  second->rbx_set = SetK373RbxCfg;
  second->res_cfg_get = SecondResCfg;
  second->res_cfg_set = SecondResCfg;
  ChipFamilyHooks* morvik = FamilyHooksOf(VT_NIC_K8V47);
  morvik->perm_mac = GetK8V47PermMacAddr;
  morvik->rbx_config = GetK8V47RbxCfg;
  morvik->rbx_config_name = "GetK8V47RbxCfg";
  morvik->dcb_nvram_get = MorvikDcbNvramGet;
  morvik->dcb_nvram_set = MorvikDcbNvramSet;
  morvik->sriov_sf_get = MorvikSriovSfGet;
  morvik->sriov_sf_set = MorvikSriovSfSet;
  morvik->res_cfg_get = MorvikResCfgGet;
  morvik->res_cfg_set = MorvikResCfgSet;
  morvik->ext_vpd_get = GetK8V47ExtVpd;
  morvik->ext_vpd_set = SetK8V47ExtVpd;
  morvik->rbx_get = MorvikRbxGet;
  morvik->rbx_set = SetK8V47RbxCfg;
  morvik->sriov_switch_stats = MorvikSwitchStats;
  morvik->sriov_switch_info = MorvikSwitchInfo;
  morvik->sriov_vf_stats = MorvikVfStats;
  morvik->sriov_vf_info = MorvikVfInfo;
  RegisterZr4(FamilyHooksOf(VT_NIC_K8YXX));
  FamilyHooksOf(VT_NIC_RIVULET)->perm_mac = EthtoolGetPermAddr;
}
