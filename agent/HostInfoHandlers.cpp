// Procedure 1: the host as a whole, with the agent's version and the next
// alarm sequence number. Its frame is its own: a leftover response is
// released without the wait, and memory that runs out ends the agent with a
// line of its own.
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>

#include "AgentInfo.h"
#include "AgentWrappers.h"
#include "AlarmRing.h"
#include "OsInfo.h"
#include "RequestFrame.h"
#include "VtDMAPI.h"

namespace {

RetainedResponse<GetHostInfoResponse> g_ptrRpcGetHostInfoResult(GETHOSTINFO, "g_ptrRpcGetHostInfoResult");

const char kDashLine[] = "------------------------------------";

void FillFromLibrary(HostInfo& host) {
  VtDM_HostInfo info;
  memset(&info, 0, sizeof info);
  const VtDM_Status status = VtDM_GetHostInfo(&info);
  if (status != 0) {
    printf("Test_GetHostInfo: calling VtDM_GetHostInfo failed. %d \n", static_cast<int>(status));
    return;
  }
  host.iUniqueId = static_cast<int>(info.Handle);
  CopyField(host.acAgentVer, kAgentVersion);
  CopyField(host.acSystemGUID, info.SystemGUID);
  host.iPlatform = info.Platform;
  host.iType = info.Type;
  if (info.Platform == VtDM_kAARCH64) {
    const std::string type = std::string(g_hostSystemType) + " " + g_hostSystemName + " " + info.HostVersion +
                             " " + g_hostSystemMachine;
    CopyField(host.acType, type.c_str());
  }
  Log(VTLX_DETAIL, "%s", kDashLine);
  Log(VTLX_DETAIL, "---           OS INFO           ----");
  Log(VTLX_DETAIL, "%s", kDashLine);
  Log(VTLX_DETAIL, "HostVersion %s", host.acVersion);
  Log(VTLX_DETAIL, "Platform value %d", host.iPlatform);
  Log(VTLX_DETAIL, "OS type %d", host.iType);
  Log(VTLX_DETAIL, "acName %s", host.acName);
  Log(VTLX_DETAIL, "acType %s", host.acType);
  Log(VTLX_DETAIL, "Agent Version %s", host.acAgentVer);
  Log(VTLX_DETAIL, "Handle %u", static_cast<unsigned>(host.iUniqueId));
  Log(VTLX_DETAIL, "%s", kDashLine);
}

}  // namespace

PGetHostInfoResponse* gethostinfo_1_svc(void*, struct svc_req*) {
  Log(VTLX_INFO, "GETHOSTINFO_1_IMPL Begin");
  {
    CriticalSection section;
    // A leftover response is released first, so this procedure never waits.
    ReleaseRetainedResponse(g_ptrRpcGetHostInfoResult.address());
    auto* response = static_cast<GetHostInfoResponse*>(calloc(1, sizeof(GetHostInfoResponse)));
    if (response == nullptr) {
      Log(VTLX_ERROR, "%s : %d : Memory issue.", __FILE__, __LINE__);
      fflush(nullptr);
      _exit(5);
    }
    *g_ptrRpcGetHostInfoResult.address() = response;
    HostInfo& host = response->hostInfo;
    if (GetLinuxOSInfo(host.acName, sizeof host.acName, host.acType, sizeof host.acType, host.acVersion,
                       sizeof host.acVersion) != 0) {
      printf("GetLinuxOSInfo Failed");
    }
    FillFromLibrary(host);
    CoreSetAlarmHostName(host.acName);
    host.iReserved = static_cast<int>(CoreAlarmSequenceNumber());
    response->status.iStatus = 0;
  }
  Log(VTLX_INFO, "GETHOSTINFO_1_IMPL End");
  return g_ptrRpcGetHostInfoResult.address();
}
