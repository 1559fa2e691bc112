// The RDMA enumerations: one entry, the port's current state.
#include "FecPrivFlags.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"

int GetRoCEStatusEnumFromSysfs(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetRoCeStatusEnumFromSysfs: enter\n");
  // A family without RDMA has no RDMA interface: disabled.
  uint32_t status = 0;
  auto read = FamilyOf(adapter)->hooks.roce_status;
  if (read != nullptr && read(adapter, &status) != 0) return 8;
  vtdm::link::EnumListWriter out(list, *length);
  if (status == 1)
    out.Add("1", "RoCE");
  else if (status == 2)
    out.Add("2", "iWARP");
  else
    out.Add("0", "Disabled");
  int ret = out.Close(length,
                      "GetRoCeStatusEnumFromSysfs return VTMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n");
  LogMsg(VTMAPI_LOG_INFO, "GetRoCeStatusEnumFromSysfs: exit, uRet = 0x%x\n", ret);
  return ret;
}

int GetRoCEMtuEnumFromSysfs(_ADAPTER_INFO* adapter, char* list, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "GetRoCEMtuEnumFromSysfs: enter\n");
  uint32_t mtu = 0;
  auto read = FamilyOf(adapter)->hooks.roce_mtu;
  if (read != nullptr && read(adapter, &mtu) != 0) return 8;
  static const struct {
    uint32_t mtu;
    const char* value;
    const char* name;
  } kMtus[] = {{0, "0", "0"},       {256, "1", "256"},   {512, "2", "512"},
               {1024, "3", "1024"}, {2048, "4", "2048"}, {4096, "5", "4096"}};
  vtdm::link::EnumListWriter out(list, *length);
  for (const auto& m : kMtus)
    if (m.mtu == mtu) out.Add(m.value, m.name);
  int ret = out.Close(length,
                      "GetRoCEMtuEnumFromSysfs return VTMAPI_BUFSHORT, *pParamEnumLen(%u) req(%u)\r\n");
  LogMsg(VTMAPI_LOG_INFO, "GetRoCEMtuEnumFromSysfs: exit, uRet = 0x%x\n", ret);
  return ret;
}
