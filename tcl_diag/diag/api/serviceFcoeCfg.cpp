// The FCoE boot configuration: one 1024-byte NVRAM block per port of a
// Morvik adapter, where its NVRAM directory lists it (through the
// interface's NVRAM requests) and the adapter's
// whole FCoE boot image on a Zr4 adapter where its NVRAM directory lists it
// (through its driver's secure NVRAM access), read and written as stored, with diagnostics mode held for the
// call.
#include "VtmapiFcoeCfg.h"

#include "ApiFrame.h"
#include "ChipAccess.h"
#include "ChipFamily.h"
#include "ChipNvram.h"
#include "NvmDirectory.h"
#include "ServiceInternal.h"
#include "Zr4NvmDirectory.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

namespace {

// A Morvik port's block (1,024 bytes) lies where the NVRAM directory lists
// it: FEB_CFG for the first port, FEB_CFG2 for the second.
constexpr uint32_t kFcoeCfgSize = 0x400;

uint32_t BlockSize(const ADAPTER_INFO& a) {
  return FamilyOf(&a)->Serves(kFamilySecureNvm) ? kZr4NvmFcoeCfgImageLen : kFcoeCfgSize;
}

// Where the block lies: 0 with its offset, or why it cannot be found.
uint32_t BlockOffset(ADAPTER_INFO* a, uint32_t* offset) {
  if (FamilyOf(a)->Serves(kFamilySecureNvm))
    return vtdm::chips::FindZr4NvramImage(a, vtdm::zr4dir::kTypeFcoeCfg, kZr4NvmFcoeCfgImageLen, offset);
  const uint32_t type = (a->function_no & 1) == 0 ? vtdm::nvmdir::kTypeFcoeBootCfg : vtdm::nvmdir::kTypeFcoeBootCfg2;
  return vtdm::chips::FindNvramImage(a, type, kFcoeCfgSize, offset);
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
  uint32_t offset = 0;
  uint32_t s = BlockOffset(a, &offset);
  if (s != VTMAPI_OK) return s;
  *length = size;
  if (FamilyOf(a)->Serves(kFamilySecureNvm)) return secure_nvm_read(a->service_name, offset, size, buffer, 1);
  return Wt3ReadEeprom(a, offset, buffer, size);
}

uint32_t SetFcoeBlock(ADAPTER_INFO* a, const uint32_t* block, uint32_t length) {
  const uint32_t size = BlockSize(*a);
  if (length != size) return VTMAPI_INVALID_PARAMETER;
  uint32_t offset = 0;
  uint32_t s = BlockOffset(a, &offset);
  if (s != VTMAPI_OK) return s;
  if (FamilyOf(a)->Serves(kFamilySecureNvm)) return secure_nvm_write_data_internal(a->service_name, offset, block, size);
  return Wt3WriteEeprom(a, offset, block, size);
}

// The temporary diagnostics frame around one chip routine.
template <typename Routine>
VTMAPI_STATUS FcoeCfgFrame(const char* name, uint32_t handle, const TempDiag::Routines& routines, Routine routine) {
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = TempDiag::Check(name, handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return s;
  if ((s = TempDiag::DeviceUp(name, &copy)) != VTMAPI_OK) return s;
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  if (!FamilyOf(&copy)->Serves(kFamilyDcbxSriovFcoe)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() not supported NIC card\r\n", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return TempDiag::Result(name, TempDiag::Name(&copy, routines), routine(&copy));
}

}  // namespace

VTMAPI_STATUS VtmapiGetFcoeCfg(uint32_t handle, uint8_t* buffer, uint32_t* length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetFcoeCfg()\r\n");
  if (length == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetFcoeCfg() pLen == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return FcoeCfgFrame("VtmapiGetFcoeCfg", handle,
                      TempDiag::Routines{nullptr, nullptr, "GetK8V47FcoeCfg", "GetK8YXXFcoeCfg", nullptr},
                      [&](ADAPTER_INFO* a) { return GetFcoeBlock(a, buffer, length); });
}

VTMAPI_STATUS VtmapiSetFcoeCfg(uint32_t handle, uint32_t* block, uint32_t length) {
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiSetFcoeCfg()\r\n");
  if (block == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiSetFcoeCfg() pBuf == NULL\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  return FcoeCfgFrame("VtmapiSetFcoeCfg", handle,
                      TempDiag::Routines{nullptr, nullptr, "SetK8V47FcoeCfg", "SetK8YXXFcoeCfg", nullptr},
                      [&](ADAPTER_INFO* a) { return SetFcoeBlock(a, block, length); });
}
