// The two layouts of the iSCSI boot configuration block (1,024 and 2,048
// bytes, little-endian fields) and the conversions between them that the
// upgrade applies when it keeps a block across a new iSCSI boot image.
//
// A block read from the NVRAM with byte swapping on (each stored 32-bit word
// put into host order) lies in memory in exactly these layouts; the same
// bytes as the device-access API hands out with each word reversed.
#ifndef VTDM_ZV2_ZV2_ISCSI_BLOCK_H
#define VTDM_ZV2_ZV2_ISCSI_BLOCK_H

#include "NvmInterface.h"

#include <cstdint>

namespace zv2 {

#pragma pack(push, 1)
struct NVM_ISCSI_GENERAL_INFO {
  uint16_t signature;
  uint16_t version;
  uint32_t ctrl_flags;
  char dhcp_vendor_id[33];
  uint8_t link_up_delay;
  uint8_t lun_busy_retry_count;
  uint8_t reserved[85];
};
struct NVM_ISCSI_SECONDARY_NIC_INFO {
  uint16_t ctrl_flags;
  uint8_t mac_address[6];
  uint8_t reserved[32];
};
struct NVM_ISCSI_INITIATOR_INFO {
  uint8_t ip_addr[4];
  uint8_t subnet_mask[4];
  uint8_t gateway[4];
  char iscsi_name[129];
  char chap_id[33];
  char chap_password[17];
  uint8_t primary_dns[4];
  uint8_t secondary_dns[4];
  uint8_t reserved[57];
};
struct NVM_ISCSI_INITIATOR_INFO_V2 {
  uint8_t ip_addr[16];
  uint8_t subnet_mask[16];
  uint8_t gateway[16];
  uint8_t primary_dns[16];
  uint8_t secondary_dns[16];
  char iscsi_name[129];
  char chap_id[129];
  char chap_password[17];
  uint8_t reserved[181];
};
struct NVM_ISCSI_TARGET_INFO {
  uint16_t ctrl_flags;
  uint16_t tcp_port;
  uint8_t ip_addr[4];
  uint16_t boot_lun;
  char chap_id[33];
  char chap_password[17];
  char iscsi_name[129];
  uint8_t reserved[67];
};
struct NVM_ISCSI_TARGET_INFO_V2 {
  uint16_t ctrl_flags;
  uint16_t tcp_port;
  uint8_t ip_addr[16];
  uint16_t boot_lun;
  char chap_id[129];
  char chap_password[17];
  char iscsi_name[129];
  uint8_t reserved[279];
};
struct NVM_ISCSI_CFG_BLOCK {
  NVM_ISCSI_GENERAL_INFO gen;
  NVM_ISCSI_SECONDARY_NIC_INFO secondary_device;
  NVM_ISCSI_INITIATOR_INFO initiator;
  NVM_ISCSI_TARGET_INFO target1;
  NVM_ISCSI_TARGET_INFO target2;
  uint8_t reserved[84];
  uint32_t crc32;
};
struct NVM_ISCSI_CFG_BLOCK_V2 {
  NVM_ISCSI_GENERAL_INFO gen;
  NVM_ISCSI_SECONDARY_NIC_INFO secondary_device;
  NVM_ISCSI_INITIATOR_INFO_V2 initiator;
  NVM_ISCSI_TARGET_INFO_V2 target1;
  NVM_ISCSI_TARGET_INFO_V2 target2;
  uint8_t reserved[188];
  uint32_t crc32;
};
#pragma pack(pop)
static_assert(sizeof(NVM_ISCSI_CFG_BLOCK) == 1024, "first layout");
static_assert(sizeof(NVM_ISCSI_CFG_BLOCK_V2) == 2048, "second layout");

constexpr uint16_t kIscsiBlockSignature = 0x6269;
constexpr uint16_t kIscsiBlockVersion1 = 0x0100;
constexpr uint16_t kIscsiBlockVersion2 = 0x0200;
// ctrl_flags of the general part: the block holds IPv6 addresses.
constexpr uint32_t kIscsiBlockIpv6 = 0x100;

int ib_migrate_cfgblk_v1_to_v2(const NVM_ISCSI_CFG_BLOCK* from, NVM_ISCSI_CFG_BLOCK_V2* to, int ipv6);
int ib_migrate_cfgblk_v2_to_v1(const NVM_ISCSI_CFG_BLOCK_V2* from, NVM_ISCSI_CFG_BLOCK* to);
int ib_migrate_v2_cfgblk(NVM_ISCSI_CFG_BLOCK_V2* block, int to_ipv4);

// The image of directory type `type` read into `buf` (at most `size` bytes,
// byte swapping on): 0 and its length, -1 when it is not listed, is longer
// than `size` or cannot be read.
int read_image_by_type(const _NVM_INTERFACE_& nvm, u32_t type, u8_t* buf, u32_t size, u32_t* length);

}  // namespace zv2

#endif
