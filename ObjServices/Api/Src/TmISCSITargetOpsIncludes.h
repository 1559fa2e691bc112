// The types that the rows of TmISCSITargetOps.def name.
#ifndef VTDM_TMISCSITARGET_OPS_INCLUDES_H
#define VTDM_TMISCSITARGET_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
