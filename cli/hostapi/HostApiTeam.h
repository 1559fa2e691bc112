// The host API's NIC team members: a host's teams, each team's member NICs
// and virtual NICs, their records and counters, the teaming driver's
// version, the switch back to a team's primary member, and the host's team
// configuration text (read, checked, applied). A local host answers from the
// library (which has no teaming on this platform: 0x70000002), a remote one
// from its agent.
#ifndef VTDM_CLI_HOST_API_TEAM_H
#define VTDM_CLI_HOST_API_TEAM_H

#include "GamRecords.h"

#include <cstdint>

// The largest configuration text that travels to or from an agent.
#define GAM_TEAM_CONFIG_TEXT_MAX 4096

// Children from the handle maps: on entry *count is the capacity of handles
// (which may be null), on return the number found; 0x70000054 for none.
GAM_STATUS GAM_GetTeamHandles(uint32_t hostId, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetTeamPhyNicHandles(uint32_t teamHandle, uint32_t* count, uint32_t* handles);
GAM_STATUS GAM_GetTeamVirNicHandles(uint32_t teamHandle, uint32_t* count, uint32_t* handles);

// Records of count objects of a host, one record pointer per handle.
GAM_STATUS GAM_GetTeamInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TEAM_INFO** infos);
GAM_STATUS GAM_GetTeamStats(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_TEAM_STATS** stats);
GAM_STATUS GAM_GetVirNicInfo(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VIR_NIC_INFO** infos);
GAM_STATUS GAM_GetTeamVirNicStats(uint32_t hostId, uint32_t count, uint32_t* handles, GAM_VIR_NIC_STATS** stats);

GAM_STATUS GAM_FallbackToPrimary(uint32_t teamHandle);
GAM_STATUS GAM_GetTeamDriverInfo(uint32_t hostId, GAM_TEAM_DRIVER_INFO* info);

// The configuration text. Get: on entry *length is the capacity of buffer,
// on return the text's length as the host reports it (at most the capacity
// is written; 0x70000055 asks for a larger buffer). Validate and commit take
// a terminated text of at most GAM_TEAM_CONFIG_TEXT_MAX - 1 characters; a
// longer one is refused with 0x70000015 and nothing is sent.
GAM_STATUS GAM_GetTeamConfig(uint32_t hostId, char* buffer, uint32_t* length, uint8_t usePciInfo);
GAM_STATUS GAM_ValidateConfigTeam(uint32_t hostId, const char* text);
GAM_STATUS GAM_CommitTeamConfig(uint32_t hostId, const char* text, uint32_t* reboot);

#endif
