#include "DiagTransforms.h"

#include "GamTrace.h"
#include "LinkStatusTransforms.h"
#include "VtDMDiagFields.h"

#include <cstring>
#include <type_traits>

void gu_xform_GamDiagParam_And_RpcDiagParam(GAM_DiagParams* p, DiagParameter* w, int toHostApi) {
  if (p == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", "gu_GamAdvParam_And_YxFunParam");
    return;
  }
  if (toHostApi) {
#define GU_DIAG_TO_HOST_API(a, member, wire) p->member = static_cast<std::remove_reference_t<decltype(p->member)>>(w->wire);
    VTDM_DIAG_WIRE_FIELDS(GU_DIAG_TO_HOST_API, _)
#undef GU_DIAG_TO_HOST_API
    p->Version = 1;
    gu_xform_GamIPAddr_And_RpcIPAddr(&p->IPAddress, &w->ipAddress, 1);
    return;
  }
  memset(w, 0, sizeof *w);
#define GU_DIAG_TO_WIRE(a, member, wire) w->wire = static_cast<int>(p->member);
  VTDM_DIAG_WIRE_FIELDS(GU_DIAG_TO_WIRE, _)
#undef GU_DIAG_TO_WIRE
  static_assert(sizeof w->acReserved == sizeof p->iFaceFileName, "the iface file name travels whole");
  memcpy(w->acReserved, p->iFaceFileName, sizeof w->acReserved);
  gu_xform_GamIPAddr_And_RpcIPAddr(&p->IPAddress, &w->ipAddress, 0);
  // The agent tells the address kind by wType alone.
  if (p->IPAddress.sin_family == 23) w->ipAddress.wType = 1;
}
