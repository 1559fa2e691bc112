// The host API's members that are rows of their subjects' tables
// (HostApi<Subject>.def), declared from the rows themselves: a member is
// written once, as its row, where its comment stands too.
#ifndef VTDM_CLI_HOST_API_ROWS_H
#define VTDM_CLI_HOST_API_ROWS_H

#include "GamRecords.h"

#include <cstdint>

#define GAM_ROAD(api, parameters, ...) GAM_STATUS api parameters;
#define GAM_ROAD_NAMED(api, trace, parameters, ...) GAM_STATUS api parameters;
#define GAM_ROAD_UNPAREN(...) __VA_ARGS__
#include "HostApiConfig.def"
#include "HostApiFCoE.def"
#include "HostApiGetters.def"
#include "HostApiIscsiCfg.def"
#include "HostApiIscsiDevice.def"
#include "HostApiIscsiObj.def"
#include "HostApiNdis.def"
#include "HostApiParams.def"
#include "HostApiTeam.def"
#include "HostApiUnserved.def"
#undef GAM_ROAD
#undef GAM_ROAD_NAMED
#undef GAM_ROAD_UNPAREN

#endif
