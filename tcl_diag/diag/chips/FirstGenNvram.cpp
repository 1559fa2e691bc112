// First-generation NVRAM: reads and writes through the driver's ethtool
// EEPROM requests, the kind of boot code the NVRAM holds and its version
// texts.
#include "ChipNvram.h"

#include "AdapterInfo.h"
#include "NvramAccess.h"
#include "OsUtil.h"
#include "SelfBoot.h"
#include "VtmapiLog.h"
#include "FwInfoRecords.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstring>

namespace {

// The NVRAM write magic of the maker's drivers.
constexpr uint32_t kEepromWriteMagic = VT_FW_BOOTSTRAP_MAGIC;

// The first bytes of NVRAM (a self-boot header needs 32).
bool ReadHead(_ADAPTER_INFO* adapter, uint8_t* head, uint32_t len) {
  return Wt3ReadEeprom(adapter, 0, head, len) == VTMAPI_OK;
}

void CopyText(char* dst, size_t size, const uint8_t* src, size_t len) {
  size_t n = 0;
  while (n < len && n + 1 < size && src[n] != 0) {
    dst[n] = static_cast<char>(src[n]);
    n++;
  }
  dst[n] = 0;
}

}  // namespace

uint32_t Wt3ReadEeprom(_ADAPTER_INFO* adapter, uint32_t offset, void* buffer, uint32_t count) {
  if (!CanDoEthtool(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (count == 0) return VTMAPI_OK;
  return EthtoolGetEeprom(adapter, offset, static_cast<uint8_t*>(buffer), count);
}

uint32_t Wt3WriteEeprom(_ADAPTER_INFO* adapter, uint32_t offset, const void* data, uint32_t count) {
  if (!CanDoEthtool(adapter)) return VTMAPI_NOT_SUPPORTED_NIC;
  if (count == 0) return VTMAPI_OK;
  return EthtoolSetEeprom(adapter, offset, static_cast<const uint8_t*>(data), count, kEepromWriteMagic);
}

int HW_SB_NvramIsSelfboot(_ADAPTER_INFO* adapter) {
  uint8_t head[4] = {};
  return ReadHead(adapter, head, sizeof head) && HW_SB_IsSelfbootImage(head) ? 1 : 0;
}

int SB_NvramIsSelfboot(_ADAPTER_INFO* adapter) {
  uint8_t head[4] = {};
  return ReadHead(adapter, head, sizeof head) && SB_IsSelfbootImage(head) ? 1 : 0;
}

int SB2_OTPIsSelfbootII(_ADAPTER_INFO* /*adapter*/) {
  // The one-time-programmable memory is not reachable through the driver's
  // requests; an image there is never reported.
  return 0;
}

uint32_t GetFWVerDesc(_ADAPTER_INFO* adapter, Vt_FW_INFO* info) {
  uint8_t head[32] = {};
  uint32_t s = Wt3ReadEeprom(adapter, 0, head, sizeof head);
  if (s != VTMAPI_OK) return s;
  char* out = info->firmware_ver_desc;
  const size_t size = sizeof info->firmware_ver_desc;
  if (HW_SB_IsSelfbootImage(head)) {
    snprintf(out, size, "hwsb %2d.%02d", head[16] & 0xFF, head[17] & 0xFF);
  } else if (SB_IsSelfbootImage(head)) {
    uint32_t v = SB_GetVersion(head);
    uint32_t rev = v >> 16;
    if (rev != 0)
      snprintf(out, size, "sb %01d.%02d%c", (v >> 8) & 0xFF, v & 0xFF, static_cast<char>('a' + rev - 1));
    else
      snprintf(out, size, "sb %01d.%02d", (v >> 8) & 0xFF, v & 0xFF);
  } else {
    Vt_FW_MEDIA_MANUFACT_REGION m;
    s = Wt3ReadEeprom(adapter, VT_FW_MANUFACT_OFFSET, &m, sizeof m);
    if (s != VTMAPI_OK) return s;
    const uint8_t* rev = reinterpret_cast<const uint8_t*>(&m.bootcode_fw_revision);
    snprintf(out, size, "v%u.%u", rev[0], rev[1]);
  }
  return VTMAPI_OK;
}

uint32_t GetPXEVerDesc(_ADAPTER_INFO* adapter, Vt_FW_INFO* info) {
  const uint8_t* dir = reinterpret_cast<const uint8_t*>(info->eeprom_info.code_offsets);
  for (int32_t i = 0; i < 8; i++) {
    uint32_t start = 0, len = 0, type = 0;
    DirGetCodeStartandLen(i, dir, 0, 0, &start, &len, &type);
    if (len < kNvmVersionTextLen || start == 0) continue;
    char* text = nullptr;
    size_t size = 0;
    if (type == kNvmDirTypePxe) text = info->pxe_ver_desc, size = sizeof info->pxe_ver_desc;
    if (type == kNvmDirTypeAsfCpuA) text = info->mgmt_ver, size = sizeof info->mgmt_ver;
    if (type == kNvmDirTypeIscsi) text = info->iscsi, size = sizeof info->iscsi;
    if (text == nullptr) continue;
    uint8_t raw[kNvmVersionTextLen];
    uint32_t s = Wt3ReadEeprom(adapter, start, raw, sizeof raw);
    if (s != VTMAPI_OK) return s;
    CopyText(text, size, raw, sizeof raw);
  }
  return VTMAPI_OK;
}
