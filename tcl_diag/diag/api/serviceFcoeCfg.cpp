// The FCoE boot configuration: one 1024-byte NVRAM block per port of a
// Morvik adapter (through the interface's NVRAM requests) and the adapter's
// whole FCoE boot image on a Zr4 adapter (through its driver's secure NVRAM
// access), read and written as stored, with diagnostics mode held for the
// call.
#include "VtmapiFcoeCfg.h"

#include "ApiFrame.h"
#include "ChipFamily.h"
#include "ChipNvram.h"
#include "ServiceInternal.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

// Where the blocks sit in NVRAM: after the settings blocks, one per port
// (Morvik) or function (Zr4).
constexpr uint32_t kFcoeCfgBase = 0x1000;
constexpr uint32_t kFcoeCfgSize = 0x400;

uint32_t BlockOffset(const ADAPTER_INFO& a) {
  if (FamilyOf(&a)->Serves(kFamilySecureNvm)) return kZr4NvmFcoeCfgImage;
  return kFcoeCfgBase + (a.function_no & 1) * kFcoeCfgSize;
}

uint32_t BlockSize(const ADAPTER_INFO& a) {
  return FamilyOf(&a)->Serves(kFamilySecureNvm) ? kZr4NvmFcoeCfgImageLen : kFcoeCfgSize;
}

uint32_t GetFcoeBlock(ADAPTER_INFO* a, uint8_t* buffer, uint32_t* length) {
  const uint32_t size = BlockSize(*a);
  if (buffer == nullptr) {
    *length = size;
    return VTMAPI_OK;
  }
  if (*length < size) {
    *length = size;
    return VTMAPI_BUFSHORT;
  }
  *length = size;
  if (FamilyOf(a)->Serves(kFamilySecureNvm)) return secure_nvm_read(a->service_name, BlockOffset(*a), size, buffer, 1);
  return Wt3ReadEeprom(a, BlockOffset(*a), buffer, size);
}

uint32_t SetFcoeBlock(ADAPTER_INFO* a, const uint32_t* block, uint32_t length) {
  const uint32_t size = BlockSize(*a);
  if (length != size) return VTMAPI_INVALID_PARAMETER;
  if (FamilyOf(a)->Serves(kFamilySecureNvm))
    return secure_nvm_write_data_internal(a->service_name, BlockOffset(*a), block, size);
  return Wt3WriteEeprom(a, BlockOffset(*a), block, size);
}

// The temporary diagnostics frame around one chip routine.
template <typename Routine>
VTMAPI_STATUS Frame(const char* name, uint32_t handle, Routine routine) {
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = CanDoDiag(handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return s;
  if (!vtdm::api::DeviceIsUp(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() the device is not up\r\n", name);
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  if (!FamilyOf(&copy)->Serves(kFamilyDcbxSriovFcoe)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  s = routine(&copy);
  LogMsg(VTMAPI_LOG_INFO, "%s() return %u\r\n", name, s);
  return s;
}

}  // namespace

VTMAPI_STATUS VtmapiGetFcoeCfg(uint32_t handle, uint8_t* buffer, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetFcoeCfg()\r\n");
  if (length == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetFcoeCfg() pLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return Frame("VtmapiGetFcoeCfg", handle, [&](ADAPTER_INFO* a) { return GetFcoeBlock(a, buffer, length); });
}

VTMAPI_STATUS VtmapiSetFcoeCfg(uint32_t handle, uint32_t* block, uint32_t length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiSetFcoeCfg()\r\n");
  if (block == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetFcoeCfg() pBuf == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return Frame("VtmapiSetFcoeCfg", handle, [&](ADAPTER_INFO* a) { return SetFcoeBlock(a, block, length); });
}
