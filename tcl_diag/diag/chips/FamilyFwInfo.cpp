// Firmware version records of the second-generation, Morvik and Zr4
// families: the versions their drivers report for the running firmware, and
// the package (MBI) version the NVRAM records.
#include "ChipNvram.h"
#include "ChipLayout.h"
#include "ChipAccess.h"
#include "Zr4NvmDirectory.h"

#include "AdapterInfo.h"
#include "FwInfoRecords.h"
#include "PartitionCfg.h"
#include "VtmapiStatus.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <strings.h>
#include <vector>

namespace {

// The most a Zr4 VPD image is read of: its first word, a VPD-R area of at
// most 512 bytes with the identifier before it, the end tag and check word.
constexpr size_t kZr4VpdImageMax = 0x800;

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

// The Zr4 VPD image (a first word, then the VPD data in the PCI VPD
// format) decoded into the table: the product name and the read-only
// area's keywords up to "RV", each cut to its field; an image that cannot
// be read or is no VPD leaves the table empty.
void ReadZr4Vpd(_ADAPTER_INFO* adapter, Vt_K8YXX_VPD_TABLE_T* table) {
  memset(table, 0, sizeof *table);
  uint32_t start = 0, length = 0;
  if (vtdm::chips::FindZr4NvramImage(adapter, vtdm::zr4dir::kTypeVpd, 8, &start, &length) != VTMAPI_OK) return;
  std::vector<uint8_t> image(length < kZr4VpdImageMax ? length : kZr4VpdImageMax);
  if (secure_nvm_read(adapter->service_name, start, static_cast<uint32_t>(image.size()), image.data(), 1) !=
      VTMAPI_OK)
    return;
  size_t at = 4;
  auto u16 = [&](size_t p) { return static_cast<uint32_t>(image[p] | image[p + 1] << 8); };
  if (at + 3 > image.size() || image[at] != 0x82) return;
  const uint32_t nameLen = u16(at + 1);
  at += 3;
  if (at + nameLen + 3 > image.size() || image[at + nameLen] != 0x90) return;
  const size_t copy = nameLen < sizeof table->product_name - 1 ? nameLen : sizeof table->product_name - 1;
  memcpy(table->product_name, &image[at], copy);
  table->product_name_len = static_cast<uint16_t>(copy);
  at += nameLen;
  const size_t end = std::min(image.size(), at + 3 + u16(at + 1));
  table->vpd_len = static_cast<uint16_t>(end - at);
  at += 3;
  while (at + 3 <= end && table->no_tags < VT_K8YXX_VPD_MAX_TAGS) {
    if (image[at] == 'R' && image[at + 1] == 'V') break;
    const uint32_t n = image[at + 2];
    if (at + 3 + n > end) break;
    Vt_K8YXX_VPD_TAG_INFO_T& t = table->vpd_tags[table->no_tags++];
    t.tag_name[0] = image[at];
    t.tag_name[1] = image[at + 1];
    const uint32_t kept = n < sizeof t.tag_data - 1 ? n : sizeof t.tag_data - 1;
    t.tag_len = static_cast<uint8_t>(kept);
    memcpy(t.tag_data, &image[at + 3], kept);
    at += 3 + n;
  }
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
  // An extended VPD image is there when the extended directory lists one
  // that was written.
  uint32_t length = 0;
  info->has_extended_vpd = GetK8V47ExtVpd(adapter, nullptr, &length) == VTMAPI_OK && length != 0 ? 1 : 0;
  return VTMAPI_OK;
}

uint32_t GetK8YXXFwInfo(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  Put(info->mfw_ver, FwField(adapter->firmware_ver_desc, "mfw"));
  Put(info->mbi_ver, Zr4MbiVersion(adapter));
  ReadZr4Vpd(adapter, &info->vpd);
  return VTMAPI_OK;
}

uint32_t GetK8YXXFwInfoEx(_ADAPTER_INFO* adapter, Vt_FW_INFO_K8YXX_EX* info) {
  if (info->version == 0) return VTMAPI_UNSUPPORTED_VERSION;
  Put(info->mfw_ver, FwField(adapter->firmware_ver_desc, "mfw"));
  Put(info->ext_phy_fw_ver, FwField(adapter->firmware_ver_desc, "phy"));
  Put(info->mbi_ver, Zr4MbiVersion(adapter));
  ReadZr4Vpd(adapter, &info->vpd);
  return VTMAPI_OK;
}
