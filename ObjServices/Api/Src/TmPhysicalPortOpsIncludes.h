// The types that the rows of TmPhysicalPortOps.def name (owned with the table).
#ifndef VTDM_TMPHYSICALPORT_OPS_INCLUDES_H
#define VTDM_TMPHYSICALPORT_OPS_INCLUDES_H

#include "TmAdvParamTypes.h"           // ADVANCED_PARAM_INFO, Vt_ENUM_ADVANCED_PARAM_INFO
#include "TmPhysicalPortTypes.h"   // PHYSICAL_PORT_R_INFO and the transceiver records
#include "TmPortDiagTypes.h"       // DIAG_PORT_INFO
#include "TmStorageTypes.h"
#include "VtmapiApi.h"             // Vt_ADAPTER_INFO_EX, Vt_TSLY_ADAPTER_INFO_EX

#endif
