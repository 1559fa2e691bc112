// The extended NIC record (Vt_ADAPTER_INFO_EX): VtmapiGetPhyNic refreshes the
// live adapter record through the family routines, then copies it into the
// caller's record from the version the caller asked for down to 1.
#include "VtmapiApi.h"

#include "AdapterInfo.h"
#include "ApiFrame.h"
#include "ChipApiServices.h"
#include "ChipFamily.h"
#include "ChipSupport.h"
#include "DriverInfo.h"
#include "DriverSeam.h"
#include "Ethtool.h"
#include "EthtoolOnSocket.h"
#include "FecPrivFlags.h"
#include "OsUtil.h"
#include "PciDev.h"
#include "RegAccess.h"
#include "SysRoot.h"
#include "SysfsReaders.h"
#include "TextFiles.h"
#include "VtmapiLog.h"
#include "VtmapiService.h"

#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <strings.h>
#include <sys/socket.h>

using vtdm::api::AdapterList;

namespace {

const char* const kName = "VtmapiGetPhyNic";

bool IsChild(uint32_t type) { return type == VT_NIC_ISCSI || type == VT_NIC_FCOE; }
bool IsNetworkFamily(uint32_t type) {
  return type == VT_NIC_K377 || type == VT_NIC_K373 || type == VT_NIC_K8V47 || type == VT_NIC_K8YXX;
}
bool HasChildren(uint32_t type) {
  return type == VT_NIC_K373 || type == VT_NIC_K8V47 || type == VT_NIC_K8YXX;
}

template <size_t N>
void CopyText(uint8_t (&dst)[N], const char* src) {
  size_t n = strnlen(src, N - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

// Step 3: driver data of the function (or of a child's network function).
void RefreshDriverData(ADAPTER_INFO* a) {
  uint32_t type = a->adapter.nic_type;
  ADAPTER_INFO* target = nullptr;
  if (type == VT_NIC_K377 || type == VT_NIC_K373 || type == VT_NIC_K8V47) {
    ChkWriteProtect(a);
    target = a;
  } else if (IsChild(type)) {
    target = a->l2_adapter;
  }
  if (target == nullptr) return;
  uint32_t r = ReadDriverGenInfo(target);
  if (r != VTMAPI_OK)
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic() %s ReadDriverGenInfo() uRet = %u ", target->service_name, r);
  if (target != a) {
    a->mtu = target->mtu;
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic() %s MTU = %d ", a->service_name, static_cast<int>(a->mtu));
  }
}

// Step 4: the family's own refresh.
void PhyNicRefreshFamily(ADAPTER_INFO* a) {
  uint32_t type = a->adapter.nic_type;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic: nic_type = 0x%x", type);
  if (type == VT_NIC_K8YXX) {
    UpdateK8YxxAdapterInfo(a);
    a->media_type = vtdm::api::K8YxxMediaType(a->transceiver_type);
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic: K8YXX_media_type: 0x%X\r\n", a->media_type);
    uint32_t flag = 0;
    if (vt_chk_drvr_for_brisk_an_info(a, &flag) == 0 && flag == 1) {
      uint32_t cap = 0, state = 0;
      if (vt_get_brisk_an_info(a->service_name, &cap, &state) == 0) {
        a->brisk_an_capability = cap;
        LogMsg(VTMAPI_LOG_INFO, "[%s] brisk_an 0x%X\n\n", a->service_name, cap);
      } else {
        LogMsg(VTMAPI_LOG_DEBUG, "vt_get_brisk_an_info failed \n");
      }
    } else {
      a->brisk_an_capability = 0;
    }
    uint32_t cap = 0, state = 0;
    int r = vt_get_sys_lockdown_info(a->service_name, &cap, &state);
    if (r == 0) {
      a->sys_lockdown_capability = cap;
      a->sys_lockdown_state = state;
      LogMsg(VTMAPI_LOG_INFO, "SysLockDown (%s) Capability %d State %d\n", a->service_name,
             static_cast<int>(cap), static_cast<int>(state));
    } else {
      a->sys_lockdown_capability = 0;
      a->sys_lockdown_state = 0;
      LogMsg(VTMAPI_LOG_DEBUG, "vt_get_sys_lockdown_status returns %d\n", r);
    }
  } else if (type == VT_NIC_K8V47) {
    IdentifyK8V47Port(a);
  } else if (type == VT_NIC_K377) {
    uint32_t r = IdentifyK377Port(a);
    if (r != VTMAPI_OK)
      LogMsg(VTMAPI_LOG_DIAG_ERROR, "VtmapiGetPhyNic: IdentifyK377Port() failed %lu\r\n",
             static_cast<unsigned long>(r));
  }
}

uint32_t DuplexCode(uint32_t kernelDuplex) {
  if (kernelDuplex == DUPLEX_HALF) return VT_DUPLEX_HALF;
  if (kernelDuplex == DUPLEX_FULL) return VT_DUPLEX_FULL;
  return VT_DUPLEX_UNKNOWN;
}

// Level 2 through ethtool: speed, duplex and link of an interface that is up.
void EthtoolLink(ADAPTER_INFO* a, Vt_ADAPTER_INFO_EX* info) {
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic() socket() failed! %s", strerror(errno));
    return;
  }
  ethtool_cmd cmd;
  memset(&cmd, 0, sizeof cmd);
  cmd.cmd = ETHTOOL_GSET;
  if (EthtoolOnSocket(sock, a->service_name, &cmd, sizeof cmd, nullptr) == 0) {
    info->line_speed = vtdm::api::LineSpeedCode(ethtool_cmd_speed(&cmd));
    info->duplex_mode = DuplexCode(cmd.duplex);
  } else {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic() ioctl() %s ETHTOOL_GSET failed! %s ", a->service_name,
           strerror(errno));
  }
  EthtoolLinkInfo li;
  memset(&li, 0, sizeof li);
  if (GetEthtoolLinkInfo(a, &li) == 0) {
    info->line_speed = vtdm::api::LineSpeedCode(li.speed);
    info->duplex_mode = DuplexCode(li.duplex);
  }
  if (CanGetEthtoolLink(a)) {
    ethtool_value v;
    memset(&v, 0, sizeof v);
    v.cmd = ETHTOOL_GLINK;
    if (EthtoolOnSocket(sock, a->service_name, &v, sizeof v, nullptr) == 0)
      info->link_status = v.data != 0 ? VT_LINK_UP : VT_LINK_DOWN;
    else
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic() ioctl() %s ETHTOOL_GLINK failed! %s ",
             a->service_name, strerror(errno));
  }
}

// Level 2 for the older first-generation driver: its information file.
void NicInfoLink(ADAPTER_INFO* a, Vt_ADAPTER_INFO_EX* info) {
  std::string path = std::string("/proc/net/nicinfo/") + a->service_name + ".info";
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(path), text)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic() fopen() %s failed! %s", path.c_str(), strerror(errno));
    return;
  }
  for (const std::string& line : vtdm::SplitLines(text)) {
    size_t t1 = line.find('\t');
    if (t1 == std::string::npos) continue;
    size_t t2 = line.find('\t', t1 + 1);
    std::string key = line.substr(0, t1);
    std::string value = t2 == std::string::npos ? line.substr(t1 + 1) : line.substr(t2 + 1);
    const char* k = key.c_str();
    const char* v = value.c_str();
    if (strcasecmp(k, "Link") == 0) {
      info->link_status = strcasecmp(v, "up") == 0 ? VT_LINK_UP : VT_LINK_DOWN;
    } else if (strcasecmp(k, "Speed") == 0) {
      uint32_t mbps = static_cast<uint32_t>(strtoul(v, nullptr, 10));
      info->line_speed = (mbps == 10 || mbps == 100 || mbps == 1000 || mbps == 10000)
                             ? vtdm::api::LineSpeedCode(mbps)
                             : VT_SPEED_UNKNOWN;
    } else if (strcasecmp(k, "Duplex") == 0) {
      info->duplex_mode = strcasecmp(v, "half") == 0   ? VT_DUPLEX_HALF
                          : strcasecmp(v, "full") == 0 ? VT_DUPLEX_FULL
                                                       : VT_DUPLEX_UNKNOWN;
    } else if (strcasecmp(k, "State") == 0) {
      a->adapter.driver_loaded = strcasecmp(v, "down") == 0 ? 0 : 1;
    }
  }
}

void FillLink(ADAPTER_INFO* a, Vt_ADAPTER_INFO_EX* info) {
  info->line_speed = a->line_speed;
  info->duplex_mode = a->duplex_mode;
  info->link_status = a->link_status;
  if (strcmp(a->driver_name, "tqmk377") == 0) {
    NicInfoLink(a, info);
    return;
  }
  if (!IsNetworkFamily(a->adapter.nic_type)) return;
  uint32_t up = vtdm::api::InterfaceIsUp(a->service_name) ? 1 : 0;
  a->adapter.driver_loaded = up;
  LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic(): driver_loaded = %d\n", static_cast<int>(up));
  if (!up) {
    info->line_speed = VT_SPEED_UNKNOWN;
    info->duplex_mode = VT_DUPLEX_UNKNOWN;
    info->link_status = VT_LINK_DOWN;
    return;
  }
  EthtoolLink(a, info);
}

// Level 5: whether another party holds the NIC in diagnostics mode.
uint32_t InDiagnostics(ADAPTER_INFO* a) {
  if (!IsNicSupported(a)) return 0;
  uint32_t r = VtmapiInitDiag(a->handle);
  if (r == VTMAPI_OK) VtmapiUnInitDiag(a->handle);
  return r == VTMAPI_LOCK_NIC_FAILED ? 1 : 0;
}

void PhyNicFill(ADAPTER_INFO* a, Vt_ADAPTER_INFO_EX* info) {
  const uint32_t v = info->version;
  const uint32_t type = a->adapter.nic_type;
  const bool zr4 = type == VT_NIC_K8YXX;
  if (v >= 16 && zr4) {
    info->port_speed_caps = a->speed_cap_mask;
    if (a->flags & VTMAPI_VTMK8YXX_KLPDEVICE)
      info->port_speed_caps |= static_cast<uint64_t>(a->speed_cap_mask_hi) << 32;
  }
  if (v >= 15 && zr4) info->port_shut_down_mode = a->port_shut_down_mode;
  if (v >= 14 && zr4) {
    info->sys_lockdown_capability = a->sys_lockdown_capability;
    info->sys_lockdown_state = a->sys_lockdown_state;
  }
  if (v >= 13 && (type == VT_NIC_K8V47 || zr4)) info->oem_mode = a->oem_mode;
  if (v >= 12 && zr4) {
    info->brisk_an_capability = a->brisk_an_capability;
    info->brisk_an_state = a->brisk_an_state;
    info->drvr_speed = a->drvr_speed;
    info->mfw_speed = a->mfw_speed;
    info->fec_an_mode = a->fec_an_mode;
    info->fec_an_mode_type = a->fec_an_mode_type;
    info->fec_force_mode = a->fec_force_mode;
    info->fec_force_mode_type = a->fec_force_mode_type;
  }
  if (v >= 11) info->domain_no = a->domain_no;
  if (v >= 10) {
    info->major_version_number = a->major_version_number;
    info->minor_version_number = a->minor_version_number;
  }
  if (v >= 9) {
    if (IsChild(type)) {
      a->adapter.driver_loaded = IsNICEnabled(a) ? 1 : 0;
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic: nic_type = 0x%x, ISCSI or FCOE device...\r\n", type);
    } else {
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic: nic_type = 0x%x, NOT...ISCSI or FCOE device...\r\n", type);
    }
    if (HasChildren(type)) {
      info->iscsi_handle = a->iscsi_child != nullptr ? a->iscsi_child->handle : 0;
      info->fcoe_handle = a->fcoe_child != nullptr ? a->fcoe_child->handle : 0;
      info->max_xmit_link_speed = a->max_xmit_link_speed;
      info->max_rcv_link_speed = a->max_rcv_link_speed;
      info->xmit_link_speed = a->xmit_link_speed;
      info->rcv_link_speed = a->rcv_link_speed;
    }
    info->line_speed_Kbps = a->line_speed_Kbps;
    info->drv_build_ver_num = a->drv_build_ver_num;
  }
  if (v >= 8) {
    info->ipv6 = a->ipv6;
    info->gateway_v6 = a->gateway_v6;
    info->ipv6_flags = a->ipv6_flags;
  }
  if (v >= 7) {
    info->bar_size = a->bar_size;
    info->mem_base_low2 = a->mem_base_low2;
    info->mem_base_high2 = a->mem_base_high2;
    info->bar_size2 = a->bar_size2;
  }
  if (v >= 6) info->arch_type = a->arch_type;
  if (v >= 5) {
    info->max_speed = a->max_speed;
    info->mtu = a->mtu;
    info->in_diag = InDiagnostics(a);
  }
  if (v >= 4) {
    GetInternalMemSize(a);
    CopyText(info->driver_name, a->driver_name);
    info->driver_size = a->driver_size;
    CopyText(info->driver_interface_type, a->driver_interface_type);
    info->driver_interface_version_major = a->driver_interface_version_major;
    info->driver_interface_version_minor = a->driver_interface_version_minor;
    info->internal_ram_size = a->internal_ram_size;
    info->bus_type = a->bus_type;
  }
  if (v >= 3) {
    info->upper_misc_host_ctrl_reg = a->chip_rev_id;
    LogMsg(VTMAPI_LOG_WARNING, "Product_name: %s\n", a->adapter.product_name);
    LogMsg(VTMAPI_LOG_WARNING, "Title: %s\n", a->adapter.title);
  }
  if (v >= 2) FillLink(a, info);
  info->flags = a->flags;
  LogMsg(VTMAPI_LOG_WARNING, "VtmapiGetPhyNic: copy Vt_ADAPTER_INFO...");
  info->adap_info = a->adapter;
  info->vendor_id = a->vendor_id;
  info->device_id = a->device_id;
  info->subsystem_vendor_id = a->subsystem_vendor_id;
  info->subsystem_id = a->subsystem_id;
  CopyText(info->manufacturer, a->manufacturer);
  info->revision = a->revision;
  info->bus_no = a->bus_no;
  info->device_no = a->device_no;
  info->function_no = a->function_no;
  info->ui_number = a->ui_number;
  info->mem_base_low = a->mem_base_low;
  info->mem_base_high = a->mem_base_high;
  info->irq = a->irq;
  info->phy_id = a->phy_id;
  info->phy_addr = a->phy_addr;
  uint32_t rev = MapChipRev(a);
  info->chip_rev_id = rev == 0 ? 0xFFFFFFFFu : rev;
  info->media_type = a->media_type;
  info->adap_info.link_speed = a->line_speed_Kbps / 1000;
  info->reserved = a->speed_cap_mask;
}

}  // namespace

VTMAPI_STATUS VtmapiGetPhyNic(uint32_t handle, Vt_ADAPTER_INFO_EX* info) {
  const vtdm::api::FrameText text{kName, "", "(): invald adapter handle", VTMAPI_LOG_INFO};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a =
      info->version > 8
          ? vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy, AdapterList::kIscsi, AdapterList::kFcoe},
                                  &copy, &status)
          : vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (vtdm::api::IsStorageFunction(a)) return VtmapiGetVtAdapterVTMK8YxxInfoEx(handle, info);
  RefreshDriverData(a);
  PhyNicRefreshFamily(a);
  if (info->version == 0 || info->version > VT_ADAPTER_INFO_EX_MAX_VERSION) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetPhyNic(): unsupported version");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  PhyNicFill(a, info);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetPhyNic() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetVtAdapterVTMK8YxxInfoEx(uint32_t handle, Vt_ADAPTER_INFO_EX* info) {
  const vtdm::api::FrameText text{"VtmapiGetVtAdapterVTMK8YxxInfoEx", "",
                                  "(): invalid adapter handle", VTMAPI_LOG_INFO};
  ADAPTER_INFO copy;
  VTMAPI_STATUS status = VTMAPI_OK;
  ADAPTER_INFO* a = vtdm::api::EnterFrame(text, handle, {AdapterList::kPhy}, &copy, &status);
  if (a == nullptr) return status;
  if (FamilyOf(a)->Serves(kFamilyStorageFunctions) && !vtdm::api::IsStorageFunction(a)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetVtAdapterVTMK8YxxInfoEx(): return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  if (info->version < 11 || info->version > VT_ADAPTER_INFO_EX_MAX_VERSION) return VTMAPI_OK;
  info->flags = a->flags;
  const uint8_t* mac = nullptr;
  if (a->flags & VTMAPI_ISCSI_FUNC)
    mac = a->iscsi_mac_addr;
  else if (a->flags & VTMAPI_FCOE_FUNC)
    mac = a->fcoe_mac_addr;
  if (mac != nullptr) {
    snprintf(info->adap_info.current_mac_addr, sizeof info->adap_info.current_mac_addr,
             "%02X%02X%02X%02X%02X%02X", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    memcpy(info->adap_info.permanent_mac_addr, info->adap_info.current_mac_addr,
           sizeof info->adap_info.permanent_mac_addr);
  }
  Vt_ADAPTER_INFO& d = info->adap_info;
  const Vt_ADAPTER_INFO& s = a->adapter;
  memcpy(d.driver_version, s.driver_version, sizeof d.driver_version);
  d.driver_loaded = s.driver_loaded;
  memcpy(d.description, s.description, sizeof d.description);
  memcpy(d.product_name, s.product_name, sizeof d.product_name);
  memcpy(d.title, s.title, sizeof d.title);
  d.handle = s.handle;
  d.nic_type = s.nic_type;
  info->mem_base_low2 = a->mem_base_low2;
  info->mem_base_high2 = a->mem_base_high2;
  CopyText(info->driver_name, a->driver_name);
  info->line_speed = a->line_speed;
  info->line_speed_Kbps = a->line_speed_Kbps;
  d.link_speed = a->phy_link_speed_mbps;
  info->irq = a->irq;
  info->mem_base_low = a->mem_base_low;
  info->mem_base_high = a->mem_base_high;
  info->bus_no = a->bus_no;
  info->device_no = a->device_no;
  info->function_no = a->function_no;
  info->revision = a->revision;
  CopyText(info->manufacturer, a->manufacturer);
  info->vendor_id = a->vendor_id;
  info->device_id = a->device_id;
  info->subsystem_vendor_id = a->subsystem_vendor_id;
  info->subsystem_id = a->subsystem_id;
  info->bus_type = a->bus_type;
  info->duplex_mode = a->duplex_mode;
  info->link_status = a->link_status;
  if (a->flags & VTMAPI_FCOE_FUNC) info->fcoe_handle = a->handle;
  if (a->flags & VTMAPI_ISCSI_FUNC) info->iscsi_handle = a->handle;
  return VTMAPI_OK;
}
