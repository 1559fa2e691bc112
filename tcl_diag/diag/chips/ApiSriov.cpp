// SR-IOV data of a Morvik or Zr4 network function from the PCI function's
// SR-IOV attributes in sysfs (sriov_totalvfs, sriov_numvfs and the virtfn<n>
// links of its enabled virtual functions), the transceiver pages of a Zr4
// port, the configuration method and the VF channel count. The SR-IOV
// setting for the next boot is in NvramFeatureCfg.cpp.
#include "ChipApiServices.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "FecPrivFlags.h"
#include "NetworkManager.h"
#include "SysRoot.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <algorithm>
#include <cstdio>
#include <dirent.h>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>

namespace {

constexpr uint32_t kSriovRecordVersion = 1;
constexpr uint8_t kSwitchTypeExternal = 1;

std::string FunctionDir(const _ADAPTER_INFO* a) {
  char path[96];
  snprintf(path, sizeof path, "/sys/bus/pci/devices/%04x:%02x:%02x.%x", a->domain_no & 0xFFFF, a->bus_no & 0xFF,
           a->device_no & 0x1F, a->function_no & 0x7);
  return path;
}

// A decimal attribute of the function; false when it cannot be read.
bool Attribute(const _ADAPTER_INFO* a, const char* name, uint32_t* value) {
  std::string text;
  if (!vtdm::ReadFile(vtdm::RootPath(FunctionDir(a) + "/" + name), text) || text.empty()) return false;
  *value = static_cast<uint32_t>(strtoul(text.c_str(), nullptr, 10));
  return true;
}

uint8_t SriovByte(uint32_t v) { return static_cast<uint8_t>(v > 0xFF ? 0xFF : v); }

uint32_t SwitchInfo(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_INFO* info) {
  if (info->version != kSriovRecordVersion) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t total = 0, active = 0;
  if (!Attribute(a, "sriov_totalvfs", &total)) return VTMAPI_NOT_SUPPORTED_NIC;
  Attribute(a, "sriov_numvfs", &active);
  info->switch_type = kSwitchTypeExternal;
  info->num_of_hw_available_vfs = SriovByte(total);
  info->num_of_available_vfs = SriovByte(total > active ? total - active : 0);
  info->max_vf_chains_per_vf = 1;
  // The switch is named after the function's interface, one character a unit.
  Vt_SRIOV_NAME& name = info->switch_friendly_name;
  const size_t room = sizeof name.name / sizeof name.name[0];
  const size_t n = strnlen(a->service_name, std::min(room, sizeof a->service_name));
  for (size_t i = 0; i < n; ++i) name.name[i] = static_cast<unsigned char>(a->service_name[i]);
  name.length = static_cast<uint16_t>(n);
  return VTMAPI_OK;
}

uint32_t SwitchStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* stats) {
  if (stats->version != kSriovRecordVersion) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t total = 0, active = 0;
  if (!Attribute(a, "sriov_totalvfs", &total)) return VTMAPI_NOT_SUPPORTED_NIC;
  Attribute(a, "sriov_numvfs", &active);
  stats->switch_type = kSwitchTypeExternal;
  stats->num_of_active_vfs = SriovByte(active);
  return VTMAPI_OK;
}

// The network interface of an enabled VF in this host (the name under its
// function's net folder), or empty.
std::string VfInterface(const _ADAPTER_INFO* a, uint32_t vf) {
  const std::string dir = vtdm::RootPath(FunctionDir(a) + "/virtfn" + std::to_string(vf) + "/net");
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return std::string();
  std::string name;
  while (const dirent* e = readdir(d))
    if (e->d_name[0] != '.') {
      name = e->d_name;
      break;
    }
  closedir(d);
  return name;
}

// The enabled VFs' headers and, for each VF with a network interface in this
// host, its traffic counters as "ip -s link" shows them; the others stay as
// the caller zeroed them.
uint32_t VfStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* sw, uint32_t n, Vt_SRIOV_VF_STATS* vf) {
  uint32_t r = SwitchStats(a, sw);
  if (r != VTMAPI_OK) return r;
  uint32_t count = sw->num_of_active_vfs < n ? sw->num_of_active_vfs : n;
  for (uint32_t i = 0; i < count; ++i) {
    vf[i].vf_header.relative_vf_id = static_cast<uint8_t>(i);
    const std::string ifname = VfInterface(a, i);
    if (!ifname.empty())
      ReadVfStats(ifname.c_str(), &vf[i].total_sent_bytes, &vf[i].total_sent_pkts, &vf[i].total_recv_bytes,
                  &vf[i].total_recv_pkts);
  }
  return VTMAPI_OK;
}

uint32_t VfInfo(_ADAPTER_INFO* a, uint32_t* count, Vt_SRIOV_VF_INFO* vf) {
  uint32_t total = 0, active = 0;
  if (count == nullptr) return VTMAPI_INVALID_PARAMETER;
  if (!Attribute(a, "sriov_totalvfs", &total)) return VTMAPI_NOT_SUPPORTED_NIC;
  Attribute(a, "sriov_numvfs", &active);
  uint32_t n = active < *count ? active : *count;
  for (uint32_t i = 0; i < n; ++i) {
    vf[i].vf_header.relative_vf_id = static_cast<uint8_t>(i);
    std::string link = vtdm::RootPath(FunctionDir(a) + "/virtfn" + std::to_string(i));
    GetVFBusDeviceFunction(link.c_str(), &vf[i].bus_no, &vf[i].device_no, &vf[i].function_no);
  }
  *count = n;
  return VTMAPI_OK;
}

}  // namespace

uint32_t GetSRIOVSwitchStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* s) { return SwitchStats(a, s); }
uint32_t GetK8YXXSRIOVSwitchStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* s) { return SwitchStats(a, s); }
uint32_t GetSRIOVSwitchInfo(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_INFO* i) { return SwitchInfo(a, i); }
uint32_t GetK8YXXSRIOVSwitchInfo(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_INFO* i) { return SwitchInfo(a, i); }
uint32_t GetSRIOVVFStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* s, uint32_t n, Vt_SRIOV_VF_STATS* v) {
  return VfStats(a, s, n, v);
}
uint32_t GetK8YXXSRIOVVFStats(_ADAPTER_INFO* a, Vt_SRIOV_SWITCH_STATS* s, uint32_t n, Vt_SRIOV_VF_STATS* v) {
  return VfStats(a, s, n, v);
}
uint32_t GetSRIOVVFInfo(_ADAPTER_INFO* a, uint32_t* c, Vt_SRIOV_VF_INFO* v) { return VfInfo(a, c, v); }
uint32_t GetK8YXXSRIOVVFInfo(_ADAPTER_INFO* a, uint32_t* c, Vt_SRIOV_VF_INFO* v) { return VfInfo(a, c, v); }

uint32_t get_num_vf_vc(_ADAPTER_INFO* adapter, uint32_t* count) {
  uint32_t active = 0;
  if (!Attribute(adapter, "sriov_numvfs", &active)) active = 0;
  *count = active;
  return VTMAPI_OK;
}

// The NVRAM configuration method of a Zr4 port: 1 through the driver's
// NVRAM-configuration options (drivers from 8.60), 0 the legacy one.
uint32_t get_curr_config_method(_ADAPTER_INFO* adapter, uint32_t* method) {
  if (!FamilyOf(adapter)->Serves(kFamilyNvmCfgOptions)) return VTMAPI_NOT_SUPPORTED_NIC;
  uint32_t older = 0;
  if (vt_chk_drvr_for_nvm_cfg(adapter, &older) != 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  *method = older ? 0 : 1;
  return VTMAPI_OK;
}

namespace {

// One page through the phy node: 256 bytes as 512 hexadecimal digits.
uint32_t ReadSfpPage(const std::string& node, const char* command, uint8_t* page) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle hGuard = vtdm::OpenNode(node, O_RDWR);
  const int h = hGuard.Get();
  if (h < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  char text[600] = {};
  size_t len = strlen(command);
  ssize_t n = -1;
  if (drv.Pwrite(h, command, len, 0) == static_cast<ssize_t>(len)) n = drv.Pread(h, text, sizeof text - 1, 0);
  hGuard.Reset();
  if (n < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  if (n < 512) return VTMAPI_INVALID_DATA_FROM_DRIVER;
  for (size_t i = 0; i < 256; ++i) {
    char hex[3] = {text[2 * i], text[2 * i + 1], '\0'};
    char* end = nullptr;
    unsigned long v = strtoul(hex, &end, 16);
    if (end != hex + 2) return VTMAPI_INVALID_DATA_FROM_DRIVER;
    page[i] = static_cast<uint8_t>(v);
  }
  return VTMAPI_OK;
}

}  // namespace

uint32_t Zr4_SFP_Decode_Cmd(_ADAPTER_INFO* adapter, Vt_DECODED_SFP_DATA* data) {
  if (data == nullptr) return VTMAPI_INVALID_PARAMETER;
  const std::string node = vtdm::chips::OzdDebugfsNode(adapter, "phy");
  uint32_t r = ReadSfpPage(node, "read_sfp 0xa0", data->dataA0);
  if (r != VTMAPI_OK) return r;
  // The diagnostic page exists only where the module implements digital
  // diagnostics (byte 92, bit 0x40); otherwise it stays as the caller left it.
  return (data->dataA0[92] & 0x40) != 0 ? ReadSfpPage(node, "read_sfp 0xa2", data->dataA2) : VTMAPI_OK;
}
