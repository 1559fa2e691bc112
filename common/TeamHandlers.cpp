// The NIC team procedures are rows of the procedure table
// (VtlxProcedures.def): a host's teams, a team's counters and virtual NICs, a
// virtual NIC's counters, the fall-back to a team's primary member, and the
// host's team configuration text (read, checked, applied). The fall-back and
// the commit check the configuration password first: a mismatch answers -3
// and calls nothing; the check of a text needs none. Here: the commit's hook
// and the request's text.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <cstring>

#include "TeamWrappers.h"

std::string TeamConfigText(const TeamConfigRequest& request) {
  const char* bytes = request.config.acConfig.acConfig_val;
  if (bytes == nullptr) return std::string();
  return std::string(bytes, strnlen(bytes, request.config.acConfig.acConfig_len));
}

// The commit of the request's text, with the reboot flag the library may change.
int CommitTeamConfigText(TeamConfigRequest& in, Status&) {
  const std::string text = TeamConfigText(in);
  VtDM_UINT32 reboot = static_cast<VtDM_UINT32>(in.iReboot);
  return VTLX_VtDM_CommitTeamConfig(vtlx::WireHandle(in.iHostHash), text.c_str(), &reboot);
}
