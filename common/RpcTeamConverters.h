// The agent's converters of NIC teams and their virtual NICs (shapes as in
// RpcConverters.h). On this platform every team call of the library answers
// VtDM_eNotImplemented, which each converter passes on after its first call.
#ifndef VTLX_RPC_TEAM_CONVERTERS_H
#define VTLX_RPC_TEAM_CONVERTERS_H

#include "VtDMAPI.h"
#include "vtlxremote.h"

// List builders: the host's teams (each with its member NICs, at most the 64
// the record holds), and the virtual NICs of a team.
VtDM_Status VTLX_RPC_GetTeamInfo(VtDM_UINT32 host, TeamInfo** head);
VtDM_Status VTLX_RPC_GetVirNicInfo(VtDM_UINT32 team, VirtualNIC** head);
// Fillers of one object's counters.
VtDM_Status VTLX_RPC_GetTeamStats(VtDM_UINT32 team, TeamStats* out);
VtDM_Status VTLX_RPC_GetTeamVirNicStats(VtDM_UINT32 virNic, VirtualNICStats* out);
// The host's configuration text; on failure a text of one zero byte (the
// reply always carries a valid text). A text longer than the wire carries is
// cut to VTLX_TEAM_CONFIG_MAX bytes.
VtDM_Status VTLX_RPC_GetTeamConfig(VtDM_UINT32 host, VtDM_UINT8 usePciInfo, TeamConfig* out);
VtDM_Status VTLX_RPC_GetTeamDriverInfo(VtDM_UINT32 host, TeamDriverInfo* out);

namespace vtlx {
// One team's or virtual NIC's wire record from the library's record and its
// handle (the team's member NICs are not filled here); the wire record is
// zero-filled by the caller.
void FillTeamInfo(TeamInfo& wire, const VtDM_TEAM_INFO& record, VtDM_UINT32 handle);
void FillVirtualNic(VirtualNIC& wire, const VtDM_VIR_NIC_INFO& record, VtDM_UINT32 handle);
}  // namespace vtlx

#endif
