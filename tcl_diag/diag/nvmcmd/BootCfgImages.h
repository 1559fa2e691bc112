// The two boot configuration images of a Zr4 adapter, ISCSI_CFG and
// FCOE_CFG: an id word (bits 15-8 and 7-0 the version), then one block per
// physical function. The layouts are declared here once; the text writers
// and the factory defaults take their fields by offset (offsetof) from the
// image bytes. Every field is a 32-bit word or a run of bytes; text fields
// hold their characters in consecutive words.
#ifndef VTDM_NVMCMD_BOOT_CFG_IMAGES_H
#define VTDM_NVMCMD_BOOT_CFG_IMAGES_H

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct nvm_iscsi_generic {
  uint32_t ctrl_flags;
  uint32_t timeout;  // bits 15-0 the DHCP request timeout, 31-16 the port login time
  uint8_t dhcp_vendor_id[256];
  uint32_t rsvd[62];
};

// Ten addresses, each with its first octet in the word's least significant
// byte.
struct nvm_iscsi_initiator_ipv4 {
  uint32_t addr, subnet_mask, gateway, primary_dns, secondary_dns, dhcp_addr, isns_server, slp_server,
      primay_radius_server, secondary_radius_server;
  uint32_t rsvd[4];
};
struct nvm_iscsi_initiator_ipv6 {
  uint32_t addr[4], subnet_mask[4], gateway[4], primary_dns[4], secondary_dns[4], dhcp_addr[4], isns_server[4],
      slp_server[4], primay_radius_server[4], secondary_radius_server[4];
  uint32_t rsvd[3][4];
  uint32_t config;
  uint32_t rsvd_1[3];
};

struct nvm_iscsi_initiator {
  nvm_iscsi_initiator_ipv4 ipv4;
  nvm_iscsi_initiator_ipv6 ipv6;
  uint8_t initiator_name[256];
  uint8_t chap_name[256];
  uint8_t chap_password[16];
  uint32_t generic_cont0;
  uint32_t ctrl_flags;
  uint32_t rsvd[116];  // the first word carries the IP version bits
};

struct nvm_iscsi_target {
  uint32_t ctrl_flags;
  uint32_t generic_cont0;  // bits 15-0 the target's TCP port
  uint32_t rsvd_1[8];
  uint8_t ipv4_addr[4];
  uint8_t ipv6_addr[16];
  uint8_t lun[8];
  uint8_t target_name[256];
  uint8_t chap_name[256];
  uint8_t chap_password[16];
  uint32_t rsvd_2[107];
};

struct nvm_iscsi_block {
  uint32_t id;  // bits 3-0 the physical function, 11-4 the block control flags
  uint32_t rsvd_1[5];
  nvm_iscsi_generic generic;
  nvm_iscsi_initiator initiator;
  nvm_iscsi_target target[4];
  uint32_t rsvd_2[58];
};

struct nvm_iscsi_cfg {
  uint32_t id;
  nvm_iscsi_block block[4];
};

// World wide names and LUNs: 8 bytes, also read as two words.
union nvm_fc_world_wide_address {
  uint8_t byte[8];
  uint32_t word[2];
};
union nvm_fc_lun {
  uint8_t byte[8];
  uint32_t word[2];
};

struct nvm_fcoe_generic {
  uint32_t ctrl_flags;
  uint32_t retry_count;  // bits 7-0 fabric login, 15-8 target login
  uint32_t rsvd[30];
};

struct nvm_fcoe_initiator {
  uint32_t fip_vlan;  // bits 11-0 the FIP VLAN id
  nvm_fc_world_wide_address node_name;
  nvm_fc_world_wide_address port_name;
  uint32_t rsvd[27];
};

struct nvm_fcoe_target {
  uint32_t ctrl_flags;
  nvm_fc_world_wide_address port_name;
  nvm_fc_lun lun;
  uint32_t rsvd[27];
};

struct nvm_fcoe_block {
  uint32_t id;  // as in the iSCSI block
  uint32_t rsvd_1[8];
  nvm_fcoe_generic generic;
  nvm_fcoe_initiator initiator;
  nvm_fcoe_target target[8];
  uint32_t rsvd[183];
};

struct nvm_fcoe_cfg {
  uint32_t id;
  nvm_fcoe_block block[4];
};
#pragma pack(pop)

static_assert(sizeof(nvm_iscsi_generic) == 512 && sizeof(nvm_iscsi_initiator_ipv4) == 56 &&
                  sizeof(nvm_iscsi_initiator_ipv6) == 224 && sizeof(nvm_iscsi_initiator) == 1280 &&
                  sizeof(nvm_iscsi_target) == 1024 && sizeof(nvm_iscsi_block) == 6144 &&
                  sizeof(nvm_iscsi_cfg) == 24580,
              "the iSCSI boot configuration image");
static_assert(offsetof(nvm_iscsi_block, generic) == 24 && offsetof(nvm_iscsi_block, initiator) == 536 &&
                  offsetof(nvm_iscsi_block, target) == 1816 && offsetof(nvm_iscsi_initiator, generic_cont0) == 808 &&
                  offsetof(nvm_iscsi_target, target_name) == 68 && offsetof(nvm_iscsi_target, chap_password) == 580,
              "the iSCSI block");
static_assert(sizeof(nvm_fcoe_generic) == 128 && sizeof(nvm_fcoe_initiator) == 128 && sizeof(nvm_fcoe_target) == 128 &&
                  sizeof(nvm_fcoe_block) == 2048 && sizeof(nvm_fcoe_cfg) == 8196 &&
                  offsetof(nvm_fcoe_block, generic) == 36 && offsetof(nvm_fcoe_block, initiator) == 164 &&
                  offsetof(nvm_fcoe_block, target) == 292,
              "the FCoE boot configuration image");

#endif
