// Firmware information of first-generation adapters: the NVRAM header with
// its CRC checks and the version texts, and the write-back of the
// manufacturing region. Diagnostics mode is taken for the length of a call
// when the caller does not hold it.
#include "ServiceInternal.h"

#include "ChipFamily.h"
#include "ChipNvram.h"
#include "ChipPredicates.h"
#include "IfiInfo.h"
#include "NvramAccess.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstddef>
#include <cstring>
#include <zlib.h>

TempDiag::~TempDiag() {
  if (entered_) VtmapiUnInitDiag(handle_);
}

VTMAPI_STATUS TempDiag::Enter(bool inDiag) {
  if (inDiag) return VTMAPI_OK;
  VTMAPI_STATUS s = VtmapiInitDiag(handle_);
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s() VtmapiInitDiag() failed (%u)\r\n", name_, s);
    return s;
  }
  entered_ = true;
  return VTMAPI_OK;
}

VTMAPI_STATUS TempDiag::Check(const char* name, uint32_t handle, uint32_t* inDiag, ADAPTER_INFO* copy) {
  VTMAPI_STATUS s = CanDoDiag(handle, inDiag, copy);
  if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "%s() CanDoDiag() failed, return %u\r\n", name, s);
  return s;
}

VTMAPI_STATUS TempDiag::DeviceUp(const char* name, const ADAPTER_INFO* copy) {
  uint32_t up = 0;
  GetIfconfigInfo(copy->service_name, &up);
  if (up != 0) return VTMAPI_OK;
  LogMsg(VTMAPI_LOG_DEBUG, "%s: The device is not up and running, can't access NVRAM through Ethtool.\r\n", name);
  return VTMAPI_DEVICE_IS_NOT_UP;
}

VTMAPI_STATUS TempDiag::Result(const char* name, const char* routine, VTMAPI_STATUS s) {
  if (s == VTMAPI_OK)
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK\r\n", name);
  else
    LogMsg(VTMAPI_LOG_DEBUG, "%s() %s() failed (%lu)\r\n", name, routine != nullptr ? routine : "",
           static_cast<unsigned long>(s));
  return s;
}

const char* TempDiag::Name(const ADAPTER_INFO* copy, const Routines& routines) {
  switch (copy->adapter.nic_type) {
    case VT_NIC_K377: return routines.k377;
    case VT_NIC_K373: return routines.k373;
    case VT_NIC_K8V47: return routines.k8v47;
    case VT_NIC_K8YXX:
      return (copy->flags & VTMAPI_VTMK8YXX_KLPDEVICE) != 0 && routines.klp != nullptr ? routines.klp : routines.k8yxx;
    default: return nullptr;
  }
}

namespace {

constexpr uint32_t kFwInfoMinVersion = 1;
constexpr uint32_t kFwInfoMaxVersion = 11;
// The boot code lives in one-time-programmable memory (a code without a name).
constexpr VTMAPI_STATUS kFirmwareInOtp = 227;

uint32_t Be32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
         static_cast<uint32_t>(b[2]) << 8 | b[3];
}

uint32_t Le32(const void* p) {
  const uint8_t* b = static_cast<const uint8_t*>(p);
  return static_cast<uint32_t>(b[3]) << 24 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[1]) << 8 | b[0];
}

void PutLe32(void* p, uint32_t v) {
  uint8_t* b = static_cast<uint8_t*>(p);
  b[0] = static_cast<uint8_t>(v), b[1] = static_cast<uint8_t>(v >> 8);
  b[2] = static_cast<uint8_t>(v >> 16), b[3] = static_cast<uint8_t>(v >> 24);
}

uint32_t Crc(const void* p, uint32_t n) {
  return static_cast<uint32_t>(crc32(0L, static_cast<const Bytef*>(p), n));
}

// The header checks of legacy NVRAM: 0 or 58 (logged).
VTMAPI_STATUS CheckHeader(const Vt_FW_EEPROM_INFO& e) {
  const char* bad = nullptr;
  if (Be32(&e.bootstrap.magic_value) != VT_FW_BOOTSTRAP_MAGIC)
    bad = "VtmapiGetFirmwareInfo() bad bootstrap magic value.";
  else if (Le32(&e.bootstrap.cksum) != Crc(&e, VT_FW_BOOTSTRAP_CRC_LEN))
    bad = "VtmapiGetFirmwareInfo() bad bootstrap checksum.";
  else if (Le32(&e.manufact.cksum) != Crc(&e.manufact, VT_FW_MANUFACT_CRC_LEN))
    bad = "VtmapiGetFirmwareInfo() bad manufact checksum.";
  if (bad == nullptr) return VTMAPI_OK;
  LogMsg(VTMAPI_LOG_DEBUG, "%s", bad);
  return VTMAPI_EEPROM_CORRUPTED;
}

VTMAPI_STATUS SelfBootInfo(ADAPTER_INFO* copy, Vt_FW_INFO* info, bool hwsb, bool sb) {
  if (info->version >= 3) info->is_selfboot = sb ? 1 : 0;
  if (info->version >= 5) info->is_hw_selfboot = hwsb ? 1 : 0;
  if (info->version >= 8) info->has_extended_vpd = 0;
  if (info->version >= 10) info->iscsi_boot_flags = 0;
  return GetFWVerDesc(copy, info);
}

VTMAPI_STATUS LegacyInfo(ADAPTER_INFO* copy, Vt_FW_INFO* info, bool otp) {
  VTMAPI_STATUS s = Wt3ReadEeprom(copy, 0, &info->eeprom_info, sizeof info->eeprom_info);
  if (s != VTMAPI_OK) return s;
  s = CheckHeader(info->eeprom_info);
  if (s != VTMAPI_OK) return s;  // the bytes read stay for the caller to inspect
  if (info->version >= 3) info->is_selfboot = 0;
  if (info->version >= 5) info->is_hw_selfboot = 0;
  if (info->version >= 7) info->is_otp_selfboot = otp ? 1 : 0;
  if (info->version >= 8) info->has_extended_vpd = 0;
  if (info->version >= 10) info->iscsi_boot_flags = 0;
  if (info->version >= 2) {
    s = GetPXEVerDesc(copy, info);
    if (s != VTMAPI_OK) return s;
  }
  return GetFWVerDesc(copy, info);
}

VTMAPI_STATUS FwInfoResult(const char* name, VTMAPI_STATUS s) {
  if (s == VTMAPI_OK)
    LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK", name);
  else
    LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u", name, s);
  return s;
}

}  // namespace

VTMAPI_STATUS VtmapiGetFirmwareInfo(uint32_t handle, Vt_FW_INFO* info) {
  const char* name = "VtmapiGetFirmwareInfo";
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiGetFirmwareInfo()");
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = CanDoDiag(handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return FwInfoResult(name, s);
  if (!FamilyOf(&copy)->Serves(kFamilyFirmwareInfo) || !IsWexa3(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetFirmwareInfo() return VTMAPI_NOT_SUPPORTED_NIC");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (!NicUseNVRAM(&copy)) {
    LogMsg(VTMAPI_LOG_WARNING, "NIC is using OTP, firmware information can't be accessed\n");
    return kFirmwareInOtp;
  }
  memset(&info->eeprom_info, 0, sizeof info->eeprom_info + sizeof info->firmware_ver_desc);
  if (info->version < kFwInfoMinVersion || info->version > kFwInfoMaxVersion) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiGetFirmwareInfo() return VTMAPI_UNSUPPORTED_VERSION");
    return VTMAPI_UNSUPPORTED_VERSION;
  }
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  bool hwsb = HW_SB_NvramIsSelfboot(&copy) != 0;
  bool sb = SB_NvramIsSelfboot(&copy) != 0;
  bool otp = SB2_OTPIsSelfbootII(&copy) != 0;
  s = hwsb || sb ? SelfBootInfo(&copy, info, hwsb, sb) : LegacyInfo(&copy, info, otp);
  return FwInfoResult(name, s);
}

VTMAPI_STATUS VtmapiWriteFirmwareInfo(uint32_t handle, Vt_FW_INFO* info, uint32_t options) {
  const char* name = "VtmapiWriteFirmwareInfo";
  LogMsg(VTMAPI_LOG_INFO, "Enter VtmapiWriteFirmwareInfo()\r\n");
  ADAPTER_INFO copy;
  uint32_t inDiag = 0;
  VTMAPI_STATUS s = CanDoDiag(handle, &inDiag, &copy);
  if (s != VTMAPI_OK) return FwInfoResult(name, s);
  if (!FamilyOf(&copy)->Serves(kFamilyFirmwareInfo)) return FwInfoResult(name, VTMAPI_NOT_SUPPORTED_NIC);
  if (info->version < kFwInfoMinVersion || info->version > kFwInfoMaxVersion)
    return FwInfoResult(name, VTMAPI_UNSUPPORTED_VERSION);
  if (!IsWexa3(&copy)) return FwInfoResult(name, VTMAPI_NOT_SUPPORTED_NIC);
  if (HW_SB_NvramIsSelfboot(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmwareInfo() does not support HW selfboot\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (SB_NvramIsSelfboot(&copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmwareInfo() does not support selfboot\r\n");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if ((options & 1u) == 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmwareInfo() unsupported option\r\n");
    return VTMAPI_INVALID_PARAMETER;
  }
  uint32_t up = 0;
  GetIfconfigInfo(copy.service_name, &up);
  if (up == 0) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "VtmapiWriteFirmwareInfo: The device is not up and running, can't access NVRAM through Ethtool.\r\n");
    return VTMAPI_DEVICE_IS_NOT_UP;
  }
  TempDiag diag(name, handle);
  s = diag.Enter(inDiag != 0);
  if (s != VTMAPI_OK) return s;
  Vt_FW_MEDIA_MANUFACT_REGION& m = info->eeprom_info.manufact;
  PutLe32(&m.cksum, Crc(&m, VT_FW_MANUFACT_CRC_LEN));
  s = Wt3WriteEeprom(&copy, VT_FW_MANUFACT_OFFSET, &m, sizeof m);
  if (s != VTMAPI_OK) return FwInfoResult(name, s);
  LogMsg(VTMAPI_LOG_INFO, "VtmapiWriteFirmwareInfo() return() VTMAPI_OK\r\n");
  return VTMAPI_OK;
}
