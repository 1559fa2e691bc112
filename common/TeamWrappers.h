// The agent's logged wrappers over the team calls of the management C API
// that take no record list (the others are rows of AgentWrappers.def). Each
// passes the C API's status on unchanged.
#ifndef VTLX_TEAM_WRAPPERS_H
#define VTLX_TEAM_WRAPPERS_H

#include "VtDMAPI.h"  // the C API before the wire protocol

#include <string>

#include "vtlxremote.h"

VtDM_Status VTLX_VtDM_FallbackToPrimary(VtDM_UINT32 team);
VtDM_Status VTLX_VtDM_ValidateConfigTeam(VtDM_UINT32 host, const char* text);
VtDM_Status VTLX_VtDM_CommitTeamConfig(VtDM_UINT32 host, const char* text, VtDM_UINT32* reboot);
// The host's team configuration text (two calls: its size, then the text):
// on success *length and *text (a terminated block of *length + 1 bytes that
// the caller frees) and 0; 1 when the host has no text or memory ran out;
// else the C API's status, with nothing handed out.
VtDM_Status VTLX_VtDM_GetTeamConfig(VtDM_UINT32 host, VtDM_UINT32* length, VtDM_UINT8 usePciInfo, char** text);

// A team configuration request's counted text up to its first zero byte.
std::string TeamConfigText(const TeamConfigRequest& request);

#endif
