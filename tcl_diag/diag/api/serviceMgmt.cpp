// The management firmware of first-generation adapters, for management tools:
// byte access to its NVRAM images (APE data, APE web data, the management
// configuration), the APE's shared-memory window, events to the running
// firmware and the per-port management enable state. Each call takes
// diagnostics mode for its NVRAM work when the caller does not hold it.
#include "ServiceInternal.h"

#include "Ape.h"
#include "ChipApiServices.h"  // IdentifyK377Port
#include "ChipFamily.h"
#include "ChipNvram.h"
#include "ChipPredicates.h"
#include "DeviceControl.h"    // IsLegacyBootCode
#include "FirstGenMgmt.h"
#include "IfiInfo.h"
#include "RegAccess.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kApeSharedMemBase = 0x4000;
constexpr uint32_t kApeSharedMemLen = 4096;

// What a NIC must have for an entry point (besides NIC type 2).
enum class Needs { kSeraManage, kAsfOrApe, kApe };

bool Has(const ADAPTER_INFO& a, Needs n) {
  switch (n) {
    case Needs::kSeraManage: return IsSeraManage(&a) != 0;
    case Needs::kAsfOrApe: return IsASFPossible(&a) != 0 || HasAPE(&a) != 0;
    default: return HasAPE(&a) != 0;
  }
}

// The frame of every entry point: entry line, CanDoDiag (its refusal logged
// and returned), then the NIC kind.
struct MgmtCall {
  const char* name;
  uint32_t handle;
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;

  MgmtCall(const char* n, uint32_t h) : name(n), handle(h) {
    LogMsg(VTMAPI_LOG_INFO, "Enter %s()\r\n", name);
  }
  VTMAPI_STATUS Begin() {
    VTMAPI_STATUS s = CanDoDiag(handle, &inDiag, &copy);
    if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "%s() CanDoDiag() failed, return %u\r\n", name, s);
    return s;
  }
  VTMAPI_STATUS Bad(const char* why) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s\r\n", name, why);
    return VTMAPI_INVALID_PARAMETER;
  }
  VTMAPI_STATUS Kind(Needs n) {
    if (FamilyOf(&copy)->Serves(kFamilyAsf) && Has(copy, n)) return VTMAPI_OK;
    LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  VTMAPI_STATUS DeviceUp() {
    uint32_t up = 0;
    GetIfconfigInfo(copy.service_name, &up);
    if (up != 0) return VTMAPI_OK;
    LogMsg(VTMAPI_LOG_DEBUG, "%s: The device is not up and running, can't access NVRAM through Ethtool.\r\n", name);
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  VTMAPI_STATUS Result(VTMAPI_STATUS s) {
    if (s == VTMAPI_OK)
      LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
    else
      LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u\r\n", name, s);
    return s;
  }
};

// Byte access to the APE data or web data image.
VTMAPI_STATUS ImageAccess(const char* name, uint32_t handle, uint32_t type, uint32_t offset, uint8_t* buf,
                          uint32_t len, bool write, bool deviceUp) {
  MgmtCall c(name, handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (buf == nullptr) return c.Bad("pBuf == NULL");
  if (offset % 4 != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() offset %u is not aligned\r\n", name, offset);
    return VTMAPI_INVALID_PARAMETER;
  }
  if ((s = c.Kind(Needs::kSeraManage)) != VTMAPI_OK) return s;
  if (deviceUp && (s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  uint8_t header[kNvramHeaderLen];
  NvmDirEntry e;
  if ((s = GetMgmtImageLen(&c.copy, type, header, &e)) != VTMAPI_OK) return c.Result(s);
  if (e.length == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() uLen %u\r\n", name, e.length);
    return c.Result(write ? VTMAPI_DATA_NOT_FOUND : VTMAPI_OK);
  }
  // Offset plus length inside the image, computed without overflow; the
  // image itself lies inside the NVRAM (GetMgmtImageLen).
  const uint64_t last = static_cast<uint64_t>(offset) + len;
  if (last > e.length) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() uBufLen %u, last offset 0x%08llX\r\n", name, len,
           static_cast<unsigned long long>(last));
    return c.Result(write ? VTMAPI_BUFSHORT : VTMAPI_NOT_ENOUGH_DATA);
  }
  const char* doing = !write ? "reading APE data" : type == kNvmDirTypeApeWebData ? "writing APE WEB data" : "writing APE data";
  LogMsg(VTMAPI_LOG_INFO, "%s() %s ...\r\n", name, doing);
  if (!write) return c.Result(Wt3ReadEeprom(&c.copy, e.offset + offset, buf, len));
  s = Wt3WriteEeprom(&c.copy, e.offset + offset, buf, len);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() Wt3WriteEeprom() failed to write APE data%lu\r\n", name, static_cast<unsigned long>(s));
    return s;
  }
  return c.Result(s);
}

VTMAPI_STATUS Create(const char* name, uint32_t handle, uint32_t type, uint32_t length) {
  MgmtCall c(name, handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if ((s = c.Kind(Needs::kSeraManage)) != VTMAPI_OK) return s;
  if (length == 0 || length % 4 != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() invalid 'uLength' %u\r\n", name, length);
    return VTMAPI_INVALID_PARAMETER;
  }
  if ((s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  std::vector<uint8_t> zeros;
  try {
    zeros.assign(length, 0);
  } catch (const std::bad_alloc&) {
    return c.Result(VTMAPI_MEMALLOC);
  }
  return c.Result(DirWrite(&c.copy, type, zeros.data(), length));
}

VTMAPI_STATUS Length(const char* name, uint32_t handle, uint32_t type, uint32_t* pLength, bool deviceUp) {
  MgmtCall c(name, handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (pLength == nullptr) return c.Bad("pLength == NULL");
  const bool cfg = type == kNvmDirTypeAsfCfg;
  if ((s = c.Kind(cfg ? Needs::kAsfOrApe : Needs::kSeraManage)) != VTMAPI_OK) return s;
  if (deviceUp && (s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  uint8_t header[kNvramHeaderLen];
  NvmDirEntry e;
  s = cfg ? GetMgmtCfgLen(&c.copy, header, &e) : GetMgmtImageLen(&c.copy, type, header, &e);
  if (s == VTMAPI_OK) *pLength = e.length;
  return c.Result(s);
}

}  // namespace

VTMAPI_STATUS VtmapiSetMgmtWebData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len) {
  return ImageAccess("VtmapiSetMgmtWebData", handle, kNvmDirTypeApeWebData, offset, buf, len, true, true);
}

VTMAPI_STATUS VtmapiGetMgmtWebData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len) {
  return ImageAccess("VtmapiGetMgmtWebData", handle, kNvmDirTypeApeWebData, offset, buf, len, false, true);
}

VTMAPI_STATUS VtmapiSetMgmtData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len) {
  return ImageAccess("VtmapiSetMgmtData", handle, kNvmDirTypeApeData, offset, buf, len, true, false);
}

VTMAPI_STATUS VtmapiGetMgmtData(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len) {
  return ImageAccess("VtmapiGetMgmtData", handle, kNvmDirTypeApeData, offset, buf, len, false, false);
}

VTMAPI_STATUS VtmapiCreateMgmtWebData(uint32_t handle, uint32_t length) {
  return Create("VtmapiCreateMgmtWebData", handle, kNvmDirTypeApeWebData, length);
}

VTMAPI_STATUS VtmapiCreateMgmtData(uint32_t handle, uint32_t length) {
  return Create("VtmapiCreateMgmtData", handle, kNvmDirTypeApeData, length);
}

VTMAPI_STATUS VtmapiGetMgmtWebDataLength(uint32_t handle, uint32_t* pLength) {
  return Length("VtmapiGetMgmtWebDataLength", handle, kNvmDirTypeApeWebData, pLength, true);
}

VTMAPI_STATUS VtmapiGetMgmtDataLength(uint32_t handle, uint32_t* pLength) {
  return Length("VtmapiGetMgmtDataLength", handle, kNvmDirTypeApeData, pLength, false);
}

VTMAPI_STATUS VtmapiGetMgmtConfigLength(uint32_t handle, uint32_t* pLength) {
  return Length("VtmapiGetMgmtConfigLength", handle, kNvmDirTypeAsfCfg, pLength, false);
}

VTMAPI_STATUS VtmapiGetMgmtConfig(uint32_t handle, uint8_t* buf, uint32_t len) {
  MgmtCall c("VtmapiGetMgmtConfig", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (buf == nullptr) return c.Bad("pBuf == NULL");
  if ((s = c.Kind(Needs::kAsfOrApe)) != VTMAPI_OK) return s;
  TempDiag diag(c.name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  return c.Result(GetMgmtCfg(&c.copy, buf, len));
}

VTMAPI_STATUS VtmapiSetMgmtConfig(uint32_t handle, uint8_t* buf, uint32_t len) {
  MgmtCall c("VtmapiSetMgmtConfig", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (buf == nullptr) return c.Bad("pBuf == NULL");
  if (len == 0) {
    LogMsg(VTMAPI_LOG_INFO, "VtmapiSetMgmtConfig() nothing to write, uBufLen %u\r\n", len);
    return VTMAPI_OK;
  }
  if ((s = c.Kind(Needs::kAsfOrApe)) != VTMAPI_OK) return s;
  if ((s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(c.name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  uint8_t header[kNvramHeaderLen];
  uint32_t state = 0;
  if ((s = GetNvramAsfReady(&c.copy, header)) != VTMAPI_OK) return c.Result(s);
  if ((s = IdentifyK377Port(&c.copy)) != VTMAPI_OK) return c.Result(s);
  if ((s = GetMgmtEnableState(&c.copy, header, &state)) != VTMAPI_OK) return c.Result(s);
  if ((s = SetMgmtCfg(&c.copy, buf, len)) != VTMAPI_OK) return c.Result(s);
  // Writing the configuration keeps the port's enable state.
  if (!IsSeraManage(&c.copy)) s = CommitMgmtEnableState(&c.copy, state, header);
  return c.Result(s);
}

VTMAPI_STATUS VtmapiGetMgmtSharedMem(uint32_t handle, uint32_t offset, uint8_t* buf, uint32_t len) {
  MgmtCall c("VtmapiGetMgmtSharedMem", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (buf == nullptr) return c.Bad("pBuf == NULL");
  if (offset % 4 != 0 || len % 4 != 0) return c.Bad("offset or length is not aligned");
  const uint64_t last = static_cast<uint64_t>(offset) + len;
  if (last > kApeSharedMemLen) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtSharedMem() uOffset + uBufLen is out of 4k range, 0x%08llX\r\n",
           static_cast<unsigned long long>(last));
    return VTMAPI_INVALID_PARAMETER;
  }
  if ((s = c.Kind(Needs::kApe)) != VTMAPI_OK) return s;
  TempDiag diag(c.name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  if (len != 0 && !ReadTqmBAR1(&c.copy, kApeSharedMemBase + offset, buf, len)) return c.Result(VTMAPI_SYSTEM_CALL_FAILED);
  return c.Result(VTMAPI_OK);
}

VTMAPI_STATUS VtmapiAssertMgmtEvent(uint32_t handle, uint8_t event1, uint8_t event2, uint8_t event3, uint8_t* pMsg,
                                    uint32_t uMsgLen) {
  MgmtCall c("VtmapiAssertMgmtEvent", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if (uMsgLen != 0 && pMsg == nullptr) return c.Bad("pMsg == NULL");
  if ((s = c.Kind(Needs::kSeraManage)) != VTMAPI_OK) return s;
  if (!IsAPERunning(&c.copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiAssertMgmtEvent() mgmt FW not running\r\n");
    return VTMAPI_MGMT_FW_UNAVAILABLE;
  }
  if ((s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(c.name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  if (uMsgLen % 4 != 0) return c.Result(VTMAPI_INVALID_OFFSET_OR_LEN);
  return c.Result(SendApeEvent(&c.copy, event1, event2, event3, pMsg, uMsgLen));
}

VTMAPI_STATUS VtmapiSetMgmtEnableState(uint32_t handle, uint32_t state) {
  MgmtCall c("VtmapiSetMgmtEnableState", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if ((s = c.Kind(Needs::kAsfOrApe)) != VTMAPI_OK) return s;
  if (!IsLegacyBootCode(&c.copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetMgmtEnableState() non legacy NVRAM\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if ((s = c.DeviceUp()) != VTMAPI_OK) return s;
  TempDiag diag(c.name, handle);
  if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
  uint8_t header[kNvramHeaderLen];
  if ((s = GetNvramAsfReady(&c.copy, header)) != VTMAPI_OK) return c.Result(s);
  if ((s = IdentifyK377Port(&c.copy)) != VTMAPI_OK) return c.Result(s);
  return c.Result(CommitMgmtEnableState(&c.copy, state != 0 ? 1 : 0, header));
}

VTMAPI_STATUS VtmapiGetMgmtEnableState(uint32_t handle, uint32_t* pEnable) {
  if (pEnable == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtEnableState() pEnable=NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  MgmtCall c("VtmapiGetMgmtEnableState", handle);
  VTMAPI_STATUS s = c.Begin();
  if (s != VTMAPI_OK) return s;
  if ((s = c.Kind(Needs::kAsfOrApe)) != VTMAPI_OK) return s;
  if (!IsLegacyBootCode(&c.copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetMgmtEnableState() non legacy NVRAM\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if ((s = c.DeviceUp()) != VTMAPI_OK) return s;
  uint8_t header[kNvramHeaderLen];
  {
    TempDiag diag(c.name, handle);
    if ((s = diag.Enter(c.inDiag != 0)) != VTMAPI_OK) return s;
    if ((s = GetNvramAsfReady(&c.copy, header)) != VTMAPI_OK) return c.Result(s);
    if ((s = IdentifyK377Port(&c.copy)) != VTMAPI_OK) return c.Result(s);
  }
  uint32_t state = 0;
  if ((s = GetMgmtEnableState(&c.copy, header, &state)) == VTMAPI_OK) *pEnable = state;
  return c.Result(s);
}
