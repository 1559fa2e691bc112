// The NVRAM engine facade (see FwUpgZv2.h).
#include "FwUpgZv2.h"

namespace {

FwUpgEngineOps gEngine = {};

// A Tcl command no engine serves yet.
int Unserved(Tcl_Interp* interp, const char* name) {
  if (interp != nullptr) {
    Tcl_ResetResult(interp);
    Tcl_AppendResult(interp, name, ": not available for this adapter", static_cast<char*>(nullptr));
  }
  return TCL_ERROR;
}

}  // namespace

void RegisterFwUpgEngineOps(const FwUpgEngineOps& ops) {
#define FWUPG_OP(ret, name, params, args, fail) \
  if (ops.name != nullptr) gEngine.name = ops.name;
#define FWUPG_TCL(name) FWUPG_OP(int, name, (), (), 1)
#define FWUPG_NOREC(ret, name, params, args, fail) FWUPG_OP(ret, name, params, args, fail)
#include "FwUpgZv2Ops.def"
#undef FWUPG_OP
#undef FWUPG_TCL
#undef FWUPG_NOREC
  if (ops.nvm_find_extended_dir_entry != nullptr) gEngine.nvm_find_extended_dir_entry = ops.nvm_find_extended_dir_entry;
}

void ClearFwUpgEngineOps() { gEngine = FwUpgEngineOps{}; }

#define FWUPG_IFACE_PARAMS(...) (_NVM_INTERFACE_ nvm __VA_ARGS__)
#define FWUPG_CALL_ARGS(...) (nvm __VA_ARGS__)
#define FWUPG_OP(ret, name, params, args, fail)      \
  ret FwUpgZv2::name FWUPG_IFACE_PARAMS params {     \
    IZv2NvmMgr guard(&nvm);                          \
    if (gEngine.name == nullptr) return fail;        \
    return gEngine.name FWUPG_CALL_ARGS args;        \
  }
#define FWUPG_TCL(name)                                                        \
  int FwUpgZv2::name(_NVM_INTERFACE_ nvm, int objc, Tcl_Obj* const objv[]) {   \
    IZv2NvmMgr guard(&nvm);                                                    \
    if (gEngine.name == nullptr) return Unserved(nvm.m_tcl_interp, #name);     \
    return gEngine.name(nvm.m_client_data, nvm.m_tcl_interp, objc, objv);      \
  }
#define FWUPG_NOREC(ret, name, params, args, fail) \
  ret FwUpgZv2::name params {                      \
    if (gEngine.name == nullptr) return fail;      \
    return gEngine.name args;                      \
  }
// nvm_find_dir_entry_K8V47 is written out below: it picks the directory.
#define FWUPG_OP_CUSTOM(...)
#include "FwUpgZv2Ops.def"
#undef FWUPG_OP_CUSTOM
#undef FWUPG_OP
#undef FWUPG_TCL
#undef FWUPG_NOREC

// Type codes with bit 0 set name images of the extended directory.
int FwUpgZv2::nvm_find_dir_entry_K8V47(_NVM_INTERFACE_ nvm, u32_t type, u32_t* index) {
  IZv2NvmMgr guard(&nvm);
  if ((type & 1) != 0) {
    if (gEngine.nvm_find_extended_dir_entry == nullptr) {
      if (index != nullptr) *index = 0xFFFFFFFF;
      return -1;
    }
    return gEngine.nvm_find_extended_dir_entry(nvm, type, index);
  }
  if (gEngine.nvm_find_dir_entry_internal == nullptr) return -1;
  return gEngine.nvm_find_dir_entry_internal(nvm, type, index);
}

IFwUpgZv2* get_FwUpgZv2() {
  static FwUpgZv2 facade;
  return &facade;
}

#undef FWUPG_IFACE_PARAMS
#undef FWUPG_CALL_ARGS
