// The types that the rows of TmFunctionOps.def name (owned with the table).
#ifndef VTDM_TMFUNCTION_OPS_INCLUDES_H
#define VTDM_TMFUNCTION_OPS_INCLUDES_H

#include "TmAdvParamTypes.h"
#include "TmFunctionTypes.h"
#include "TmNdisDeviceTypes.h"
#include "TmPhysicalAdapterTypes.h"  // eNicType
#include "TmStorageTypes.h"
#include "VtDMDumpType.h"  // eVtDM_DumpType
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"  // partitioning, NIV and VLAN-table records

#include <vector>

#endif
