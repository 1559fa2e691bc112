// The NVRAM engine's road to the selected device (see NvmAccess.h).
#include "NvmAccess.h"

#include "FwUpgInterp.h"
#include "NvmGlue.h"
#include "OndlDebug.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kLogError = 4;

uint32_t DeviceId() { return gpIZv2Nvm == nullptr ? 0 : (gpIZv2Nvm->m_chip_rev_id >> 12) & 0xFFFF; }

bool DeviceIn(std::initializer_list<uint32_t> ids) {
  const uint32_t id = DeviceId();
  for (uint32_t d : ids)
    if (d == id) return true;
  return false;
}

// An integer element of "::toe"; 0 when missing or not an integer.
long ToeLong(const char* name) {
  if (gpIZv2Nvm == nullptr || gpIZv2Nvm->m_tcl_interp == nullptr) return 0;
  Tcl_Obj* obj = Tcl_GetVar2Ex(gpIZv2Nvm->m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  long v = 0;
  if (obj == nullptr || Tcl_GetLongFromObj(nullptr, obj, &v) != TCL_OK) return 0;
  return v;
}

uint32_t Reverse(uint32_t w) { return __builtin_bswap32(w); }

uint32_t HostToBig(uint32_t w) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  return w;
#else
  return Reverse(w);
#endif
}

}  // namespace

int COMMON_NVM_IS_Zr1x() { return DeviceIn({0x164E, 0x164F, 0x1650}); }
int COMMON_NVM_IS_Zr1() { return DeviceIn({0x164E}); }
int COMMON_NVM_IS_Zr1H() { return DeviceIn({0x164F, 0x1650}); }
int COMMON_NVM_IS_Zr2() { return DeviceIn({0x1651, 0x1652, 0x1662, 0x1663}); }
int COMMON_NVM_IS_Zr3() { return DeviceIn({0x163D, 0x164F, 0x1663, 0x168A, 0x168D, 0x168E, 0x16A1, 0x16A2}); }
int COMMON_NVM_IS_Zr3_K8W67() { return DeviceIn({0x168D, 0x16A1, 0x16A2}); }
int COMMON_NVM_IS_Zr4() { return ToeLong("NIC_TYPE") == 6; }
int COMMON_NVM_IS_Zr4_Vk7() { return COMMON_NVM_IS_Zr4() && ToeLong("CHIP_TYPE") == 16; }
int COMMON_NVM_IS_Zr4_JW() { return COMMON_NVM_IS_Zr4() && ToeLong("CHIP_TYPE") == 32; }
int COMMON_NVM_IS_Zr4_KLP() { return COMMON_NVM_IS_Zr4() && ToeLong("CHIP_TYPE") == 64; }

int common_nvm_is_oem_npar_device(uint16_t vendor, uint16_t subsysVendor, uint16_t subsysId) {
  static const uint16_t kIds[] = {0x1798, 0x17A5, 0x18D3, 0x1916, 0x1917, 0x1930, 0x1931,
                                  0x1932, 0x1933, 0x193A, 0x22FA, 0x3382, 0x339D};
  if (vendor != 0x1E6B || subsysVendor != 0x1E6D) return 0;
  for (uint16_t id : kIds)
    if (id == subsysId) return 1;
  return 0;
}

int COMMON_NVM_FUNC_NUM() { return static_cast<int>(ToeLong("FUNC_NUM")); }
int COMMON_NVM_PCI_DEV_NUM() { return static_cast<int>(ToeLong("PCI_DEV_NUM")); }
int DG_PATH_NUM() { return COMMON_NVM_IS_Zr1x() ? 0 : COMMON_NVM_FUNC_NUM() & 1; }
uint32_t COMMON_NVM_NUM_PORTS() { return COMMON_NVM_IS_Zr4() ? static_cast<uint32_t>(ToeLong("PORT_CNT")) : 1; }
long common_nvm_nvm_size() { return ToeLong("NVM_SIZE"); }

int dg_number_of_morvik_functions() {
  int four = 0;
  if (common_nvm_is_4port(&four) == 0 && four != 0) return 4;
  return static_cast<int>(ToeLong("PORT_CNT"));
}

int common_nvm_read_nvram(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes) {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  toe_status_t rc = 1;
  if (nvm != nullptr && buffer != nullptr) {
    if (byte_cnt == 4 && nvm->m_td_read_nv_mem32 != nullptr)
      rc = nvm->m_td_read_nv_mem32(nvm->m_current_dev_index, addr, buffer, swapBytes);
    else if (byte_cnt != 4 && nvm->m_td_read_nv_mem_blk != nullptr)
      rc = nvm->m_td_read_nv_mem_blk(nvm->m_current_dev_index, addr, byte_cnt, buffer, swapBytes);
  }
  if (rc == 0) return 0;
  LogLineno(__FILE__, __LINE__)
      .Print(kLogError, "Reading from NVM failed, addr (%u), byte_cnt (%u), swapBytes (%d)", addr, byte_cnt,
             swapBytes ? 1 : 0);
  return -1;
}

int common_nvm_write_nvram(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes) {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  if (buffer == nullptr) return -1;
  // Every chip gets the words in the order a read with the same flag gives
  // them back: the device-access road below stores the bytes as handed over
  // on every chip, so a Zr3 chip's words reversed here would read back
  // reversed.
  toe_status_t rc = 1;
  if (nvm != nullptr) {
    if (byte_cnt == 4 && nvm->m_td_write_nv_mem32 != nullptr)
      rc = nvm->m_td_write_nv_mem32(nvm->m_current_dev_index, addr, buffer[0], swapBytes);
    else if (byte_cnt != 4 && nvm->m_td_write_nv_mem_blk != nullptr)
      rc = nvm->m_td_write_nv_mem_blk(nvm->m_current_dev_index, addr, byte_cnt, buffer, swapBytes);
  }
  if (rc == 0) return 0;
  LogLineno(__FILE__, __LINE__)
      .Print(kLogError, "Writing to NVM failed, addr (%u), byte_cnt (%u), value (%u), swapBytes (%d)", addr, byte_cnt,
             byte_cnt >= 4 ? buffer[0] : 0, swapBytes ? 1 : 0);
  return -1;
}

int common_nvm_dump_nvm_into_buf(uint8_t* buffer, bool swap, uint32_t byte_cnt, uint32_t start, uint32_t* out_cnt) {
  if (out_cnt != nullptr) *out_cnt = 0;
  const uint32_t aligned = start & ~3u;
  uint32_t* words = reinterpret_cast<uint32_t*>(buffer);
  // The words' values put into big-endian order are the NVRAM's own bytes:
  // on a little-endian host they are read as the NVRAM holds them, instead
  // of read as values and each word turned back (two passes over what may
  // be the whole NVRAM). Only the words read are converted: the buffer holds
  // byte_cnt bytes.
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  const bool asValues = true;
#else
  const bool asValues = !swap;
#endif
  if (common_nvm_read_nvram(aligned, words, byte_cnt, asValues) != 0) {
    printfWrapper("NVM read failed.");
    return -1;
  }
  if (out_cnt != nullptr) *out_cnt = byte_cnt;
  return 0;
}

int common_nvm_read_NVM_or_image(uint8_t source, uint64_t base, uint32_t offset, uint32_t* buffer,
                                 uint32_t byte_cnt) {
  if (source == 0) return common_nvm_read_nvram(static_cast<uint32_t>(base + offset), buffer, byte_cnt, true);
  if (source != 1 || base == 0) return -1;
  const uint8_t* image = reinterpret_cast<const uint8_t*>(static_cast<uintptr_t>(base));
  memcpy(buffer, image + (offset & ~3u), (byte_cnt / 4) * 4);
  return 0;
}

namespace {

int KlpRecords(TD_READ_NVM_CFG _NVM_INTERFACE_::*member, _FWUPG_CFG_DATA* items, uint32_t count,
               const char* message) {
  int status = -1;
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  if (items != nullptr && nvm != nullptr && nvm->*member != nullptr) {
    status = static_cast<int>((nvm->*member)(nvm->m_current_dev_index, items, count));
    if (status == 0) return 0;
  }
  LogLineno(__FILE__, __LINE__).Print(kLogError, message, static_cast<int>(static_cast<int8_t>(status & 0xFF)));
  return -1;
}

}  // namespace

int common_nvm_read_nvm_cfg_klp(_FWUPG_CFG_DATA* items, uint32_t count) {
  return KlpRecords(&_NVM_INTERFACE_::m_td_read_nvm_cfg, items, count, "Reading from NVM CFG failed with status(%d)");
}

int common_nvm_write_nvm_cfg_klp(_FWUPG_CFG_DATA* items, uint32_t count) {
  return KlpRecords(&_NVM_INTERFACE_::m_td_write_nvm_cfg, items, count, "Writing to NVM CFG failed with status(%d)");
}

uint32_t common_nvm_xlate_flash_phy_addr(uint32_t addr) { return addr; }
uint32_t common_nvm_xlate_flash_virt_addr(uint32_t addr) { return addr; }

void dg_os_swap_bytes(uint32_t* buffer, uint32_t byte_cnt) { common_nvm_os_swap_bytes(buffer, byte_cnt); }

uint32_t common_nvm_os_swap_bytes(uint32_t* buffer, uint32_t byte_cnt) {
  const uint32_t n = byte_cnt / 4;
  for (uint32_t i = 0; i < n; ++i) buffer[i] = HostToBig(buffer[i]);
  return n;
}

namespace {

// The table of the CRC and three more that take a whole word in one step
// (slicing by four): entry i of table k is the CRC's remainder of byte i
// followed by k zero bytes. An image's check runs over megabytes; a byte at
// a time was most of a package upgrade's own work.
struct CrcSlices {
  uint32_t t[4][256];
  CrcSlices() {
    for (int i = 0; i < 256; ++i) t[0][i] = static_cast<uint32_t>(cr3tab[i]);
    for (int k = 1; k < 4; ++k)
      for (int i = 0; i < 256; ++i) t[k][i] = (t[k - 1][i] >> 8) ^ t[0][t[k - 1][i] & 0xFF];
  }
};

const CrcSlices& Slices() {
  static const CrcSlices slices;
  return slices;
}

}  // namespace

void common_nvm_compute_crc(const uint8_t* buffer, uint32_t byte_cnt, uint32_t swap, uint32_t* crc) {
  const CrcSlices& s = Slices();
  uint32_t c = *crc;
  for (uint32_t off = 0; off + 4 <= byte_cnt; off += 4) {
    uint32_t w;
    memcpy(&w, buffer + off, 4);
    // The word's bytes from most to least significant (of the reversed word
    // with swap) as one little-endian word: the first byte lowest.
    const uint32_t x = c ^ (swap != 0 ? w : Reverse(w));
    c = s.t[3][x & 0xFF] ^ s.t[2][(x >> 8) & 0xFF] ^ s.t[1][(x >> 16) & 0xFF] ^ s.t[0][x >> 24];
  }
  *crc = c;
}

int common_nvm_init_npar_nvm_image(int) { return 0; }
int common_nvm_fix_shmem_offset_for_older_versions() { return 0; }

void os_if_print(const char* text, uint16_t) {
  if (text != nullptr) fputs(text, stdout);
  fflush(stdout);
}

void sc_print(const char* text, uint16_t attribute) { os_if_print(text, attribute); }

void os_if_save_cursor() {
  fwrite("\033[s", 1, 3, stdout);
  fflush(stdout);
}

void os_if_restore_cursor() {
  fwrite("\033[u", 1, 3, stdout);
  fflush(stdout);
}

void sc_save_cursor() { os_if_save_cursor(); }
void sc_restore_cursor() { os_if_restore_cursor(); }

void print_buffer(const uint8_t* bytes, uint32_t length) {
  printfWrapper("\n");
  for (uint32_t i = 0; bytes != nullptr && i < length; ++i) printfWrapper(" %x ", bytes[i]);
  printfWrapper("\n");
}
