// The extended link status of a NIC (LinkStatus.h).
#include "LinkStatus.h"

#include "AdapterInfo.h"
#include "ChipSummary.h"
#include "ChipFamily.h"
#include "DriverInfo.h"
#include "SysfsReaders.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstring>

namespace {

constexpr uint32_t kLinkUp = 4;  // adapter record's link_status

// The record of the handle along the four lists, copied; false when none.
bool FindAnyList(uint32_t handle, ADAPTER_INFO* copy) {
  ADAPTER_INFO* const lists[] = {tmapi.phy_list, tmapi.aux_list, tmapi.iscsi_list, tmapi.fcoe_list};
  for (ADAPTER_INFO* l : lists)
    if (FindAdapter(handle, l, copy) != nullptr) return true;
  return false;
}

void LinkStatusCopyText(char* dst, size_t size, const char* src) {
  size_t n = strnlen(src, size - 1);
  memcpy(dst, src, n);
  dst[n] = '\0';
}

void CopyIp(const ADAPTER_INFO& a, Vt_LINK_STATUS_EX* s) {
  s->dhcp_enabled = a.adapter.dhcp_enabled;
  LinkStatusCopyText(s->ip_addr, sizeof s->ip_addr, a.adapter.ip_addr);
  LinkStatusCopyText(s->subnet_mask, sizeof s->subnet_mask, a.adapter.subnet_mask);
  LinkStatusCopyText(s->default_gateway, sizeof s->default_gateway, a.adapter.default_gateway);
  s->ipv6 = a.ipv6;
  s->gateway_v6 = a.gateway_v6;
  s->ipv6_flags = a.ipv6_flags;
}

bool IsStorageChild(const ADAPTER_INFO& a) {
  return a.adapter.nic_type == VT_NIC_ISCSI || a.adapter.nic_type == VT_NIC_FCOE;
}

}  // namespace

VTMAPI_STATUS RetrieveLinkStatusEx(uint32_t handle, Vt_LINK_STATUS_EX* s, uint32_t withIp) {
  ADAPTER_INFO a;
  LibraryLock lock(tmapi.lock_id);
  if (VtmapiIsInitialized() != VTMAPI_OK) {
    return VTMAPI_VTMAPI_NOT_INITIALIZED;
  }
  if (!FindAnyList(handle, &a)) {
    lock.Leave();
    LogMsg(VTMAPI_LOG_DEBUG, "RetrieveLinkStatusEx() invald adapter handle\r\n");
    return VTMAPI_INVALID_HANDLE;
  }
  lock.Leave();
  if (s->version < 1 || s->version > 4) return VTMAPI_UNSUPPORTED_VERSION;

  if (IsStorageChild(a)) {
    a.adapter.driver_loaded = IsNICEnabled(&a) ? 1 : 0;
    s->driver_loaded = a.adapter.driver_loaded;
    s->return_code = 0;
    s->handle = handle;
    return VTMAPI_OK;
  }
  // The driver's view of the port: link, speed, duplex, pause, MAC, MTU.
  if (VTMAPI_STATUS st = ReadDriverGenInfo(&a)) return st;
  if (withIp == 1) ReadTcpipInfoNET(&a);
  if (auto update = FamilyOf(&a)->hooks.update_adapter_info) update(&a);

  bool up = a.link_status == kLinkUp;
  s->link_status.link_status = up ? 1 : 0;
  s->link_status.auto_negotiation_mode = a.autoneg;
  s->link_status.requested_media_type = a.requested_media_type;
  s->link_status.duplex_mode = a.duplex_mode;
  s->link_status.link_speed = up ? a.line_speed : 0;
  s->line_speed_Kbps = up ? a.line_speed_Kbps : 0;
  s->driver_loaded = a.adapter.driver_loaded;
  s->major_version_number = a.major_version_number;
  s->minor_version_number = a.minor_version_number;
  LinkStatusCopyText(s->current_mac_addr, sizeof s->current_mac_addr, a.adapter.current_mac_addr);
  LinkStatusCopyText(s->permanent_mac_addr, sizeof s->permanent_mac_addr, a.adapter.permanent_mac_addr);
  s->SupportedFlags = a.supported_flags;
  s->mtu = a.mtu;
  if (s->version >= 2)
    s->phy_link_speed_mbps = FamilyOf(&a)->Serves(kFamilyMultiSpeedPorts) ? a.phy_link_speed_mbps
                                                                : s->line_speed_Kbps / 1000;
  if (s->version >= 3) s->flow_ctrl = a.flow_ctrl;
  if (s->version >= 4) s->temperature_in_half_celsius = a.curr_temperature;
  if (withIp == 1) CopyIp(a, s);
  s->return_code = 0;
  s->handle = handle;
  return VTMAPI_OK;
}

VTMAPI_STATUS GetAllIPInfo(Vt_LINK_STATUS_EX** status, uint32_t count) {
  LibraryLock lock(tmapi.lock_id);
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next)
    if (!IsStorageChild(*a)) ReadTcpipInfoNET(a);
  lock.Leave();
  for (uint32_t i = 0; i < count; ++i) {
    Vt_LINK_STATUS_EX* s = status[i];
    if (s == nullptr) continue;
    ADAPTER_INFO a;
    lock.Enter();
    bool found = FindAdapter(s->handle, tmapi.phy_list, &a) != nullptr ||
                 FindAdapter(s->handle, tmapi.iscsi_list, &a) != nullptr ||
                 FindAdapter(s->handle, tmapi.fcoe_list, &a) != nullptr;
    lock.Leave();
    if (!found) {
      s->return_code = VTMAPI_INVALID_HANDLE;
      LogMsg(VTMAPI_LOG_DEBUG, "RetrieveLinkStatusEx() invald adapter handle (%lu)\r\n",
             static_cast<unsigned long>(s->handle));
      continue;
    }
    if (!IsStorageChild(a)) CopyIp(a, s);
  }
  return VTMAPI_OK;
}
