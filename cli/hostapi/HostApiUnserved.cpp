// The members whose operation neither road carries out on this platform:
// the library of a Linux host keeps no TOE switch, iSCSI crash-dump setting,
// update-discovery switch, QoS parameter buffer or NIV configuration, and
// the agent serves none of their procedures (a request to it ends with the
// agent client's status for a call without a reply). Each member still asks
// what its road can answer and reports it as its own status.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "PartitionTransforms.h"
#include "RemoteDispatch.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The text of a reply's status record, which need not end within its field.
std::string UnservedStatusText(const Status& status) {
  return std::string(status.acStatus, strnlen(status.acStatus, sizeof status.acStatus));
}

GAM_STATUS RemoteToe(const char* name, GAM_HOST_RECORD* host, uint32_t ndisHandle, uint8_t enable,
                     uint8_t deferReset) {
  TOERequest request = GamCleared<TOERequest>();
  request.hash = static_cast<int>(ndisHandle);
  request.iVersion = 0;
  request.bEnable = enable != 0;
  request.bDeferDeviceReset = deferReset != 0;
  Status response = GamCleared<Status>();
  const GAM_STATUS rc = gu_RpcSetTOE(host->AgentSlot, &response, request);
  const GAM_STATUS status = GamAgentStatus(rc);
  if (rc != 0 || response.iStatus != 0)
    OSSLogMessage(GAM_LOG_WARNING, "%s-Error Setting Parameter Info: rc=0x%x; iStatus=0x%x (%s) ", name, status,
                  response.iStatus, UnservedStatusText(response).c_str());
  return status;
}

// The crash-dump requests name the host and carry the value to set in
// iValue (a read leaves it 0).
GenericRequest CrashDumpRequest(uint32_t hostId, int32_t value) {
  GenericRequest request = GamHashRequest(hostId, 1);
  request.iValue = value;
  return request;
}

// The NIV request's tree: four port nodes of two function nodes each, one
// function node for each of the record's eight function entries. False when
// memory ran out (what was built stays linked for gu_FreeNivTree).
bool BuildNivTree(NIVConfig* tree) {
  NIVPortConfig** portLink = &tree->portConfig;
  for (int port = 0; port < 4; ++port) {
    auto* node = static_cast<NIVPortConfig*>(calloc(1, sizeof(NIVPortConfig)));
    if (node == nullptr) return false;
    *portLink = node;
    portLink = &node->next;
    NIVFunctionConfig** functionLink = &node->fnConfig;
    for (int function = 0; function < 2; ++function) {
      auto* f = static_cast<NIVFunctionConfig*>(calloc(1, sizeof(NIVFunctionConfig)));
      if (f == nullptr) return false;
      *functionLink = f;
      functionLink = &f->next;
    }
  }
  return true;
}

// The configuration set through the agent: the request's tree built, the
// record converted into it; memory that runs out ends the member with its
// own line.
GamOutcome RemoteNiv(const char* name, GAM_HOST_RECORD* host, uint32_t functionHandle, GAM_NIV_CFG* config) {
  NIVConfig tree = GamCleared<NIVConfig>();
  if (!BuildNivTree(&tree)) {
    gu_FreeNivTree(&tree);
    const GAM_STATUS status = GAM_STATUS_ALLOC_FAILED;
    OSSLogMessage(GAM_LOG_TRACE, "%s - Exit, Unable to allocate memory rc=0x%x(%s)", name, status,
                  gu_ErrorString(status));
    return {status, false};
  }
  gu_xform_GamNivCfg_And_RpcNivCfg(config, &tree, 0);
  SetNIVConfigRequest request = GamCleared<SetNIVConfigRequest>();
  request.iVersion = 3;
  request.iFunctionHash = static_cast<int>(functionHandle);
  request.config = &tree;
  const GAM_STATUS status = GamSend(name, "Error", gu_RpcSetNIVConfig, host, request);
  gu_FreeNivTree(&tree);
  return {status, true};
}

// The library's QoS buffer: its failure line; the caller's size stays as it
// is, whatever the library does with its own.
void LibraryQos(const GamFrame& frame, uint32_t portHandle, uint8_t* buffer, uint32_t size) {
  VtDM_UINT32 room = size;
  GamLibraryOutcome(frame, VtDM_GetQoSDCBXParamsBuffer(portHandle, buffer, &room));
}

}  // namespace

#include "HostApiUnserved.def"

GAM_STATUS GAM_GetNivCfg(uint32_t /*functionHandle*/, GAM_NIV_CFG* /*config*/) { return GAM_STATUS_NOT_IMPLEMENTED; }
