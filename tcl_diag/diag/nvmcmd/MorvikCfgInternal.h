// What the Morvik configuration commands share (see MorvikCfg.h): the views
// of one call with the images their load returns, and the function mode.
#ifndef VTDM_NVMCMD_MORVIK_CFG_INTERNAL_H
#define VTDM_NVMCMD_MORVIK_CFG_INTERNAL_H

#include "MorvikCfg.h"

#include <memory>

// Both views and the images of one call, loaded and stored together.
struct MorvikViews {
  MorvikViews();
  bool Allocated() const { return nvram && shmem && part && niv && profiles; }
  int Load();
  int Store();
  // The same change in both views.
  template <typename F>
  void Both(F change) {
    change(nvram.get());
    change(shmem.get());
  }

  std::unique_ptr<nvm_cfg> nvram, shmem;
  std::unique_ptr<_nvm_nic_part_cfg_t> part;
  std::unique_ptr<_nvm_niv_cfg_t> niv;
  std::unique_ptr<_nvm_niv_port_profile_t> profiles;
  uint8_t shared_ext[kNvmCfgSharedMax] = {};
  bool reset_after_store = false;  // the device reads the change at a reset
};

enum class MorvikFunctionMode { kSingle, kVirtualConnect, kPartitioned };
MorvikFunctionMode morvik_function_mode(const nvm_cfg& cfg, uint32_t mf_mode);
// A NIV header is set and the Force SF Mode field is not 1.
bool morvik_trelmo_mode(const nvm_cfg& cfg);
// Runs "_reset" for the device through the record.
void morvik_reset_device(_NVM_INTERFACE_ nvm);
// The VF count of the selected function: 0, or 1 with the reason in the
// interpreter's result and the return code handed on.
int SetVfCount(MorvikViews& v, const FWUPG_CFG_DATA_T& r, uint32_t mf_mode, Tcl_Interp* interp);

#endif
