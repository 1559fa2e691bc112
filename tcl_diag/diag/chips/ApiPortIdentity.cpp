// Port identity, PCIe link data and management-firmware data of a function,
// as the NIC-record entry points of the device-access API refresh them.
#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "ChipSupport.h"
#include "DiscoveryCache.h"
#include "DriverSeam.h"
#include "PciDev.h"
#include "PortParams.h"
#include "RegAccess.h"
#include "SysRoot.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>

namespace {

constexpr uint32_t kCapPointer = 0x34;
constexpr uint32_t kCapIdPcie = 0x10;
constexpr uint32_t kPcieLinkControl = 0x10;  // link control (low half) and status (high half)
constexpr unsigned long kApiPortIdentityNetworkClass = 0x02;

// The PCIe link status word of the function; false when it has no PCI
// Express capability or its configuration space cannot be read.
bool PcieLinkStatus(const _ADAPTER_INFO* a, uint32_t* status) {
  vtdm::DriverHandle device(vtdm::GetDriver(),
                            open_device(a->domain_no, a->bus_no, a->device_no, a->function_no, O_RDONLY));
  const int h = device.Get();
  if (h < 0) return false;
  bool found = false;
  uint32_t word = 0;
  uint32_t at = 0;
  if (vt_read_pci_config(h, kCapPointer & ~3u, &word) == VTMAPI_OK) at = word & 0xFC;
  for (int guard = 0; at != 0 && guard < 48; ++guard) {
    if (vt_read_pci_config(h, at, &word) != VTMAPI_OK) break;
    if ((word & 0xFF) == kCapIdPcie) {
      found = vt_read_pci_config(h, at + kPcieLinkControl, &word) == VTMAPI_OK;
      if (found) *status = word >> 16;
      break;
    }
    at = (word >> 8) & 0xFC;
  }
  return found;
}

// The record's PCIe speed (25, 50 or 80: hundreds of Mb/s per lane of
// generations 1 to 3) and width codes from the link status.
uint32_t ReadPcieLink(_ADAPTER_INFO* a) {
  uint32_t status = 0;
  if (!PcieLinkStatus(a, &status)) return VTMAPI_READ_PCI_CONFIG_FAILED;
  SetPcieLinkCodes(a, status);
  return VTMAPI_OK;
}

// Number of network functions of the function's PCI device.
uint32_t NetworkFunctions(const _ADAPTER_INFO* a) {
  uint32_t n = 0;
  for (uint32_t fn = 0; fn < 8; ++fn) {
    char path[96];
    snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%x/class", a->domain_no & 0xFFFF,
             a->bus_no & 0xFF, a->device_no & 0x1F, fn);
    std::string text;
    if (vtdisc::ReadHostAttribute(path, &text) && strtoul(text.c_str(), nullptr, 16) >> 16 == kApiPortIdentityNetworkClass)
      ++n;
  }
  return n;
}

}  // namespace

// The first-generation parts this suite manages carry no write-protect strap
// that the records report, so there is nothing to note.
uint32_t ChkWriteProtect(_ADAPTER_INFO*) { return VTMAPI_OK; }

uint32_t IdentifyK377Port(_ADAPTER_INFO* adapter) {
  if (!FamilyOf(adapter)->Serves(kFamilyDualMacPorts)) return VTMAPI_NOT_SUPPORTED_NIC;
  adapter->port_id = (IsWt3DualPort(adapter) || IsWt3MultiPort(adapter)) ? adapter->function_no : 0;
  return VTMAPI_OK;
}

uint32_t ReadK373VbdDrvInfo(_ADAPTER_INFO* adapter) { return ReadPcieLink(adapter); }
uint32_t Wj73GetTSLYNicInfo(Vt_TSLY_ADAPTER_INFO_EX*, _ADAPTER_INFO* adapter, int) {
  return ReadPcieLink(adapter);
}

uint32_t IdentifyK8V47Port(_ADAPTER_INFO* adapter) {
  // Two ports per device; in multi-function mode the partitions of a port
  // alternate with the other port's, so the function's low bit is its port.
  uint32_t functions = NetworkFunctions(adapter);
  adapter->uMaxPhyPorts = functions > 1 ? 2 : 1;
  adapter->port_id = adapter->uMaxPhyPorts > 1 ? (adapter->function_no & 1) : 0;
  adapter->path_id = 0;
  adapter->pf_id = adapter->function_no;
  return VTMAPI_OK;
}

uint32_t ReadWj47VbdDrvInfo(Vt_TSLY_ADAPTER_INFO_EX*, _ADAPTER_INFO* adapter, int) {
  return ReadPcieLink(adapter);
}
uint32_t ReadWj477VbdDrvInfo(Vt_TSLY_ADAPTER_INFO_EX*, _ADAPTER_INFO* adapter, int) {
  return ReadPcieLink(adapter);
}

uint32_t GetK8YxxMfwMediaCode(_ADAPTER_INFO* adapter) {
  std::string answer;
  uint32_t r = vtdm::chips::DebugfsCommand(vtdm::chips::OzdDebugfsNode(adapter, "tests"), "get_mfw_media",
                                           &answer);
  if (r != VTMAPI_OK) return r;
  adapter->transceiver_type = static_cast<uint32_t>(strtoul(answer.c_str(), nullptr, 10));
  return VTMAPI_OK;
}

uint32_t get_K8Yxx_wol_capability(_ADAPTER_INFO* adapter) {
  uint32_t magic = 0;
  int r = NicSupportedWolMagic(adapter, &magic);
  LogMsg(VTMAPI_LOG_INFO, "get_K8Yxx_wol_capability: %s magic packet %u (%d)\n", adapter->service_name,
         magic, r);
  return r >= 0 ? VTMAPI_OK : VTMAPI_DRIVER_COMMUNICATE_ERROR;
}
