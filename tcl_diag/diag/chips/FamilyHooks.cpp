// The chip support's hooks in the family descriptors (ChipFamily.h).
#include "ChipSupport.h"

#include "ChipAccess.h"
#include "ChipFamily.h"
#include "DriverInfo.h"
#include "Zr4Stats.h"

namespace {

// The second generation, like Morvik, refreshes the port's iSCSI and FCoE
// addresses with its permanent MAC address.
uint32_t GetKzx2PermMacAddr(_ADAPTER_INFO* adapter) {
  vtdm::chips::ReadStorageMacs(adapter);
  return EthtoolGetPermAddr(adapter);
}

void RegisterZr4(ChipFamilyHooks* h) {
  h->perm_mac = EthtoolGetPermAddr;
  h->rbx_config = GetK8YXXRbxCfg;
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
}

}  // namespace

void RegisterChipFamilies() {
  FamilyHooksOf(VT_NIC_K377)->perm_mac = EthtoolGetPermAddr;
  ChipFamilyHooks* second = FamilyHooksOf(VT_NIC_K373);
  second->perm_mac = GetKzx2PermMacAddr;
  second->rbx_config = GetK373RbxCfg;
  ChipFamilyHooks* morvik = FamilyHooksOf(VT_NIC_K8V47);
  morvik->perm_mac = GetK8V47PermMacAddr;
  morvik->rbx_config = GetK8V47RbxCfg;
  RegisterZr4(FamilyHooksOf(VT_NIC_K8YXX));
  FamilyHooksOf(VT_NIC_RIVULET)->perm_mac = EthtoolGetPermAddr;
}
