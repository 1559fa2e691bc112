// Raw NVRAM and NIC-memory access of a NIC in diagnostics mode. Each call is
// refused before the device is touched when the NIC is not in diagnostics
// mode (79) or the privilege token is not the access token.
#include "ServiceInternal.h"

#include "ChipFamily.h"
#include "ChipNvram.h"
#include "ChipPredicates.h"
#include "ChipSupport.h"
#include "IfiInfo.h"
#include "NvramOperation.h"
#include "OsUtil.h"
#include "PhyAccess.h"
#include "RegAccess.h"
#include "VtmapiLock.h"
#include "VtmapiLog.h"

#include <cstdint>

VTMAPI_STATUS RawAccessFrame(const char* name, uint32_t handle, ADAPTER_INFO* copy, bool ethtoolCheck) {
  LogMsg(VTMAPI_LOG_INFO, "Enter %s()", name);
  // Within an NVRAM operation the record checked at its first access of the
  // handle serves the rest (NvramOperation.h).
  const uint64_t epoch = vtdm::AdapterRecordsEpoch();
  if (!vtdm::KeptNvramAdapter(handle, copy)) {
    VTMAPI_STATUS s = ValidateDiag(handle, copy);
    if (s != VTMAPI_OK) {
      LogMsg(VTMAPI_LOG_DEBUG, "%s() return %u", name, s);
      return s;
    }
    vtdm::KeepNvramAdapter(handle, *copy, epoch);
  }
  if (ethtoolCheck && !CanDoEthtool(copy) && !IsWexa3(copy)) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s(): the NIC is not supported.", name);
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  return VTMAPI_OK;
}

namespace {

// Byte count of a length in 32-bit words; false when it does not fit 32 bits.
bool WordsToBytes(uint32_t words, uint32_t* bytes) {
  if (words > UINT32_MAX / 4) return false;
  *bytes = words * 4;
  return true;
}

VTMAPI_STATUS Ok(const char* name) {
  LogMsg(VTMAPI_LOG_INFO, "%s() return VTMAPI_OK", name);
  return VTMAPI_OK;
}

}  // namespace

VTMAPI_STATUS VtmapiReadFirmware(uint32_t handle, uint32_t offset, uint32_t* buffer, uint32_t length,
                                 const char* token) {
  const char* name = "VtmapiReadFirmware";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = RawAccessFrame(name, handle, &copy, true);
  if (s != VTMAPI_OK) return s;
  if (length != 0 && buffer == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadFirmware(): data buffer is NULL");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (CheckToken(token) != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadFirmware(): No read priviledge to EEPROM");
    return VTMAPI_NO_READ_EEPROM_PRIV;
  }
  uint32_t bytes = 0;
  if (offset % 4 != 0 || !WordsToBytes(length, &bytes)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadFirmware(): offset or length must be at 32-bit boundary");
    return VTMAPI_INVALID_OFFSET_OR_LEN;
  }
  if (FamilyOf(&copy)->Serves(kFamilySecureNvm)) {
    s = secure_nvm_read(copy.service_name, offset, bytes, buffer, 1);
    if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadFirmware(): secure_nvm_read failed %u", s);
  } else {
    s = Wt3ReadEeprom(&copy, offset, buffer, bytes);
    if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadFirmware(): read EEPROM failed %u", s);
  }
  return s != VTMAPI_OK ? s : Ok(name);
}

VTMAPI_STATUS VtmapiWriteFirmware(uint32_t handle, uint32_t offset, const uint32_t* data, uint32_t length,
                                  const char* token) {
  const char* name = "VtmapiWriteFirmware";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = RawAccessFrame(name, handle, &copy, true);
  if (s != VTMAPI_OK) return s;
  if (length != 0 && data == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmware(): data buffer is NULL");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (CheckToken(token) != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmware(): No write priviledge to EEPROM");
    return VTMAPI_NO_WRITE_EEPROM_PRIV;
  }
  uint32_t bytes = 0;
  if (offset % 4 != 0 || !WordsToBytes(length, &bytes)) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmware(): offset or length must be at 32-bit boundary");
    return VTMAPI_INVALID_OFFSET_OR_LEN;
  }
  if (FamilyOf(&copy)->Serves(kFamilySecureNvm)) {
    s = secure_nvm_write_data_internal(copy.service_name, offset, data, bytes);
    if (s != VTMAPI_OK)
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmware(): secure_nvm_write_data_internal() failed %u", s);
  } else {
    s = Wt3WriteEeprom(&copy, offset, data, bytes);
    if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteFirmware(): write EEPROM failed %u", s);
  }
  return s != VTMAPI_OK ? s : Ok(name);
}

namespace {

VTMAPI_STATUS ReadFailed(const char* line) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s", line);
  return VTMAPI_READ_NIC_MEM_FAILED;
}

VTMAPI_STATUS Invalid(const char* line) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s", line);
  return VTMAPI_INVALID_PARAMETER;
}

// One read of a kind on the copy (types as in the adapter record).
VTMAPI_STATUS ReadKind(ADAPTER_INFO* copy, uint32_t type, uint32_t offset, uint32_t* value) {
  const uint32_t nic = copy->adapter.nic_type;
  const bool k373Family = nic == VT_NIC_K373 || nic == VT_NIC_K8V47;
  switch (type) {
    case VTMAPI_NICMEM_INDIRECT_REG:
      if (nic == VT_NIC_K8YXX) {
        uint32_t s = reg_iread(copy, offset, value);
        if (s != 0) LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadNicMem() reg_iread failed %d\n", static_cast<int>(s));
        return s;
      }
      if (k373Family) return Invalid("VtmapiReadNicMem() invalid type for K373\r\n");
      return Wt3RegRd(copy, offset, value) ? VTMAPI_OK
                                           : ReadFailed("VtmapiReadNicMem() indirect register read failed\r\n");
    case VTMAPI_NICMEM_INDIRECT_MEM:
      if (k373Family) return Invalid("VtmapiReadNicMem() invalid type for K373\r\n");
      return Wt3MemRd(copy, offset, value) ? VTMAPI_OK
                                           : ReadFailed("VtmapiReadNicMem() indirect memory read failed\r\n");
    case VTMAPI_NICMEM_PHY_REG:
      return VtmapiPhyRd(copy, offset, value) ? VTMAPI_OK
                                              : ReadFailed("VtmapiReadNicMem() phy register read failed.\r\n");
    case VTMAPI_NICMEM_MAC_REG:
      if (nic == VT_NIC_K8YXX)
        return reg_read(copy, offset, value) == 0 ? VTMAPI_OK
                                                  : ReadFailed("VtmapiReadNicMem() mac register read failed.\r\n");
      if (k373Family)
        return EthtoolRegRd(copy, offset, value) ? VTMAPI_OK
                                                 : ReadFailed("VtmapiReadNicMem() mac register read failed.\r\n");
      return Invalid("VtmapiReadNicMem() invalid type for K3xx\r\n");
    case VTMAPI_NICMEM_DEVICE_MEM:
      if (k373Family)
        return EthtoolMemRd(copy, offset, value) ? VTMAPI_OK
                                                 : ReadFailed("VtmapiReadNicMem() memory read failed.\r\n");
      return Invalid("VtmapiReadNicMem() invalid type for K3xx\r\n");
    default:
      return Invalid("VtmapiReadNicMem() invalid type\r\n");
  }
}

VTMAPI_STATUS WriteFailed(const char* line) {
  LogMsg(VTMAPI_LOG_DEBUG, "%s", line);
  return VTMAPI_WRITE_NIC_MEM_FAILED;
}

VTMAPI_STATUS WriteKind(ADAPTER_INFO* copy, uint32_t type, uint32_t offset, uint32_t value) {
  const uint32_t nic = copy->adapter.nic_type;
  const bool k373Family = nic == VT_NIC_K373 || nic == VT_NIC_K8V47;
  switch (type) {
    case VTMAPI_NICMEM_INDIRECT_REG:
    case VTMAPI_NICMEM_INDIRECT_MEM:
      if (k373Family) return Invalid("VtmapiWriteNicMem() invalid type for K373 and K8V47 NICs\r\n");
      if (type == VTMAPI_NICMEM_INDIRECT_REG)
        return Wt3RegWr(copy, offset, value) ? VTMAPI_OK
                                             : WriteFailed("VtmapiWriteNicMem() indirect register write failed\r\n");
      return Wt3MemWr(copy, offset, value) ? VTMAPI_OK
                                           : WriteFailed("VtmapiWriteNicMem() indirect memory write failed\r\n");
    case VTMAPI_NICMEM_PHY_REG:
      return VtmapiPhyWr(copy, offset, value) ? VTMAPI_OK
                                              : WriteFailed("VtmapiWriteNicMem() phy register write failed.\r\n");
    case VTMAPI_NICMEM_MAC_REG:
    case VTMAPI_NICMEM_DEVICE_MEM:
      if (!k373Family) return Invalid("VtmapiWriteNicMem() invalid type for K3xx\r\n");
      if (type == VTMAPI_NICMEM_MAC_REG)
        return EthtoolRegWr(copy, offset, value) ? VTMAPI_OK
                                                 : WriteFailed("VtmapiWriteNicMem() mac register write failed.\r\n");
      return EthtoolMemWr(copy, offset, value) ? VTMAPI_OK
                                               : WriteFailed("VtmapiWriteNicMem() memory write failed.\r\n");
    default:
      return Invalid("VtmapiWriteNicMem(): invalid type \r\n");
  }
}

}  // namespace

VTMAPI_STATUS VtmapiReadNicMem(uint32_t handle, uint32_t type, uint32_t offset, uint32_t* value,
                               const char* token) {
  const char* name = "VtmapiReadNicMem";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = RawAccessFrame(name, handle, &copy, true);
  if (s != VTMAPI_OK) return s;
  if (value == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadNicMem(): data buffer is NULL");
    return VTMAPI_INVALID_PARAMETER;
  }
  TokenKind t = CheckToken(token);
  if (t != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, t == TokenKind::kRefused ? "VtmapiReadNicMem(): No read priviledge to EEPROM"
                                                      : "VtmapiReadNicMem(): No read priviledge to NIC memory");
    return VTMAPI_NO_READ_NIC_MEM_PRIV;
  }
  uint32_t up = 0;
  vtdm::NvramInterfaceUp(copy.service_name, &up);
  copy.adapter.driver_loaded = up;
  LogMsg(VTMAPI_LOG_INFO, "VtmapiReadNicMem(): driver_loaded = %d\n", static_cast<int>(up));
  if (offset % 4 != 0) {
    if (FamilyOf(&copy)->Serves(kFamilySecureNvm) && type != VTMAPI_NICMEM_INDIRECT_REG &&
        type != VTMAPI_NICMEM_PHY_REG) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadNicMem():Zr4 offset or len must be at 32-bit boundary\r\n");
      return VTMAPI_INVALID_OFFSET_OR_LEN;
    }
    if (!FamilyOf(&copy)->Serves(kFamilySecureNvm) && type != VTMAPI_NICMEM_PHY_REG) {
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiReadNicMem(): offset or length must be at 32-bit boundary\r\n");
      return VTMAPI_INVALID_OFFSET_OR_LEN;
    }
  }
  s = ReadKind(&copy, type, offset, value);
  return s != VTMAPI_OK ? s : Ok(name);
}

VTMAPI_STATUS VtmapiWriteNicMem(uint32_t handle, uint32_t type, uint32_t offset, uint32_t value,
                                const char* token) {
  const char* name = "VtmapiWriteNicMem";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = RawAccessFrame(name, handle, &copy, true);
  if (s != VTMAPI_OK) return s;
  if (CheckToken(token) != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteNicMem(): No write priviledge to NIC memory");
    return VTMAPI_NO_WRITE_NIC_MEM_PRIV;
  }
  if (type != VTMAPI_NICMEM_PHY_REG && offset % 4 != 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWriteNicMem(): offset or length must be at 32-bit boundary\r\n");
    return VTMAPI_INVALID_OFFSET_OR_LEN;
  }
  s = WriteKind(&copy, type, offset, value);
  return s != VTMAPI_OK ? s : Ok(name);
}

VTMAPI_STATUS VtmapiWritePhyFirmware(uint32_t handle, const uint8_t* data, uint32_t length, const char* token) {
  const char* name = "VtmapiWritePhyFirmware";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = RawAccessFrame(name, handle, &copy, false);
  if (s != VTMAPI_OK) return s;
  const uint32_t nic = copy.adapter.nic_type;
  if (nic != VT_NIC_K8V47 && nic != VT_NIC_K8YXX) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWritePhyFirmware(): the NIC is not supported.");
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  if (length != 0 && data == nullptr) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWritePhyFirmware(): data buffer is NULL");
    return VTMAPI_INVALID_PARAMETER;
  }
  if (CheckToken(token) != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWritePhyFirmware(): No write priviledge to external PHY");
    return VTMAPI_NO_WRITE_EEPROM_PRIV;
  }
  if (nic == VT_NIC_K8YXX) {
    s = secure_nvm_write_data_internal_phy(0, data, length, &copy);
    if (s != VTMAPI_OK)
      LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWritePhyFirmware(): secure_nvm_write_data_internal_phy() failed %u", s);
  } else {
    s = WriteK8V47PhyFirmware(&copy, data, length);
    if (s != VTMAPI_OK) LogMsg(VTMAPI_LOG_DEBUG, "VtmapiWritePhyFirmware(): write external PHY failed %u", s);
  }
  return s != VTMAPI_OK ? s : Ok(name);
}

namespace {

// The frame of the secure NVRAM entry points up to the NIC-type check: 0 when
// the operation may run on the copy.
VTMAPI_STATUS SecureFrame(const char* name, uint32_t handle, const char* token, ADAPTER_INFO* copy) {
  VTMAPI_STATUS s = RawAccessFrame(name, handle, copy, true);
  if (s != VTMAPI_OK) return s;
  if (CheckToken(token) != TokenKind::kAccess) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s(): No write priviledge to EEPROM", name);
    return VTMAPI_NO_WRITE_EEPROM_PRIV;
  }
  if (!FamilyOf(copy)->Serves(kFamilySecureNvm)) return VTMAPI_NOT_SUPPORTED_NIC;
  return VTMAPI_OK;
}

VTMAPI_STATUS SecureResult(const char* name, const char* routine, VTMAPI_STATUS s) {
  if (s != VTMAPI_OK) {
    LogMsg(VTMAPI_LOG_DEBUG, "%s():%s()failed %u", name, routine, s);
    return s;
  }
  return Ok(name);
}

}  // namespace

VTMAPI_STATUS VtmapiSecureNvmDeleteFile(uint32_t handle, uint32_t fileId, const char* token) {
  const char* name = "VtmapiSecureNvmDeleteFile";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = SecureFrame(name, handle, token, &copy);
  if (s != VTMAPI_OK) return s;
  return SecureResult(name, "secure_nvm_delete_file", secure_nvm_delete_file(copy.service_name, fileId));
}

VTMAPI_STATUS VtmapiSecureNvmUpgradeStart(uint32_t handle, uint32_t imageKind, const char* token) {
  const char* name = "VtmapiSecureNvmUpgradeStart";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = SecureFrame(name, handle, token, &copy);
  if (s != VTMAPI_OK) return s;
  return SecureResult(name, "secure_nvm_upgrade_begin", secure_nvm_upgrade_begin(copy.service_name, imageKind));
}

VTMAPI_STATUS VtmapiSecureNvmUpgradeStartEx(uint32_t handle, const char* token,
                                            Vt_SECURE_NVM_UPGRADE_OPTIONS options) {
  const char* name = "VtmapiSecureNvmUpgradeStartEx";
  ADAPTER_INFO copy;
  VTMAPI_STATUS s = SecureFrame(name, handle, token, &copy);
  if (s != VTMAPI_OK) return s;
  return SecureResult(name, "secure_nvm_upgrade_begin_ex",
                      secure_nvm_upgrade_begin_ex(copy.service_name, &options, sizeof options));
}
