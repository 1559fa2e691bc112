// The types that the rows of TmISCSILunOps.def name.
#ifndef VTDM_TMISCSILUN_OPS_INCLUDES_H
#define VTDM_TMISCSILUN_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
