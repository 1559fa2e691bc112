// The NVRAM engine's road to the selected device: the chip predicates and
// device numbers read from the current interface record and the "::toe"
// array of its interpreter, the NVRAM read and write primitives with their
// byte-order rule, the byte swappers and the CRC-32 every check word uses.
//
// Every NVRAM structure of the engine is a sequence of 32-bit word values as
// common_nvm_read_nvram returns them with the swap flag set (the NVRAM holds
// each word most significant byte first), and is written back with the flag
// set. The functions are called only inside an engine call (a current
// record, NvmInterface.h); 0 is success, -1 failure.
#ifndef VTDM_NVM_NVM_ACCESS_H
#define VTDM_NVM_NVM_ACCESS_H

#include "NvmInterface.h"

#include <cstdint>

// The reflected CRC-32 of IEEE 802.3 (polynomial 0xEDB88320), 256 entries
// held as 64-bit values whose upper halves are zero.
extern const uint64_t cr3tab[256];

// Chip predicates: 1 yes, 0 no. The Zr1..Zr3 families by the PCI device id
// in bits 12 to 27 of the record's chip id (the lists overlap: 0x164F is
// Zr1x, Zr1H and Zr3; 0x1663 Zr2 and Zr3); Zr4 by "::toe" NIC_TYPE 6 and its
// sub-family by CHIP_TYPE (16 Vk7, 32 JW, 64 KLP).
int COMMON_NVM_IS_Zr1x();
int COMMON_NVM_IS_Zr1();
int COMMON_NVM_IS_Zr1H();
int COMMON_NVM_IS_Zr2();
int COMMON_NVM_IS_Zr3();
int COMMON_NVM_IS_Zr3_K8W67();
int COMMON_NVM_IS_Zr4();
int COMMON_NVM_IS_Zr4_Vk7();
int COMMON_NVM_IS_Zr4_JW();
int COMMON_NVM_IS_Zr4_KLP();
// The OEM devices that carry NIC partitioning in NVRAM.
int common_nvm_is_oem_npar_device(uint16_t vendor, uint16_t subsysVendor, uint16_t subsysId);

// Device numbers from "::toe" (a missing element reads 0).
int COMMON_NVM_FUNC_NUM();
int COMMON_NVM_PCI_DEV_NUM();
// 0 on a Zr1x chip, else FUNC_NUM bit 0.
int DG_PATH_NUM();
// PORT_CNT on a Zr4 adapter, else 1.
uint32_t COMMON_NVM_NUM_PORTS();
long common_nvm_nvm_size();
// 4 in four-port mode, else PORT_CNT.
int dg_number_of_morvik_functions();

// NVRAM access: exactly 4 bytes go through the word callbacks, every other
// count through the block callbacks. A failed callback is logged and gives
// -1. The write hands every chip the words in the same order, so that a read
// with the flag returns exactly what a write with the flag stored.
int common_nvm_read_nvram(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes);
int common_nvm_write_nvram(uint32_t addr, uint32_t* buffer, uint32_t byte_cnt, bool swapBytes);
// Reads byte_cnt bytes from the word-aligned start below `start` (swap set);
// with `swap` each word read is then put into big-endian order in memory.
// 0, or nonzero after "NVM read failed."; the out count is set on success.
int common_nvm_dump_nvm_into_buf(uint8_t* buffer, bool swap, uint32_t byte_cnt, uint32_t start,
                                 uint32_t* out_cnt = nullptr);
// Source 0: byte_cnt bytes of NVRAM at base + offset (swap set); source 1:
// byte_cnt / 4 words of the memory image at base + offset as they lie.
int common_nvm_read_NVM_or_image(uint8_t source, uint64_t base, uint32_t offset, uint32_t* buffer,
                                 uint32_t byte_cnt);
// Option records through the management firmware's callbacks; -1 when the
// record has none or it fails.
int common_nvm_read_nvm_cfg_klp(_FWUPG_CFG_DATA* items, uint32_t count);
int common_nvm_write_nvm_cfg_klp(_FWUPG_CFG_DATA* items, uint32_t count);
uint32_t common_nvm_xlate_flash_phy_addr(uint32_t addr);
uint32_t common_nvm_xlate_flash_virt_addr(uint32_t addr);

// Each whole 32-bit word of the buffer from host order to big-endian order.
void dg_os_swap_bytes(uint32_t* buffer, uint32_t byte_cnt);
// The same; the number of words converted.
uint32_t common_nvm_os_swap_bytes(uint32_t* buffer, uint32_t byte_cnt);
// Continues the CRC in *crc over the buffer's words (byte_cnt in steps of 4),
// each word's bytes from most to least significant, the word byte-reversed
// first when swap is nonzero. No final inversion: callers seed 0xFFFFFFFF
// and complement.
void common_nvm_compute_crc(const uint8_t* buffer, uint32_t byte_cnt, uint32_t swap, uint32_t* crc);

// No work on these adapters; 0.
int common_nvm_init_npar_nvm_image(int);
int common_nvm_fix_shmem_offset_for_older_versions();

// Console routines: the text to standard output, flushed (the attribute is
// not used); the cursor saved and restored with ESC "[s" and ESC "[u"; the
// bytes of a buffer as " %x " between two newlines through the debug log.
void os_if_print(const char* text, uint16_t attribute);
void sc_print(const char* text, uint16_t attribute);
void os_if_save_cursor();
void os_if_restore_cursor();
void sc_save_cursor();
void sc_restore_cursor();
void print_buffer(const uint8_t* bytes, uint32_t length);

#endif
