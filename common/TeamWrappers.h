// The agent's logged wrapper of a host's team configuration text (the other
// team calls are rows of AgentWrappers.def). It passes the C API's status on
// unchanged.
#ifndef VTLX_TEAM_WRAPPERS_H
#define VTLX_TEAM_WRAPPERS_H

#include "AgentWrappers.h"  // the C API before the wire protocol

#include <string>

#include "vtlxremote.h"

// The host's team configuration text (two calls: its size, then the text):
// on success *length and *text (a terminated block of *length + 1 bytes that
// the caller frees) and 0; 1 when the host has no text or memory ran out;
// else the C API's status, with nothing handed out.
VtDM_Status VTLX_VtDM_GetTeamConfig(VtDM_UINT32 host, VtDM_UINT32* length, VtDM_UINT8 usePciInfo, char** text);

// A team configuration request's counted text up to its first zero byte.
std::string TeamConfigText(const TeamConfigRequest& request);

#endif
