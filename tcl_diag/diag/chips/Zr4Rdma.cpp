// RDMA state of a Zr4 port and the two RDMA advanced parameters.
//
// The adapter's RDMA interface is the one of the host's RDMA interfaces
// (/sys/class/infiniband) whose network device is the adapter's interface.
// Its active MTU is the largest RDMA MTU that fits the interface MTU after the
// RoCE headers, as the kernel derives it for RoCE ports.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "AdvParams.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "PersistFiles.h"
#include "SysRoot.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>

namespace {

constexpr const char* kZr4RdmaRdmaClass = "/sys/class/infiniband";
// GRH, UDP, BTH, XRC, atomic extended header and ICRC of a RoCE packet.
constexpr int kRoceHeaderBytes = 40 + 8 + 12 + 4 + 28 + 4;
constexpr uint32_t kRdmaMtus[] = {4096, 2048, 1024, 512, 256};

enum class Lookup { kFound, kNone, kError };

// Finds the RDMA device of the adapter's interface; kNone when the host has
// no RDMA interface or none belongs to the adapter. *err holds the errno of a
// failed enumeration.
Lookup Zr4RdmaFindRdmaDevice(const _ADAPTER_INFO* adapter, std::string* device, int* err) {
  std::string cls = vtdm::RootPath(kZr4RdmaRdmaClass);
  DIR* d = opendir(cls.c_str());
  if (d == nullptr) {
    if (errno == ENOENT) return Lookup::kNone;
    *err = errno;
    return Lookup::kError;
  }
  Lookup r = Lookup::kNone;
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  std::string ifname(adapter->service_name, n < IFNAMSIZ ? n : 0);
  while (dirent* e = readdir(d)) {
    if (e->d_name[0] == '.' || ifname.empty()) continue;
    struct stat st;
    std::string net = cls + "/" + e->d_name + "/device/net/" + ifname;
    if (stat(net.c_str(), &st) == 0) {
      *device = e->d_name;
      r = Lookup::kFound;
      break;
    }
  }
  closedir(d);
  return r;
}

std::string DeviceAttribute(const std::string& device, const char* attr) {
  std::string text;
  vtdm::ReadFile(vtdm::RootPath(std::string(kZr4RdmaRdmaClass) + "/" + device + "/" + attr), text);
  return text;
}

// The interface MTU through the driver; 0 when it cannot be read.
int InterfaceMtu(const _ADAPTER_INFO* adapter) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) return 0;
  ifreq req{};
  size_t n = strnlen(adapter->service_name, IFNAMSIZ);
  int mtu = 0;
  if (n < IFNAMSIZ) {
    memcpy(req.ifr_name, adapter->service_name, n);
    if (drv.Ioctl(sock, SIOCGIFMTU, &req) == 0) mtu = req.ifr_mtu;
  }
  return mtu;
}

}  // namespace

int get_current_roce_status(const _ADAPTER_INFO* adapter, uint32_t* status) {
  *status = 0;
  std::string device;
  int err = 0;
  Lookup l = Zr4RdmaFindRdmaDevice(adapter, &device, &err);
  if (l == Lookup::kError) return err;
  if (l == Lookup::kNone) return 0;
  // An RNIC node is iWARP; a channel adapter on an Ethernet link layer is RoCE.
  if (DeviceAttribute(device, "node_type").compare(0, 1, "4") == 0)
    *status = 2;
  else if (DeviceAttribute(device, "ports/1/link_layer").compare(0, 8, "Ethernet") == 0)
    *status = 1;
  return 0;
}

int get_current_roce_mtu(const _ADAPTER_INFO* adapter, uint32_t* mtu) {
  *mtu = 0;
  std::string device;
  int err = 0;
  Lookup l = Zr4RdmaFindRdmaDevice(adapter, &device, &err);
  if (l == Lookup::kError) return err;
  if (l == Lookup::kNone) return 0;
  int room = InterfaceMtu(adapter) - kRoceHeaderBytes;
  for (uint32_t m : kRdmaMtus) {
    if (room >= static_cast<int>(m)) {
      *mtu = m;
      break;
    }
  }
  return 0;
}

int GetRoCECurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  if (!FamilyOf(adapter)->Serves(kFamilyRdma)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (value != nullptr && *length > 0) value[0] = '\0';
  char recorded[64] = {};
  GetAdvKeyInPersistentFile(adapter, "RDMAMode", recorded);
  uint32_t status = 0;
  if (get_current_roce_status(adapter, &status) != 0) status = 0;
  char text[16];
  snprintf(text, sizeof text, "%u", status);
  return AdvParamAnswer(adapter, "GetRoCECurVal", "RDMAMode", text, value, length);
}

int GetRoCECurMtuVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  if (!FamilyOf(adapter)->Serves(kFamilyRdma)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (value != nullptr && *length > 0) value[0] = '\0';
  char recorded[64] = {};
  GetAdvKeyInPersistentFile(adapter, "RDMACurrMTU", recorded);
  uint32_t mtu = 0;
  if (get_current_roce_mtu(adapter, &mtu) != 0) mtu = 0;
  const char* text = "";
  switch (mtu) {
    case 0: text = "0"; break;
    case 256: text = "1"; break;
    case 512: text = "2"; break;
    case 1024: text = "3"; break;
    case 2048: text = "4"; break;
    case 4096: text = "5"; break;
    default: break;
  }
  return AdvParamAnswer(adapter, "GetRoCECurMtuVal", "RDMACurrMTU", text, value, length);
}

int SetRoCECurVal(_ADAPTER_INFO*, const char*) { return 0; }
int SetRoCECurMtuVal(_ADAPTER_INFO*, const char*) { return 0; }
