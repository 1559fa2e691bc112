// FEC mode of a Zr4 port through the core driver's debugfs "tests" file.
#include "ChipSupport.h"

#include "AdapterInfo.h"
#include "ChipAccess.h"
#include "VtmapiLog.h"
#include "VtmapiStatus.h"

#include <cstdio>
#include <cstdlib>
#include <string>

uint32_t vt_get_fec_mode_dbgfs(const _ADAPTER_INFO* adapter, uint32_t* fec) {
  if (fec == nullptr) return VTMAPI_INVALID_PARAMETER;
  std::string answer;
  uint32_t s = vtdm::chips::DebugfsCommand(vtdm::chips::OzdDebugfsNode(adapter, "tests"),
                                           "get_fec \n", &answer);
  if (s != 0) return s;
  *fec = static_cast<uint32_t>(atoi(answer.c_str()));
  return 0;
}

uint32_t vt_set_fec_mode_dbgfs(const _ADAPTER_INFO* adapter, uint32_t fec) {
  char cmd[32];
  snprintf(cmd, sizeof cmd, "set_fec %hi \n", static_cast<short>(fec));
  return vtdm::chips::DebugfsCommand(vtdm::chips::OzdDebugfsNode(adapter, "tests"), cmd, nullptr);
}
