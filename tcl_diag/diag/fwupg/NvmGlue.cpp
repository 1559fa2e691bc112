// The NVRAM engine's operating-system services (see NvmGlue.h).
#include "NvmGlue.h"

#include "NvmInterface.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A decimal element of "::toe" in the current record's interpreter; 0 when
// missing or not a number.
uint32_t ToeNumber(const char* name) {
  if (gpIZv2Nvm == nullptr || gpIZv2Nvm->m_tcl_interp == nullptr) return 0;
  Tcl_Obj* obj = Tcl_GetVar2Ex(gpIZv2Nvm->m_tcl_interp, "::toe", name, TCL_GLOBAL_ONLY);
  int v = 0;
  if (obj == nullptr || Tcl_GetIntFromObj(nullptr, obj, &v) != TCL_OK) return 0;
  return static_cast<uint32_t>(v);
}

bool IsZr1x() {
  if (gpIZv2Nvm == nullptr) return false;
  uint32_t chip = gpIZv2Nvm->m_chip_rev_id >> 12;
  return chip == 0x164E || chip == 0x164F || chip == 0x1650;
}

bool IsZr4() { return ToeNumber("NIC_TYPE") == 6; }
uint32_t NumPorts() { return IsZr4() ? ToeNumber("PORT_CNT") : 1; }

}  // namespace

int common_nvm_is_4port(int* four_port) {
  if (IsZr1x()) {
    *four_port = 0;
    return 0;
  }
  if (gpIZv2Nvm == nullptr || gpIZv2Nvm->m_td_read_reg32 == nullptr) return -1;
  uint32_t v = 0;
  if (gpIZv2Nvm->m_td_read_reg32(gpIZv2Nvm->m_current_dev_index, 0xA720, &v) != 0) return -1;
  if (v & 1) {
    *four_port = (v >> 1) & 1;
    return 0;
  }
  if (gpIZv2Nvm->m_td_read_reg32(gpIZv2Nvm->m_current_dev_index, 0xA750, &v) != 0) return -1;
  *four_port = v & 1;
  return 0;
}

int common_nvm_get_func_num(uint32_t* num) {
  *num = ToeNumber("FUNC_NUM");
  return 0;
}

int common_nvm_get_path_num(uint32_t* num) {
  *num = IsZr1x() ? 0 : ToeNumber("FUNC_NUM") & 1;
  return 0;
}

int common_nvm_get_port_num(uint32_t* port) {
  uint32_t f = ToeNumber("FUNC_NUM");
  if (IsZr1x()) {
    *port = f & 1;
    return 0;
  }
  if (IsZr4()) {
    uint32_t n = NumPorts();
    *port = n == 0 ? 0 : f % n;
    return 0;
  }
  int four = 0;
  int s = common_nvm_is_4port(&four);
  if (s != 0) return s;
  *port = four ? (f >> 1) & 1 : 0;
  return 0;
}

int common_nvm_select_other_func() {
  int four = 0;
  int s = common_nvm_is_4port(&four);
  if (s != 0) return s;
  uint32_t port = 0;
  s = common_nvm_get_port_num(&port);
  if (s != 0) return s;
  uint32_t f = ToeNumber("FUNC_NUM");
  uint32_t next;
  if (four) next = (f & 3) == 3 ? f - 3 : f + 1;
  else next = (f & 1) ? f - 1 : f + 1;
  char buf[16];
  snprintf(buf, sizeof buf, "%u", next);
  Tcl_SetVar2(gpIZv2Nvm->m_tcl_interp, "::toe", "FUNC_NUM", buf, TCL_GLOBAL_ONLY);
  return common_nvm_get_port_num(&port) == 0 ? 0 : -1;
}

void* common_nvm_memset(void* buffer, uint8_t value, uint32_t length) { return memset(buffer, value, length); }

void* common_nvm_memcpy(void* destination, const void* source, uint32_t length) {
  return memcpy(destination, source, length);
}

uint32_t* common_nvm_alloc_virt(uint32_t size) { return static_cast<uint32_t*>(malloc(size == 0 ? 1 : size)); }

void common_nvm_free_virt(uint64_t address) { free(reinterpret_cast<void*>(static_cast<uintptr_t>(address))); }

void common_nvm_swap_bytes(uint32_t* buffer, uint32_t length) {
  for (uint32_t i = 0; buffer != nullptr && i < length / 4; ++i) buffer[i] = htonl(buffer[i]);
}

int common_nvm_number_of_morvik_functions() {
  int four = 0;
  if (common_nvm_is_4port(&four) == 0 && four) return 4;
  return static_cast<int>(ToeNumber("PORT_CNT"));
}

void common_nvm_get_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block, uint8_t print) {
  dg_get_vpd_info(info, block, print);
}

int common_nvm_set_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block) { return dg_set_vpd_info(info, block); }

void common_nvm_vpd_set_defaults(vpd::_vpd_info_t* info, uint32_t flags) { dg_vpd_set_defaults(info, flags); }
