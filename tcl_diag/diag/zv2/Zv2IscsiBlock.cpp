#include "Zv2IscsiBlock.h"

#include "Zv2Layout.h"

#include <cstring>
#include <vector>

namespace zv2 {
namespace {

// A text copied into a field no larger than the source: cut to fit and
// always terminated.
template <size_t N, size_t M>
void CopyText(char (&to)[N], const char (&from)[M]) {
  const size_t n = strnlen(from, M);
  const size_t take = n < N - 1 ? n : N - 1;
  memcpy(to, from, take);
  to[take] = '\0';
}

template <size_t N>
void First4(uint8_t (&to)[N], const uint8_t* from) {
  static_assert(N >= 4, "an address field");
  memcpy(to, from, 4);
}

void CopyGeneral(const NVM_ISCSI_GENERAL_INFO& from, NVM_ISCSI_GENERAL_INFO* to) {
  to->signature = kIscsiBlockSignature;
  CopyText(to->dhcp_vendor_id, from.dhcp_vendor_id);
  to->link_up_delay = from.link_up_delay;
  to->lun_busy_retry_count = from.lun_busy_retry_count;
}

template <typename From, typename To>
void CopyTargetScalars(const From& from, To* to) {
  to->ctrl_flags = from.ctrl_flags;
  to->tcp_port = from.tcp_port;
  to->boot_lun = from.boot_lun;
  CopyText(to->chap_id, from.chap_id);
  CopyText(to->chap_password, from.chap_password);
  CopyText(to->iscsi_name, from.iscsi_name);
}

}  // namespace

int ib_migrate_cfgblk_v1_to_v2(const NVM_ISCSI_CFG_BLOCK* from, NVM_ISCSI_CFG_BLOCK_V2* to, int ipv6) {
  memset(to, 0, sizeof *to);
  CopyGeneral(from->gen, &to->gen);
  to->gen.version = kIscsiBlockVersion2;
  to->gen.ctrl_flags = from->gen.ctrl_flags | (ipv6 != 0 ? kIscsiBlockIpv6 : 0);
  memcpy(&to->secondary_device, &from->secondary_device, sizeof to->secondary_device);
  const NVM_ISCSI_INITIATOR_INFO& fi = from->initiator;
  NVM_ISCSI_INITIATOR_INFO_V2& ti = to->initiator;
  if (ipv6 == 0) {
    First4(ti.ip_addr, fi.ip_addr);
    First4(ti.subnet_mask, fi.subnet_mask);
    First4(ti.gateway, fi.gateway);
    First4(ti.primary_dns, fi.primary_dns);
    First4(ti.secondary_dns, fi.secondary_dns);
  } else {
    ti.subnet_mask[0] = 64;
  }
  CopyText(ti.iscsi_name, fi.iscsi_name);
  CopyText(ti.chap_id, fi.chap_id);
  CopyText(ti.chap_password, fi.chap_password);
  CopyTargetScalars(from->target1, &to->target1);
  CopyTargetScalars(from->target2, &to->target2);
  if (ipv6 == 0) {
    First4(to->target1.ip_addr, from->target1.ip_addr);
    First4(to->target2.ip_addr, from->target2.ip_addr);
  }
  return 0;
}

int ib_migrate_cfgblk_v2_to_v1(const NVM_ISCSI_CFG_BLOCK_V2* from, NVM_ISCSI_CFG_BLOCK* to) {
  const bool ipv4 = (from->gen.ctrl_flags & kIscsiBlockIpv6) == 0;
  memset(to, 0, sizeof *to);
  CopyGeneral(from->gen, &to->gen);
  to->gen.version = kIscsiBlockVersion1;
  to->gen.ctrl_flags = from->gen.ctrl_flags & ~kIscsiBlockIpv6;
  memcpy(&to->secondary_device, &from->secondary_device, sizeof to->secondary_device);
  const NVM_ISCSI_INITIATOR_INFO_V2& fi = from->initiator;
  NVM_ISCSI_INITIATOR_INFO& ti = to->initiator;
  if (ipv4) {
    memcpy(ti.ip_addr, fi.ip_addr, 4);
    memcpy(ti.subnet_mask, fi.subnet_mask, 4);
    memcpy(ti.gateway, fi.gateway, 4);
    memcpy(ti.primary_dns, fi.primary_dns, 4);
    memcpy(ti.secondary_dns, fi.secondary_dns, 4);
    memcpy(to->target1.ip_addr, from->target1.ip_addr, 4);
    memcpy(to->target2.ip_addr, from->target2.ip_addr, 4);
  }
  // The first layout's CHAP names hold 32 characters: longer ones are cut.
  CopyText(ti.iscsi_name, fi.iscsi_name);
  CopyText(ti.chap_id, fi.chap_id);
  CopyText(ti.chap_password, fi.chap_password);
  CopyTargetScalars(from->target1, &to->target1);
  CopyTargetScalars(from->target2, &to->target2);
  return 0;
}

int ib_migrate_v2_cfgblk(NVM_ISCSI_CFG_BLOCK_V2* block, int to_ipv4) {
  if (to_ipv4 != 0)
    block->gen.ctrl_flags = block->gen.ctrl_flags & ~kIscsiBlockIpv6;
  else
    block->gen.ctrl_flags = block->gen.ctrl_flags | kIscsiBlockIpv6;
  NVM_ISCSI_INITIATOR_INFO_V2& i = block->initiator;
  memset(i.ip_addr, 0, sizeof i.ip_addr);
  memset(i.subnet_mask, 0, sizeof i.subnet_mask);
  memset(i.gateway, 0, sizeof i.gateway);
  memset(i.primary_dns, 0, sizeof i.primary_dns);
  memset(i.secondary_dns, 0, sizeof i.secondary_dns);
  memset(block->target1.ip_addr, 0, sizeof block->target1.ip_addr);
  memset(block->target2.ip_addr, 0, sizeof block->target2.ip_addr);
  if (to_ipv4 == 0) i.subnet_mask[0] = 64;
  return 0;
}

int read_image_by_type(const _NVM_INTERFACE_& nvm, u32_t type, u8_t* buf, u32_t size, u32_t* length) {
  u32_t index = 0, start = 0, len = 0, dev = 0;
  if (nvm_find_dir_entry_internal(nvm, type, &index) != 0 ||
      nvm_get_dir_info_internal(nvm, index, &start, &len, nullptr, nullptr, nullptr) != 0)
    return -1;
  if (len > size || locate_device(nvm, &dev) != 0 || nvm.m_td_read_nv_mem_blk == nullptr) return -1;
  std::vector<u32_t> words(len / 4);
  if (len != 0 && nvm.m_td_read_nv_mem_blk(dev, start, len, words.data(), true) != 0) {
    report_error(nvm, 4, "NVM read failed.");
    return -1;
  }
  if (len != 0) memcpy(buf, words.data(), len);
  if (length != nullptr) *length = len;
  return 0;
}

}  // namespace zv2
