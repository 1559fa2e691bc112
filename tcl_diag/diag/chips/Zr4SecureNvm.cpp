// Zr4 secure NVRAM and indirect register access, and the Morvik external PHY
// firmware image. The Zr4 NVRAM is reached through the interface's ethtool
// EEPROM requests, which the Zr4 driver answers only when it gives NVRAM
// access.
#include "ChipNvram.h"

#include "AdapterInfo.h"
#include "ChipSupport.h"
#include "DriverSeam.h"
#include "VtmapiStatus.h"

#include <cerrno>
#include <cstring>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <sys/socket.h>
#include <vector>

namespace {

constexpr uint32_t kChunk = 4096;

// One EEPROM transfer of at most kChunk bytes; the errno, or 0.
int Transfer(int sock, const char* ifname, uint32_t cmd, uint32_t magic, uint32_t offset, uint8_t* data,
             uint32_t len) {
  std::vector<uint8_t> buf(sizeof(ethtool_eeprom) + len);
  ethtool_eeprom e{};
  e.cmd = cmd;
  e.magic = magic;
  e.offset = offset;
  e.len = len;
  memcpy(buf.data(), &e, sizeof e);
  if (cmd == ETHTOOL_SEEPROM) memcpy(buf.data() + sizeof e, data, len);
  ifreq ifr{};
  strncpy(ifr.ifr_name, ifname, IFNAMSIZ - 1);
  ifr.ifr_data = reinterpret_cast<char*>(buf.data());
  if (vtdm::GetDriver().Ioctl(sock, SIOCETHTOOL, &ifr) < 0) return errno != 0 ? errno : EIO;
  if (cmd == ETHTOOL_GEEPROM) memcpy(data, buf.data() + sizeof e, len);
  return 0;
}

uint32_t Run(const char* ifname, uint32_t cmd, uint32_t magic, uint32_t offset, uint8_t* data, uint32_t count) {
  if (ifname == nullptr || strlen(ifname) >= IFNAMSIZ) return VTMAPI_INVALID_PARAMETER;
  vtdm::DriverHandle sockGuard = vtdm::OpenSocket(AF_INET, SOCK_DGRAM, 0);
  const int sock = sockGuard.Get();
  if (sock < 0) return VTMAPI_DRIVER_COMMUNICATE_ERROR;
  uint32_t status = VTMAPI_OK;
  for (uint32_t done = 0; done < count;) {
    uint32_t n = count - done < kChunk ? count - done : kChunk;
    int err = Transfer(sock, ifname, cmd, magic, offset + done, data + done, n);
    if (err != 0) {
      status = err == EOPNOTSUPP ? VTMAPI_NO_DRVR_NVRAM_ACCESS : VTMAPI_DRIVER_COMMUNICATE_ERROR;
      break;
    }
    done += n;
  }
  return status;
}

}  // namespace

uint32_t secure_nvm_read(const char* ifname, uint32_t offset, uint32_t count, void* buffer, uint32_t /*flag*/) {
  if (count == 0) return VTMAPI_OK;
  return Run(ifname, ETHTOOL_GEEPROM, kZr4NvmMagicData, offset, static_cast<uint8_t*>(buffer), count);
}

uint32_t secure_nvm_write_data_internal(const char* ifname, uint32_t offset, const void* data, uint32_t count) {
  if (count == 0) return VTMAPI_OK;
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + count);
  return Run(ifname, ETHTOOL_SEEPROM, kZr4NvmMagicData, offset, copy.data(), count);
}

uint32_t reg_iread(const _ADAPTER_INFO* adapter, uint32_t offset, uint32_t* value) {
  if (value == nullptr) return VTMAPI_INVALID_PARAMETER;
  uint32_t word = 0;
  uint32_t s = reg_read(adapter, offset & ~3u, &word);
  if (s != 0) return s;
  *value = word >> ((offset & 3u) * 8);
  return VTMAPI_OK;
}

uint32_t secure_nvm_delete_file(const char* ifname, uint32_t fileId) {
  uint8_t word[4] = {};
  return Run(ifname, ETHTOOL_SEEPROM, kZr4NvmMagicDeleteFile, fileId, word, sizeof word);
}

uint32_t secure_nvm_upgrade_begin(const char* ifname, uint32_t imageKind) {
  uint8_t word[4] = {};
  return Run(ifname, ETHTOOL_SEEPROM, kZr4NvmMagicUpgradeBegin, imageKind, word, sizeof word);
}

uint32_t secure_nvm_upgrade_begin_ex(const char* ifname, const void* options, uint32_t size) {
  if (options == nullptr || size == 0) return VTMAPI_INVALID_PARAMETER;
  std::vector<uint8_t> copy(static_cast<const uint8_t*>(options), static_cast<const uint8_t*>(options) + size);
  return Run(ifname, ETHTOOL_SEEPROM, kZr4NvmMagicUpgradeBeginEx, 0, copy.data(), size);
}

uint32_t secure_nvm_write_data_internal_phy(uint32_t /*flags*/, const uint8_t* data, uint32_t length,
                                            const _ADAPTER_INFO* adapter) {
  if (adapter == nullptr || (data == nullptr && length != 0)) return VTMAPI_INVALID_PARAMETER;
  if (length == 0) return VTMAPI_OK;
  std::vector<uint8_t> copy(data, data + length);
  return Run(adapter->service_name, ETHTOOL_SEEPROM, kZr4NvmMagicPhyWrite, 0, copy.data(), length);
}

uint32_t WriteK8V47PhyFirmware(_ADAPTER_INFO* adapter, const uint8_t* data, uint32_t length) {
  if (data == nullptr && length != 0) return VTMAPI_INVALID_PARAMETER;
  if (length > kMorvikNvramPhyImageMax) return VTMAPI_INVALID_PARAMETER;
  return Wt3WriteEeprom(adapter, kMorvikNvramPhyImage, data, length);
}
