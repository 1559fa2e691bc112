// The iSCSI and FCoE addresses a port's offload functions publish.
#include "ChipAccess.h"

#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "ProgramRunner.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <map>
#include <mutex>
#include <string>
#include <vector>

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

// True when the SCSI host's device (its resolved path) sits directly under
// the PCI function.
bool DeviceOfFunction(const std::string& dev, const std::string& pci) {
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

// One host of a class folder: its device's resolved path (empty when it
// cannot be resolved) and the attribute's text (read false: none).
struct ScannedHost {
  std::string device;
  bool read = false;
  std::string text;
};

// The hosts of a class folder in the order the folder lists them; false
// when the folder cannot be opened.
bool ScanHosts(const char* classDir, const char* attr, std::vector<ScannedHost>& hosts) {
  std::string cls = RootPath(classDir);
  DIR* d = opendir(cls.c_str());
  if (d == nullptr) return false;
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.') continue;
    std::string host = cls + "/" + e->d_name;
    ScannedHost h;
    char real[PATH_MAX];
    if (realpath((host + "/device").c_str(), real) != nullptr) h.device = real;
    if (!h.device.empty()) h.read = ReadFile(host + "/" + attr, h.text);
    hosts.push_back(std::move(h));
  }
  closedir(d);
  return true;
}

// A scan as one operation of the library made it (a discovery or a
// refresh): the hosts appear and go with their offload drivers, a change of
// the devices (a program run, a write) or a new operation, so every port's
// lookup of the same operation finds them in it while no device changed;
// outside an operation every lookup scans.
struct KeptScan {
  unsigned long operation = 0;
  uint64_t changes = 0;
  bool opened = false;
  std::vector<ScannedHost> hosts;
};

std::mutex g_scanLock;
std::map<std::string, KeptScan> g_scans;  // by class folder and attribute

bool HostsOf(const char* classDir, const char* attr, std::vector<ScannedHost>& hosts) {
  const std::string key = std::string(classDir) + '\0' + attr;
  unsigned long operation = 0;
  const bool keeping = KeepingAnswers(&operation);
  const uint64_t changes = DeviceChangeCount();
  if (keeping) {
    std::lock_guard<std::mutex> hold(g_scanLock);
    auto it = g_scans.find(key);
    if (it != g_scans.end() && it->second.operation == operation && it->second.changes == changes) {
      hosts = it->second.hosts;
      return it->second.opened;
    }
  }
  const bool opened = ScanHosts(classDir, attr, hosts);
  unsigned long now = 0;
  // What was read while another operation began or a device changed may
  // hold either: it is not kept.
  if (!keeping || !KeepingAnswers(&now) || now != operation || DeviceChangeCount() != changes) return opened;
  std::lock_guard<std::mutex> hold(g_scanLock);
  g_scans[key] = KeptScan{operation, changes, opened, hosts};
  return opened;
}

// Reads attr of the first host of a class folder that belongs to the function.
bool ReadHostMac(const char* classDir, const char* attr, const std::string& pci, uint8_t* mac) {
  std::vector<ScannedHost> hosts;
  if (!HostsOf(classDir, attr, hosts)) return false;
  for (const ScannedHost& h : hosts)
    if (!h.device.empty() && DeviceOfFunction(h.device, pci) && h.read && ParseMac(h.text, mac)) return true;
  return false;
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
