// The host API's NIC team members: a host's teams, each team's member NICs
// and virtual NICs, their records and counters, the teaming driver's
// version, the switch back to a team's primary member, and the host's team
// configuration text (read, checked, applied). A local host answers from the
// library (which has no teaming on this platform: 0x70000002), a remote one
// from its agent. The members that are rows of HostApiTeam.def are declared
// from their rows (HostApiRows.h).
#ifndef VTDM_CLI_HOST_API_TEAM_H
#define VTDM_CLI_HOST_API_TEAM_H

#include "GamRecords.h"
#include "HostApiRows.h"

#include <cstdint>

// The largest configuration text that travels to or from an agent.
#define GAM_TEAM_CONFIG_TEXT_MAX 4096

#endif
