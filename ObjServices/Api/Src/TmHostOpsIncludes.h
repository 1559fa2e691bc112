// Types named by the rows of TmHostOps.def.
#ifndef VTDM_TM_HOST_OPS_INCLUDES_H
#define VTDM_TM_HOST_OPS_INCLUDES_H

#include "ErrorStatus.h"
#include "TmHostTypes.h"     // eOSType
#include "TmObjPtrs.h"
#include "TmStorageTypes.h"  // PORTAL_R_INFO
#include "TmTypes.h"
#include "TmUtilityTypes.h"  // ePlatform
#include "TslyString.h"

#endif
