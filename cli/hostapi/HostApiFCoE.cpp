// The FCoE members of the host API: an FCoE device's record, counters and
// configuration, its VN ports and their states, and the NPIV virtual ports
// made and removed on it, from the library or from the host's agent. The
// members are rows of HostApiFCoE.def; here are their agent steps.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "FCoETransforms.h"
#include "StorageTransforms.h"
#include "RecordTransforms.h"
#include "RemoteDispatch.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The agent takes the two names only; the port's name and tag stay here.
VirtualPortRequest PortRequest(uint32_t fcoeHandle, VtDM_WWN* wwnn, VtDM_WWN* wwpn) {
  VirtualPortRequest request = GamCleared<VirtualPortRequest>();
  if (wwnn != nullptr) gu_xform_gamWWN_And_RpcMac(wwnn, &request.wwnn, 0);
  gu_xform_gamWWN_And_RpcMac(wwpn, &request.wwpn, 0);
  request.fcoeHash = static_cast<int>(fcoeHandle);
  request.iVersion = 1;
  return request;
}

// Whether the device's VN ports, read through the host API, name the WWPN.
GAM_STATUS RemotePortExists(uint32_t fcoeHandle, VtDM_WWN wwpn, uint8_t* exists) {
  uint32_t hostId = 0;
  g_FCoEHandleMapList.gu_FindHostIDOfHandle(fcoeHandle, &hostId);
  *exists = 0;
  std::vector<uint32_t> ports(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  if (GAM_GetVNPortHandles(fcoeHandle, &count, ports.data()) == 0 && count > 0) {
    GamRecordArray<GAM_VNPORT_R_INFO> records(count);
    for (GAM_VNPORT_R_INFO& r : records.records) r.Version = 1;
    GAM_GetVNPortInfos(hostId, count, ports.data(), records.pointers.data());
    for (const GAM_VNPORT_R_INFO& r : records.records)
      if (memcmp(r.WWPN.WWN, wwpn.WWN, sizeof wwpn.WWN) == 0) *exists = 1;
  }
  return 0;
}

// The states of VN ports from the agent's cached tree (0 where a port is
// not found).
GAM_STATUS RemotePortStates(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t count,
                            uint32_t* handles, uint32_t* states) {
  GAM_STATUS status = 0;
  for (uint32_t i = 0; i < count; ++i) {
    states[i] = 0;
    VNPort wire = GamCleared<VNPort>();
    status = gu_RpcGetVNPortInfo(host->AgentSlot, static_cast<int32_t>(handles[i]), &wire);
    GamFailureLine(name, what, status);
    if (status == 0) states[i] = static_cast<uint32_t>(wire.iState);
  }
  return status;
}

// First the number of volumes the agent's LUN holds, then at most as many as
// the caller has records for.
GAM_STATUS RemoteLunVolumes(const char* name, const char* what, GAM_HOST_RECORD* host, uint32_t lunHandle,
                            uint32_t* count, GAM_VOLUME_R_INFO** volumes) {
  const uint32_t asked = *count;
  int32_t held = 0;
  GAM_STATUS status =
      gu_RpcGetCachedFCoELunVolumes(host->AgentSlot, static_cast<int32_t>(lunHandle), &held, nullptr);
  *count = static_cast<uint32_t>(held);
  if (asked > 0 && held > 0 && volumes != nullptr) {
    GamRecordArray<VolumeInfo> wire(asked);
    int32_t got = static_cast<int32_t>(asked);
    status = gu_RpcGetCachedFCoELunVolumes(host->AgentSlot, static_cast<int32_t>(lunHandle), &got, wire.pointers.data());
    for (uint32_t i = 0; i < asked && static_cast<int32_t>(i) < got; ++i)
      if (volumes[i] != nullptr) memset(volumes[i], 0, sizeof(GAM_VOLUME_R_INFO));
    wire.Into(volumes, got > 0 ? std::min<uint64_t>(asked, got) : 0, gu_xform_GamLunVol_And_RpcLunVol);
  }
  GamFailureLine(name, what, status);
  return status;
}

}  // namespace

#include "HostApiFCoE.def"
