// The types that the rows of TmFCoETargetOps.def name.
#ifndef VTDM_TMFCOETARGET_OPS_INCLUDES_H
#define VTDM_TMFCOETARGET_OPS_INCLUDES_H

#include "TmFCoETypes.h"
#include "TmStorageTypes.h"

#endif
