// The types that the rows of TmISCSISessionOps.def name.
#ifndef VTDM_TMISCSISESSION_OPS_INCLUDES_H
#define VTDM_TMISCSISESSION_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
