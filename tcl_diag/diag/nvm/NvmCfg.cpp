// The configuration view of one Morvik function (see NvmCfg.h).
#include "NvmCfg.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmGlue.h"
#include "NvmProgram.h"

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kNvmCfgPathStride = 1768;
constexpr uint32_t kDirStart = 20, kDirBytes = 236;
constexpr uint32_t kNvmCfgVpdStart = 1344, kNvmCfgVpdBytes = 256;
constexpr uint32_t kNvmCfgManufStart = 256, kNvmCfgFeatureStart = 1104;
constexpr uint32_t kSharedCfg = 260, kPortCfg = 300, kPortFeature = 1108;
constexpr uint32_t kNvmCfgTypeCfgShared = 0xE0000003;
// Offsets of the blocks within the shared memory.
constexpr uint32_t kShmShared = 12, kShmPort = 52, kShmFeature = 852, kShmPortFeature = 856;

uint32_t Up(uint32_t path) { return path != 0 ? kNvmCfgPathStride : 0; }

int NvmCfgRead(uint32_t addr, void* buffer, uint32_t bytes) {
  return common_nvm_read_nvram(addr, static_cast<uint32_t*>(buffer), bytes, true);
}

// The subsystem vendor ids of the Ardent editions, whose part number in the
// shared configuration is their own.
bool Ardent(uint32_t cfgWord2) {
  const uint32_t vendor = cfgWord2 & 0xFFFF;
  return vendor == 0x1E6D || vendor == 0x1E6E;
}

// A text of at most `max` characters over the first `max` bytes of `to`,
// the rest of them zero.
void PutText(void* to, const void* text, size_t max) {
  uint8_t* out = static_cast<uint8_t*>(to);
  const size_t n = strnlen(static_cast<const char*>(text), max);
  memmove(out, text, n);
  memset(out + n, 0, max - n);
}

// The shared memory bases of both paths (0: none).
void ShmemBases(uint32_t base[2]) {
  base[0] = base[1] = 0;
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  if (nvm == nullptr || nvm->m_td_read_reg32 == nullptr) return;
  if (nvm->m_td_read_reg32(nvm->m_current_dev_index, 0xA2B4, &base[0]) != 0) base[0] = 0;
  if (COMMON_NVM_IS_Zr1x()) return;
  uint32_t p = 0;
  if (nvm->m_td_read_reg32(nvm->m_current_dev_index, 0xA460, &p) != 0 || p == 0) return;
  if (nvm->m_td_read_reg32(nvm->m_current_dev_index, p + 0x34, &base[1]) != 0) base[1] = 0;
}

// Moves `words` words between the view and the shared memory at `at`.
void Shmem(bool write, uint32_t at, uint32_t* words, uint32_t count) {
  const _NVM_INTERFACE_* nvm = gpIZv2Nvm;
  if (nvm == nullptr) return;
  for (uint32_t i = 0; i < count; ++i) {
    if (write && nvm->m_td_write_reg32 != nullptr)
      nvm->m_td_write_reg32(nvm->m_current_dev_index, at + 4 * i, words[i]);
    else if (!write && nvm->m_td_read_reg32 != nullptr)
      nvm->m_td_read_reg32(nvm->m_current_dev_index, at + 4 * i, &words[i]);
  }
}

}  // namespace

int common_nvm_nvm_fill_nvm_cfg_extended_shared(uint8_t* buffer, uint32_t max) {
  memset(buffer, 0, max);
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  const int rc = common_nvm_nvm_find_image_in_extended_dir(&found, kNvmCfgTypeCfgShared, &start, &length, &index);
  if (rc != 0) return rc;
  if (found == 0) return 0;
  if (length > max) {
    printfWrapper("nvm cfg extended shared image is larger than maximum defined size\n");
    return -1;
  }
  if (length < 4) return 0;
  return NvmCfgRead(start, buffer, length - 4) == 0 ? 0 : -1;
}

int common_nvm_read_nvm_cfg(nvm_cfg* cfg, uint32_t path, uint32_t port, vpd::media_vpd_t* vpd, dir_t* dir,
                            _nvm_nic_part_cfg_t* part, _nvm_niv_cfg_t* niv, _nvm_niv_port_profile_t* profiles,
                            uint8_t* shared_ext) {
  const uint32_t up = Up(path);
  int rc = NvmCfgRead(kSharedCfg + up, cfg->shared_cfg, sizeof cfg->shared_cfg);
  rc |= NvmCfgRead(kPortCfg + 400 * port + up, cfg->port_cfg, sizeof cfg->port_cfg);
  rc |= NvmCfgRead(kNvmCfgFeatureStart + up, &cfg->feature_word, 4);
  rc |= NvmCfgRead(kPortFeature + 116 * port + up, cfg->port_feature_cfg, sizeof cfg->port_feature_cfg);
  rc |= NvmCfgRead(kNvmCfgVpdStart, vpd->bytes, kNvmCfgVpdBytes);
  rc |= NvmCfgRead(kDirStart, dir, kDirBytes);
  rc |= common_nvm_nvm_fill_mac_partition_info(part);
  rc |= common_nvm_nvm_fill_niv_info(niv);
  rc |= common_nvm_nvm_fill_niv_profiles_info(profiles);
  rc |= common_nvm_nvm_fill_nvm_cfg_extended_shared(shared_ext, kNvmCfgSharedMax);
  return rc;
}

void common_nvm_store_shmem(uint32_t base, uint8_t with_port, uint8_t port, const nvm_cfg* cfg) {
  nvm_cfg& c = const_cast<nvm_cfg&>(*cfg);  // only read: the writes take the words
  Shmem(true, base + kShmShared, c.shared_cfg, 10);
  Shmem(true, base + kShmFeature, &c.feature_word, 1);
  if (with_port == 0) return;
  Shmem(true, base + kShmPort + 400 * port, c.port_cfg, 100);
  Shmem(true, base + kShmPortFeature + 116 * port, c.port_feature_cfg, 29);
}

void common_nvm_load_shmem(uint32_t base, uint8_t port, nvm_cfg* cfg) {
  Shmem(false, base + kShmShared, cfg->shared_cfg, 10);
  Shmem(false, base + kShmPort + 400 * port, cfg->port_cfg, 100);
  Shmem(false, base + kShmFeature, &cfg->feature_word, 1);
  Shmem(false, base + kShmPortFeature + 116 * port, cfg->port_feature_cfg, 29);
}

int common_shmem_load_cfg(nvm_cfg* cfg) {
  uint32_t port = 0;
  const int rc = common_nvm_get_port_num(&port);
  if (rc != 0) return rc;
  uint32_t base[2];
  ShmemBases(base);
  const uint32_t b = base[DG_PATH_NUM() != 0 ? 1 : 0];
  if (b != 0) common_nvm_load_shmem(b, static_cast<uint8_t>(port), cfg);
  return 0;
}

int common_nvm_load_cfg(nvm_cfg* nvram, nvm_cfg* shmem, _nvm_nic_part_cfg_t* part, _nvm_niv_cfg_t* niv,
                        _nvm_niv_port_profile_t* profiles, uint8_t* shared_ext) {
  const uint32_t path = static_cast<uint32_t>(DG_PATH_NUM());
  uint32_t port = 0, function = 0;
  int rc = common_nvm_get_port_num(&port);
  if (rc != 0) return rc;
  common_nvm_get_func_num(&function);
  function &= 7;
  vpd::media_vpd_t vpd;
  dir_t dir;
  memset(shared_ext, 0, kNvmCfgSharedMax);
  if ((rc = common_nvm_read_nvm_cfg(nvram, path, port, &vpd, &dir, part, niv, profiles, shared_ext)) != 0) return rc;
  memcpy(nvram->spare_part_num, dir.spare_part_num, sizeof nvram->spare_part_num);
  // A VPD area that does not parse gives no part number to take over.
  const bool parsed = vpd::get_vpd_info(&nvram->vpd_info, &vpd, 0) == 0;
  if (parsed && !Ardent(nvram->port_cfg[1])) PutText(nvram->shared_cfg, nvram->vpd_info.part_num, 16);
  nvram->nic_part_hdr = part->words[0];
  memcpy(nvram->nic_part_port, &part->words[(4 + 24 * path + 12 * port) / 4], sizeof nvram->nic_part_port);
  memcpy(nvram->nic_part_func, &part->words[(52 + 48 * function) / 4], sizeof nvram->nic_part_func);
  memcpy(nvram->niv_hdr, niv->words, sizeof nvram->niv_hdr);
  nvram->niv_port = niv->words[(12 + 4 * (2 * path + port)) / 4];
  memcpy(nvram->niv_func, &niv->words[(36 + 136 * function) / 4], sizeof nvram->niv_func);
  memcpy(nvram->niv_profile, &profiles->words[1280 * ((path | port) & 1)], sizeof nvram->niv_profile);
  memcpy(nvram->cfg_shared_ext, shared_ext, sizeof nvram->cfg_shared_ext);
  return common_shmem_load_cfg(shmem);
}

int common_nvm_program_extended_nvm_cfg_shared_block(const nvm_cfg* cfg, const uint8_t* loaded) {
  if (memcmp(cfg->cfg_shared_ext, loaded, kNvmCfgSharedExt) == 0) return 0;
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(kNvmCfgTypeCfgShared, &row) != 0) return -1;
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  const int rc = common_nvm_nvm_find_image_in_extended_dir(&found, kNvmCfgTypeCfgShared, &start, &length, &index);
  if (rc != 0) return rc;
  // The image's own length, bounded by the NVRAM it lies in.
  uint32_t size = kNvmCfgSharedExt;
  if (found != 0 && length >= 4) {
    if (length > static_cast<uint32_t>(common_nvm_nvm_size())) return -1;
    if (length - 4 > size) size = length - 4;
  }
  std::vector<uint32_t> buffer((size + 3) / 4, 0);
  if (found != 0 && length > 4 && NvmCfgRead(start, buffer.data(), length - 4) != 0) return -1;
  memcpy(buffer.data(), cfg->cfg_shared_ext, kNvmCfgSharedExt);
  return common_nvm_prog_image_in_extended_dir(reinterpret_cast<const uint8_t*>(buffer.data()), size, row, 0, 1, 0,
                                               0);
}

int common_nvm_program_nvm_cfg(const nvm_cfg* cfg, uint8_t path, uint8_t own, manuf_info_t* manuf,
                               feature_info_t* feature, dir_t* dir, vpd::media_vpd_t* vpd,
                               const _nvm_nic_part_cfg_t& part, const _nvm_niv_cfg_t& niv,
                               const _nvm_niv_port_profile_t& profiles, const uint8_t* shared_ext) {
  const uint32_t up = Up(path);
  int rc = common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(manuf->words), sizeof manuf->words - 4,
                                  kNvmCfgManufStart + up, PRG_FLAG_APPEND_CRC);
  rc |= common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(feature->words), sizeof feature->words - 4,
                               kNvmCfgFeatureStart + up, PRG_FLAG_APPEND_CRC);
  if (path != own) return rc;
  rc |= common_nvm_program_nvm(reinterpret_cast<const uint8_t*>(dir), kDirBytes - 4, kDirStart, PRG_FLAG_APPEND_CRC);
  rc |= common_nvm_program_nvm(vpd->bytes, kNvmCfgVpdBytes, kNvmCfgVpdStart, 0);
  rc |= common_nvm_program_mac_partition_to_nvm(cfg, part);
  rc |= common_nvm_program_niv_to_nvm(cfg, niv);
  rc |= common_nvm_program_niv_profiles_to_nvm(cfg, profiles);
  rc |= common_nvm_program_extended_nvm_cfg_shared_block(cfg, shared_ext);
  return rc;
}

int common_nvm_store_cfg(nvm_cfg* nvram, nvm_cfg* shmem, const _nvm_nic_part_cfg_t& part, const _nvm_niv_cfg_t& niv,
                         const _nvm_niv_port_profile_t& profiles, const uint8_t* shared_ext) {
  uint32_t port = 0;
  int rc = common_nvm_get_port_num(&port);
  if (rc != 0) return rc;
  // A path's blocks hold two ports; another port has no place in them.
  if (port > 1) return -1;
  const uint32_t own = static_cast<uint32_t>(DG_PATH_NUM());
  const uint32_t paths = COMMON_NVM_IS_Zr1x() ? 1 : 2;
  uint32_t base[2];
  ShmemBases(base);
  dir_t dir;
  vpd::media_vpd_t vpd;
  memset(&dir, 0, sizeof dir);
  memset(&vpd, 0, sizeof vpd);
  // The own path's directory block and the VPD area. The VPD area is
  // rewritten, and its part number taken over, only where the NVRAM's area
  // parses: one that does not is left as it is.
  const int ownRead = NvmCfgRead(kDirStart, &dir, kDirBytes) | NvmCfgRead(kNvmCfgVpdStart, vpd.bytes, kNvmCfgVpdBytes);
  vpd::_vpd_info_t probe;
  const bool parsed = ownRead == 0 && vpd::get_vpd_info(&probe, &vpd, 0) == 0;
  for (uint32_t k = 0; k < paths; ++k) {
    const uint32_t up = Up(k);
    manuf_info_t manuf;
    feature_info_t feature;
    rc = k == own ? ownRead : 0;
    rc |= NvmCfgRead(kNvmCfgFeatureStart + up, feature.words, sizeof feature.words);
    rc |= NvmCfgRead(kNvmCfgManufStart + up, manuf.words, sizeof manuf.words);
    // A block that cannot be read is not written back from guesses.
    if (rc != 0) continue;
    if (parsed && !Ardent(manuf.words[(44 + 4) / 4])) PutText(nvram->shared_cfg, nvram->vpd_info.part_num, 16);
    PutText(shmem->shared_cfg, nvram->shared_cfg, 16);
    manuf.words[0] = 0x41000000;
    memcpy(&manuf.words[1], nvram->shared_cfg, sizeof nvram->shared_cfg);
    feature.words[0] = nvram->feature_word;
    if (k == own) {
      memcpy(&manuf.words[(44 + 400 * port) / 4], nvram->port_cfg, sizeof nvram->port_cfg);
      memcpy(&feature.words[(4 + 116 * port) / 4], nvram->port_feature_cfg, sizeof nvram->port_feature_cfg);
      if (parsed) vpd::set_vpd_info(&nvram->vpd_info, &vpd);
      PutText(dir.spare_part_num, nvram->spare_part_num, sizeof dir.spare_part_num);
    }
    rc = common_nvm_program_nvm_cfg(nvram, static_cast<uint8_t>(k), static_cast<uint8_t>(own), &manuf, &feature,
                                    &dir, &vpd, part, niv, profiles, shared_ext);
    if (rc == 0 && base[k] != 0)
      common_nvm_store_shmem(base[k], k == own ? 1 : 0, static_cast<uint8_t>(port), shmem);
  }
  return rc;
}
