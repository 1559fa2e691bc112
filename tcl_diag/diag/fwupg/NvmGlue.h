// The operating-system services the Morvik and Zr4 NVRAM engine is written
// against: the selected function, port and path from the device context of
// the running engine call (the "::toe" array of the current record's
// interpreter), the move to the partner function, memory and byte order.
// They are called only inside an engine call (a current record is set);
// without one the device numbers read as 0 and the four-port test fails.
#ifndef VTDM_FWUPG_NVM_GLUE_H
#define VTDM_FWUPG_NVM_GLUE_H

#include "VpdInfo.h"

#include <cstdint>

int common_nvm_get_func_num(uint32_t* num);
int common_nvm_get_path_num(uint32_t* num);
// 0, or the failure of the four-port test.
int common_nvm_get_port_num(uint32_t* port);
// Moves "FUNC_NUM" to the partner function: 0, the four-port test's
// failure, or -1 when the new function's port cannot be found.
int common_nvm_select_other_func();
void* common_nvm_memset(void* buffer, uint8_t value, uint32_t length);
void* common_nvm_memcpy(void* destination, const void* source, uint32_t length);
uint32_t* common_nvm_alloc_virt(uint32_t size);
void common_nvm_free_virt(uint64_t address);
// Each of length / 4 words to network byte order.
void common_nvm_swap_bytes(uint32_t* buffer, uint32_t length);
int common_nvm_number_of_morvik_functions();
// The fixed VPD block (256 bytes at NVRAM offset 0x540) through the
// engine's VPD helpers (VpdInfo.h): decoded, encoded, defaults set.
void common_nvm_get_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block, uint8_t print);
int common_nvm_set_vpd_info(vpd::_vpd_info_t* info, vpd::media_vpd_t* block);
void common_nvm_vpd_set_defaults(vpd::_vpd_info_t* info, uint32_t flags);
// Four-port mode: 0 with the answer, -1 when a register cannot be read.
int common_nvm_is_4port(int* four_port);

#endif
