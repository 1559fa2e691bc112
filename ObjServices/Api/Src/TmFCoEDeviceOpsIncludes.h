// The types that the rows of TmFCoEDeviceOps.def name.
#ifndef VTDM_TMFCOEDEVICE_OPS_INCLUDES_H
#define VTDM_TMFCOEDEVICE_OPS_INCLUDES_H

#include "TmFCoETypes.h"
#include "TmStorageTypes.h"

#endif
