// The types that the rows of TmFCoELunOps.def name.
#ifndef VTDM_TMFCOELUN_OPS_INCLUDES_H
#define VTDM_TMFCOELUN_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
