// iSCSI, FCoE and iSER children of the network interfaces.
#include "StorageChildren.h"

#include "ChipFamily.h"
#include "CoreText.h"
#include "StorageFiles.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

const char* const kIscsiTransportDir = "/sys/class/iscsi_transport";
const char* const kIscsiHostDir = "/sys/class/iscsi_host";
const char* const kFcHostDir = "/sys/class/fc_host";
const char* const kUioDir = "/sys/class/uio";
const char* const kInfinibandDir = "/sys/class/infiniband";

bool StorageChildrenDriverIs(const ADAPTER_INFO* a, const char* name) { return strcmp(a->driver_name, name) == 0; }

// The interface an FC host runs over: its symbolic name holds "kzx2fc" and
// "over <if>", the name ending at a blank, dot or dash ("eth2.100" gives
// eth2). Empty when the host is not one of these.
std::string FcoeInterfaceOf(const std::string& symbolic_name) {
  if (symbolic_name.find("kzx2fc") == std::string::npos) return std::string();
  size_t over = symbolic_name.find("over ");
  if (over == std::string::npos) return std::string();
  size_t start = symbolic_name.find_first_not_of(" .-", over + 5);
  if (start == std::string::npos) return std::string();
  size_t end = symbolic_name.find_first_of(" .-", start);
  return symbolic_name.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The fields a child takes from its network record.
void CopyNetworkFields(ADAPTER_INFO* child, ADAPTER_INFO* net) {
  child->bus_type = net->bus_type;
  child->ui_number = net->ui_number;
  child->bus_no = net->bus_no;
  child->device_no = net->device_no;
  child->function_no = net->function_no;
  child->mem_base_low = net->mem_base_low;
  child->mem_base_high = net->mem_base_high;
  child->irq = net->irq;
  child->phy_id = net->phy_id;
  child->phy_addr = net->phy_addr;
  child->chip_rev_id = net->chip_rev_id;
  child->media_type = net->media_type;
  child->l2_adapter = net;
}

void SearchIscsiChild(ADAPTER_INFO* a) {
  switch (tmapi.iscsi_mode) {
    case 1:
      LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: iSCSI device in the system, tqmk37x in /sys/class/iscsi_transport\n");
      return;
    case 2:
      break;
    default:
      LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: No iSCSI device in the system\n");
      return;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "InitInternalData(): iSCSI device in the system, kzx2i in /sys/class/iscsi_transport\n");
  LogMsg(VTMAPI_LOG_DEBUG, "=============== Search iSCSI device for %s Net device\n", a->service_name);
  std::vector<std::string> hosts;
  if (!storage::SortedEntries(kIscsiHostDir, &hosts, "GetChildInfo")) return;
  for (size_t i = 0; i < hosts.size(); i++) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: namelist[%d] = %s\n", static_cast<int>(i), hosts[i].c_str());
    std::string dir = std::string(kIscsiHostDir) + "/" + hosts[i];
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: dirPath = %s\n", dir.c_str());
    std::string netdev = storage::FirstLine(dir, "netdev");
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: netdev = %s, iSCSI = %p\n", netdev.c_str(),
           static_cast<void*>(a->iscsi_child));
    if (netdev != a->service_name) continue;
    if (!StorageChildrenDriverIs(a, "kzx2") && !StorageChildrenDriverIs(a, "kzx2x")) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: %s can't have a VALID iSCSI device.\n", a->service_name);
      continue;
    }
    if (a->iscsi_child == nullptr) AddIscsiChild(a);
    return;
  }
}

void SearchFcoeChild(ADAPTER_INFO* a) {
  LogMsg(VTMAPI_LOG_DEBUG, "=============== Search FCoE device for %s Net device\n", a->service_name);
  std::vector<std::string> hosts;
  if (!storage::SortedEntries(kFcHostDir, &hosts, "GetChildInfo")) return;
  for (size_t i = 0; i < hosts.size(); i++) {
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: namelist[%d] = %s\n", static_cast<int>(i), hosts[i].c_str());
    std::string dir = std::string(kFcHostDir) + "/" + hosts[i];
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: dirPath = %s\n", dir.c_str());
    if (!FileFoundInDir(dir.c_str(), "npiv_vports_inuse")) continue;
    std::string symbolic = storage::FirstLine(dir, "symbolic_name");
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: symbolic_name = %s, FCoE = %p\n", symbolic.c_str(),
           static_cast<void*>(a->fcoe_child));
    std::string ifname = FcoeInterfaceOf(symbolic);
    if (ifname.empty()) continue;
    LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: net_dev_name = %s\n", ifname.c_str());
    if (ifname != a->service_name) continue;
    if (!StorageChildrenDriverIs(a, "kzx2x")) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: %s can't have a VALID FCoE device.\n", a->service_name);
      continue;
    }
    if (a->fcoe_child == nullptr && AddFcoeChild(a, ifname.c_str())) {
      ADAPTER_INFO* child = a->fcoe_child;
      FormatField(child->fcoe_host_name, sizeof child->fcoe_host_name, "%s", hosts[i].c_str());
      child->adapter.driver_loaded = FcoeDeviceOnLine(child) ? 1 : 0;
      return;
    }
  }
}

// Allocates a child of the network record; null when memory is short.
ADAPTER_INFO* NewChild(ADAPTER_INFO* net, uint32_t nic_type, const char* who) {
  ADAPTER_INFO* child = AllocateAdapter();
  if (child == nullptr) {
    LogMsg(VTMAPI_LOG_WARNING, "%s: memory allocation failed\r\n", who);
    return nullptr;
  }
  CopyNetworkFields(child, net);
  child->adapter.nic_type = nic_type;
  return child;
}

}  // namespace

uint32_t FindIscsi(void) {
  DIR* dir = opendir(vtdm::RootPath(kIscsiTransportDir).c_str());
  if (dir == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindIscsi: %s is not existing\n", kIscsiTransportDir);
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, "FindIscsi: %s is existing\n", kIscsiTransportDir);
  uint32_t mode = 0;
  while (struct dirent* e = readdir(dir)) {
    LogMsg(VTMAPI_LOG_DEBUG, "FindIscsi: dp->d_name = %s\n", e->d_name);
    if (strcmp(e->d_name, "kzx2i") == 0) {
      mode = 2;
      break;
    }
    if (strstr(e->d_name, "tqmk37x") != nullptr) {
      mode = 1;
      break;
    }
  }
  closedir(dir);
  return mode;
}

int GetChildInfo(ADAPTER_INFO* adapter) {
  LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: search child devices for %s\n", adapter->service_name);
  SearchIscsiChild(adapter);
  SearchFcoeChild(adapter);
  return 0;
}

int AddIscsiChild(ADAPTER_INFO* adapter) {
  LogMsg(VTMAPI_LOG_DEBUG, "AddIscsiChild: iSCSI device for %s is found\n", adapter->service_name);
  ADAPTER_INFO* child = NewChild(adapter, VT_NIC_ISCSI, "AddIscsiChild");
  if (child == nullptr) return 0;
  FormatField(child->service_name, sizeof child->service_name, "iscsi_%s", adapter->service_name);
  if (!GetDevInfoFromEnum(child)) {
    FreeAdapter(child);
    LogMsg(VTMAPI_LOG_WARNING, "AddIscsiChild: GetDevInfoFromEnum() failed\r\n");
    return 0;
  }
  child->adapter.driver_loaded = IscsiDevBound(child) ? 1 : 0;
  LogMsg(VTMAPI_LOG_DEBUG, child->adapter.driver_loaded ? "AddIscsiChild: iSCSI device for %s is bound\n"
                                                        : "AddIscsiChild: iSCSI device for %s is NOT bound\n",
         adapter->service_name);
  AppendAdapterList(child, &tmapi.iscsi_list, &tmapi.iscsi_list_tail);
  TakeNextHandle(child, 0);
  adapter->iscsi_child = child;
  LogMsg(VTMAPI_LOG_DEBUG, "AddIscsiChild: iSCSI device for %s is added to iscsi_list, driver_loaded = 0x%x\n",
         adapter->service_name, child->adapter.driver_loaded);
  return 1;
}

int AddFcoeChild(ADAPTER_INFO* adapter, const char* ifname) {
  LogMsg(VTMAPI_LOG_DEBUG, "AddFcoeChild: FCoE device for %s is found\n", adapter->service_name);
  ADAPTER_INFO* child = NewChild(adapter, VT_NIC_FCOE, "AddFcoeChild");
  if (child == nullptr) return 0;
  FormatField(child->service_name, sizeof child->service_name, "fcoe_%s", ifname != nullptr ? ifname : "");
  if (!GetDevInfoFromEnum(child)) {
    FreeAdapter(child);
    LogMsg(VTMAPI_LOG_WARNING, "AddFcoeChild: GetDevInfoFromEnum() failed\r\n");
    return 0;
  }
  AppendAdapterList(child, &tmapi.fcoe_list, &tmapi.fcoe_list_tail);
  TakeNextHandle(child, 0);
  adapter->fcoe_child = child;
  LogMsg(VTMAPI_LOG_DEBUG, "AddFcoeChild: FCoE device for %s is added to fcoe_list\n", adapter->service_name);
  return 1;
}

int IscsiDevBound(ADAPTER_INFO* child) {
  LogMsg(VTMAPI_LOG_DEBUG, "IscsiDevBound: enter\n");
  int bound = 0;
  if (StorageChildrenDriverIs(child, "ozdr")) {
    bound = 1;
  } else if (child->l2_adapter != nullptr) {
    std::vector<std::string> uios;
    if (storage::SortedEntries(kUioDir, &uios, "IscsiDevBound")) {
      for (size_t i = 0; i < uios.size() && !bound; i++) {
        std::string uio = std::string(kUioDir) + "/" + uios[i];
        std::string name = storage::FirstLine(uio, "name");
        if (name != "kzx2_cnic" && name != "kzx2x_cnic") continue;
        std::vector<std::string> entries;
        if (!storage::SortedEntries(uio + "/device", &entries, "IscsiDevBound")) continue;
        for (const std::string& e : entries) {
          if (e.find("host") == std::string::npos) continue;
          if (storage::FirstLine(std::string(kIscsiHostDir) + "/" + e, "netdev") == child->l2_adapter->service_name) {
            LogMsg(VTMAPI_LOG_DEBUG, "IscsiDevBound: iSCSI device for %s is found\n",
                   child->l2_adapter->service_name);
            bound = 1;
            break;
          }
        }
      }
    }
  }
  LogMsg(VTMAPI_LOG_DEBUG, "IscsiDevBound: exit bRet = 0x%x\n", bound);
  return bound;
}

int FcoeDeviceOnLine(ADAPTER_INFO* child) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s: fcoe_host_name = %s\n", "FcoeDeviceOnLine", child->fcoe_host_name);
  std::string state = storage::FirstLine(std::string(kFcHostDir) + "/" + child->fcoe_host_name, "port_state");
  if (state.empty()) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "GetChildInfo: port_state = %s, FCoE = %p\n", state.c_str(), static_cast<void*>(child));
  return state == "Online" ? 1 : 0;
}

int UpdateFcoeServiceName(ADAPTER_INFO* child) {
  LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: enter, service_name = %s, pAdapter = %p\n", child->service_name,
         static_cast<void*>(child));
  std::vector<std::string> hosts;
  if (!storage::SortedEntries(kFcHostDir, &hosts, "UpdateFcoeServiceName")) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: %s is existing\n", kFcHostDir);
  LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: Directory %s has %d files\n", kFcHostDir,
         static_cast<int>(hosts.size()));
  const ADAPTER_INFO* net = child->l2_adapter;
  for (size_t i = 0; i < hosts.size(); i++) {
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: namelist[%d] = %s\n", static_cast<int>(i), hosts[i].c_str());
    std::string dir = std::string(kFcHostDir) + "/" + hosts[i];
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: dirPath = %s\n", dir.c_str());
    if (!FileFoundInDir(dir.c_str(), "npiv_vports_inuse")) continue;
    std::string symbolic = storage::FirstLine(dir, "symbolic_name");
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: symbolic_name = %s\n", symbolic.c_str());
    std::string ifname = FcoeInterfaceOf(symbolic);
    if (ifname.empty() || net == nullptr) continue;
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: net_dev_name = %s, pL2Adapter->service_name = %s\n",
           ifname.c_str(), net->service_name);
    if (ifname != net->service_name || !StorageChildrenDriverIs(net, "kzx2x")) continue;
    std::string state = storage::FirstLine(dir, "port_state");
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: port_state = %s\n", state.c_str());
    if (state != "Online") continue;
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: online state detected, net_dev_name = %s\n", ifname.c_str());
    LogMsg(VTMAPI_LOG_DEBUG, "UpdateFcoeServiceName: online state detected, host_name = %s.\n", hosts[i].c_str());
    FormatField(child->service_name, sizeof child->service_name, "fcoe_%s", ifname.c_str());
    FormatField(child->fcoe_host_name, sizeof child->fcoe_host_name, "%s", hosts[i].c_str());
    child->adapter.driver_loaded = 1;
    return 1;
  }
  return 0;
}

int GetIserChildInfo(ADAPTER_INFO* adapter) {
  if (!FamilyOf(adapter)->Serves(kFamilyStorageFunctions)) return 0;
  LogMsg(VTMAPI_LOG_DEBUG, "GetIserChildInfo: search iser child devices for %s\n", adapter->service_name);
  std::vector<std::string> devices;
  if (!storage::SortedEntries(kInfinibandDir, &devices, "GetIserChildInfo")) return 0;
  for (const std::string& dev : devices) {
    std::string net_dir = std::string(kInfinibandDir) + "/" + dev + "/device/net";
    LogMsg(VTMAPI_LOG_DEBUG, "GetIserChildInfo: dirPath = %s\n", net_dir.c_str());
    std::vector<std::string> nets;
    if (!storage::SortedEntries(net_dir, &nets, nullptr)) continue;
    for (size_t i = 0; i < nets.size(); i++) {
      LogMsg(VTMAPI_LOG_DEBUG, "GetIserChildInfo: netlist[%d] = %s\n", static_cast<int>(i), nets[i].c_str());
      if (nets[i] != adapter->service_name) continue;
      if (StorageChildrenDriverIs(adapter, "ozde") && adapter->iscsi_child == nullptr && AddIserChild(adapter)) {
        uint8_t mac[6];
        if (storage::ParseMac(storage::FirstLine(net_dir + "/" + nets[i], "address"), mac)) {
          memcpy(adapter->iscsi_child->iscsi_mac_addr, mac, sizeof mac);
          memcpy(adapter->iscsi_mac_addr, mac, sizeof mac);
        }
      }
      break;  // the rest of this device's list is not looked at
    }
  }
  return 0;
}

int AddIserChild(ADAPTER_INFO* adapter) {
  LogMsg(VTMAPI_LOG_DEBUG, "AddIserChild: Iser device for %s is found\n", adapter->service_name);
  ADAPTER_INFO* child = NewChild(adapter, VT_NIC_ISCSI, "AddIserChild");
  if (child == nullptr) return 0;
  memcpy(child->manufacturer, adapter->manufacturer, sizeof child->manufacturer);
  child->vendor_id = adapter->vendor_id;
  child->device_id = adapter->device_id;
  child->subsystem_id = adapter->subsystem_id;
  child->subsystem_vendor_id = adapter->subsystem_vendor_id;
  child->revision = adapter->revision;
  FormatField(child->service_name, sizeof child->service_name, "iscsi_%s", adapter->service_name);
  FormatField(child->adapter.product_name, sizeof child->adapter.product_name, "ozdr");
  FormatField(child->driver_name, sizeof child->driver_name, "ozdr");
  FormatField(child->adapter.description, sizeof child->adapter.description, "iSER over %s", adapter->service_name);
  FormatField(child->adapter.title, sizeof child->adapter.title, "iSER over %s", adapter->service_name);
  std::string version = storage::FirstLine("/sys/module/ozdr", "version");
  if (!version.empty())
    FormatField(child->adapter.driver_version, sizeof child->adapter.driver_version, "%s", version.c_str());
  child->adapter.driver_loaded = IscsiDevBound(child) ? 1 : 0;
  if (!AppendAdapterList(child, &tmapi.iscsi_list, &tmapi.iscsi_list_tail)) {
    FreeAdapter(child);
    LogMsg(VTMAPI_LOG_DEBUG, "AddIserChild: AppendAdapterList() iscsi failed\r\n");
    return 0;
  }
  TakeNextHandle(child, 0);
  adapter->iscsi_child = child;
  LogMsg(VTMAPI_LOG_DEBUG, "AddIserChild: Iser device for %s is added to iscsi_list, driver_loaded = 0x%x\n",
         adapter->service_name, child->adapter.driver_loaded);
  return 1;
}
