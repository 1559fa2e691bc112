// The types that the rows of TmISCSIDeviceOps.def name.
#ifndef VTDM_TMISCSIDEVICE_OPS_INCLUDES_H
#define VTDM_TMISCSIDEVICE_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
