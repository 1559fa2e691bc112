// The maker's extended NIC record (Vt_TSLY_ADAPTER_INFO_EX): PCI, interrupt,
// partitioning and storage data, filled from the version the caller asked for
// down to 1 after the family routines refreshed the live record.
#include "VtmapiApi.h"

#include "AdapterInfo.h"
#include "ApiFrame.h"
#include "ChipApiServices.h"
#include "ChipFamily.h"
#include "ChipSummary.h"
#include "ChipSupport.h"
#include "DriverInfo.h"
#include "FirstGenDrvInfo.h"
#include "OsUtil.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"

#include <cstring>

using vtdm::api::AdapterList;

namespace {

constexpr uint32_t kMsiValid = 0x80000000u;

bool IsOldWexaDriver(const ADAPTER_INFO* a) { return strcmp(a->driver_name, "tqmk377") == 0; }

// Step 8: each family's refresh of the live record (the descriptor's
// tsly_refresh hook, registered below).
void RefreshWexa(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  if (!IsPCIE(a)) GetK377PciBusInfo(a, &info->tsly_info);
}

void RefreshSecondGeneration(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  uint32_t r = ReadK373VbdDrvInfo(a);
  if (r != VTMAPI_OK) LogMsg(VTMAPI_LOG_INFO, "ReadK373VbdDrvInfo() returns %u\r\n", r);
  r = Wj73GetTSLYNicInfo(info, a, 0);
  if (r != VTMAPI_OK) LogMsg(VTMAPI_LOG_INFO, "Wj73GetTSLYNicInfo() returns %u\r\n", r);
}

void RefreshMorvik(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  uint32_t r = ReadWj47VbdDrvInfo(info, a, 0);
  if (r != VTMAPI_OK) LogMsg(VTMAPI_LOG_INFO, "ReadWj47VbdDrvInfo() returns %u\r\n", r);
}

void RefreshZr4(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  if (ReadWj477VbdDrvInfo(info, a, 0) != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_INFO, "ReadWj477VbdDrvInfo: does not return pci information \r\n");
  UpdateK8YxxAdapterInfo(a);
  a->media_type = vtdm::api::K8YxxMediaType(a->transceiver_type);
  LogMsg(VTMAPI_LOG_INFO, "K8YXX media_type: 0x%X\r\n", a->media_type);
  get_K8Yxx_wol_capability(a);
}

// Rvu has nothing to refresh.
void RefreshRvu(ADAPTER_INFO*, Vt_TSLY_ADAPTER_INFO_EX*) {}

// The family's refresh; false (36) for a NIC type without one.
bool TslyRefreshFamily(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  auto refresh = FamilyOf(a)->hooks.tsly_refresh;
  if (refresh == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicInfoEx() not supported NIC card\r\n");
    return false;
  }
  refresh(a, info);
  return true;
}

void FillMsi(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info) {
  Vt_INTERRUPT_INFO msi;
  memset(&msi, 0, sizeof msi);
  if (GetMsiInfo(a, &msi) != 0) {
    a->supported_flags &= ~kMsiValid;
    return;
  }
  a->supported_flags |= kMsiValid;
  info->intr_info.IntType = msi.IntType;
  if (msi.IntType != 0) {
    info->intr_info.Charactristic.Msi.MsiVersion = msi.Charactristic.Msi.MsiVersion;
    info->intr_info.Charactristic.Msi.NumOfEnabledMsgs = msi.Charactristic.Msi.NumOfEnabledMsgs;
    info->intr_info.Charactristic.Msi.NumOfCapableMsgs = msi.Charactristic.Msi.NumOfCapableMsgs;
  } else {
    info->intr_info.Charactristic.LineBased.IntPin = msi.Charactristic.LineBased.IntPin;
    info->intr_info.Charactristic.LineBased.IntLine = msi.Charactristic.LineBased.IntLine;
  }
}

uint32_t KbpsOfCode(uint32_t code, uint32_t keep) {
  switch (code) {
    case VT_SPEED_10M: return 10000;
    case VT_SPEED_100M: return 100000;
    case VT_SPEED_1G: return 1000000;
    case VT_SPEED_10G: return 10000000;
    case VT_SPEED_20G: return 20000000;
    case VT_SPEED_40G: return 40000000;
    case VT_SPEED_50G: return 50000000;
    case VT_SPEED_100G: return 100000000;
    default: return keep;
  }
}

void TslyFill(ADAPTER_INFO* a, Vt_TSLY_ADAPTER_INFO_EX* info, const Wt3DrvInfoBlock* block) {
  const uint32_t v = info->version;
  const bool pcie = IsPCIE(a) != 0;
  if (v >= 13) {
    info->virtualization_caps = a->virtualization_caps;
    info->virtualization_props = a->virtualization_props;
  }
  if (v >= 12) {
    info->phy_link_speed_mbps = a->phy_link_speed_mbps;
    info->port_default_cfg = a->port_default_cfg;
  }
  if (v >= 11) {
    info->uMaxPhyPorts = a->uMaxPhyPorts;
    memcpy(info->fcoe_mac_addr, a->fcoe_mac_addr, sizeof a->fcoe_mac_addr);
    memcpy(info->fcoe_wwn_port_name, a->fcoe_wwn_port_name, sizeof info->fcoe_wwn_port_name);
    memcpy(info->fcoe_wwn_node_name, a->fcoe_wwn_node_name, sizeof info->fcoe_wwn_node_name);
  }
  if (v >= 9) {
    info->ext_phy_config = a->ext_phy_config;
    info->ext_phy_config2 = a->ext_phy_config2;
  }
  if (v >= 8) {
    memcpy(info->iscsi_mac_addr, a->iscsi_mac_addr, sizeof a->iscsi_mac_addr);
    FillMsi(a, info);
    info->SupportedFlags = a->supported_flags;
    info->flow_ctrl = a->flow_ctrl;
    if (pcie) {
      info->pcie_speed = a->pcie_speed;
      info->pcie_width = a->pcie_width;
      info->tsly_info.bus_size = a->pcie_width;
    }
  }
  if (v >= 7) {
    info->mf_mode = a->mf_mode;
    info->function_per_port = a->function_per_port;
    info->port_id = a->port_id;
  }
  if (v >= 6) info->nvram_size = a->nvram_size;
  if (v >= 5) info->bond_id = a->bond_id;
  if (v >= 4) {
    if (CanDoEthtool(a)) {
      GetInfoExFromEthtool(a, info);
      UpdateTslyInfoEx(a, info);
    } else if (!GetTslyInfo(a, info)) {
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx(): GetTslyInfo() failed");
    }
  }
  if (v >= 3) info->drv_build_ver = a->drv_build_ver_num;
  if (v >= 2 && FamilyOf(a)->Serves(kFamilyDualMacPorts))
    info->DualMACCtrlReg = IdentifyK377Port(a) != VTMAPI_OK ? 0 : a->dual_mac_ctrl_reg;
  if (block != nullptr) {
    FillTSLYAdapterInfo(a, &info->tsly_info, block);
    if (v > 2) info->line_speed_Kbps = KbpsOfCode(info->tsly_info.line_speed, info->line_speed_Kbps);
    // The older driver's block carries no supported-feature word of its own:
    // the record's word, cut to the 16 bits that driver knows.
    info->SupportedFlags = a->supported_flags & 0xFFFF;
    info->RequestedMediaType = block->requested_speed;
    info->DisableAutoNeg = block->autoneg_off;
  }
  if (pcie) info->tsly_info.mode = VT_BUS_MODE_PCIE;
}

}  // namespace

VTMAPI_STATUS VtmapiGetTSLYNicInfoEx(uint32_t handle, Vt_TSLY_ADAPTER_INFO_EX* info) {
  const vtdm::api::FrameText text{"VtmapiGetTSLYNicInfoEx", "", "(): invald adapter handle",
                                  VTMAPI_LOG_INFO};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (vtdm::api::IsStorageFunction(a)) return VtmapiGetVtAdapterInfoEx(handle, info);
  if (a->flags & VTMAPI_NO_MINIPORT) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx(): miniport driver is not installed");
    return VTMAPI_DRIVER_NOT_INSTALLED;
  }
  if (!IsNicSupported(a)) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx(): return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  Wt3DrvInfoBlock block;
  memset(&block, 0, sizeof block);
  const bool oldDriver = IsOldWexaDriver(a);
  if (oldDriver && !GetDrvInfo(a, &block, sizeof block)) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx(): communicate to driver failed");
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  if (!vtdm::api::DeviceIsUp(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicInfoEx: The device is not up, can't get information.\r\n");
    return VTMAPI_DRIVER_NOT_LOADED;
  }
  ChkWriteProtect(a);
  uint32_t r = ReadDriverGenInfo(a);
  if (r != VTMAPI_OK) LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx() ReadDriverGenInfo() uRet = %u", r);
  if (!TslyRefreshFamily(a, info)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (info->version == 0 || info->version > VT_TSLY_ADAPTER_INFO_EX_MAX_VERSION) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetTSLYNicInfoEx(): unsupported version");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  TslyFill(a, info, oldDriver ? &block : nullptr);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetTSLYNicInfoEx() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetVtAdapterInfoEx(uint32_t handle, Vt_TSLY_ADAPTER_INFO_EX* info) {
  const vtdm::api::FrameText text{"VtmapiGetVtAdapterInfoEx", "", "(): invalid adapter handle",
                                  VTMAPI_LOG_INFO};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (FamilyOf(a)->Serves(kFamilyStorageFunctions) && !vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetVtAdapterInfoEx(): return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  info->uMaxPhyPorts = a->uMaxPhyPorts;
  memcpy(info->fcoe_mac_addr, a->fcoe_mac_addr, sizeof a->fcoe_mac_addr);
  memcpy(info->fcoe_wwn_port_name, a->fcoe_wwn_port_name, sizeof info->fcoe_wwn_port_name);
  memcpy(info->fcoe_wwn_node_name, a->fcoe_wwn_node_name, sizeof info->fcoe_wwn_node_name);
  memcpy(info->iscsi_mac_addr, a->iscsi_mac_addr, sizeof a->iscsi_mac_addr);
  info->phy_link_speed_mbps = a->phy_link_speed_mbps;
  info->line_speed_Kbps = a->line_speed_Kbps;
  info->port_default_cfg = a->port_default_cfg;
  info->ext_phy_config = a->ext_phy_config;
  info->ext_phy_config2 = a->ext_phy_config2;
  info->SupportedFlags = a->supported_flags;
  info->flow_ctrl = a->flow_ctrl;
  info->DualMACCtrlReg = 0;
  info->drv_build_ver = a->drv_build_ver_num;
  info->bond_id = a->bond_id;
  info->nvram_size = a->nvram_size;
  info->mf_mode = a->mf_mode;
  info->function_per_port = a->function_per_port;
  info->port_id = a->port_id;
  info->pcie_speed = a->pcie_speed;
  info->pcie_width = a->pcie_width;
  Vt_TSLY_ADAPTER_INFO& t = info->tsly_info;
  t.bus_no = a->bus_no;
  t.device_no = a->device_no;
  t.function_no = a->function_no;
  t.vendor_id = a->vendor_id;
  t.device_id = a->device_id;
  t.subsystem_vendor_id = a->subsystem_vendor_id;
  t.subsystem_id = a->subsystem_id;
  t.mem_base_low = a->mem_base_low;
  t.mem_base_high = a->mem_base_high;
  t.mode = VT_BUS_MODE_PCIE;
  t.irq = a->irq;
  t.line_speed = a->line_speed;
  t.duplex_mode = a->duplex_mode;
  t.drv_state = 0;
  t.bus_size = a->pcie_width;
  t.link_status = a->link_status;
  return VTMAPI_OK;
}

void vtdm::api::RegisterApiFamilyRoutines() {
  FamilyHooksOf(VT_NIC_K377)->tsly_refresh = RefreshWexa;
  FamilyHooksOf(VT_NIC_K373)->tsly_refresh = RefreshSecondGeneration;
  FamilyHooksOf(VT_NIC_K8V47)->tsly_refresh = RefreshMorvik;
  FamilyHooksOf(VT_NIC_K8YXX)->tsly_refresh = RefreshZr4;
  FamilyHooksOf(VT_NIC_RIVULET)->tsly_refresh = RefreshRvu;
  RegisterIscsiCfgBlocks();
}
