// The diagnostic request record between the host API and the wire.
#ifndef VTDM_CLI_DIAG_TRANSFORMS_H
#define VTDM_CLI_DIAG_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

// toHostApi 0: clears the wire parameters and fills them from the record
// (its field list's rows, the iface file name, the peer's address); 1: the
// rows and the address back into the record, with Version 1.
void gu_xform_GamDiagParam_And_RpcDiagParam(GAM_DiagParams* params, DiagParameter* wire, int toHostApi);

#endif
