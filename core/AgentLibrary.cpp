// The agent's calls that start and stop the management library and read the
// system information, with their log lines.
#include "AgentInfo.h"
#include "AgentLog.h"

int g_nVtDMAPIInitCompleted = 0;

VtDM_Status AgentLoadLibrary(int load) {
  VtDM_Status status;
  if (load == 1) {
    Log(VTLX_INFO, "initialize library");
    status = VtDM_Initialize(1, 1);
    if (status != 0) Log(VTLX_INFO, "VtDM_Initialize failed with status %d", static_cast<int>(status));
  } else {
    Log(VTLX_INFO, "uninitialize library");
    status = VtDM_UnInitialize();
    if (status != 0) Log(VTLX_INFO, "VtDM_UnInitialize failed with status %d", static_cast<int>(status));
  }
  if (status == 0) Log(VTLX_INFO, "initialize or uninitialize library COMPLETED");
  return status;
}

VtDM_Status AgentGetSystemInfo(VtDM_SystemInfo* info) {
  const VtDM_Status status = VtDM_GetSystemInfo(info);
  if (status != 0) Log(VTLX_INFO, "VtDM_GetSystemInfo failed with status %d", static_cast<int>(status));
  return status;
}
