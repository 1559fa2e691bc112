// The types that the rows of TmVNPortOps.def name.
#ifndef VTDM_TMVNPORT_OPS_INCLUDES_H
#define VTDM_TMVNPORT_OPS_INCLUDES_H

#include "TmFCoETypes.h"
#include "TmStorageTypes.h"

#endif
