// The NIC team and virtual-NIC entry points. This platform has no teaming
// driver: each answers VtDM_eNotImplemented at any time and touches none of
// its arguments.
#include "VtDMAPI.h"

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamHandles(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamInfo(VtDM_UINT32, VtDM_UINT32*, VtDM_TEAM_INFO**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamStats(VtDM_UINT32, VtDM_UINT32*, VtDM_TEAM_STATS**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamPhyNicHandles(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamVirNicHandles(VtDM_UINT32, VtDM_UINT32*, VtDM_UINT32*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetVirNicInfo(VtDM_UINT32, VtDM_UINT32*, VtDM_VIR_NIC_INFO**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_RunVirNicDiagnostic(VtDM_UINT32, VtDM_UINT64*, VtDM_DiagParams**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamVirNicStats(VtDM_UINT32, VtDM_UINT32*, VtDM_VIR_NIC_STATS**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamPhyNicStats(VtDM_UINT32, VtDM_TEAM_PHYNIC_STATS*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_FallbackToPrimary(VtDM_UINT32) { return VtDM_eNotImplemented; }

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamConfig(VtDM_UINT32, char*, VtDM_UINT32*, VtDM_UINT8) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_ValidateConfigTeam(VtDM_UINT32, const char*) { return VtDM_eNotImplemented; }

VTDM_EXTERN_C VtDM_Status VtDM_CommitTeamConfig(VtDM_UINT32, const char*, VtDM_UINT32*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetTeamDriverInfo(VtDM_UINT32, VtDM_TEAM_DRIVER_INFO*) {
  return VtDM_eNotImplemented;
}
