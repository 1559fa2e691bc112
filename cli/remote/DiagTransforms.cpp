/*
 * Converts one diagnostic request in either direction: the shared field rows first, then the
 * peer's address and, toward the wire, the iface file name between them. Only the wire side is
 * cleared, so a host API field that neither step writes keeps the caller's value.
 */
#include "DiagTransforms.h"

#include "DiagWire.h"
#include "GamTrace.h"
#include "LinkStatusTransforms.h"

#include <cstring>

void gu_xform_GamDiagParam_And_RpcDiagParam(GAM_DiagParams* p, DiagParameter* w, int toHostApi) {
  if (p == nullptr || w == nullptr) {
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Null Input structure", "gu_GamAdvParam_And_YxFunParam");
    return;
  }
  if (toHostApi) {
    vtwire::DiagParamsFromWire(*p, *w);
    p->Version = 1;
    gu_xform_GamIPAddr_And_RpcIPAddr(&p->IPAddress, &w->ipAddress, 1);
    return;
  }
  memset(w, 0, sizeof *w);
  vtwire::DiagParamsToWire(*w, *p);
  static_assert(sizeof w->acReserved == sizeof p->iFaceFileName, "the iface file name travels whole");
  memcpy(w->acReserved, p->iFaceFileName, sizeof w->acReserved);
  gu_xform_GamIPAddr_And_RpcIPAddr(&p->IPAddress, &w->ipAddress, 0);
  // The agent tells the address kind by wType alone.
  if (p->IPAddress.sin_family == 23) w->ipAddress.wType = 1;
}
