// The PCI and IP data of a NIC, its management processors and keys, and
// enabling, disabling or restarting its interface.
#include "VtmapiService.h"

#include "AdapterInfo.h"
#include "Ape.h"
#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "ChipSupport.h"
#include "DeviceControl.h"
#include "DriverSeam.h"
#include "IfiInfo.h"
#include "OsUtil.h"
#include "SysfsReaders.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// The handle frame: the live record of the handle in the first list that
// holds it, or null with *status set (39 or 4, logged with the entry's name).
ADAPTER_INFO* Lookup(const char* name, uint32_t handle, std::initializer_list<ADAPTER_INFO*> lists,
                     ADAPTER_INFO* copy, VTMAPI_STATUS* status, const char* invalidLine) {
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_VTMAPI_NOT_INITIALIZED", name);
    *status = VTMAPI_VTMAPI_NOT_INITIALIZED;
    return nullptr;
  }
  ADAPTER_INFO* live = nullptr;
  for (ADAPTER_INFO* list : lists) {
    live = FindAdapter(handle, list, copy);
    if (live != nullptr) break;
  }
  lock.Leave();
  if (live == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s", invalidLine);
    *status = VTMAPI_INVALID_HANDLE;
  }
  return live;
}

constexpr uint32_t kApeRegOtpKey1 = 0xC0;
constexpr uint32_t kApeRegOtpKey2 = 0xC4;

}  // namespace

VTMAPI_STATUS VtmapiGetNicPciInfo(uint32_t handle, Vt_NIC_PCI_INFO* info) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetNicPciInfo()");
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = VTMAPI_OK;
  if (Lookup("VtmapiGetNicPciInfo", handle, {tmapi.phy_list}, &copy, &s,
             "VtmapiGetNicPciInfo(): invalid adapter handle") == nullptr)
    return s;
  if (info->version != 1 && info->version != 2) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetNicPciInfo(): unsupported version");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  if (info->version == 2) {
    info->revision = copy.revision, info->bus_no = copy.bus_no, info->device_no = copy.device_no;
    info->function_no = copy.function_no, info->ui_number = copy.ui_number;
    info->mem_base_low = copy.mem_base_low, info->mem_base_high = copy.mem_base_high, info->irq = copy.irq;
  }
  info->vendor_id = static_cast<uint16_t>(copy.vendor_id);
  info->device_id = static_cast<uint16_t>(copy.device_id);
  info->subsystem_vendor_id = static_cast<uint16_t>(copy.subsystem_vendor_id);
  info->subsystem_id = static_cast<uint16_t>(copy.subsystem_id);
  snprintf(info->manufacturer, sizeof info->manufacturer, "%.*s", static_cast<int>(sizeof copy.manufacturer),
           copy.manufacturer);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetNicPciInfo() return VTMAPI_OK");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetIpAddrInfo(uint32_t handle, uint32_t kind, char* buffer, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetIpAddrInfo()\r\n");
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = VTMAPI_OK;
  if (Lookup("VtmapiGetIpAddrInfo", handle, {tmapi.phy_list, tmapi.aux_list}, &copy, &s,
             "VtmapiGetIpAddrInfo() invalid adapter handle\r\n") == nullptr)
    return s;
  if (length == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetIpAddrInfo(): NULL pointer\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (buffer == nullptr) {
    *length = VTMAPI_IPINFO_BUFFER_SIZE;
    LogMsg(VTMAPI_LOG_INFO, "VtmapiGetIpAddrInfo() required %u bytes\r\n", VTMAPI_IPINFO_BUFFER_SIZE);
    return VTMAPI_OK;
  }
  char addr[VTMAPI_IPINFO_BUFFER_SIZE] = {}, mask[VTMAPI_IPINFO_BUFFER_SIZE] = {};
  char gateway[VTMAPI_IPINFO_BUFFER_SIZE] = {};
  const char* text = nullptr;
  switch (kind) {
    case VTMAPI_IPINFO_ADDRESS:
    case VTMAPI_IPINFO_SUBNET_MASK:
      GetIpMask(copy.service_name, addr, mask);
      text = kind == VTMAPI_IPINFO_ADDRESS ? addr : mask;
      LogMsg(VTMAPI_LOG_INFO,
             kind == VTMAPI_IPINFO_ADDRESS ? "VtmapiGetIpAddrInfo: IPv4 address = %s\n"
                                           : "VtmapiGetIpAddrInfo: Subnet Mask = %s\n",
             text);
      break;
    case VTMAPI_IPINFO_GATEWAY:
      GetGatewayAddr(copy.service_name, gateway);
      text = gateway;
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetIpAddrInfo: Gateway address = %s\n", text);
      break;
    default:
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetIpAddrInfo(): invalid type\r\n");
      return VTMAPI_INVALID_PARAMETER;
  }
  // The caller's buffer holds the 256 bytes the length query answers.
  snprintf(buffer, VTMAPI_IPINFO_BUFFER_SIZE, "%s", text);
  *length = static_cast<uint32_t>(strlen(buffer));
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetMgmtOTPKeys(uint32_t handle, uint32_t* key1, uint32_t* key2) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetMgmtOTPKeys()\r\n");
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = VTMAPI_OK;
  if (Lookup("VtmapiGetMgmtOTPKeys", handle, {tmapi.phy_list}, &copy, &s,
             "VtmapiGetMgmtOTPKeys() invald adapter handle\r\n") == nullptr)
    return s;
  if (key1 == nullptr || key2 == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtOTPKeys() pointer is NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (!FamilyOf(&copy)->Serves(kFamilyAsf) || !IsSeraManage(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtOTPKeys() not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  s = ReadAPE(&copy, kApeRegOtpKey1, key1);
  if (s == VTMAPI_OK) s = ReadAPE(&copy, kApeRegOtpKey2, key2);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtOTPKeys() ReadAPE() failed %ld\r\n", static_cast<long>(s));
    return s;
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetMgmtOTPKeys() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

VTMAPI_STATUS VtmapiGetMgmtProcessors(uint32_t handle, uint32_t* processors) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetMgmtProcessors()\r\n");
  if (processors == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtProcessors() pProc=NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = VTMAPI_OK;
  if (Lookup("VtmapiGetMgmtProcessors", handle, {tmapi.phy_list}, &copy, &s,
             "VtmapiGetMgmtProcessors() invalid adapter handle\r\n") == nullptr)
    return s;
  *processors = 0;
  if (!FamilyOf(&copy)->Serves(kFamilyAsf)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtProcessors() not supported NIC card\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  const bool legacy = IsLegacyBootCode(&copy) != 0;
  if (IsASFPossible(&copy)) {
    if (!legacy) {
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetMgmtProcessors() non legacy NVRAM\r\n");
      return VTMAPI_OK;
    }
    *processors |= VTMAPI_MGMT_PROC_ASF;
  }
  const uint32_t asicRev = AsicRev(copy.chip_rev_id);
  if (asicRev == 1 || asicRev == 2) *processors |= VTMAPI_MGMT_PROC_ASIC_REV_1_2;
  if (HasAPE(&copy)) {
    if (legacy)
      *processors |= VTMAPI_MGMT_PROC_APE;
    else
      LogMsg(VTMAPI_LOG_INFO, "VtmapiGetMgmtProcessors() non legacy NVRAM\r\n");
  }
  LogMsg(VTMAPI_LOG_INFO, "VtmapiGetMgmtProcessors() return VTMAPI_OK\r\n");
  return VTMAPI_OK;
}

namespace {

// The boot-device guard: 0 when the interface may change state.
VTMAPI_STATUS BootGuard(uint32_t handle, const ADAPTER_INFO& copy) {
  const uint32_t type = copy.adapter.nic_type;
  const char* title = copy.adapter.title;
  if (type == VT_NIC_K377 || type == VT_NIC_K373 || type == VT_NIC_K8V47) {
    if (IsBootDev(handle)) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() can not change status on boot devices (%s)\r\n", title);
      return VTMAPI_BOOT_DEV;
    }
    if (IsISCSIBootDevNDIS(handle)) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() can not change status on iSCSI boot NDIS devices (%s)\r\n",
             title);
      return VTMAPI_ISCSI_BOOT_DEV;
    }
  } else if (type == VT_NIC_ISCSI) {
    if (IsISCSIBootDevHBA(handle)) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() can not change status on iSCSI boot HBA devices (%s)\r\n",
             title);
      return VTMAPI_ISCSI_BOOT_DEV;
    }
    return VTMAPI_FEATURE_NOT_AVAILABLE;
  } else if (type == VT_NIC_FCOE) {
    if (IsFcoeBootDevHBA(handle)) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() can not change status on FCoE boot HBA devices (%s)\r\n",
             title);
      return VTMAPI_ISCSI_BOOT_DEV;
    }
    return VTMAPI_FEATURE_NOT_AVAILABLE;
  }
  return VTMAPI_OK;
}

constexpr uint16_t kUpRunning = IFF_UP | IFF_RUNNING;

// Takes the interface down; with a gateway route through its connection, and
// then checks that it is down.
VTMAPI_STATUS Down(ADAPTER_INFO* live, int sock, bool gatewayRoute) {
  const char* ifname = live->service_name;
  if (!gatewayRoute) {
    if (ClrIfFlags(sock, ifname, IFF_UP) != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice(): ClrIfFlags() failed");
      return VTMAPI_REBOOT_REQUIRED;
    }
    return VTMAPI_OK;
  }
  if (BringDownConnection(live, sock) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice(): BringDownConnection() failed");
    return VTMAPI_REBOOT_REQUIRED;
  }
  uint16_t flags = 0;
  int ok = GetIfFlags(sock, ifname, &flags) == 0;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiEnableDevice(): GetIfFlags() iRet = 0x%x, ifFlags = 0x%x", ok, flags);
  if (!ok || (flags & IFF_UP)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice(): GetIfFlags() failed or IFF_UP is set, Interface is NOT down");
    return VTMAPI_REBOOT_REQUIRED;
  }
  return VTMAPI_OK;
}

VTMAPI_STATUS Up(ADAPTER_INFO* live, int sock, bool throughConnection) {
  if (throughConnection) {
    if (BringUpConnection(live, sock) != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice(): BringUpConnection() failed");
      return VTMAPI_REBOOT_REQUIRED;
    }
    live->conn_down_state = 0;
    return VTMAPI_OK;
  }
  if (SetIfFlags(sock, live->service_name, kUpRunning) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() %s: SefIfFlags() failed", live->service_name);
    return VTMAPI_REBOOT_REQUIRED;
  }
  return VTMAPI_OK;
}

bool HasGatewayRoute(const char* ifname) {
  uint32_t gw = 0;
  if (!checkGatewayRoute(ifname, &gw)) {
    LogMsg(VTMAPI_LOG_WARNING, "VtmapiEnableDevice(): checkGatewayRoute() failed");
    return false;
  }
  return gw != 0;
}

}  // namespace

VTMAPI_STATUS VtmapiEnableDevice(uint32_t handle, uint32_t mode) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiEnableDevice()");
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = VTMAPI_OK;
  ADAPTER_INFO* live = Lookup("VtmapiEnableDevice", handle, {tmapi.phy_list, tmapi.fcoe_list, tmapi.iscsi_list},
                              &copy, &s, "VtmapiEnableDevice(): invalid adapter handle");
  if (live == nullptr) return s;
  if (!IsNicSupported(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() return VTMAPI_NOT_SUPPORTED_DRV");
    return VTMAPI_NOT_SUPPORTED_DRV;
  }
  s = BootGuard(handle, copy);
  if (s != VTMAPI_OK) return s;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() socket() failed! %s", strerror(errno));
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  uint16_t flags = 0;
  if (GetIfFlags(sock, live->service_name, &flags) != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() %s: ioctl failed: %s", live->service_name, strerror(errno));
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  switch (mode) {
    case VTMAPI_DEVICE_ENABLE:
      s = Up(live, sock, live->conn_down_state == 1 || live->conn_down_state == 2);
      break;
    case VTMAPI_DEVICE_DISABLE:
      live->conn_down_state = 0;
      s = Down(live, sock, HasGatewayRoute(live->service_name));
      break;
    case VTMAPI_DEVICE_RESTART: {
      bool gw = HasGatewayRoute(live->service_name);
      s = Down(live, sock, gw);
      if (s == VTMAPI_OK) s = Up(live, sock, gw);
      break;
    }
    default:
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiEnableDevice() invalid parameter");
      s = VTMAPI_INVALID_PARAMETER;
  }
  sockGuard.Reset();
  if (s == VTMAPI_OK) LogMsg(VTMAPI_LOG_INFO, "VtmapiEnableDevice() return VTMAPI_OK");
  return s;
}
