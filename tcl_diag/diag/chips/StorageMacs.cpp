// The iSCSI and FCoE addresses a port's offload functions publish.
#include "ChipAccess.h"

#include "AdapterInfo.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>

namespace vtdm {
namespace chips {
namespace {

// The PCI function folder name of the record ("0000:03:00.0").
std::string PciName(const _ADAPTER_INFO* a) {
  char name[16];
  snprintf(name, sizeof name, "%04x:%02x:%02x.%x", a->domain_no & 0xFFFF, a->bus_no & 0xFF,
           a->device_no & 0x1F, a->function_no & 0x7);
  return name;
}

// True when the SCSI host's device sits directly under the PCI function.
bool HostOfFunction(const std::string& hostDir, const std::string& pci) {
  char real[PATH_MAX];
  if (realpath((hostDir + "/device").c_str(), real) == nullptr) return false;
  std::string dev(real);
  size_t slash = dev.rfind('/');
  if (slash == std::string::npos || slash == 0) return false;
  std::string parent = dev.substr(0, slash);
  return parent.size() >= pci.size() &&
         parent.compare(parent.size() - pci.size(), pci.size(), pci) == 0 &&
         (parent.size() == pci.size() || parent[parent.size() - pci.size() - 1] == '/');
}

bool ParseMac(const std::string& text, uint8_t* mac) {
  unsigned b[6];
  if (sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) != 6)
    return false;
  for (int i = 0; i < 6; ++i) mac[i] = static_cast<uint8_t>(b[i]);
  return true;
}

// Reads attr of the first host of a class folder that belongs to the function.
bool ReadHostMac(const char* classDir, const char* attr, const std::string& pci, uint8_t* mac) {
  std::string cls = RootPath(classDir);
  DIR* d = opendir(cls.c_str());
  if (d == nullptr) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string host = cls + "/" + e->d_name;
    std::string text;
    if (!HostOfFunction(host, pci) || !ReadFile(host + "/" + attr, text)) continue;
    if (ParseMac(text, mac)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

}  // namespace

void ReadStorageMacs(_ADAPTER_INFO* adapter) {
  std::string pci = PciName(adapter);
  if (ReadHostMac("/sys/class/iscsi_host", "hwaddress", pci, adapter->iscsi_mac_addr))
    LogMsg(VTMAPI_LOG_INFO, "%s: iSCSI MAC address from the offload function\n", adapter->service_name);
  if (ReadHostMac("/sys/class/scsi_host", "fcoe_mac", pci, adapter->fcoe_mac_addr))
    LogMsg(VTMAPI_LOG_INFO, "%s: FCoE MAC address from the offload function\n", adapter->service_name);
}

}  // namespace chips
}  // namespace vtdm
