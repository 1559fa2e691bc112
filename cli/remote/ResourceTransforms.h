// The transform of a function's offload resource configuration between the
// host API's record and the agent's. toHostApi 1 clears the host API's
// record, sets its Version to 1 and fills it from the wire; 0 clears the
// wire record and fills it from the host API's (switches as wire booleans).
#ifndef VTDM_CLI_RESOURCE_TRANSFORMS_H
#define VTDM_CLI_RESOURCE_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

void gu_xform_GamResCfgParm_And_RpcResCfgParm(GAM_RESOURCE_CONFIG_PARAMS* config, ResourceConfigParams* wire,
                                              int toHostApi);

#endif
