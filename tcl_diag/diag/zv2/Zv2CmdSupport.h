// What the engine's commands share: word access to the record's device with
// byte swapping on, and the upgrade status handed to the error handler.
#ifndef VTDM_ZV2_ZV2_CMD_SUPPORT_H
#define VTDM_ZV2_ZV2_CMD_SUPPORT_H

#include "NvmInterface.h"

#include <cstddef>

namespace zv2 {

inline toe_status_t ReadNvmWord(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t* value) {
  return nvm.m_td_read_nv_mem32 != nullptr ? nvm.m_td_read_nv_mem32(dev, addr, value, true) : 1;
}
inline toe_status_t WriteNvmWord(const _NVM_INTERFACE_& nvm, u32_t dev, u32_t addr, u32_t value) {
  return nvm.m_td_write_nv_mem32 != nullptr ? nvm.m_td_write_nv_mem32(dev, addr, value, true) : 1;
}
inline void ReportCode(const _NVM_INTERFACE_& nvm, u32_t code) {
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
}
// The device index; false after code 7 (no text) when it cannot be read.
inline bool LocateWithCode(const _NVM_INTERFACE_& nvm, u32_t* dev) {
  char name[] = "DEV";
  if (nvm.m_env_get_int != nullptr && nvm.m_env_get_int(nvm.m_tcl_interp, name, dev) == 0) return true;
  ReportCode(nvm, 7);
  return false;
}
// A usage error: the code reported and Tcl's message with `args`; TCL_ERROR.
inline int WrongArgs(const _NVM_INTERFACE_& nvm, u32_t code, Tcl_Obj* const objv[], const char* args) {
  if (nvm.m_error_handler != nullptr) nvm.m_error_handler(code);
  Tcl_WrongNumArgs(nvm.m_tcl_interp, 1, objv, args);
  return TCL_ERROR;
}
inline void AppendText(Tcl_Interp* interp, const char* text) {
  Tcl_AppendResult(interp, text, static_cast<char*>(nullptr));
}

// A command's help text at `buf` (which must hold it): the name padded to
// 15 characters, the sentence and an empty line, then the lines, each
// ended. 0 and its length in *len.
int WriteHelpText(char* buf, unsigned* len, const char* name, const char* sentence, const char* const* lines,
                  size_t count);

}  // namespace zv2

#endif
