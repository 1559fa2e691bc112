// The diagnostic request and result record of the management C API. Plain C.
// The record is defined with the shared records below the object model
// (VtDMDiagParams.h), as a port's diagnostics thread reads and writes it.
#ifndef VTDM_DIAG_RECORDS_H
#define VTDM_DIAG_RECORDS_H

#include "VtDMApiTypes.h"
#include "VtDMDiagParams.h"

#endif
