// The NVRAM engine facade: the one object through which the firmware front
// end reaches every NVRAM engine. Each operation takes the interface record
// by value, makes its copy the current record for the span of the call
// (IZv2NvmMgr, NvmInterface.h) and calls the engine that serves it.
//
// The engines register their operations (RegisterFwUpgEngineOps) when they
// are linked in; an operation no engine serves answers its failure (a Tcl
// command 1 with a text in the interpreter's result, a look-up "not found",
// a capability test false), as listed in FwUpgZv2Ops.def.
#ifndef VTDM_FWUPG_FWUPG_ZV2_H
#define VTDM_FWUPG_FWUPG_ZV2_H

#include "NvmInterface.h"

// The operations an engine may serve: the record by value, then the
// operation's own arguments; a Tcl command gets (client data, interpreter,
// objc, objv) from the record.
typedef int (*FwUpgTclCmd)(ClientData, Tcl_Interp*, int objc, Tcl_Obj* const objv[]);
struct FwUpgEngineOps {
#define FWUPG_EXPAND(...) __VA_ARGS__
#define FWUPG_OP_PARAMS(...) (_NVM_INTERFACE_ __VA_ARGS__)
#define FWUPG_OP(ret, name, params, args, fail) ret(*name) FWUPG_OP_PARAMS params;
#define FWUPG_TCL(name) FwUpgTclCmd name;
#define FWUPG_NOREC(ret, name, params, args, fail) ret(*name) params;
#include "FwUpgZv2Ops.def"
#undef FWUPG_OP
#undef FWUPG_TCL
#undef FWUPG_NOREC
#undef FWUPG_OP_PARAMS
#undef FWUPG_EXPAND
  // Served behind nvm_find_dir_entry_K8V47 for the extended directory.
  int (*nvm_find_extended_dir_entry)(_NVM_INTERFACE_, u32_t type, u32_t* index);
};

// Fills the non-null operations of `ops` into the facade's table.
void RegisterFwUpgEngineOps(const FwUpgEngineOps& ops);
// Forgets every registered operation (an engine going away, tests).
void ClearFwUpgEngineOps();

#define FWUPG_OP(ret, name, params, args, fail) virtual ret name FWUPG_IFACE_PARAMS params = 0;
#define FWUPG_IFACE_PARAMS(...) (_NVM_INTERFACE_ nvm __VA_ARGS__)
#define FWUPG_TCL(name) virtual int name(_NVM_INTERFACE_ nvm, int objc, Tcl_Obj* const objv[]) = 0;
#define FWUPG_NOREC(ret, name, params, args, fail) virtual ret name params = 0;
class IFwUpgZv2 {
 public:
  virtual ~IFwUpgZv2() = default;
#include "FwUpgZv2Ops.def"
};
#undef FWUPG_OP
#undef FWUPG_TCL
#undef FWUPG_NOREC

#define FWUPG_OP(ret, name, params, args, fail) ret name FWUPG_IFACE_PARAMS params override;
#define FWUPG_TCL(name) int name(_NVM_INTERFACE_ nvm, int objc, Tcl_Obj* const objv[]) override;
#define FWUPG_NOREC(ret, name, params, args, fail) ret name params override;
class FwUpgZv2 : public IFwUpgZv2 {
 public:
#include "FwUpgZv2Ops.def"
};
#undef FWUPG_OP
#undef FWUPG_TCL
#undef FWUPG_NOREC
#undef FWUPG_IFACE_PARAMS

// The one facade object (a function-local static, usable during static
// initialisation).
IFwUpgZv2* get_FwUpgZv2();

#endif
