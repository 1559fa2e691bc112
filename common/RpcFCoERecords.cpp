// Converters of an FCoE device's records: the device, its VN ports and their
// states, its counters and its general and boot configuration, from the
// management records into wire records and, for the configuration, back, by
// the shared converters (wire/FCoEWire.h) with the agent's side.
#include "RpcFCoEConverters.h"  // the C API before the wire protocol

#include "AgentLog.h"
#include "AgentWrappers.h"
#include "FCoEWire.h"
#include "RpcFCoERows.h"
#include "RpcShapes.h"
#include "RpcWireSide.h"

#include <vector>

namespace {

void FillDevice(FCoEFunction& out, const VtDM_FCOE_R_INFO& in) { vtwire::FCoEInfoToWire(out, in, vtlx::kAgentSide); }

// A blank CHAP secret of a write takes the stored one.
void KeepSecrets(VtDM_FCOE_BOOT_CFG_INFO& out, const VtDM_FCOE_BOOT_CFG_INFO& stored) {
  VTDM_FCOE_BOOT_CFG_FIELDS(VTLX_FCOE_KEEP_ROW, _)
}

void LogDevice(const FCoEFunction& f) {
  const char dashes[] = "---------------------------------------------";
  Log(VTLX_DETAIL, "%s", dashes);
  Log(VTLX_DETAIL, "----------- FCoE Function Detail-------------");
  Log(VTLX_DETAIL, "%s", dashes);
  Log(VTLX_DETAIL, "Instance ID : %.256s", f.acInstanceId);
  Log(VTLX_DETAIL, "Description    : %.256s", f.acDescription);
  Log(VTLX_DETAIL, "Title          : %.256s", f.acTitle);
  Log(VTLX_DETAIL, "Friendly Name  : %.256s", f.acFriendlyName);
  Log(VTLX_DETAIL, "Port ID        : %.4s", f.acPortId);
  Log(VTLX_DETAIL, "Driver version : %.64s", f.acDriverVersion);
  Log(VTLX_DETAIL, "Driver Date    : %.64s", f.acDriverDate);
  Log(VTLX_DETAIL, "Driver Name    : %.64s", f.acDriverName);
  Log(VTLX_DETAIL, "Unique ID      : %d", f.iUniqueId);
  Log(VTLX_DETAIL, "VLAN ID        : %d", f.iVLANID);
  Log(VTLX_DETAIL, "MTU            : %d", f.iMTU);
  Log(VTLX_DETAIL, "Driver Loaded  : %d", f.bDriverLoaded);
  Log(VTLX_DETAIL, "FCF Selection  : %d", f.iFCFSelectionMethod);
  Log(VTLX_DETAIL, "Use FIP        : %d", f.bUseFIP);
  Log(VTLX_DETAIL, "%s", dashes);
}

// The boot configuration as read, without its CHAP secrets.
void FcoeRecordLogBootConfig(const VtDM_FCOE_BOOT_CFG_INFO& c) {
  Log(VTLX_DETAIL, "*************** FCoE Boot Configuration ***************** ");
  Log(VTLX_DETAIL, "ChapID %.64s   ", c.ChapID);
  Log(VTLX_DETAIL, "ReversedChapID %.64s   ", c.ReversedChapID);
  Log(VTLX_DETAIL, "SymbolicPortName %.64s   ", c.SymbolicPortName);
  Log(VTLX_DETAIL, "FIPVLAN %d   ", c.FIPVLAN);
  Log(VTLX_DETAIL, "BootToFCoETarget %d   ", c.BootToFCoETarget);
  Log(VTLX_DETAIL, "LinkUpDelay %d   ", c.LinkUpDelay);
  Log(VTLX_DETAIL, "LUNBusyRetryCount %d   ", c.LUNBusyRetryCount);
  Log(VTLX_DETAIL, "FabricDiscoveryTimeout %d   ", c.FabricDiscoveryTimeout);
  Log(VTLX_DETAIL, "AuthenticationMode %d   ", c.AuthenticationMode);
  Log(VTLX_DETAIL, "FIPPriority %d   ", c.FIPPriority);
  Log(VTLX_DETAIL, "MAC_Address   ");
  if (c.FIPVLANDiscovery) Log(VTLX_DETAIL, "Test_GetFCoEInfos: FIPVLANDiscovery true");
  if (c.TargetAsFirstHDD) Log(VTLX_DETAIL, "Test_GetFCoEInfos: TargetAsFirstHDD true");
  if (c.HBAMode) Log(VTLX_DETAIL, "Test_GetFCoEInfos: HBAMode true");
  for (int i = 0; i < 8; ++i) {
    const VtDM_FCOE_BOOT_SOURCE_INFO& s = c.BootSourceInfo[i];
    const VtDM_UINT8* w = s.WWPN.WWN;
    Log(VTLX_DETAIL, "[%d]: Lun\t  [%d]", i, s.LUN);
    Log(VTLX_DETAIL, "[%d]: Enabled [%d]", i, s.Enabled);
    Log(VTLX_DETAIL, "[%d]: WWPN    [%02X%02X%02X%02X%02X%02X%02X%02X]", i, w[0], w[1], w[2], w[3], w[4], w[5],
        w[6], w[7]);
  }
}

void LogWwn(const char* label, const char (&w)[8]) {
  const auto* b = reinterpret_cast<const unsigned char*>(w);
  Log(VTLX_DEBUG, "%s %0x:%0x:%0x:%0x:%0x:%0x:%0x:%0x", label, b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7]);
}

VtDM_WWN LibraryWwn(const WWN& w) {
  VtDM_WWN out;
  memcpy(out.WWN, w.acWWN, sizeof out.WWN);
  return out;
}

// Walks count records of a chain from head: step(record, i) for each.
template <class T, class Step>
void EachOfChain(T* head, VtDM_UINT32 count, Step step) {
  VtDM_UINT32 i = 0;
  for (T* r = head; r != nullptr && i < count; r = r->next, ++i) step(*r, i);
}

}  // namespace

VtDM_Status VTLX_RPC_GetFCoEInfosByHandle(VtDM_UINT32 fcoe, FCoEFunction** out) {
  *out = nullptr;
  VtDM_FCOE_R_INFO record;
  memset(&record, 0, sizeof record);
  record.Version = 1;
  return vtlx::Make(fcoe, out, record, VTLX_VtDM_GetFCoEInfosByHandle, FillDevice, LogDevice);
}

VtDM_Status VTLX_RPC_GetVNPortInfo(VtDM_UINT32* handles, VtDM_UINT32 count, VNPort** head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_VNPORT_R_INFO** list = VTLX_VtDM_GetVNPortInfos(handles, count, &status);
  if (status != VtDM_eOk || list == nullptr) {
    FreeRecordList(list, count);
    return status;
  }
  std::vector<VtDM_UINT32> states(count, 0);
  const VtDM_Status stateStatus = VtDM_GetVNPortStates(count, handles, states.data());
  vtlx::ChainEnd<VNPort> end(head);
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    VNPort* port = vtlx::NewWire<VNPort>();
    if (port == nullptr) {
      status = VtDM_eFailed;
      break;
    }
    Log(VTLX_DETAIL, "------------- vnPort[%d] %u ------------- ", static_cast<int>(i), static_cast<unsigned>(handles[i]));
    vtwire::VNPortToWire(*port, *list[i], vtlx::kAgentSide);
    port->iHandle = static_cast<int>(handles[i]);
    if (stateStatus == VtDM_eOk) port->iState = static_cast<int>(states[i]);
    end.Append(port);
  }
  FreeRecordList(list, count);
  return status;
}

VtDM_Status VTLX_RPC_GetVNPortInfos(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* fcoe) {
  VNPort* list = nullptr;
  const VtDM_Status status = VTLX_RPC_GetVNPortInfo(handles, count, &list);
  if (status != VtDM_eOk) {
    if (list != nullptr) {
      xdr_free(reinterpret_cast<xdrproc_t>(xdr_VNPort), reinterpret_cast<char*>(list));
      free(list);
    }
    return status;
  }
  if (list != nullptr) fcoe->vnPorts = list;
  return status;
}

VtDM_Status VTLX_RPC_GetVNPortStates(const GetLinkStateRequest* request, GetLinkStateResponse* response) {
  // The count comes from the wire: one beyond the handles the request holds
  // is refused before anything is allocated, and no state is answered.
  const int room = static_cast<int>(sizeof request->iHandles / sizeof request->iHandles[0]);
  if (request->iHandleCount < 0 || request->iHandleCount > room) {
    Log(VTLX_ERROR, "GETVNPORTSTATES handle count %d out of range", request->iHandleCount);
    return VtDM_eInvalidParams;
  }
  if (request->iHandleCount == 0) return VtDM_eBadFirstParams;
  const VtDM_UINT32 count = static_cast<VtDM_UINT32>(request->iHandleCount);
  std::vector<VtDM_UINT32> states(count, 0);
  auto* handles = reinterpret_cast<VtDM_UINT32*>(const_cast<int*>(request->iHandles));
  const VtDM_Status status = VtDM_GetVNPortStates(count, handles, states.data());
  vtlx::ChainEnd<LinkState> end(&response->states);
  for (VtDM_UINT32 i = 0; i < count; ++i) {
    LinkState* state = vtlx::NewWire<LinkState>();
    if (state == nullptr) return VtDM_eFailed;
    state->iUniqueId = request->iHandles[i];
    state->iState = static_cast<int>(states[i]);
    state->status.iStatus = status;
    Log(VTLX_DETAIL, "Handle[%d] = %u Status = %d Link State = %d ", static_cast<int>(i),
        static_cast<unsigned>(handles[i]), status, state->iState);
    end.Append(state);
  }
  return status;
}

void copy_vtdm_to_rpc_fcoe_stats(FCoEStats* out, const VtDM_FCOE_HBA_STATISTICS* in, VtDM_Status) {
  vtwire::FCoEStatsToWire(*out, *in, vtlx::kAgentSide);
#define VTLX_FCOE_LOG_COUNTER(name) Log(VTLX_DETAIL, #name " %d", static_cast<int>(in->name));
  VTDM_FCOE_HBA_COUNTERS(VTLX_FCOE_LOG_COUNTER)
#undef VTLX_FCOE_LOG_COUNTER
}

VtDM_Status VTLX_RPC_GetFCoEStatsInfo(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEStats* stats) {
  VtDM_Status status = VtDM_eOk;
  VtDM_FCOE_HBA_STATISTICS** list = VTLX_VtDM_GetFCoEHbaStatistics(handles, count, &status);
  if (status == VtDM_eOk && list != nullptr)
    for (VtDM_UINT32 i = 0; i < count; ++i) copy_vtdm_to_rpc_fcoe_stats(&stats[i], list[i], status);
  FreeRecordList(list, count);
  return status;
}

VtDM_Status VTLX_RPC_GetFCoEStatsInfos(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* head) {
  auto* block = static_cast<FCoEStats*>(calloc(count == 0 ? 1 : count, sizeof(FCoEStats)));
  if (block == nullptr) return VtDM_eFailed;
  const VtDM_Status status = VTLX_RPC_GetFCoEStatsInfo(handles, count, block);
  if (status == VtDM_eOk) EachOfChain(head, count, [&](FCoEFunction& f, VtDM_UINT32 i) { f.stats = block[i]; });
  free(block);
  return status;
}

VtDM_Status VTLX_RPC_GetBootFCoECfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count, FCoEFunction* head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_FCOE_BOOT_CFG_INFO** list = VTLX_VtDM_GetBootFCoECfgInfo(handles, count, &status);
  if (status != VtDM_eOk || list == nullptr) {
    EachOfChain(head, count, [](FCoEFunction& f, VtDM_UINT32) { f.bootConfig.iValid = 1; });
    FreeRecordList(list, count);
    return status;
  }
  EachOfChain(head, count, [&](FCoEFunction& f, VtDM_UINT32 i) {
    FCoEBootConfigInfo config;
    memset(&config, 0, sizeof config);
    vtwire::FCoEBootCfgToWire(config, *list[i], vtlx::kAgentSide);
    FcoeRecordLogBootConfig(*list[i]);
    f.bootConfig = config;
  });
  FreeRecordList(list, count);
  return VtDM_eOk;
}

VtDM_Status VTLX_RPC_GetGeneralFCoECfgInfo(VtDM_UINT32* handles, VtDM_UINT32 count, IntFCoEFunction* head) {
  VtDM_Status status = VtDM_eOk;
  VtDM_FCOE_GENERAL_CFG_INFO** list = VTLX_VtDM_GetGeneralFCoECfgInfo(handles, count, &status);
  if (status == VtDM_eOk && list != nullptr) {
    EachOfChain(head, count, [&](IntFCoEFunction& f, VtDM_UINT32 i) {
      memset(&f.generalConfig, 0, sizeof f.generalConfig);
      vtwire::FCoEGeneralCfgToWire(f.generalConfig, *list[i], vtlx::kAgentSide);
      Log(VTLX_DETAIL, "*************** FCoE General Configuration ***************** ");
      Log(VTLX_DETAIL, "LinkDownTimeout %d   ", f.generalConfig.iLinkDownTimeout);
      Log(VTLX_DETAIL, "PortDownTimeout %d   ", f.generalConfig.iPortDownTimeout);
    });
  }
  FreeRecordList(list, count);
  return status == VtDM_eOk && list == nullptr ? VtDM_eFailed : status;
}

VtDM_Status VTLX_RPC_SetFCoEBootConfig(VtDM_UINT32 fcoe, FCoEBootConfigInfo config) {
  VtDM_FCOE_BOOT_CFG_INFO record;
  memset(&record, 0, sizeof record);
  vtwire::FCoEBootCfgFromWire(record, config, vtlx::kAgentSide);
  record.Version = 1;
  // A secret left blank (a getter answers them blank) is the stored one.
  if (record.ChapSecret[0] == '\0' || record.ReversedChapSecret[0] == '\0') {
    VtDM_Status status = VtDM_eOk;
    VtDM_FCOE_BOOT_CFG_INFO** stored = VTLX_VtDM_GetBootFCoECfgInfo(&fcoe, 1, &status);
    if (status == VtDM_eOk && stored != nullptr) KeepSecrets(record, *stored[0]);
    FreeRecordList(stored, 1);
  }
  Log(VTLX_DEBUG, "fcoe config: bTargetAsFirstHDD: %d ", config.bTargetAsFirstHDD);
  Log(VTLX_DEBUG, "fcoe config: BootToFCoETarget: %d ", config.iBootToFCoETarget);
  Log(VTLX_DEBUG, "fcoe config: LinkUpDelay: %d ", config.iLinkUpDelay);
  Log(VTLX_DEBUG, "fcoe config: LUNBusyRetryCount: %d ", config.iLUNBusyRetryCount);
  Log(VTLX_DEBUG, "fcoe config: FabricDiscoveryTimeout: %d ", config.iFabricDiscoveryTimeout);
  Log(VTLX_DEBUG, "fcoe config: FIPPriority: %d ", config.iFIPPriority);
  Log(VTLX_DEBUG, "fcoe config: HBAMode: %d ", config.bHBAMode);
  Log(VTLX_DEBUG, "fcoe config: iAuthenticationMode: %d ", config.iAuthenticationMode);
  for (int i = 0; i < 8; ++i) {
    Log(VTLX_DEBUG, "fcoe config: fcoeConfig.BootSourceInfo[targetCounter].Enabled: %d ",
        record.BootSourceInfo[i].Enabled);
    Log(VTLX_DEBUG, "fcoe config: fcoeConfig.BootSourceInfo[targetCounter].LUN: %d ", record.BootSourceInfo[i].LUN);
    LogWwn("WWPN", config.bootSourceInfo[i].wwpn.acWWN);
  }
  const VtDM_Status status = VTLX_VtDM_SetFCoEBootConfig(fcoe, record);
  memset(&record, 0, sizeof record);  // the secrets do not outlive the call
  Log(VTLX_INFO, "VTLX_VtDM_SetFCoEBootConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_SetFCoEGeneralConfig(VtDM_UINT32 fcoe, FCoEGeneralConfig config) {
  VtDM_FCOE_GENERAL_CFG_INFO record;
  memset(&record, 0, sizeof record);
  vtwire::FCoEGeneralCfgFromWire(record, config, vtlx::kAgentSide);
  record.Version = 1;
  const VtDM_Status status = VTLX_VtDM_SetFCoEGeneralConfig(fcoe, record);
  Log(VTLX_INFO, "VTLX_VtDM_SetFCoEGeneralConfig status: %u ", static_cast<unsigned>(status));
  return status;
}

VtDM_Status VTLX_RPC_CreateVirtualPort(VtDM_UINT32 fcoe, WWN wwpn, WWN wwnn, VtDM_UINT32* created) {
  Log(VTLX_DEBUG, "FCoE Handle = %u", static_cast<unsigned>(fcoe));
  LogWwn("WWPN", wwpn.acWWN);
  LogWwn("WWNN", wwnn.acWWN);
  const VtDM_Status status = VTLX_VtDM_CreateVirtualPort(fcoe, LibraryWwn(wwpn), LibraryWwn(wwnn));
  bool found = false;
  if (status == VtDM_eOk) {
    VtDM_UINT32 count = 0;
    VtDM_UINT32* handles = nullptr;
    if (VTLX_VtDM_GetVNPortHandles(fcoe, &count, &handles) == VtDM_eOk && handles != nullptr) {
      VtDM_Status listed = VtDM_eOk;
      VtDM_VNPORT_R_INFO** list = VTLX_VtDM_GetVNPortInfos(handles, count, &listed);
      for (VtDM_UINT32 i = 0; listed == VtDM_eOk && list != nullptr && i < count && !found; ++i) {
        if (memcmp(list[i]->WWPN.WWN, wwpn.acWWN, 8) != 0 || memcmp(list[i]->WWNN.WWN, wwnn.acWWN, 8) != 0)
          continue;
        *created = handles[i];
        found = true;
        Log(VTLX_DETAIL, "-----------FOUND -- vnPort[%d] %u ------------- ", static_cast<int>(i),
            static_cast<unsigned>(handles[i]));
      }
      FreeRecordList(list, count);
    }
    free(handles);
  }
  if (!found) Log(VTLX_DETAIL, "------------Hash for New Port NOT FOUND--------- ");
  return status;
}

VtDM_Status VTLX_RPC_DeleteVirtualPort(VtDM_UINT32 fcoe, WWN wwpn) {
  Log(VTLX_DEBUG, "FCoE Handle = %u", static_cast<unsigned>(fcoe));
  LogWwn("WWPN", wwpn.acWWN);
  return VTLX_VtDM_DeleteVirtualPort(fcoe, LibraryWwn(wwpn));
}

// ---- Wrappers of the changes --------------------------------------------------

namespace {

VtDM_Status FcoeRecordLogged(const char* name, VtDM_Status status) {
  if (status != VtDM_eOk)
    Log(VTLX_ERROR, "%s failed with status %d", name, status);
  else
    Log(VTLX_INFO, "%s success", name);
  return status;
}

// Everything below the device is read again after a virtual port came or went.
void RefreshDevice(VtDM_UINT32 fcoe) { VtDM_Refresh(fcoe, 0xFFFFFFFFu); }

}  // namespace

VtDM_Status VTLX_VtDM_SetFCoEBootConfig(VtDM_UINT32 fcoe, VtDM_FCOE_BOOT_CFG_INFO config) {
  return FcoeRecordLogged("VtDM_SetBootFCoECfgInfo", VtDM_SetBootFCoECfgInfo(fcoe, &config));
}

VtDM_Status VTLX_VtDM_SetFCoEGeneralConfig(VtDM_UINT32 fcoe, VtDM_FCOE_GENERAL_CFG_INFO config) {
  return FcoeRecordLogged("VtDM_SetGeneralFCoECfgInfo", VtDM_SetGeneralFCoECfgInfo(fcoe, &config, 0));
}

VtDM_Status VTLX_VtDM_CreateVirtualPort(VtDM_UINT32 fcoe, VtDM_WWN wwpn, VtDM_WWN wwnn) {
  char name[16] = {};
  char tag[16] = {};
  const VtDM_Status status = FcoeRecordLogged("VtDM_CreateVirtualPort", VtDM_CreateVirtualPort(fcoe, wwnn, wwpn, name, tag));
  if (status == VtDM_eOk) RefreshDevice(fcoe);
  return status;
}

VtDM_Status VTLX_VtDM_DeleteVirtualPort(VtDM_UINT32 fcoe, VtDM_WWN wwpn) {
  const VtDM_Status status = FcoeRecordLogged("VtDM_RemoveVirtualPort", VtDM_RemoveVirtualPort(fcoe, wwpn));
  if (status == VtDM_eOk) RefreshDevice(fcoe);
  return status;
}
