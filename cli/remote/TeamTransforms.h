// Transforms of a remote host's NIC teams, their virtual NICs and their
// counters into the host API's records (toward the host API only; the other
// direction clears the wire record).
#ifndef VTDM_CLI_TEAM_TRANSFORMS_H
#define VTDM_CLI_TEAM_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamTeamInfo_And_RpcTeamInfo(GAM_TEAM_INFO* info, TeamInfo* wire, int toHostApi);
void gu_xform_GamTeamStats_And_RpcTeamStats(GAM_TEAM_STATS* stats, TeamStats* wire, int toHostApi);
void gu_xform_GamVirtNicInfo_And_RpcVirtNicInfo(GAM_VIR_NIC_INFO* info, VirtualNIC* wire, int toHostApi);
void gu_xform_GamVirtNicStats_And_RpcVirtNicStats(GAM_VIR_NIC_STATS* stats, VirtualNICStats* wire, int toHostApi);

#endif
