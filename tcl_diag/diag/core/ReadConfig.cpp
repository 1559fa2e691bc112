// The discovery sequence that builds the adapter lists. Its order is relied
// on: children are attached before the PCI data is merged, and the Zr4
// storage functions join phy_list after every network interface.
#include "Vtmapi.h"

#include "AdapterInfo.h"
#include "Discovery.h"
#include "DriverInfo.h"
#include "FwTables.h"
#include "IfiInfo.h"
#include "StorageChildren.h"
#include "VtmapiLog.h"

VTMAPI_STATUS ReadConfigLinux(void) {
  // Only a failed iSCSI boot table check can stop the start.
  VTMAPI_STATUS status = CheckIscsiBoot();
  if (status != VTMAPI_OK) return status;

  tmapi.ifi_list = GetAllNetInfo();
  ifi_tmapi_print_all();
  GetSlotNumber();

  tmapi.iscsi_mode = FindIscsi();
  LogMsg(VTMAPI_LOG_DEBUG, "ReadConfigLinux(): iscsi_mode = 0x%x ", tmapi.iscsi_mode);
  for (ADAPTER_INFO* a = tmapi.phy_list; a != nullptr; a = a->next) {
    const uint32_t type = a->adapter.nic_type;
    if (type != VT_NIC_K373 && type != VT_NIC_K8V47 && type != VT_NIC_K8YXX) continue;
    LogMsg(VTMAPI_LOG_DEBUG, "service_name: %s\n", a->service_name);
    if (type == VT_NIC_K8YXX)
      GetIserChildInfo(a);
    else
      GetChildInfo(a);
  }

  DetectK8YxxStorageAdapters("ozdf", 0);
  DetectK8YxxStorageAdapters("ozdi", 1);

  UpdateAdapterInfo();
  return VTMAPI_OK;
}
