// Procedure 1: the host as a whole, with the agent's version and the next
// alarm sequence number; its row (VtlxProcedures.def) is this layer's. A
// leftover response is released without the wait, and memory that runs out
// ends the agent with a line of its own.
#include "ProcedureFrame.h"  // the C API before the wire protocol

#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <string>

#include "AgentInfo.h"
#include "AgentWrappers.h"
#include "AlarmRing.h"
#include "OsInfo.h"

namespace {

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

int HostInfoOf(vtlx::NoRequest&, GetHostInfoResponse& out) {
  HostInfo& host = out.hostInfo;
  if (GetLinuxOSInfo(host.acName, sizeof host.acName, host.acType, sizeof host.acType, host.acVersion,
                     sizeof host.acVersion) != 0) {
    printf("GetLinuxOSInfo Failed");
  }
  FillFromLibrary(host);
  CoreSetAlarmHostName(host.acName);
  host.iReserved = static_cast<int>(CoreAlarmSequenceNumber());
  return 0;
}

#define VTLX_IN_agent VTLX_HERE
#include "ProcedureRows.h"
#undef VTLX_IN_agent
