// NIC partitioning and NIV data of the Morvik NVRAM: the MAC partition
// image (NIC_PRTION, 508 bytes), the NIV image (1,124 bytes), the NIV port
// profiles (10,240 bytes) and the VLAN table (4,296 bytes), all in the
// extended directory, where chip support's partitioning, NIV and VLAN
// settings read and write the same images. A function's MAC block (MAC,
// iSCSI MAC, FCoE MAC, WWPN, WWNN: ten words, upper word first) lies at
// offset 4 of its partition record (52 + 48 x f) and at offset 8 of its NIV
// record (36 + 136 x f).
//
// A failed NVRAM read or write is reported as a failure: no stale word is
// taken for an address and no failure is turned into success.
#ifndef VTDM_NVM_NVM_PARTITION_H
#define VTDM_NVM_NVM_PARTITION_H

#include <cstdint>

struct _nvm_nic_part_cfg_t {
  uint32_t words[508 / 4];
};
struct _nvm_niv_cfg_t {
  uint32_t words[1124 / 4];
};
struct _nvm_niv_port_profile_t {
  uint32_t words[10240 / 4];
};

// Reads the image, or gives the default record (zeros; revision 1 for the
// MAC partition record) when the extended directory does not list it. 0,
// or the failure of the search or the read (present 0).
int common_nvm_nvm_fill_mac_partition_info(_nvm_nic_part_cfg_t* cfg, uint32_t* present = nullptr);
int common_nvm_nvm_fill_niv_info(_nvm_niv_cfg_t* cfg, uint32_t* present = nullptr);
int common_nvm_nvm_fill_niv_profiles_info(_nvm_niv_port_profile_t* cfg, uint32_t* present = nullptr);

// Derives function f's MAC block from its port's MAC addresses in the
// manufacturing block: the address offset added to the lower words (no
// carry), the FCoE MAC the iSCSI MAC, the WWN prefixes of `prefix` (WWPN in
// bits 15 to 0, WWNN in 31 to 16); the partition record takes 0x1000 and
// 0x2000 for a prefix of 0. 0, or -1 when a MAC word cannot be read.
int common_nvm_init_npar_mac_addr(uint32_t f, int four_port, uint32_t mode, uint32_t prefix,
                                  _nvm_nic_part_cfg_t* cfg);
int common_nvm_init_niv_mac_addr(uint32_t f, int four_port, uint32_t prefix, _nvm_niv_cfg_t* cfg);

// The MAC blocks of functions 0 to 7 derived into the record with the FCoE
// WWN prefixes of the extended shared configuration; 0 or -1.
int common_nvm_derive_mac_partition_blocks(_nvm_nic_part_cfg_t* cfg);
// After a whole-NVRAM write: the new MAC partition image gets the old MAC
// blocks, or freshly derived ones when there was no image before.
int common_nvm_handle_mac_partition_data(uint32_t present_before, _nvm_nic_part_cfg_t old);
// After a whole-NVRAM write: the old NIV images restored, or the new file's
// removed, or with `force` the new image's MAC blocks derived or carried.
int common_nvm_handle_niv_data(uint8_t force, uint32_t present_before, const _nvm_niv_cfg_t& old,
                               const _nvm_niv_port_profile_t& old_profiles);
int common_nvm_write_mac_partition_data(const _nvm_nic_part_cfg_t& cfg);
// A stored configuration view's parts of the images (the selected
// function's), written over the images as the NVRAM now holds them when
// they differ from the images as loaded; the NIV write also creates an
// empty profile image when there is none. 0, or -1 (-2 for the profiles)
// when a read, the buffer or the programming fails.
struct nvm_cfg;
int common_nvm_program_mac_partition_to_nvm(const nvm_cfg* cfg, const _nvm_nic_part_cfg_t& loaded);
int common_nvm_program_niv_to_nvm(const nvm_cfg* cfg, const _nvm_niv_cfg_t& loaded);
int common_nvm_program_niv_profiles_to_nvm(const nvm_cfg* cfg, const _nvm_niv_port_profile_t& loaded);
int common_nvm_create_mac_partition_image();
int common_nvm_create_vlan_table_image(int upgrade);

#endif
