// Driver information: turns the host's network interfaces into adapter
// records and fills each with what its Linux driver reports (driver name and
// version, bus position, firmware and PHY versions, link and pause settings,
// PHY address and identifier, MAC addresses, MTU, iSCSI/FCoE boot flags).
//
// Every ethtool and interface request goes through the driver seam; a request
// that fails with EOPNOTSUPP is made once more under "p" + the interface name
// when that name still fits the request's name field.
#ifndef VTDM_CORE_DRIVER_INFO_H
#define VTDM_CORE_DRIVER_INFO_H

#include <cstdint>

struct _ADAPTER_INFO;
struct ifi_info;

// Boot bits of supported_flags.
constexpr uint32_t kBootFlagBootPort = 0x8;
constexpr uint32_t kBootFlagIscsi = 0x800;       // "iBFT" table or boot protocol 4
constexpr uint32_t kBootFlagBift = 0x400;        // "BIFT" table
constexpr uint32_t kBootFlagFcoe = 0x4000;       // "fBFT" table or boot protocol 5
constexpr uint32_t kBootFlagsMask = 0xFFFFB3F7;  // clears the four bits above

// One adapter record per usable interface of tmapi.ifi_list, appended to
// tmapi.phy_list with the next handle; always 0.
int ifi_tmapi_print_all();
// Fills a record from an interface: 1, or GetInfoFromEthtool's 0.
int ifi_tmapi_print(_ADAPTER_INFO* adapter, const ifi_info* ifi);
// 1 when the name is a VLAN device of /proc/net/vlan/config.
int isVnic(const char* ifname);
// ETHTOOL_GDRVINFO: 0, -1 without a socket, or the failed request's result.
int EthtoolGetDrvInfo(_ADAPTER_INFO* adapter);
// GSET, GDRVINFO, GLINK and GPAUSEPARAM: 0 when all four failed, else 1.
int GetInfoFromEthtool(_ADAPTER_INFO* adapter);
// 7 driver unreachable, 1 no socket, else GetPermMacAddr's status.
uint32_t ReadDriverGenInfo(_ADAPTER_INFO* adapter);
// 0 or 28, or GetPhyId's status.
uint32_t ReadDriverGenInfoLinux(_ADAPTER_INFO* adapter);
// True when phy_addr was read.
bool GetPhyAddr(_ADAPTER_INFO* adapter);
// 0 or 28.
uint32_t GetPhyId(_ADAPTER_INFO* adapter);
// ETHTOOL_GPERMADDR into adapter.permanent_mac_addr: 0 or 28.
uint32_t EthtoolGetPermAddr(_ADAPTER_INFO* adapter);
// The NIC's permanent MAC text into adapter.permanent_mac_addr by its
// family's reader; 0, 36 for a NIC without a reader, or the reader's status.
uint32_t GetPermMacAddr(_ADAPTER_INFO* adapter);
// The boot bits of supported_flags from the iSCSI boot table (tmapi.ibft_loc)
// or, without /dev/mem, from the boot agent parameters.
void SetIscsiBootFlagsForDevice(_ADAPTER_INFO* adapter);

#endif
