// Types named by the rows of TmPhysicalAdapterOps.def.
#ifndef VTDM_TM_PHYSICAL_ADAPTER_OPS_INCLUDES_H
#define VTDM_TM_PHYSICAL_ADAPTER_OPS_INCLUDES_H

#include "ErrorStatus.h"
#include "TmObjPtrs.h"
#include "TmPhysicalAdapterTypes.h"  // PHYSICAL_ADAPTER_R_INFO, eFirmwareType, eNicType
#include "TmTypes.h"
#include "TslyString.h"

#include <map>
#include <vector>

struct ADVANCED_PARAM_INFO;
struct Vt_ENUM_ADVANCED_PARAM_INFO;

#endif
