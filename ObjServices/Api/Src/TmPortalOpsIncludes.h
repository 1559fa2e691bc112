// The types that the rows of TmPortalOps.def name.
#ifndef VTDM_TMPORTAL_OPS_INCLUDES_H
#define VTDM_TMPORTAL_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
