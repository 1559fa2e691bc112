// NIC partitioning and NIV data (see NvmPartition.h).
#include "NvmPartition.h"

#include "FwUpgInterp.h"
#include "NvmAccess.h"
#include "NvmCfg.h"
#include "NvmDelete.h"
#include "NvmDir.h"
#include "NvmGlue.h"
#include "NvmPortWords.h"
#include "NvmProgram.h"

#include <cstring>
#include <initializer_list>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t kNvmPartitionTypeNicPart = 0x50000001;
constexpr uint32_t kTypeNiv = 0xD0000001;
constexpr uint32_t kTypeNivProfiles = 0xD0000003;
constexpr uint32_t kNvmPartitionTypeCfgShared = 0xE0000003;
constexpr uint32_t kTypeVlanTable = 0x80800001;
constexpr uint32_t kFunctions = 8;
constexpr uint32_t kMacWords = 10;
constexpr uint32_t kPartMacBlock = (52 + 4) / 4;  // word of function 0's block
constexpr uint32_t kPartFuncWords = 48 / 4;
constexpr uint32_t kNivMacBlock = (36 + 8) / 4;
constexpr uint32_t kNivFuncWords = 136 / 4;
constexpr uint32_t kVlanTableBytes = 4296;

// Reads a record of `bytes` from the image of `type`: 0 and present 1 or 0,
// or the failure (present 0).
int FillImage(uint32_t type, uint32_t* words, uint32_t bytes, uint32_t* present) {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (present != nullptr) *present = 0;
  memset(words, 0, bytes);
  const int rc = common_nvm_nvm_find_image_in_extended_dir(&found, type, &start, &length, &index);
  if (rc != 0) return rc;
  if (found == 0) return 0;
  // A record longer than the image's place would read another image.
  if (length < bytes || common_nvm_read_nvram(start, words, bytes, true) != 0) {
    memset(words, 0, bytes);
    return -1;
  }
  if (present != nullptr) *present = 1;
  return 0;
}

int NvmPartitionProgram(uint32_t type, const void* record, uint32_t bytes) {
  const img_table_t* row = nullptr;
  if (common_nvm_find_entry_in_image_table(type, &row) != 0) return -1;
  return common_nvm_prog_image_in_extended_dir(static_cast<const uint8_t*>(record), bytes, row, 0, 1, 0, 0);
}

// The ten words of function f's MAC block.
int DeriveBlock(uint32_t f, int four_port, uint32_t prefix, bool defaults, uint32_t block[kMacWords]) {
  const uint32_t path = f & 1, port = four_port != 0 ? (f / 2) & 1 : 0;
  const uint32_t offset = four_port != 0 ? (f / 4) * 8 : (f / 2) * 4;
  const uint32_t base = (path != 0 ? 2068 : 300) + 400 * port;
  uint32_t mac[4];
  if (common_nvm_read_nvram(base + 16, mac, sizeof mac, true) != 0) return -1;
  const uint32_t upper = mac[0], lower = mac[1] + offset, iupper = mac[2], ilower = mac[3] + offset;
  uint32_t wwpn = (prefix & 0xFFFF) << 16, wwnn = prefix & 0xFFFF0000;
  if (defaults && (prefix & 0xFFFF) == 0) wwpn = 0x10000000;
  if (defaults && (prefix & 0xFFFF0000) == 0) wwnn = 0x20000000;
  const uint32_t words[kMacWords] = {upper, lower, iupper, ilower, iupper, ilower,
                                     iupper | wwpn, ilower, iupper | wwnn, ilower};
  memcpy(block, words, sizeof words);
  return 0;
}

// The FCoE WWN prefixes: CFG_SHARED's word at offset 24, else 0.
int PrefixWord(uint32_t* prefix) {
  *prefix = 0;
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, kNvmPartitionTypeCfgShared, &start, &length, &index) != 0) return -1;
  if (found == 0 || length < 28) return 0;
  return common_nvm_read_nvram(start + 24, prefix, 4, true) == 0 ? 0 : -1;
}

// The selected function's path, port and function number (0 to 7).
struct Place {
  uint32_t path, port, function;
};
int SelectedPlace(Place* p) {
  p->path = static_cast<uint32_t>(DG_PATH_NUM());
  if (common_nvm_get_port_num(&p->port) != 0) return -1;
  common_nvm_get_func_num(&p->function);
  p->function &= 7;
  return 0;
}

// Puts `count` words of `parts` (word offsets, the view's words) over the
// image as the NVRAM holds it now and programs it, when they differ from the
// image as loaded.
struct Part {
  uint32_t at;
  const uint32_t* words;
  uint32_t count;
};
template <class Image>
int WriteChangedParts(uint32_t type, const Image& loaded, std::initializer_list<Part> parts,
                      int (*fill)(Image*, uint32_t*), int noMemory, bool* written = nullptr) {
  bool same = true;
  for (const Part& p : parts) same = same && memcmp(&loaded.words[p.at], p.words, 4 * p.count) == 0;
  if (written != nullptr) *written = !same;
  if (same) return 0;
  std::unique_ptr<Image> now(new (std::nothrow) Image());
  if (!now) return noMemory;
  uint32_t present = 0;
  if (fill(now.get(), &present) != 0) return -1;
  for (const Part& p : parts) memcpy(&now->words[p.at], p.words, 4 * p.count);
  return NvmPartitionProgram(type, now->words, sizeof now->words) == 0 ? 0 : -1;
}

bool FourPort() {
  int four = 0;
  return common_nvm_is_4port(&four) == 0 && four != 0;
}

}  // namespace

int common_nvm_nvm_fill_mac_partition_info(_nvm_nic_part_cfg_t* cfg, uint32_t* present) {
  uint32_t here = 0;
  const int rc = FillImage(kNvmPartitionTypeNicPart, cfg->words, sizeof cfg->words, &here);
  if (rc == 0 && here == 0) cfg->words[0] = 1;
  if (present != nullptr) *present = here;
  return rc;
}

int common_nvm_nvm_fill_niv_info(_nvm_niv_cfg_t* cfg, uint32_t* present) {
  return FillImage(kTypeNiv, cfg->words, sizeof cfg->words, present);
}

int common_nvm_nvm_fill_niv_profiles_info(_nvm_niv_port_profile_t* cfg, uint32_t* present) {
  return FillImage(kTypeNivProfiles, cfg->words, sizeof cfg->words, present);
}

int common_nvm_init_npar_mac_addr(uint32_t f, int four_port, uint32_t, uint32_t prefix, _nvm_nic_part_cfg_t* cfg) {
  if (f >= kFunctions) return -1;
  return DeriveBlock(f, four_port, prefix, true, &cfg->words[kPartMacBlock + kPartFuncWords * f]);
}

int common_nvm_init_niv_mac_addr(uint32_t f, int four_port, uint32_t prefix, _nvm_niv_cfg_t* cfg) {
  if (f >= kFunctions) return -1;
  return DeriveBlock(f, four_port, prefix, false, &cfg->words[kNivMacBlock + kNivFuncWords * f]);
}

int common_nvm_write_mac_partition_data(const _nvm_nic_part_cfg_t& cfg) {
  return NvmPartitionProgram(kNvmPartitionTypeNicPart, cfg.words, sizeof cfg.words);
}

int common_nvm_derive_mac_partition_blocks(_nvm_nic_part_cfg_t* cfg) {
  uint32_t prefix = 0;
  if (PrefixWord(&prefix) != 0) return -1;
  const int four = FourPort() ? 1 : 0;
  for (uint32_t f = 0; f < kFunctions; ++f)
    if (common_nvm_init_npar_mac_addr(f, four, 0, prefix, cfg) != 0) return -1;
  return 0;
}

int common_nvm_handle_mac_partition_data(uint32_t present_before, _nvm_nic_part_cfg_t old) {
  _nvm_nic_part_cfg_t fresh;
  uint32_t present = 0;
  const int rc = common_nvm_nvm_fill_mac_partition_info(&fresh, &present);
  if (rc != 0) return rc;
  if (present == 0) return 0;
  if (present_before == 0) {
    if (common_nvm_is_l2_mac_initialized() == 0)
      printfWrapper("can not init NPAR MAC addresses block as SF L2 MAC addr are not set\n");
    else if (common_nvm_derive_mac_partition_blocks(&fresh) != 0)
      return -1;
  } else {
    for (uint32_t f = 0; f < kFunctions; ++f)
      memcpy(&fresh.words[kPartMacBlock + kPartFuncWords * f], &old.words[kPartMacBlock + kPartFuncWords * f],
             kMacWords * 4);
  }
  return common_nvm_write_mac_partition_data(fresh);
}

int common_nvm_handle_niv_data(uint8_t force, uint32_t present_before, const _nvm_niv_cfg_t& old,
                               const _nvm_niv_port_profile_t& old_profiles) {
  if (common_nvm_is_l2_mac_initialized() == 0) {
    printfWrapper("not all SF L2 MAC addresses are initialized, not configuring NPAR block\n");
    return 0;
  }
  _nvm_niv_cfg_t fresh;
  uint32_t present = 0;
  const int rc = common_nvm_nvm_fill_niv_info(&fresh, &present);
  if (rc != 0) return rc;
  if (force == 0) {
    if (present_before != 0) {
      const int s = NvmPartitionProgram(kTypeNiv, old.words, sizeof old.words);
      if (s != 0) return s;
      return NvmPartitionProgram(kTypeNivProfiles, old_profiles.words, sizeof old_profiles.words);
    }
    if (present == 0) return 0;
    // The file brought NIV images the NVRAM did not have: they go.
    int status = 0;
    for (uint32_t type : {kTypeNiv, kTypeNivProfiles}) {
      uint32_t type15 = 0, start = 0, length = 0;
      if (common_nvm_nvm_get_dir_info(kNvmExtDirEntry, &start, &length, nullptr, &type15, nullptr) != 0) return -1;
      extended_dir_image_t dir;
      memset(&dir, 0, sizeof dir);
      if (type15 != kNvmTypeExtDir || common_nvm_nvm_parse_extended_dir_image(start, length, &dir) != 0) return -1;
      int index = -1;
      if (common_nvm_nvm_find_extended_dir_entry(type, &dir, &index, nullptr, nullptr, nullptr, nullptr) != 0)
        continue;
      status = common_nvm_nvm_delete_extended_dir_entry(&dir, static_cast<uint32_t>(index), start);
      if (status != 0) return status;
    }
    return status;
  }
  if (present == 0) return 0;
  if (present_before == 0) {
    uint32_t prefix = 0;
    if (PrefixWord(&prefix) != 0) return -1;
    const int four = FourPort() ? 1 : 0;
    for (uint32_t f = 0; f < kFunctions; ++f)
      if (common_nvm_init_niv_mac_addr(f, four, prefix, &fresh) != 0) return -1;
  } else {
    for (uint32_t f = 0; f < kFunctions; ++f)
      memcpy(&fresh.words[kNivMacBlock + kNivFuncWords * f], &old.words[kNivMacBlock + kNivFuncWords * f],
             kMacWords * 4);
  }
  return NvmPartitionProgram(kTypeNiv, fresh.words, sizeof fresh.words);
}

int common_nvm_create_mac_partition_image() {
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  const int rc = common_nvm_nvm_find_image_in_extended_dir(&found, kNvmPartitionTypeNicPart, &start, &length, &index);
  if (rc != 0) return rc;
  if (found != 0) return 0;
  const _nvm_nic_part_cfg_t zeros = {};
  return NvmPartitionProgram(kNvmPartitionTypeNicPart, zeros.words, sizeof zeros.words);
}

int common_nvm_create_vlan_table_image(int upgrade) {
  std::vector<uint32_t> table(kVlanTableBytes / 4, 0);
  table[0] = 1;
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  const int rc = common_nvm_nvm_find_image_in_extended_dir(&found, kTypeVlanTable, &start, &length, &index);
  if (rc != 0) return rc;
  if (found == 0 && upgrade != 0) {
    printfWrapper("VLAN_TABLE not found.\n");
    return 0;
  }
  if (found != 0 && upgrade == 0) {
    printfWrapper("Skip creating VLAN_TABLE image as it already exists.\n");
    return 0;
  }
  if (found != 0) printfWrapper("VLAN_TABLE image exists, Upgrading to Rev%d\n", 1);
  return NvmPartitionProgram(kTypeVlanTable, table.data(), kVlanTableBytes);
}

int common_nvm_program_mac_partition_to_nvm(const nvm_cfg* cfg, const _nvm_nic_part_cfg_t& loaded) {
  Place p;
  if (SelectedPlace(&p) != 0) return -1;
  return WriteChangedParts<_nvm_nic_part_cfg_t>(
      kNvmPartitionTypeNicPart, loaded,
      {{0, &cfg->nic_part_hdr, 1},
       {(4 + 24 * p.path + 12 * p.port) / 4, cfg->nic_part_port, 3},
       {(52 + 48 * p.function) / 4, cfg->nic_part_func, 12}},
      [](_nvm_nic_part_cfg_t* c, uint32_t* present) { return common_nvm_nvm_fill_mac_partition_info(c, present); },
      -1);
}

int common_nvm_program_niv_to_nvm(const nvm_cfg* cfg, const _nvm_niv_cfg_t& loaded) {
  Place p;
  if (SelectedPlace(&p) != 0) return -1;
  bool written = false;
  const int rc = WriteChangedParts<_nvm_niv_cfg_t>(
      kTypeNiv, loaded,
      {{0, cfg->niv_hdr, 3},
       {(12 + 4 * (2 * p.path + p.port)) / 4, &cfg->niv_port, 1},
       {(36 + 136 * p.function) / 4, cfg->niv_func, 34}},
      [](_nvm_niv_cfg_t* c, uint32_t* present) { return common_nvm_nvm_fill_niv_info(c, present); }, -1, &written);
  if (rc != 0 || !written) return rc;
  // A written NIV image gets an empty profile image when it has none.
  int found = 0, index = -1;
  uint32_t start = 0, length = 0;
  if (common_nvm_nvm_find_image_in_extended_dir(&found, kTypeNivProfiles, &start, &length, &index) != 0) return -1;
  if (found != 0) return 0;
  std::unique_ptr<_nvm_niv_port_profile_t> zeros(new (std::nothrow) _nvm_niv_port_profile_t());
  if (!zeros) return -1;
  return NvmPartitionProgram(kTypeNivProfiles, zeros->words, sizeof zeros->words) == 0 ? 0 : -1;
}

int common_nvm_program_niv_profiles_to_nvm(const nvm_cfg* cfg, const _nvm_niv_port_profile_t& loaded) {
  Place p;
  if (SelectedPlace(&p) != 0) return -1;
  return WriteChangedParts<_nvm_niv_port_profile_t>(
      kTypeNivProfiles, loaded, {{1280 * ((p.path | p.port) & 1), cfg->niv_profile, 1280}},
      [](_nvm_niv_port_profile_t* c, uint32_t* present) { return common_nvm_nvm_fill_niv_profiles_info(c, present); },
      -2);
}
