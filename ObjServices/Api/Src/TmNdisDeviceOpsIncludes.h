// The types that the rows of TmNdisDeviceOps.def name (owned with the table).
#ifndef VTDM_TMNDISDEVICE_OPS_INCLUDES_H
#define VTDM_TMNDISDEVICE_OPS_INCLUDES_H

#include "TmAdvParamTypes.h"
#include "TmFunctionTypes.h"
#include "TmNdisDeviceTypes.h"
#include "TmStorageTypes.h"
#include "VtmapiApi.h"

#endif
