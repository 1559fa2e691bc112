// The firmware front end's selection of an interface of the simulated host,
// the engine's current device for the scope: the NIC's records as the front
// end keeps them, its diagnostics mode, a fresh interpreter whose "::toe"
// array describes it and the interface record installed as the current one.
#ifndef VTDM_TESTS_NVM_NVM_ENGINE_ON_H
#define VTDM_TESTS_NVM_NVM_ENGINE_ON_H

#include "FwUpgInterp.h"
#include "FwUpgNvmCfg.h"
#include "Kzx2Helper.h"
#include "VtmapiApi.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vtdm_test {

class EngineOn {
 public:
  explicit EngineOn(const char* ifname) {
    EXPECT_EQ(0u, VtmapiGetHandleByServiceName(ifname, &handle_));
    memset(&g_AdapterInfoEx, 0, sizeof g_AdapterInfoEx);
    memset(&g_TslyAdapterInfoEx, 0, sizeof g_TslyAdapterInfoEx);
    g_AdapterInfoEx.version = 16;
    g_TslyAdapterInfoEx.version = 13;
    EXPECT_EQ(0u, VtmapiGetPhyNic(handle_, &g_AdapterInfoEx));
    VtmapiGetTSLYNicInfoEx(handle_, &g_TslyAdapterInfoEx);
    EXPECT_EQ(0u, VtmapiInitDiag(handle_));
    interp_ = CreateInterp();
    EXPECT_EQ(0u, g_Kzx2Helper.SetSelectedNIC(nvm_interface_internal(interp_, nullptr)));
    nvm_ = nvm_interface_internal(interp_, nullptr);
    guard_ = new IZv2NvmMgr(&nvm_);
  }
  ~EngineOn() {
    delete guard_;
    Tcl_DeleteInterp(interp_);
    VtmapiUnInitDiag(handle_);
  }
  EngineOn(const EngineOn&) = delete;
  EngineOn& operator=(const EngineOn&) = delete;
  Tcl_Interp* interp() const { return interp_; }

 private:
  uint32_t handle_ = 0;
  Tcl_Interp* interp_ = nullptr;
  _NVM_INTERFACE_ nvm_;
  IZv2NvmMgr* guard_ = nullptr;
};

}  // namespace vtdm_test

#endif
