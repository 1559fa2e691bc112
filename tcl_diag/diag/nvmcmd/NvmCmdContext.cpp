// The command set's device context and outputs (see NvmCmdContext.h).
#include "NvmCmdContext.h"

#include "FwUpgInterp.h"
#include "OndlDebug.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

bool g_use_dump_files = false;
bool g_is_in_upgrade = false;
parsed_file_names g_parsed_file_names = {};

namespace {

// 0 with the element's integer value; -1 when it is missing or no integer.
int NvmCmdContextToeInt(Tcl_Interp* interp, const char* name, uint32_t* value) {
  if (interp == nullptr) return -1;
  Tcl_Obj* obj = Tcl_GetVar2Ex(interp, "::toe", name, TCL_GLOBAL_ONLY);
  if (obj == nullptr) return -1;
  long v = 0;
  if (Tcl_GetLongFromObj(nullptr, obj, &v) != TCL_OK) return 0;
  *value = static_cast<uint32_t>(v);
  return 0;
}

}  // namespace

int get_4part_pci_ids(Tcl_Interp* interp, uint32_t* vid, uint32_t* did, uint32_t* svid, uint32_t* ssid) {
  const char* const names[4] = {"VID", "DID", "SVID", "SSID"};
  uint32_t* outs[4] = {vid, did, svid, ssid};
  for (int i = 0; i < 4; ++i)
    if (outs[i] != nullptr) NvmCmdContextToeInt(interp, names[i], outs[i]);
  return 0;
}

int get_running_mfw(Tcl_Interp* interp, uint32_t* version, uint32_t* bundle) {
  *version = 0xFFFFFFFF;
  if (NvmCmdContextToeInt(interp, "RUNNING_MFW_VER", version) != 0) return -1;
  *bundle = 0xFFFFFFFF;
  if (NvmCmdContextToeInt(interp, "ACTIVE_BUNDLE", bundle) != 0) return -1;
  return 0;
}

int force_pldm_env() {
  const bool set = getenv("Vt_ENABLE_PLDM") != nullptr;
  LOG_LINENO.Print(ONDL_DBG_INFO, "Vt_ENABLE_PLDM environment variable is set?.. %s", set ? "true" : "false");
  return set ? 1 : 0;
}

void* pFwUpgLogFile = nullptr;

void FwUpgZv2LogMsg(void*, const char*, ...) {}

void ReportNvmCmdError(uint32_t code) {
  if (gpIZv2Nvm != nullptr && gpIZv2Nvm->m_error_handler != nullptr) gpIZv2Nvm->m_error_handler(code);
}

void FlushNvmCmdOutput() {
  if (gpIZv2Nvm != nullptr && gpIZv2Nvm->m_toe_flush != nullptr) gpIZv2Nvm->m_toe_flush();
}

std::string nvm_cmd_line(const char* format, ...) {
  char line[256];
  va_list ap;
  va_start(ap, format);
  vsnprintf(line, sizeof line, format, ap);
  va_end(ap);
  return line;
}
