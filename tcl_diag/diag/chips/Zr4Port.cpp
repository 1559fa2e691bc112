// Identity and speeds of a Zr4 port.
//
// The port is identified from the PCI functions of its device: the network
// functions of one device are its physical ports, numbered by function; two
// paths (engines) serve the even and the odd functions. Speeds come from the
// driver's link settings.
#include "ChipSupport.h"

#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "DiscoveryCache.h"
#include "Ethtool.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t kFunctionsPerDevice = 8;
constexpr unsigned long kZr4PortNetworkClass = 0x02;  // PCI base class

// The PCI class word of one function, or -1 when the function is absent.
long FunctionClass(const _ADAPTER_INFO* a, uint32_t fn) {
  char path[96];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%x/class", a->domain_no & 0xFFFF,
           a->bus_no & 0xFF, a->device_no & 0x1F, fn);
  std::string text;
  if (!vtdisc::ReadHostAttribute(path, &text)) return -1;
  return static_cast<long>(strtoul(text.c_str(), nullptr, 16));
}

// Capability bits of the speed-capability mask, by kernel link-mode bit.
struct SpeedCap {
  uint32_t bit;
  uint32_t cap;
};
constexpr SpeedCap kSpeedCaps[] = {
    {12, 0x2}, {18, 0x2}, {19, 0x2}, {42, 0x2}, {43, 0x2}, {44, 0x2}, {45, 0x2}, {46, 0x2},  // 10G
    {21, 0x4}, {22, 0x4},                                                                    // 20G
    {31, 0x8}, {32, 0x8}, {33, 0x8},                                                         // 25G
    {34, 0x20}, {35, 0x20}, {40, 0x20},                                                      // 50G
    {36, 0x40}, {37, 0x40}, {38, 0x40}, {39, 0x40},                                          // 100G
};

constexpr uint32_t kPortSpeeds[] = {1000, 10000, 20000, 25000, 40000, 50000, 100000};

void RefreshSpeeds(_ADAPTER_INFO* adapter) {
  ethtool_linksettings_record* rec = get_ethtool_linksettings(adapter);
  if (rec == nullptr) return;
  uint32_t mask = 0;
  for (const SpeedCap& c : kSpeedCaps)
    if (ethtool_link_mode_test_bit(c.bit, rec->supported)) mask |= c.cap;
  adapter->speed_cap_mask = mask;
  adapter->phy_link_speed_mbps = 0;
  for (uint32_t s : kPortSpeeds)
    if (rec->hdr.speed == s) adapter->phy_link_speed_mbps = s;
  free_ethtool_linksettings(rec);
}

}  // namespace

int UpdateK8YxxAdapterInfo(_ADAPTER_INFO* adapter) {
  uint32_t fn = adapter->function_no;
  uint32_t ports = 0;
  for (uint32_t f = 0; f < kFunctionsPerDevice; ++f) {
    long cls = FunctionClass(adapter, f);
    if (cls >= 0 && static_cast<unsigned long>(cls) >> 16 == kZr4PortNetworkClass) ++ports;
  }
  int ret = 0;
  if (fn >= kFunctionsPerDevice || FunctionClass(adapter, fn) < 0)
    ret = 1;
  else if (ports == 0)
    ret = 2;
  if (ret != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateK8YxxAdapterInfo failed ret %d\n", ret);
    return ret;
  }
  adapter->pf_id = fn;
  adapter->path_id = fn & 1;
  adapter->uMaxPhyPorts = ports;
  adapter->port_id = fn % ports;
  adapter->is_incompatible = 0;
  GetK8YxxMfwMediaCode(adapter);  // a node that does not answer keeps the last code
  RefreshSpeeds(adapter);
  return 0;
}
