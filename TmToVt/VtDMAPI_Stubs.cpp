// Entry points with a fixed answer on this platform; they touch no argument
// and answer before and after start-up alike.
#include "VtDMAPI.h"

#include "VtParamOps.h"

VTDM_EXTERN_C VtDM_Status VtDM_GetCustomDiagnosticData(VtDM_UINT32, VtDM_UINT8*, VtDM_UINT32) {
  return VtDM_eFeatureNotSupported;
}

VTDM_EXTERN_C VtDM_Status VtDM_GetQoSDCBXParams(VtDM_UINT32 uPhyPortHandle,
                                                VtDM_QOS_DCBX_PARAMS* pQosDcbxParams) {
  return Vt_getQoSDCBXParams(uPhyPortHandle, pQosDcbxParams);
}

VTDM_EXTERN_C VtDM_Status VtDM_GetQoSDCBXParamsBuffer(VtDM_UINT32 uPhyPortHandle,
                                                      VtDM_UINT8* pQosDcbxParamsBuffer,
                                                      VtDM_UINT32* nBufferLen) {
  return Vt_getQoSDCBXParamsBuffer(uPhyPortHandle, pQosDcbxParamsBuffer, nBufferLen);
}

VTDM_EXTERN_C VtDM_Status VtDM_IsNdisBoundTo(VtDM_UINT32, VtDM_UINT8*, VtDM_Boolean*) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_RunNdisDiagnostic(VtDM_UINT32, VtDM_UINT64*, VtDM_DiagParams**) {
  return VtDM_eNotImplemented;
}

VTDM_EXTERN_C VtDM_Status VtDM_RunFCoEDiagnostic(VtDM_UINT32, VtDM_UINT64*, VtDM_DiagParams**) {
  return g_bIsInitialized ? VtDM_eNotImplemented : VtDM_eNotYetInit;
}

// The library-side routine behind the custom diagnostic data: nothing calls it.
VtDM_Status Vt_getCustomDiagnosticData(VtDM_UINT32, VtDM_UINT8*, VtDM_UINT32) {
  return VtDM_eFeatureNotSupported;
}
