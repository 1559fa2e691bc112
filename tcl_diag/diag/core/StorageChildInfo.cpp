// The product, driver and service data of an iSCSI or FCoE child function.
#include "StorageChildren.h"

#include "AdapterInfo.h"
#include "DiscoveryCache.h"
#include "InventoryFiles.h"
#include "SysRoot.h"
#include "VtmapiLog.h"

#include <cstdio>
#include <string>

namespace {

// The version the loaded storage driver reports, or "0.0.0".
std::string StorageDriverVersion(const char* driver) {
  std::string text;
  if (!vtdisc::ReadHostAttribute(std::string("/sys/module/") + driver + "/version", &text))
    return "0.0.0";
  size_t end = text.find_first_of(" \t\r\n");
  if (end != std::string::npos) text.resize(end);
  return text.empty() ? "0.0.0" : text;
}

}  // namespace

int GetDevInfoFromEnum(_ADAPTER_INFO* child) {
  auto CopyField = [](char* dst, size_t size, const char* src) { vtinv::CopyText(dst, size, src); };
  const _ADAPTER_INFO* net = child->l2_adapter;
  bool iscsi = child->adapter.nic_type == VT_NIC_ISCSI;
  const char* driver = iscsi ? "kzx2i" : "kzx2fc";
  const char* kind = iscsi ? "iSCSI" : "FCoE";
  Vt_ADAPTER_INFO& a = child->adapter;
  CopyField(a.product_name, sizeof a.product_name, driver);
  CopyField(child->driver_name, sizeof child->driver_name, driver);
  std::string text = std::string(kind) + " over " + (net ? net->service_name : "");
  CopyField(a.description, sizeof a.description, text.c_str());
  CopyField(a.title, sizeof a.title, text.c_str());
  CopyField(child->manufacturer, sizeof child->manufacturer, "Veltrin Corporation");
  if (net != nullptr) {
    child->vendor_id = net->vendor_id;
    child->device_id = net->device_id;
    child->subsystem_id = net->subsystem_id;
    child->subsystem_vendor_id = net->subsystem_vendor_id;
    child->revision = net->revision;
  }
  std::string version = StorageDriverVersion(driver);
  CopyField(a.driver_version, sizeof a.driver_version, version.c_str());
  unsigned major = 0, minor = 0, build = 0;
  sscanf(a.driver_version, "%u.%u.%u", &major, &minor, &build);
  child->major_version_number = major;
  child->minor_version_number = minor;
  child->drv_build_ver_num = build;
  return 1;
}
