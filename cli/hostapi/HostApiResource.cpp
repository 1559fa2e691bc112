// A function's offload resource configuration. The library keeps none for a
// Linux host, so the local road answers not supported without asking it.
// Through an agent the configuration is the part of the function's record
// the agent sends (read from the client's function cache), and a change goes
// out as its own request, which is the agent's to answer.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "RemoteDispatch.h"
#include "ResourceTransforms.h"

#include <cstring>

// name, parameters; frame (steps, host-not-found line, library failure word,
// agent road live); entry line; key; missing argument; library road; agent
// step (GAM_ROAD, HostApiRoads.h).
#define GAM_RESOURCE_ENTRY                                                                                  \
  ("%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", sizeof(GAM_RESOURCE_CONFIG_PARAMS),              \
   sizeof(ResourceConfigParams))
GAM_ROAD(GAM_GetResourceConfigParams, (uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config),
         ("ECH", kLostFull, "Function", false), GAM_RESOURCE_ENTRY, (function, {&g_FunctionHandleMapList}),
         GamMissing(config == nullptr), GAM_STATUS{GAM_STATUS_NOT_SUPPORTED},
         (memset(config, 0, sizeof *config),
          GamCachedPart(gu_RpcGetCachedFunction, &Function::resCfgParams, gu_xform_GamResCfgParm_And_RpcResCfgParm,
                        host, function, config)))
GAM_ROAD(GAM_SetResourceConfigParams, (uint32_t function, GAM_RESOURCE_CONFIG_PARAMS* config, uint8_t deferReset),
         ("ECH", kLostFull, "Function", false), GAM_RESOURCE_ENTRY, (function, {&g_FunctionHandleMapList}),
         GamMissing(config == nullptr), GAM_STATUS{GAM_STATUS_NOT_SUPPORTED},
         GamAsk(gam.name, gu_RpcSetResourceConfig, host,
                GamRecordRequest(&SetResourceConfigRequest::iHash, function, &SetResourceConfigRequest::cfg,
                                 gu_xform_GamResCfgParm_And_RpcResCfgParm, config, [&](SetResourceConfigRequest& r) {
                                   r.iVersion = 1;
                                   r.bDeferDeviceReset = deferReset != 0;
                                 })))
#undef GAM_RESOURCE_ENTRY
