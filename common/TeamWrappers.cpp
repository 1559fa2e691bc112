/*
 * Fetches a host's team configuration text from the library in two calls, one for the size and one
 * for the bytes, logging each outcome. The caller's outputs are set only after both succeed, so a
 * failure leaves them untouched.
 */
#include "TeamWrappers.h"

#include <cstdlib>

#include "AgentLog.h"

VtDM_Status VTLX_VtDM_GetTeamConfig(VtDM_UINT32 host, VtDM_UINT32* length, VtDM_UINT8 usePciInfo, char** text) {
  Log(VTLX_INFO, "VtDM_GetTeamConfig with host handle %u", host);
  VtDM_UINT32 size = 0;
  VtDM_Status status = VtDM_GetTeamConfig(host, nullptr, &size, usePciInfo);
  // With no buffer given, a too-small status still counts as a successful size query.
  if (status != VtDM_eOk && status != VtDM_eBufferTooSmall) {
    Log(VTLX_INFO, "VtDM_GetTeamConfig failed(1) with status %d", status);
    return status;
  }
  if (size == 0) {
    Log(VTLX_INFO, "VtDM_GetTeamConfig no Team config found");
    return VtDM_eFailed;
  }
  // One byte more than the size asked, so the text is always terminated.
  auto* buffer = static_cast<char*>(calloc(static_cast<size_t>(size) + 1, 1));
  if (buffer == nullptr) return VtDM_eFailed;
  // Passed in as the capacity; size stays unchanged to cap the reported length.
  VtDM_UINT32 filled = size;
  status = VtDM_GetTeamConfig(host, buffer, &filled, usePciInfo);
  if (status != VtDM_eOk) {
    Log(VTLX_INFO, "VtDM_GetTeamConfig failed(2) with status %d", status);
    free(buffer);
    return status;
  }
  *length = filled < size ? filled : size;
  *text = buffer;
  Log(VTLX_INFO, "VtDM_GetTeamConfig success bufLen %d   [%s]", static_cast<int>(*length), buffer);
  return VtDM_eOk;
}
