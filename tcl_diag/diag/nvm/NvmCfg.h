// The engine's view of one Morvik function's configuration (nvm_cfg): its
// path's shared configuration and feature word, its port's configuration
// and port feature configuration, the parsed VPD and its parts of the
// partition, NIV, NIV profile and extended shared configuration images.
// The configuration commands and the boot agent programming load a view
// from the NVRAM and from the device's shared memory, change it, and store
// it back into both. Every block is word values (read and written with the
// swap flag set); path 1's blocks lie 1,768 bytes above path 0's.
#ifndef VTDM_NVM_NVM_CFG_H
#define VTDM_NVM_NVM_CFG_H

#include "NvmDir.h"
#include "NvmPartition.h"
#include "VpdInfo.h"

#include <cstdint>

struct nvm_cfg {
  uint8_t spare_part_num[20];
  uint32_t shared_cfg[10];
  uint32_t port_cfg[100];
  uint32_t feature_word;
  uint32_t port_feature_cfg[29];
  vpd::_vpd_info_t vpd_info;
  uint32_t nic_part_hdr;
  uint32_t nic_part_port[3];
  uint32_t nic_part_func[12];
  uint32_t niv_hdr[3];
  uint32_t niv_port;
  uint32_t niv_func[34];
  uint32_t niv_profile[1280];
  uint32_t cfg_shared_ext[20];
};

// The manufacturing block (848 bytes at 256 / 2,024) and the feature block
// (240 bytes at 1,104 / 2,872), check words included.
struct manuf_info_t {
  uint32_t words[848 / 4];
};
struct feature_info_t {
  uint32_t words[240 / 4];
};

// The extended shared configuration as the views carry it.
constexpr uint32_t kNvmCfgSharedMax = 256;
constexpr uint32_t kNvmCfgSharedExt = 80;

// Reads the blocks of path `path`, port `port`, the VPD, the directory
// block and the four images; the OR of the statuses (nonzero: a failure).
int common_nvm_read_nvm_cfg(nvm_cfg* cfg, uint32_t path, uint32_t port, vpd::media_vpd_t* vpd, dir_t* dir,
                            _nvm_nic_part_cfg_t* part, _nvm_niv_cfg_t* niv, _nvm_niv_port_profile_t* profiles,
                            uint8_t* shared_ext);
// Fills both views of the selected function and the four images as loaded:
// 0, or the failure of the port look-up or of the reads.
int common_nvm_load_cfg(nvm_cfg* nvram, nvm_cfg* shmem, _nvm_nic_part_cfg_t* part, _nvm_niv_cfg_t* niv,
                        _nvm_niv_port_profile_t* profiles, uint8_t* shared_ext);
// Writes the views back: every path's manufacturing and feature blocks, the
// own path's directory block, VPD, changed image parts and the shared
// memory of each path whose programming succeeded. The last path's status.
int common_nvm_store_cfg(nvm_cfg* nvram, nvm_cfg* shmem, const _nvm_nic_part_cfg_t& part, const _nvm_niv_cfg_t& niv,
                         const _nvm_niv_port_profile_t& profiles, const uint8_t* shared_ext);
int common_nvm_program_nvm_cfg(const nvm_cfg* cfg, uint8_t path, uint8_t own, manuf_info_t* manuf,
                               feature_info_t* feature, dir_t* dir, vpd::media_vpd_t* vpd,
                               const _nvm_nic_part_cfg_t& part, const _nvm_niv_cfg_t& niv,
                               const _nvm_niv_port_profile_t& profiles, const uint8_t* shared_ext);
// The shared memory's copy of the four blocks (base: the path's shared
// memory base); register failures are not reported.
void common_nvm_store_shmem(uint32_t base, uint8_t with_port, uint8_t port, const nvm_cfg* cfg);
void common_nvm_load_shmem(uint32_t base, uint8_t port, nvm_cfg* cfg);
// The selected function's shared-memory view; a device without a shared
// memory base leaves it as it was. 0 or the port look-up's failure.
int common_shmem_load_cfg(nvm_cfg* cfg);
// CFG_SHARED without its check word into the zeroed buffer: 0 (also when
// absent), the search's failure, or -1 when the image is larger than `max`
// or cannot be read.
int common_nvm_nvm_fill_nvm_cfg_extended_shared(uint8_t* buffer, uint32_t max);
// Rewrites CFG_SHARED when the view's first 80 bytes changed: 0 or a
// failure status.
int common_nvm_program_extended_nvm_cfg_shared_block(const nvm_cfg* cfg, const uint8_t* loaded);

#endif
