// Per-port configuration words (see NvmPortWords.h).
#include "NvmPortWords.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmGlue.h"

#include <cstring>

namespace {

uint32_t PortBase(uint32_t port, uint32_t path) { return port * 400 + (path != 0 ? 2068 : 300); }

uint32_t NormalisedPhy(uint32_t v) {
  v &= 0xFF00;
  return v == 0x0A00 ? 0x0900 : v;
}

// The NVRAM offset of item 1 to 5.
int ItemOffset(uint32_t item, uint32_t* offset) {
  uint32_t port = 0;
  if (item < 1 || item > 5 || common_nvm_get_port_num(&port) != 0) return -1;
  const uint32_t path = static_cast<uint32_t>(DG_PATH_NUM());
  const uint32_t base = PortBase(port, path);
  static const uint32_t kItem[] = {0, 0, 4, 384, 52};
  *offset = item == 5 ? (path != 0 ? 2872 : 1104) : base + kItem[item];
  return 0;
}

int PhyWord(const _NVM_INTERFACE_& nvm, uint32_t port, uint32_t at, uint32_t* type) {
  uint32_t base = 0, v = 0;
  if (nvm.m_td_read_reg32 == nullptr || nvm.m_td_read_reg32(nvm.m_current_dev_index, 0xA2B4, &base) != 0 ||
      nvm.m_td_read_reg32(nvm.m_current_dev_index, base + port * 400 + at, &v) != 0)
    return -1;
  *type = NormalisedPhy(v);
  return 0;
}

}  // namespace

int get_K8V47_NVM_offset(_NVM_INTERFACE_, uint32_t item, uint32_t* offset) {
  if (item > 3) return -1;
  return ItemOffset(item, offset);
}

int get_K8V47_NVM_data(_NVM_INTERFACE_, uint32_t item, const uint8_t* image, uint32_t image_len, uint32_t* value) {
  uint32_t offset = 0, v = 0;
  if (ItemOffset(item, &offset) != 0) return -1;
  if (image != nullptr) {
    if (uint64_t{offset} + 4 > image_len) return -1;
    memcpy(&v, image + offset, 4);
  } else if (common_nvm_read_nvram(offset, &v, 4, true) != 0) {
    return -1;
  }
  *value = item == 3 ? NormalisedPhy(v) : v;
  return 0;
}

int get_K8V47_ext_phy_type(_NVM_INTERFACE_ nvm, uint32_t port, uint32_t* type) {
  *type = 0;
  if (PhyWord(nvm, port, 436, type) == 0) return 0;
  printfWrapper("Failed to read external PHY type.\n");
  *type = 0;
  return -1;
}

int check_K8V47_ext_phy_type(_NVM_INTERFACE_ nvm, uint32_t port, uint32_t expected) {
  const uint32_t want = NormalisedPhy(expected);
  uint32_t type = 0;
  if (PhyWord(nvm, port, 436, &type) != 0) {
    printfWrapper("Failed to read external PHY type.\n");
    return 0;
  }
  if (type == want) return 1;
  if (PhyWord(nvm, port, 412, &type) != 0) {
    printfWrapper("Failed to read external PHY2 type.\n");
    return 0;
  }
  return type == want ? 1 : 0;
}

int common_nvm_is_l2_mac_initialized() {
  int four = 0;
  if (common_nvm_is_4port(&four) != 0) four = 0;
  const uint32_t ports = four != 0 ? 4 : 2;
  for (uint32_t i = 0; i < ports; ++i) {
    const uint32_t path = i & 1, port = four != 0 ? (i / 2) & 1 : 0;
    const uint32_t base = PortBase(port, path);
    uint32_t upper = 0, lower = 0;
    if (common_nvm_read_nvram(base + 16, &upper, 4, true) != 0) upper = 0;
    if (common_nvm_read_nvram(base + 20, &lower, 4, true) != 0) lower = 0;
    if (upper == 0 && lower == 0) return 0;
  }
  return 1;
}
