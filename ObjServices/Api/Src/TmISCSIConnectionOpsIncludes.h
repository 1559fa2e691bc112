// The types that the rows of TmISCSIConnectionOps.def name.
#ifndef VTDM_TMISCSICONNECTION_OPS_INCLUDES_H
#define VTDM_TMISCSICONNECTION_OPS_INCLUDES_H

#include "TmStorageTypes.h"

#endif
