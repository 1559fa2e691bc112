// The host API's members that are rows of their subjects' tables
// (HostApi<Subject>.def), declared from the rows themselves: a member is
// written once, as its row, where its comment stands too.
#ifndef VTDM_CLI_HOST_API_ROWS_H
#define VTDM_CLI_HOST_API_ROWS_H

#include "GamRecords.h"

#include <cstdint>

// The entry line most members write: the sizes of the host API's record and
// the library's (the same record, or two).
#define GAM_PARAM_SIZES_OF(R, L) ("%s - Entered (GAM_PARAM_SIZE=%d, VtDM_PARAM_SIZE=%d", sizeof(R), sizeof(L))
#define GAM_PARAM_SIZES(R) GAM_PARAM_SIZES_OF(R, R)

#define GAM_ROAD(api, parameters, ...) GAM_STATUS api parameters;
#define GAM_ROAD_NAMED(api, trace, parameters, ...) GAM_STATUS api parameters;
#define GAM_ROAD_UNPAREN(...) __VA_ARGS__
#include "HostApiConfig.def"
#include "HostApiDiag.def"
#include "HostApiFCoE.def"
#include "HostApiFwUpg.def"
#include "HostApiGetters.def"
#include "HostApiIscsiCfg.def"
#include "HostApiIscsiDevice.def"
#include "HostApiIscsiObj.def"
#include "HostApiNdis.def"
#include "HostApiParams.def"
#include "HostApiResource.def"
#include "HostApiTeam.def"
#include "HostApiUnserved.def"
#undef GAM_ROAD
#undef GAM_ROAD_NAMED
#undef GAM_ROAD_UNPAREN
#define GAM_CHILD_LIST(api, parent, ...) GAM_STATUS api(uint32_t parent, uint32_t* count, uint32_t* handles);
#include "HostApiChildren.def"
#undef GAM_CHILD_LIST

#endif
