// The views of one Morvik configuration call and the function mode (see
// MorvikCfgInternal.h).
#include "MorvikCfgInternal.h"

#include <new>

MorvikViews::MorvikViews()
    : nvram(new (std::nothrow) nvm_cfg()),
      shmem(new (std::nothrow) nvm_cfg()),
      part(new (std::nothrow) _nvm_nic_part_cfg_t()),
      niv(new (std::nothrow) _nvm_niv_cfg_t()),
      profiles(new (std::nothrow) _nvm_niv_port_profile_t()) {}

int MorvikViews::Load() {
  return common_nvm_load_cfg(nvram.get(), shmem.get(), part.get(), niv.get(), profiles.get(), shared_ext);
}

int MorvikViews::Store() { return common_nvm_store_cfg(nvram.get(), shmem.get(), *part, *niv, *profiles, shared_ext); }

namespace {

// Bits 10-8 of the feature word.
uint32_t ForceSfMode(const nvm_cfg& cfg) { return (cfg.feature_word >> 8) & 7; }

}  // namespace

MorvikFunctionMode morvik_function_mode(const nvm_cfg& cfg, uint32_t mf_mode) {
  if ((cfg.nic_part_hdr & 0x100) == 0 || ForceSfMode(cfg) == 1) return MorvikFunctionMode::kSingle;
  if (ForceSfMode(cfg) != 0) return MorvikFunctionMode::kPartitioned;
  return mf_mode == 0   ? MorvikFunctionMode::kSingle
         : mf_mode == 1 ? MorvikFunctionMode::kVirtualConnect
                        : MorvikFunctionMode::kPartitioned;
}

bool morvik_trelmo_mode(const nvm_cfg& cfg) { return cfg.niv_hdr[0] != 0 && ForceSfMode(cfg) != 1; }

void morvik_reset_device(_NVM_INTERFACE_ nvm) {
  char reset[] = "_reset";
  if (nvm.m_tm_exec_cmd != nullptr) nvm.m_tm_exec_cmd(nvm.m_tcl_interp, reinterpret_cast<u8_t*>(reset), 0);
}
