// "FECMode": the port's forward error correction, through the kernel's FEC
// requests and, for drivers without them, the core driver's debugfs node.
#include "FecPrivFlags.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "DriverSeam.h"
#include "PortParamUtil.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstring>
#include <linux/ethtool.h>
#include <net/if.h>
#include <sys/socket.h>

namespace {

// "FECMode" value, FEC type code and the kernel's FEC bit, row by row.
struct FecRow {
  uint32_t value;
  uint32_t code;
  uint32_t bit;
};
constexpr FecRow kFecRows[] = {
    {0, 1, ETHTOOL_FEC_OFF},   {1, 2, ETHTOOL_FEC_BASER}, {2, 4, ETHTOOL_FEC_RS},
    {3, 8, ETHTOOL_FEC_AUTO}, {4, 16, ETHTOOL_FEC_NONE},
};

// Active bits in the order they are tested (the last present wins).
constexpr FecRow kExtractOrder[] = {
    {0, 1, ETHTOOL_FEC_OFF},  {0, 8, ETHTOOL_FEC_AUTO}, {0, 2, ETHTOOL_FEC_BASER},
    {0, 4, ETHTOOL_FEC_RS}, {0, 16, ETHTOOL_FEC_NONE},
};

// One FEC request on its own socket, straight to the interface.
int FecRequest(const char* ifname, ethtool_fecparam* fec) {
  vtdm::Driver& drv = vtdm::GetDriver();
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) return 28;
  int err = drv.Ethtool(sock, ifname, fec, sizeof *fec);
  return err < 0 ? 28 : 0;
}

}  // namespace

int extract_fec(uint32_t active, uint32_t* code) {
  for (const FecRow& r : kExtractOrder)
    if (active & r.bit) *code = r.code;
  return 0;
}

int vt_get_fec_type_ethtool(const char* ifname, uint32_t* code) {
  ethtool_fecparam fec;
  memset(&fec, 0, sizeof fec);
  fec.cmd = ETHTOOL_GFECPARAM;
  if (int err = FecRequest(ifname, &fec)) return err;
  return extract_fec(fec.active_fec, code);
}

int vt_set_fec_type_ethtool(const char* ifname, uint32_t code) {
  const FecRow* row = nullptr;
  for (const FecRow& r : kFecRows)
    if (r.code == code) row = &r;
  if (row == nullptr) return 5;
  ethtool_fecparam fec;
  memset(&fec, 0, sizeof fec);
  fec.cmd = ETHTOOL_SFECPARAM;
  fec.fec = row->bit;
  return FecRequest(ifname, &fec);
}

int GetFECModeCurValInternal(_ADAPTER_INFO* adapter, uint32_t* code) {
  if (code == nullptr) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_fec_type_ethtool type is NULL\n");
    return 5;
  }
  *code = 0;
  int err = vt_get_fec_type_ethtool(adapter->service_name, code);
  if (err != 0) {
    LogMsg(VTMAPI_LOG_INFO, "vt_get_fec_type_ethtool failed %d Now trying with debugfs\n", err);
    auto get = FamilyOf(adapter)->hooks.fec_mode_get;
    err = get != nullptr ? static_cast<int>(get(adapter, code)) : VTMAPI_DRIVER_COMMUNICATE_ERROR;
    if (err != 0) LogMsg(VTMAPI_LOG_INFO, "vt_get_fec_mode_dbgfs failed %d\n", err);
  }
  LogMsg(VTMAPI_LOG_INFO, "GetFECModeCurValInternal FECType is %d\n", *code);
  return err;
}

int SetFECModeCurValInternal(_ADAPTER_INFO* adapter, uint32_t code) {
  int err = vt_set_fec_type_ethtool(adapter->service_name, code);
  if (err != 0) {
    LogMsg(VTMAPI_LOG_INFO, "vt_set_fec_type_ethtool failed %d Now trying with debugfs\n", err);
    auto set = FamilyOf(adapter)->hooks.fec_mode_set;
    err = set != nullptr ? static_cast<int>(set(adapter, code)) : VTMAPI_DRIVER_COMMUNICATE_ERROR;
    if (err != 0) LogMsg(VTMAPI_LOG_INFO, "vt_set_fec_mode_dbgfs failed %d\n", err);
  }
  return err;
}

int GetFECModeCurVal(_ADAPTER_INFO* adapter, char* value, uint32_t* length) {
  vtdm::link::BeginGetter(adapter, "FECMode", value, length);
  uint32_t code = 0, mode = 0;
  int err = GetFECModeCurValInternal(adapter, &code);
  if (err != 0) {
    LogMsg(VTMAPI_LOG_INFO, "GetFECModeCurValInternal returns Error %d FECMode %d\n", err, code);
  } else {
    LogMsg(VTMAPI_LOG_INFO, "GetFECModeCurValInternal returns %d FECMode %d\n", err, code);
    for (const FecRow& r : kFecRows)
      if (r.code == code) mode = r.value;
  }
  char text[4];
  snprintf(text, sizeof text, "%u", mode);
  int r = vtdm::link::AnswerValue(adapter, "GetFECModeCurVal", "GetFECModeCurValInternal", "FECMode",
                                  text, value, length);
  return err != 0 ? err : r;
}

int SetFECModeCurVal(_ADAPTER_INFO* adapter, const char* value) {
  LogMsg(VTMAPI_LOG_INFO, "SetFECModeCurVal: enter\n");
  // The whole number is checked: "260" is not "4".
  uint32_t v = 0;
  if (!vtdm::link::ParseSetterValue(value, &v)) return 16;
  LogMsg(VTMAPI_LOG_INFO, "SetFECModeCurVal: newValue:%d\n", static_cast<int>(v));
  const FecRow* row = nullptr;
  for (const FecRow& r : kFecRows)
    if (r.value == v) row = &r;
  if (row == nullptr) return 16;
  LogMsg(VTMAPI_LOG_INFO, "SetFECModeCurVal: SetValue:%d\n", static_cast<int>(row->code));
  if (vtdm::link::RecordSetting(adapter, "FECMode", value, false, VTMAPI_LOG_DEBUG) != 0) return 16;
  int err = SetFECModeCurValInternal(adapter, row->code);
  if (err != 0) return 201;
  LogMsg(VTMAPI_LOG_INFO, "SetFECModeCurVal: exit err = 0x%x\n", err);
  return 0;
}
