// The steps every GAM_ entry point shares: which road a host record takes,
// its host by ID, and the trace lines of a failed library call, a missing
// argument and the exit.
#ifndef VTDM_CLI_HOST_API_ROADS_H
#define VTDM_CLI_HOST_API_ROADS_H

#include "HandleMaps.h"
#include "HostList.h"

// The library road: the library switch and the record's LocalActive.
bool LocalRoad(const GAM_HOST_RECORD* record);
// The agent road; a live road also needs the client object connected.
bool RemoteRoad(const GAM_HOST_RECORD* record, bool live);
GAM_HOST_RECORD* FindHost(uint32_t hostId);
// The host of a handle filed in map; none: the member's host-not-found line.
GAM_HOST_RECORD* FindHostOf(const char* name, uint32_t handle, HandleMap* map);
// A failed library call: its own text at level 100, then its GAM status.
GAM_STATUS LocalFailure(const char* name, const char* word, VtDM_Status status);
// A failed agent call at level 100; the status is returned unchanged.
GAM_STATUS RemoteFailure(const char* name, const char* word, GAM_STATUS status);
void TraceExit(const char* name, GAM_STATUS status);
GAM_STATUS NullParameter(const char* name, const char* what = "parameter");

// The Version word a record must carry for the library: set when the caller
// left it 0, kept otherwise.
template <class R>
void SetVersion(R* record, uint64_t version) {
  if (record != nullptr && record->Version == 0) record->Version = version;
}

#endif
