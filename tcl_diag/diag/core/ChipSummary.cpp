// Chip-level summary and TCP/IP information of an adapter record.
#include "ChipSummary.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "IfiInfo.h"
#include "NetAddr.h"
#include "PciDev.h"
#include "VtmapiLog.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace {

struct SpeedRow {
  uint32_t code;
  uint64_t bits;
};
constexpr SpeedRow kSpeeds[] = {
    {VT_SPEED_10M, 10000000ULL},     {VT_SPEED_100M, 100000000ULL},   {VT_SPEED_1G, 1000000000ULL},
    {VT_SPEED_10G, 10000000000ULL},  {VT_SPEED_20G, 20000000000ULL},  {VT_SPEED_25G, 25000000000ULL},
    {VT_SPEED_40G, 40000000000ULL},  {VT_SPEED_50G, 50000000000ULL},  {VT_SPEED_100G, 100000000000ULL},
};

// The IPv4 address of a request as dotted text into a 20-byte field.
void DottedText(const sockaddr& sa, char* out, size_t size) {
  sockaddr_in in;
  memcpy(&in, &sa, sizeof in);
  char text[INET_ADDRSTRLEN] = "0.0.0.0";
  inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
  snprintf(out, size, "%s", text);
}

}  // namespace

uint32_t SpeedCodeOfBits(uint64_t bitsPerSecond) {
  for (const SpeedRow& r : kSpeeds)
    if (r.bits == bitsPerSecond) return r.code;
  return VT_SPEED_UNKNOWN;
}

uint32_t KbpsOfSpeedCode(uint32_t code) {
  for (const SpeedRow& r : kSpeeds)
    if (r.code == code) return static_cast<uint32_t>(r.bits / 1000);
  return 0;
}

void UpdateTslyInfoEx(_ADAPTER_INFO* adapter, Vt_TSLY_ADAPTER_INFO_EX* info) {
  if (adapter == nullptr || info == nullptr) return;
  info->vlan_cfg = 0;
  Vt_TSLY_ADAPTER_INFO& t = info->tsly_info;
  t.bus_no = adapter->bus_no;
  t.device_no = adapter->device_no;
  t.function_no = adapter->function_no;
  t.vendor_id = adapter->vendor_id;
  t.device_id = adapter->device_id;
  t.subsystem_vendor_id = adapter->subsystem_vendor_id;
  t.subsystem_id = adapter->subsystem_id;
  t.mem_base_low = adapter->mem_base_low;
  t.mem_base_high = adapter->mem_base_high;
  t.phy_id = adapter->phy_id;
  t.phy_addr = adapter->phy_addr;
  t.irq = adapter->irq;
  t.chip_rev = MapChipRev(adapter);
  // Twelve hex digits into six bytes; the field's last two bytes stay zero.
  uint8_t mac[sizeof t.mac_address] = {};
  HexStrToNum(adapter->adapter.permanent_mac_addr, mac, 7);
  memcpy(t.mac_address, mac, sizeof t.mac_address);
  memcpy(t.node_address, t.mac_address, sizeof t.node_address);
  t.media_type = adapter->media_type;
  t.line_speed = adapter->line_speed;
  t.duplex_mode = adapter->duplex_mode;
  t.link_status = adapter->link_status;
  if (adapter->adapter.driver_loaded != 0) t.drv_state = 0;
  t.drv_major_ver = adapter->major_version_number;
  t.drv_minor_ver = adapter->minor_version_number;
  info->drv_build_ver = adapter->drv_build_ver_num;
  info->SupportedFlags = adapter->supported_flags;
  info->RequestedMediaType = adapter->requested_media_type;
  info->DisableAutoNeg = adapter->autoneg == 0 ? 1 : 0;
  info->MaxSpeed = SpeedCodeOfBits(adapter->max_speed);
  uint32_t kbps = KbpsOfSpeedCode(adapter->line_speed);
  if (kbps != 0) info->line_speed_Kbps = kbps;
}

int ReadTcpipInfoNET(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  int result = 1;
  Vt_ADAPTER_INFO& a = adapter->adapter;
  if (IsUsingDHCP(adapter->service_name, a.ip_addr)) {
    a.dhcp_enabled = 1;
    LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: IsUsingDHCP return 1\r\n");
  } else {
    a.dhcp_enabled = 0;
    LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: IsUsingDHCP return 0\r\n");
  }
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadDriverGenInfo: socket() failed - sockfd = %d\n", sock);
    return 0;
  }
  ifreq ifr;
  memset(&ifr, 0, sizeof ifr);
  // A name that does not fit the request is never cut (a cut name could
  // address another interface): its addresses read as 0.0.0.0.
  const bool fits = strlen(adapter->service_name) < sizeof ifr.ifr_name;
  if (fits) memcpy(ifr.ifr_name, adapter->service_name, strlen(adapter->service_name));
  LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: ifr_name = %s\r\n", ifr.ifr_name);
  ifr.ifr_addr.sa_family = AF_INET;
  if (fits) Ioctl(sock, SIOCGIFADDR, &ifr, "ReadTcpipInfoNET");
  DottedText(ifr.ifr_addr, a.ip_addr, sizeof a.ip_addr);
  LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: ip_addr = %s\r\n", a.ip_addr);
  // The mask is asked with a cleared address, so a failed request reads
  // 0.0.0.0 rather than the interface's address.
  memset(&ifr.ifr_netmask, 0, sizeof ifr.ifr_netmask);
  ifr.ifr_netmask.sa_family = AF_INET;
  if (fits) Ioctl(sock, SIOCGIFNETMASK, &ifr, "ReadTcpipInfoNET");
  DottedText(ifr.ifr_netmask, a.subnet_mask, sizeof a.subnet_mask);
  LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: subnet_mask = %s\r\n", a.subnet_mask);

  int rc = GetGatewayAddr(adapter->service_name, a.default_gateway);
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetGatewayAddr(%s) ret=%d\n", adapter->service_name, rc);
    result = 0;
  }
  LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: default_gateway = %s\r\n", a.default_gateway);
  rc = GetBestIPv6Addr(adapter->service_name, &adapter->ipv6);
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: GetBestIPv6Addr(%s) iRet = %d\n", adapter->service_name, rc);
    result = 0;
  }
  rc = GetGatewayAddr6(adapter->service_name, &adapter->gateway_v6, &adapter->ipv6);
  if (rc < 0) {
    LogMsg(VTMAPI_LOG_INFO, "ReadTcpipInfoNET: GetGatewayAddr6(%s) iRet = %d\n", adapter->service_name, rc);
    result = 0;
  }
  return result;
}
