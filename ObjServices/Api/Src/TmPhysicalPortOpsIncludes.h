// The types that the rows of TmPhysicalPortOps.def name (owned with the table).
#ifndef VTDM_TMPHYSICALPORT_OPS_INCLUDES_H
#define VTDM_TMPHYSICALPORT_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
