// NVRAM kind detection, chunked EEPROM transfers, write lock, Toven NVRAM
// presence and the self-boot header checksum.
#include "NvramAccess.h"

#include "AdapterInfo.h"
#include "ChipFamily.h"
#include "ChipPredicates.h"
#include "Clock.h"
#include "DriverBatch.h"
#include "DriverSeam.h"
#include "EthtoolOnSocket.h"
#include "IfiInfo.h"
#include "NvramOperation.h"
#include "NvramStrapTables.h"
#include "RegAccess.h"
#include "UpperServices.h"
#include "SelfBoot.h"
#include "SysfsReaders.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <string>
#include <sys/socket.h>
#include <vector>

namespace {

using vtdm::nvram::InSet;

constexpr size_t kEepromHeader = sizeof(ethtool_eeprom);  // command, magic, offset, length
static_assert(kEepromHeader == 16, "ethtool EEPROM header is four words");

// ASIC revision 7 or 0: the oldest chips, always a serial EEPROM.
bool IsOldestChip(const ADAPTER_INFO* a) { return IsK377(a) || IsK374(a); }

void Record(ADAPTER_INFO* a, uint32_t bit) { a->nvram_flags |= bit; }

// The device-down test of the register paths: the interface is not up and
// the function is not in D0.
bool NvramAccessDeviceIsDown(ADAPTER_INFO* a) {
  uint32_t up = 0;
  vtdm::NvramInterfaceUp(a->service_name, &up);
  return !up && !IsDeviceInD0State(a);
}

// One EEPROM request of n bytes at offset; the reply's data lands after the
// header of buf.
int SendEeprom(int sock, ADAPTER_INFO* a, uint32_t cmd, uint32_t magic, uint32_t offset, uint32_t n,
               std::vector<uint8_t>* buf, std::string* used) {
  ethtool_eeprom h;
  memset(&h, 0, sizeof h);
  h.cmd = cmd;
  h.magic = magic;
  h.offset = offset;
  h.len = n;
  memcpy(buf->data(), &h, sizeof h);
  return EthtoolOnSocket(sock, a->service_name, buf->data(), kEepromHeader + n, used);
}

// The chunks of one EEPROM write, one batch of driver requests;
// VTMAPI_OK, or 28 at the first that fails. *moved counts the bytes written.
uint32_t WriteChunks(int sock, ADAPTER_INFO* a, uint32_t start, const uint8_t* data, uint32_t length,
                     uint32_t magic, uint32_t chunk, uint32_t* moved) {
  vtdm::DriverBatch batch;
  std::vector<uint8_t> buf(kEepromHeader + chunk);
  std::string used;
  uint32_t& done = *moved;
  for (done = 0; done < length;) {
    const uint32_t n = length - done < chunk ? length - done : chunk;
    memset(buf.data(), 0, buf.size());
    memcpy(buf.data() + kEepromHeader, data + done, n);
    const bool firstOrLast = done == 0 || done + n == length;
    if (firstOrLast)
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() ioctl() %s offset=%x, uStartAddr=%x, uWriteSize=%u\n",
             a->service_name, start + done, start, n);
    if (SendEeprom(sock, a, ETHTOOL_SEEPROM, magic, start + done, n, &buf, &used) != 0) {
      int err = errno;
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() ioctl() %s failed to writeto StartAddr=%x offset=%x! %s (%d) ",
             used.c_str(), start, start + done, strerror(err), -1);
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    done += n;
  }
  return VTMAPI_OK;
}

// The chunks of one EEPROM read, one batch of driver requests (the
// simulated driver then opens and locks the adapter once for them all);
// VTMAPI_OK, or 28 at the first that fails. *moved counts the bytes read.
uint32_t ReadChunks(int sock, ADAPTER_INFO* a, uint32_t start, uint8_t* buffer, uint32_t length, uint32_t chunk,
                    uint32_t* moved) {
  vtdm::DriverBatch batch;
  std::vector<uint8_t> buf(kEepromHeader + chunk);
  std::string used;
  uint32_t& done = *moved;
  for (done = 0; done < length;) {
    const uint32_t n = length - done < chunk ? length - done : chunk;
    memset(buf.data(), 0xFF, buf.size());
    if (SendEeprom(sock, a, ETHTOOL_GEEPROM, 0, start + done, n, &buf, &used) != 0) {
      int err = errno;
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetEeprom() ioctl() %s failed to readat StartAddr=%x offset=%x! %s (%d) ",
             used.c_str(), start, start + done, strerror(err), -1);
      return VTMAPI_DRIVER_COMMUNICATE_ERROR;
    }
    memcpy(buffer + done, buf.data() + kEepromHeader, n);
    done += n;
  }
  return VTMAPI_OK;
}

// Diagnostics mode of the partner through the device-access API; a library
// without it cannot hold the partner (131, driver not supported).
uint32_t EnterDiag(uint32_t handle) {
  auto enter = Upper().init_diag;
  return enter != nullptr ? enter(handle) : VTMAPI_NOT_SUPPORTED_DRV;
}
uint32_t LeaveDiag(uint32_t handle) {
  auto leave = Upper().uninit_diag;
  return leave != nullptr ? leave(handle) : VTMAPI_NOT_SUPPORTED_DRV;
}

// Holds the partner port of a shared EEPROM in diagnostics mode, with its
// EEPROM access held off, for the life of the object.
class PartnerHold {
 public:
  explicit PartnerHold(ADAPTER_INFO* partner) : partner_(partner) {}
  // 0, or the status that ends the write.
  uint32_t Take() {
    uint32_t s = EnterDiag(partner_->handle);
    if (s != 0) {
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom(): VtmapiInitDiag() failed %lu.", static_cast<unsigned long>(s));
      return s;
    }
    if (!Wt3RegRd(partner_, kRegGrcLocalCtrl, &saved_)) {
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() read GRC_MISC_LOCAL_CTRL failed.");
      LeaveDiag(partner_->handle);
      return kNvramStatusLocalCtrl;
    }
    held_ = true;
    util_write_LocalCtrl(partner_, (saved_ & ~0x8000u) | 0x1000u);
    return 0;
  }
  // Gives the partner back; the status of leaving diagnostics mode.
  uint32_t Release() {
    if (!held_) return 0;
    held_ = false;
    util_write_LocalCtrl(partner_, saved_);
    uint32_t s = LeaveDiag(partner_->handle);
    if (s != 0)
      LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom(): VtmapiUnInitDiag() failed %lu.", static_cast<unsigned long>(s));
    return s;
  }

 private:
  ADAPTER_INFO* partner_;
  uint32_t saved_ = 0;
  bool held_ = false;
};

}  // namespace

int IsFlashNVRM(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  if (adapter->nvram_flags & kNvramIsFlash) return 1;
  if (adapter->nvram_flags & kNvramIsEeprom) return 0;
  if (IsOldestChip(adapter) || IsK573(adapter)) {
    Record(adapter, kNvramIsEeprom);
    return 0;
  }
  if (IsNinder(adapter) || IsK346(adapter)) {
    Record(adapter, kNvramIsFlash);
    return 1;
  }
  uint32_t value = 0;
  if (!Wt3RegRd(adapter, kRegNvramConfig1, &value)) {
    LogMsg(VTMAPI_LOG_DEBUG, "IsFlashNVRM() Wt3RegRd() failed\r\n");
    return 0;
  }
  const uint32_t e = OstrelNvEnc(value);
  const vtdm::nvram::FlashRow* row = vtdm::nvram::FindFlashRow(adapter);
  if (row == nullptr) {
    // Chips without a table: bit 0 of the strap tells flash from EEPROM.
    if (value & 1) {
      Record(adapter, kNvramIsFlash);
      return 1;
    }
    Record(adapter, kNvramIsEeprom);
    return 0;
  }
  if (e <= row->limit && InSet(row->flash, e)) {
    Record(adapter, row->buffered ? kNvramIsBufferedFlash : kNvramIsFlash);
    return 1;
  }
  if (e <= row->limit && InSet(row->eeprom, e)) {
    Record(adapter, kNvramIsEeprom);
    return 0;
  }
  LogMsg(VTMAPI_LOG_DEBUG, row->invalidText, value, e);
  return 0;
}

int Nvram_AT_BufferedFlash(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return 0;
  if (adapter->nvram_flags & (kNvramIsEeprom | kNvramNotBufferedFlash)) return 0;
  if (adapter->nvram_flags & kNvramIsBufferedFlash) return 1;
  if (IsOldestChip(adapter)) {
    Record(adapter, kNvramNotBufferedFlash);
    return 0;
  }
  uint32_t value = 0;
  if (!Wt3RegRd(adapter, kRegNvramConfig1, &value)) {
    LogMsg(VTMAPI_LOG_DIAG_ERROR, "Nvram_AT_BufferedFlash() read NVRAM_CONFIG1_REG failed\r\n");
    return 0;
  }
  const vtdm::nvram::BufferedRow* row = vtdm::nvram::FindBufferedRow(adapter);
  bool buffered = false;
  if (row == nullptr) {
    if ((value & 0x80000000u) == 0) return 0;
  } else if (row->jerrowIs11) {
    buffered = JerrowNvEnc(value) == 11;
  } else {
    buffered = InSet(row->codes, OstrelNvEnc(value));
  }
  Record(adapter, buffered ? kNvramIsBufferedFlash : kNvramNotBufferedFlash);
  return buffered ? 1 : 0;
}

uint32_t nvram_BufferedFlashPageSize(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr) return kBufferedFlashPageSize;
  const bool strapped = IsTS_C2_23(adapter) || IsNinder(adapter) || IsKelmer(adapter) || IsHirsel(adapter) ||
                        IsQuenby(adapter) || IsQuenbyC0(adapter) || IsBratch(adapter) || IsDrumlin(adapter);
  if (!strapped) return kBufferedFlashPageSize;
  uint32_t value = 0;
  if (!Wt3RegRd(adapter, kRegNvramConfig1, &value)) {
    LogMsg(VTMAPI_LOG_DEBUG, "nvram_BufferedFlashPageSize() Wt3RegRd() failed\r\n");
    return kBufferedFlashPageSize;
  }
  switch (value & 0x70000000u) {
    case 0x00000000u: return 256;
    case 0x10000000u: return 512;
    case 0x20000000u: return 1024;
    case 0x30000000u: return 2048;
    case 0x40000000u: return 4096;
    default: return kBufferedFlashPageSize;
  }
}

uint32_t FlashPhysicalToLogicalAddress(_ADAPTER_INFO* adapter, uint32_t address) {
  if (nvram_BufferedFlashPageSize(adapter) != kBufferedFlashPageSize) return address;
  return (address / 512) * kBufferedFlashPageSize + (address & 0x1FF);
}

uint32_t GetEepromMaxAccessSize(_ADAPTER_INFO* adapter, uint32_t length) {
  if (adapter == nullptr) return 0;
  const ChipFamily* family = FamilyOf(adapter);
  return family->eeprom_max_access != nullptr ? family->eeprom_max_access(adapter, length) : 0;
}

uint32_t EthtoolGetEeprom(_ADAPTER_INFO* adapter, uint32_t start, uint8_t* buffer, uint32_t length) {
  if (adapter == nullptr || (buffer == nullptr && length != 0)) return VTMAPI_INVALID_PARAMETER;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolGetEeprom() socket() failed! %s", strerror(errno));
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  const uint32_t chunk = GetEepromMaxAccessSize(adapter, length);
  if (chunk == 0 && length != 0) {
    // A family without EEPROM requests: nothing to chunk by.
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  uint32_t moved = 0;
  const uint32_t status = ReadChunks(sock, adapter, start, buffer, length, chunk, &moved);
  // The device's pause: once per transfer, or once for the NVRAM operation
  // under way (a pause after every chunk made a 1 MiB dump take over a
  // second of sleeping alone).
  vtdm::NvramTransferDone(moved);
  return status;
}

uint32_t EthtoolSetEeprom(_ADAPTER_INFO* adapter, uint32_t start, const uint8_t* data, uint32_t length,
                          uint32_t magic) {
  if (adapter == nullptr || (data == nullptr && length != 0)) return VTMAPI_INVALID_PARAMETER;
  if (NvramAccessDeviceIsDown(adapter)) {
    LogMsg(VTMAPI_LOG_DEBUG,
           "EthtoolSetEeprom: The device is not up and running, can't access NVRAM through Ethtool.\r\n");
    return kNvramStatusDeviceDown;
  }
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) {
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() socket() failed! %s", strerror(errno));
    return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  }
  const uint32_t chunk = GetEepromMaxAccessSize(adapter, length);
  LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() ioctl() %s,  uStartAddr=%x, len=%u\n", adapter->service_name, start,
         length);
  if (chunk == 0 && length != 0) {
    return VTMAPI_NOT_SUPPORTED_NIC;
  }
  const bool shared = adapter->nvram_state == kNvramStateShared;
  if (shared && adapter->partner == nullptr) {
    // A shared EEPROM whose partner is unknown cannot be held off: writing
    // now could collide with the partner's own accesses.
    LogMsg(VTMAPI_LOG_DEBUG, "EthtoolSetEeprom() read GRC_MISC_LOCAL_CTRL failed.");
    return kNvramStatusLocalCtrl;
  }
  PartnerHold hold(adapter->partner);
  if (shared) {
    uint32_t s = hold.Take();
    if (s != 0) {
      return s;
    }
  }
  uint32_t moved = 0;
  uint32_t status = WriteChunks(sock, adapter, start, data, length, magic, chunk, &moved);
  vtdm::NvramTransferDone(moved);
  if (shared) {
    uint32_t s = hold.Release();
    if (status == VTMAPI_OK) status = s;
  }
  return status;
}

int NicUseNVRAM(_ADAPTER_INFO* adapter) {
  if (adapter == nullptr || !IsToven(adapter)) return 1;
  uint32_t value = 0;
  if (!Wt3RegRd(adapter, kRegNvramConfig1, &value)) {
    LogMsg(VTMAPI_LOG_WARNING, "failed to get value in Reg. 0x7014\n");
    return 1;
  }
  const uint32_t e = OstrelNvEnc(value);
  LogMsg(VTMAPI_LOG_WARNING, "value in Reg. 0x7014 = 0x%x\n", value);
  LogMsg(VTMAPI_LOG_WARNING, "uType = 0x%x\n", e);
  switch (e) {
    case 0:
      LogMsg(VTMAPI_LOG_WARNING, "OTP configuration\n");
      return 0;
    case 8:
      LogMsg(VTMAPI_LOG_WARNING, "Microchip EEPROM - small\n");
      return 1;
    case 11:
      LogMsg(VTMAPI_LOG_WARNING, "ATmel AT45DB011B legach strap\n");
      return 1;
    case 13:
      LogMsg(VTMAPI_LOG_WARNING, "EEPROM - large\n");
      return 1;
    case 16: case 17: case 18: case 24: case 25: case 26: case 28: case 29: case 30: {
      LogMsg(VTMAPI_LOG_WARNING, "ST or ATMEL Flash chip\n");
      uint32_t cfg3 = 0;
      if (!Wt3RegRd(adapter, kRegNvramConfig3, &cfg3)) {
        LogMsg(VTMAPI_LOG_WARNING, "Wt3RegRd() failed in reading 0x7038\r\n");
        return 1;
      }
      LogMsg(VTMAPI_LOG_INFO, "value in Reg. 0x7038 = 0x%x\n", cfg3);
      LogMsg(VTMAPI_LOG_WARNING, (cfg3 & 0x20) ? "bit5 of 0x7038 is set, NVRAM is populated\n"
                                               : "bit5 of 0x7038 is not set, check if NVRAM is populated\n");
      return 1;
    }
    default:
      LogMsg(VTMAPI_LOG_WARNING, "No NVRAM detected\n");
      return 1;
  }
}

int UnlockFlash(_ADAPTER_INFO* adapter, uint32_t value) {
  if (adapter == nullptr) return 0;
  if (!IsLockSupported(adapter)) return 1;
  return Wt3RegWr(adapter, kRegNvramWriteLock, value);
}

uint8_t SB_Chksum_All_Rev(_ADAPTER_INFO* adapter, const uint8_t* image) {
  if (image == nullptr) return 0;
  const uint32_t rev = image[2] & 0x1F;
  uint32_t headerLen;
  switch (rev) {
    case 2: headerLen = 20; break;
    case 3: headerLen = 24; break;
    case 4: headerLen = 28; break;
    case 5: headerLen = 32; break;
    case 6: headerLen = 76; break;
    case 7: headerLen = 40; break;
    default: headerLen = 16; break;
  }
  uint8_t header[76];
  memcpy(header, image, headerLen);
  // The A-stepping Dravon's revision-2 header leaves its word at 16 out of the sum.
  if (rev == 2 && adapter != nullptr && IsDravon(adapter) && IsAx(adapter)) memset(header + 16, 0, 4);
  const uint8_t sum = static_cast<uint8_t>(SB_Chksum(header, headerLen) + SB_Chksum(image + 76, 4));
  LogMsg(VTMAPI_LOG_DEBUG, "SB_Chksum_All_Rev() rev=%u, chksum=0x%X\r\n", rev, sum);
  return sum;
}
