// Firmware version records of the second-generation, Morvik and Zr4
// families: the versions their drivers report for the running firmware, and
// the package (MBI) version the NVRAM records.
#include "ChipNvram.h"
#include "ChipLayout.h"
#include "ChipAccess.h"
#include "Zr4NvmDirectory.h"

#include "AdapterInfo.h"
#include "FwInfoRecords.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>

namespace {

// The value after a key word of the driver's firmware text ("bc 7.13.75
// phy 4.3.4"); the key is compared ignoring case. Empty when absent.
std::string FwField(const char* text, const char* key) {
  std::istringstream in(text);
  std::string word, value;
  while (in >> word) {
    if (strcasecmp(word.c_str(), key) == 0) {
      in >> value;
      return value;
    }
  }
  return "";
}

template <size_t N>
void Put(char (&dst)[N], const std::string& value) {
  snprintf(dst, N, "%s", value.c_str());
}

// NVRAM starts with the maker's magic value.
uint32_t CheckMagic(_ADAPTER_INFO* adapter) {
  uint8_t head[4] = {};
  uint32_t s = Wt3ReadEeprom(adapter, 0, head, sizeof head);
  if (s != VTMAPI_OK) return s;
  uint32_t magic = static_cast<uint32_t>(head[0]) << 24 | static_cast<uint32_t>(head[1]) << 16 |
                   static_cast<uint32_t>(head[2]) << 8 | head[3];
  return magic == VT_FW_BOOTSTRAP_MAGIC ? VTMAPI_OK : VTMAPI_EEPROM_CORRUPTED;
}

// The package version a Morvik adapter records in its shared configuration
// image; 0 when the NVRAM holds none.
uint32_t MorvikMbiVersion(_ADAPTER_INFO* adapter) {
  using namespace vtdm::chiplayout;
  uint32_t base = 0;
  uint8_t w[4] = {};
  if (vtdm::chips::FindNvramImage(adapter, kNvramCfgSharedType, kNvramCfgSharedMbiAt + 4, &base) != VTMAPI_OK ||
      vtdm::chips::ReadNvram(adapter, base + kNvramCfgSharedMbiAt, w, sizeof w) != VTMAPI_OK)
    return 0;
  return static_cast<uint32_t>(w[0]) << 24 | static_cast<uint32_t>(w[1]) << 16 | static_cast<uint32_t>(w[2]) << 8 | w[3];
}

// The package version a Zr4 adapter records in its configuration image as
// "%d.%d.%d"; empty when none is recorded or the image cannot be read.
std::string Zr4MbiVersion(_ADAPTER_INFO* adapter) {
  using vtdm::chiplayout::kZr4NvmCfgMbiAt;
  uint32_t base = 0;
  uint8_t w[4] = {};
  if (vtdm::chips::FindZr4NvramImage(adapter, vtdm::zr4dir::kTypeNvmCfg1, kZr4NvmCfgMbiAt + 4, &base) != VTMAPI_OK ||
      secure_nvm_read(adapter->service_name, base + kZr4NvmCfgMbiAt, sizeof w, w, 1) != VTMAPI_OK)
    return "";
  if (w[0] == 0 && w[1] == 0 && w[2] == 0) return "";
  char text[16];
  snprintf(text, sizeof text, "%u.%u.%u", w[2], w[1], w[0]);
  return text;
}

}  // namespace

uint32_t GetK373FwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K373* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t s = CheckMagic(adapter);
  if (s != VTMAPI_OK) return s;
  Put(info->bc1_ver, FwField(adapter->firmware_ver_desc, "bc"));
  Put(info->ncsi_common, FwField(adapter->firmware_ver_desc, "ncsi"));
  return VTMAPI_OK;
}

uint32_t GetK8V47FwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8V47* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  uint32_t s = CheckMagic(adapter);
  if (s != VTMAPI_OK) return s;
  Put(info->bc1_ver, FwField(adapter->firmware_ver_desc, "bc"));
  Put(info->ext_phy_fw_ver, FwField(adapter->firmware_ver_desc, "phy"));
  Put(info->ncsi_common, FwField(adapter->firmware_ver_desc, "ncsi"));
  info->mbi_version = MorvikMbiVersion(adapter);
  // An extended VPD image is there when the NVRAM directory lists its area
  // and the area holds a length within it.
  uint8_t len[4] = {};
  uint32_t base = 0;
  if (vtdm::chips::FindNvramImage(adapter, vtdm::chiplayout::kNvramExtVpdType, 4 + vtdm::chiplayout::kNvramExtVpdMax,
                                  &base) == VTMAPI_OK &&
      vtdm::chips::ReadNvram(adapter, base, len, sizeof len) == VTMAPI_OK) {
    const uint32_t n = static_cast<uint32_t>(len[0]) << 24 | static_cast<uint32_t>(len[1]) << 16 |
                       static_cast<uint32_t>(len[2]) << 8 | len[3];
    info->has_extended_vpd = n != 0 && n <= vtdm::chiplayout::kNvramExtVpdMax ? 1 : 0;
  }
  return VTMAPI_OK;
}

uint32_t GetK8YXXFwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  Put(info->mfw_ver, FwField(adapter->firmware_ver_desc, "mfw"));
  Put(info->mbi_ver, Zr4MbiVersion(adapter));
  return VTMAPI_OK;
}

uint32_t GetK8YXXFwInfoEx(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX_EX* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  Put(info->mfw_ver, FwField(adapter->firmware_ver_desc, "mfw"));
  Put(info->ext_phy_fw_ver, FwField(adapter->firmware_ver_desc, "phy"));
  Put(info->mbi_ver, Zr4MbiVersion(adapter));
  return VTMAPI_OK;
}
