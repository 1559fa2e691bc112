// The frame every GAM_ function shares: start and stop, connecting and
// disconnecting hosts, refresh, features, versions, address conversions and
// the handle dump.
#include "HostApi.h"
#include "HostApiRoads.h"

#include "AgentsAhead.h"
#include "CallDeadline.h"

#include "RecordTransforms.h"
#include "RemoteDispatch.h"
#include "RemoteSettings.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The local connection of GAM_ConnectHost: the library's host and system
// information; *record may be replaced by the host's existing record.
GAM_STATUS ConnectLocal(GAM_HOST_RECORD** record, const GAM_CONNECT_RECORD* connect,
                        uint32_t* hostId, int* connections) {
  GAM_STATUS status = 0;
  if (!g_RC_VtDAPI_Init && gu_LocalInitVtDMAPI() == 0) {
    g_RC_VtDAPI_Init = 1;
    g_VtDMAPI_ENABLE_API = 1;
  }
  if (g_VtDMAPI_ENABLE_API) {
    OSSLogMessage(GAM_LOG_TRACE, "Getting HostInfo from VtDAPI ... \n");
    VtDM_HostInfo info;
    memset(&info, 0, sizeof info);
    info.Version = 1;
    const VtDM_Status rc = VtDM_GetHostInfo(&info);
    if (rc != VtDM_eOk) {
      OSSLogMessage(GAM_LOG_TRACE,
                    "GAM_ConnectHost - Exit, Unable to connect to local Host via VtDMAPI, rc = %u", rc);
      status = GAM_STATUS_HOST_NOT_FOUND;
    } else if (GAM_HOST_RECORD* agentRoad = FindHost(info.Handle);
               agentRoad != nullptr && agentRoad->RPCActive && !agentRoad->LocalActive) {
      // This machine is listed already, through its agent: one record per
      // host, so the local road is refused rather than merged into it.
      *hostId = info.Handle;
      return GAM_STATUS_SAME_HOST;
    } else {
      if (GAM_HOST_RECORD* existing = FindHost(info.Handle)) {
        if (existing != *record) {
          gu_FreeHostRecord(*record);
          *record = existing;
        }
        memcpy(&existing->Connect, connect, sizeof *connect);
      }
      GAM_HOST_RECORD* r = *record;
      memset(&r->HostInfo, 0, sizeof r->HostInfo);
      memcpy(&r->HostInfo, &info, sizeof info);
      r->LocalActive = 1;
      r->IsLocalHost = 1;
      r->HostID = info.Handle;
      r->HostInfoValid = 1;
      *hostId = info.Handle;
      snprintf(r->SystemGUID, sizeof r->SystemGUID, "%.*s", static_cast<int>(sizeof info.SystemGUID),
               info.SystemGUID);
      status = gu_LoadLocalHandles(info.Handle, r);
      ++*connections;
    }
  }
  OSSLogMessage(GAM_LOG_TRACE, "Getting SystemInfo from VtDMAPI ... \n");
  VtDM_SystemInfo system;
  memset(&system, 0, sizeof system);
  if (VtDM_GetSystemInfo(&system) != VtDM_eOk) {
    status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "GAM_ConnectHost - Exit, Unable to connect to local Host via VtDMAPI");
  } else {
    (*record)->SystemInfo = system;
    (*record)->SystemInfoValid = 1;
  }
  return status;
}

// Whether a load of the agent's tree read it (an empty tree included): not
// when no tree came, the connection was lost, or the tree was refused.
bool TreeRead(int32_t loaded) {
  return loaded != -21 && loaded != -22 && loaded != -26 && loaded != YX_REPLY_REFUSED && loaded != YX_NOT_CONNECTED;
}

// The agent connection of GAM_ConnectHost: *record may be replaced by the
// record of a host already listed under the same address.
GAM_STATUS ConnectRemote(GAM_HOST_RECORD** record, const GAM_CONNECT_RECORD* connect, uint32_t* hostId,
                         int* connections) {
  GAM_HOST_RECORD* r = *record;
  if (!connect->IsLocalHost || r->LocalActive) {
    char address[GAM_HOST_ADDRESS_LEN];
    gu_IPAddrToDotted(sizeof address, address, connect->IPAddress);
    uint32_t found = 0;
    if (address[0] != '\0' && g_HostListIface->FindHostByAddress(address, &found) == 0) {
      GAM_HOST_RECORD* existing = FindHost(found);
      if (existing != nullptr && existing != r) {
        if (FindHost(r->HostID) != r) {
          gu_RpcHostRelease(r->AgentSlot);
          gu_FreeHostRecord(r);
        }
        *record = r = existing;
        memcpy(&r->Connect, connect, sizeof *connect);
      }
    }
  }
  // The connection, the host's identity and its tree end by the load's
  // bound as a whole, however the agent sends its replies.
  ScopedCallDeadline bound(gu_RemoteSettings().loadLimitSec);
  GAM_STATUS status = gu_RpcHostConnect(r->AgentSlot, &r->Connect);
  r->RPCActive = status == 0 ? 1 : 0;
  if (r->RPCActive) {
    const int32_t named = gu_RpcGetHostId(r->AgentSlot, &r->HostID);
    GetAdaptersRequest all{1, 1, 1};
    const int32_t loaded = gu_RpcIsHostConnected(r->AgentSlot) ? gu_RpcLoadHost(r->AgentSlot, &all) : named;
    if (TreeRead(loaded) && *connections == 0) {
      gu_RpcHostInfoToGamHostInfo(r->AgentSlot, &r->HostInfo);
      gu_RpcSystemInfoToGamSystemInfo(r->AgentSlot, &r->SystemInfo);
      r->HostInfoValid = 1;
      r->SystemInfoValid = 1;
      snprintf(r->SystemGUID, sizeof r->SystemGUID, "%s", r->HostInfo.SystemGUID);
    }
    if (!TreeRead(loaded) || bound.Cut()) {
      // A host whose tree, or what it is, could not be read is not connected.
      OSSLogMessage(GAM_LOG_TRACE, "GAM_ConnectHost - Host tree not read, status = %d", loaded);
      gu_RpcHostDisconnect(r->AgentSlot, gu_RpcGetHostSlot(r->AgentSlot));
      r->RPCActive = 0;
      return loaded == YX_REPLY_REFUSED ? GAM_STATUS_REPLY_REFUSED : GAM_STATUS_HOST_NOT_FOUND;
    }
    *hostId = r->HostID;
    ++*connections;
  }
  return status;
}

}  // namespace

GAM_STATUS gu_RpcHostConnect(int32_t* slot, const GAM_CONNECT_RECORD* connect) {
  OSSLogMessage(GAM_LOG_TRACE, "gu_RpcHostConnect - Enter ");
  if (slot == nullptr || connect == nullptr) return GAM_STATUS_INVALID_PARAMETER;
  if (g_NumRPCAgentsInitConnect == 0) gu_RpcHostInit(slot);
  char address[GAM_HOST_ADDRESS_LEN + 1] = {};
  if (connect->HostAddress[0] != '\0')
    memcpy(address, connect->HostAddress, GAM_HOST_ADDRESS_LEN);
  else
    gu_IPAddrToDotted(sizeof address, address, connect->IPAddress);
  int32_t proposed = static_cast<int32_t>(++g_NumRPCAgentsInitConnect);
  // The old connection goes first, with its agent entry and client.
  gu_RpcHostDisconnect(slot, *slot);
  GAM_STATUS status = gu_RpcHostAttach(slot, address, &proposed);
  if (status == -22) {
    status = GAM_STATUS_HOST_NOT_FOUND;
  } else if (status == YX_REPLY_REFUSED) {
    status = GAM_STATUS_REPLY_REFUSED;
  } else {
    YX_HostSecurity security;
    gu_xform_GAM_Auth_And_YX_HostSecurity(const_cast<GAM_AUTH_RECORD*>(&connect->RemoteAuth), &security, 0);
    const int32_t refused = gu_RpcHostSetSecurity(slot, &security);
    memset(&security, 0, sizeof security);
    if (refused == YX_PASSWORD_TOO_LONG && status == 0) status = YX_PASSWORD_TOO_LONG;
  }
  TraceExit("gu_RpcHostConnect", status);
  return status;
}

GAM_STATUS gu_LocalInitVtDMAPI() {
  OSSLogMessage(GAM_LOG_TRACE, "gu_LocalInitVtDMAPI - Entered");
  const VtDM_Status status = VtDM_Initialize(g_bEnableVtDMAPI_AENs, g_bLock_VtDMAPI);
  g_RC_VtDAPI_Init = status == VtDM_eOk ? 1 : 0;
  OSSLogMessage(GAM_LOG_TRACE, "gu_LocalInitVtDMAPI - Exit rc=0x%x", status);
  return status;
}

GAM_STATUS GAM_Initialize(uint8_t enableEvents, uint8_t lockLibrary) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_Initialize - Entered");
  g_bEnableVtDMAPI_AENs = enableEvents;
  g_bLock_VtDMAPI = lockLibrary;
  delete g_HostListIface;
  g_HostListIface = new HostListIface();
  GAM_STATUS status = 0;
  if (g_AutoConnectLocalHost) {
    GAM_CONNECT_RECORD connect;
    memset(&connect, 0, sizeof connect);
    connect.UseLocal = 1;
    connect.IsLocalHost = 1;
    uint32_t hostId = 0;
    status = GAM_ConnectHost(&connect, &hostId);
  }
  g_NumRPCAgentsInitConnect = 0;
  OSSLogMessage(GAM_LOG_TRACE, "GAM_Initialize - Exit rc=0x%x", status);
  return status;
}

void gu_GamLeaveSharedMemory() {
  if (g_VtDMAPI_ENABLE_API && g_RC_VtDAPI_Init) VtDM_LeaveSharedMemory();
}

GAM_STATUS GAM_UnInitialize() {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_UnInitialize - Entered");
  GAM_STATUS status = 0;
  if (g_VtDMAPI_ENABLE_API) {
    gu_DropDeferredLoads();
    status = VtDM_UnInitialize();
    g_RC_VtDAPI_Init = 0;
  }
  if (g_VTLXREMOTE_ENABLE_API && g_HostListIface != nullptr) {
    uint32_t ids[GAM_MAX_HANDLES];
    uint32_t count = 0;
    g_HostListIface->GetHostIDs(GAM_MAX_HANDLES, ids, &count);
    for (uint32_t i = 0; i < count; ++i) {
      GAM_HOST_RECORD* record = FindHost(ids[i]);
      if (record == nullptr || !record->RPCActive) continue;
      gu_RpcHostDisconnect(record->AgentSlot, gu_RpcGetHostSlot(record->AgentSlot));
      gu_RpcUnInitialize(record->AgentSlot);
      gu_RpcHostRelease(record->AgentSlot);
    }
  }
  OSSLogMessage(GAM_LOG_TRACE, "GAM_UnInitialize - Exit rc=0x%x", status);
  return status;
}

GAM_STATUS GAM_SetAPIFeatures(const uint64_t* features) {
  const uint64_t word = features != nullptr ? *features : 0;
  OSSLogMessage(GAM_LOG_TRACE, "GAM_SetAPIFeatures - Entered Features 1: 0x%x;  2: 0x%x",
                static_cast<uint32_t>(word), static_cast<uint32_t>(word >> 32));
  g_GAMApiFeatures = word;
  g_VtDMAPI_ENABLE_API = (word & 1) ? 0 : 1;
  g_VTLXREMOTE_ENABLE_API = (word & 2) ? 0 : 1;
  g_VtOMIREMOTE_ENABLE_API = (word & 4) ? 0 : 1;
  OSSLogMessage(GAM_LOG_TRACE, "GAM_SetAPIFeatures - Exit rc=0x%x", 0);
  return 0;
}

GAM_STATUS GAM_GetAPIFeatures(uint64_t* features) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAPIFeatures - Entered");
  if (features != nullptr) *features = g_GAMApiFeatures;
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetAPIFeatures - Exit rc=0x%x", 0);
  return 0;
}

GAM_STATUS GAM_SetRemoteAuth(uint32_t hostId, const GAM_AUTH_RECORD* auth) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_SetRemoteAuth - Entered (GAM_AUTH_RECORD=%d",
                static_cast<int>(sizeof(GAM_AUTH_RECORD)));
  if (auth == nullptr) return NullParameter("GAM_SetRemoteAuth");
  GAM_HOST_RECORD* record = FindHost(hostId);
  if (record == nullptr) return HostNotFound("GAM_SetRemoteAuth", hostId, hostId);
  const GAM_STATUS status = 0;
  memcpy(&record->RemoteAuth, auth, sizeof *auth);
  TraceExit("GAM_SetRemoteAuth", status);
  return status;
}

GAM_STATUS GAM_ConnectHost(const GAM_CONNECT_RECORD* connect, uint32_t* hostId) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_ConnectHost - Entered");
  if (hostId == nullptr || connect == nullptr) return NullParameter("GAM_ConnectHost", "hostID parameter");
  GAM_STATUS status = 0;
  *hostId = 0;
  if (g_HostListIface == nullptr) g_HostListIface = new HostListIface();
  GAM_HOST_RECORD* record = gu_NewHostRecord();
  if (record == nullptr) {
    status = GAM_STATUS_NO_MEMORY;
    OSSLogMessage(GAM_LOG_TRACE, "GAM_ConnectHost - Exit, Cannot Allocate Host Mem 0x%x(%s)", status,
                  gu_ErrorString(status));
    return status;
  }
  memcpy(&record->Connect, connect, sizeof *connect);
  int connections = 0;
  if (connect->UseLocal && connect->IsLocalHost)
    status = ConnectLocal(&record, connect, hostId, &connections);
  if (status == GAM_STATUS_SAME_HOST) {
    gu_FreeHostRecord(record);
    TraceExit("GAM_ConnectHost", status);
    return status;
  }
  if (g_VTLXREMOTE_ENABLE_API && connect->UseRPC) {
    gu_RpcHostCreate(record->AgentSlot);
    status = ConnectRemote(&record, connect, hostId, &connections);
    GAM_HOST_RECORD* listed = connections > 0 ? FindHost(record->HostID) : nullptr;
    if (listed != nullptr && listed != record) {
      // The agent reports a host that is listed already (this machine on the
      // local road, or the same agent under another address): the record of
      // the first connection stays, this one is closed.
      gu_RpcHostRelease(record->AgentSlot);
      gu_FreeHostRecord(record);
      *hostId = listed->HostID;
      TraceExit("GAM_ConnectHost", GAM_STATUS_SAME_HOST);
      return GAM_STATUS_SAME_HOST;
    }
  }
  if (connections > 0) {
    g_HostListIface->AddHost(record->HostID, record);
  } else {
    if (FindHost(record->HostID) != record) gu_FreeHostRecord(record);
    if (status == 0) status = GAM_STATUS_HOST_NOT_FOUND;
    OSSLogMessage(GAM_LOG_TRACE, "GAM_ConnectHost - No Connection, Free up Mem for Host Object");
    record = nullptr;
  }
  if (record != nullptr && g_VTLXREMOTE_ENABLE_API && connect->UseRPC && record->RPCActive)
    status = gu_LoadRPCHandles(record->HostID);
  TraceExit("GAM_ConnectHost", status);
  return status;
}

GAM_STATUS GAM_ReachHostsAhead(const char* const* addresses, uint32_t count, uint32_t parallel) {
  if (addresses == nullptr && count != 0) return NullParameter("GAM_ReachHostsAhead", "addresses parameter");
  if (!g_VTLXREMOTE_ENABLE_API) return 0;
  std::vector<std::string> texts;
  for (uint32_t i = 0; i < count; ++i)
    if (addresses[i] != nullptr) texts.emplace_back(addresses[i]);
  gu_ReachAgentsAhead(texts, parallel);
  return 0;
}

void GAM_DropHostsAhead() { gu_DropAgentsAhead(); }

GAM_STATUS GAM_DisconnectHost(const uint32_t* hostId) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_DisconnectHost - Entered");
  GAM_STATUS status = 0;
  if (hostId != nullptr) {
    if (GAM_HOST_RECORD* record = FindHost(*hostId)) {
      if (record->RPCActive) gu_RpcHostRelease(record->AgentSlot);
      g_HostListIface->RemoveHost(*hostId);
    }
    gu_clearHostHandles(*hostId);
  }
  TraceExit("GAM_DisconnectHost", status);
  return status;
}

namespace {

// Both roads of a refresh; `name` heads the trace lines and `pauseMs` is the
// wait between the agent's refresh and the reload of its tree, of which
// `nicsOnly` reads the NIC devices alone and keeps the storage devices held.
GAM_STATUS RefreshRoads(const char* name, uint32_t handle, uint32_t flags, uint32_t pauseMs, bool nicsOnly = false) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  // The host is the first that knows the handle; the maps past the first
  // that holds it are not looked at, so a refresh loads no targets or LUNs
  // that it is about to drop.
  const uint32_t hostId = gu_FirstHostOfHandle(handle);
  GAM_HOST_RECORD* record = FindHost(hostId);
  if (record == nullptr) return HostNotFound(name, hostId, handle);
  GAM_STATUS status = 0;
  if (g_VtDMAPI_ENABLE_API && record->LocalActive) {
    gu_clearHostHandles(hostId);
    VtDM_Refresh(handle, flags);
    status = gu_LoadLocalHandles(hostId, record);
  }
  if (g_VTLXREMOTE_ENABLE_API && record->RPCActive && record->AgentSlot != nullptr) {
    gu_clearHostHandles(hostId);
    gu_RpcClearIdMaps(record->AgentSlot);
    gu_RpcRefresh(record->AgentSlot, RefreshRequest{static_cast<int>(handle), static_cast<int>(flags)});
    if (pauseMs > 0) gu_SleepMilliseconds(pauseMs);
    GetAdaptersRequest all{1, 1, 1};
    status = nicsOnly ? gu_RpcLoadNicTree(record->AgentSlot) : gu_RpcLoadHost(record->AgentSlot, &all);
    gu_LoadRPCHandles(hostId);
  }
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", name, status);
  return status;
}

}  // namespace

GAM_STATUS GAM_Refresh(uint32_t handle, uint32_t flags) {
  return RefreshRoads("GAM_Refresh", handle, flags, gu_RemoteSettings().refreshPauseMs);
}

namespace {

thread_local int t_nicChanges = 0;  // GamNicChangeScope objects alive in this thread

}  // namespace

GamNicChangeScope::GamNicChangeScope() { ++t_nicChanges; }
GamNicChangeScope::~GamNicChangeScope() { --t_nicChanges; }

// The agent answers a refresh request once its library has re-read the
// object, so a change's own refresh reloads the agent's tree at once: the
// pause of a refresh the user asks for is no part of a change.
GAM_STATUS GAM_RefreshChanged(uint32_t handle, uint32_t flags) {
  return RefreshRoads("GAM_RefreshChanged", handle, flags, 0, t_nicChanges > 0);
}

GAM_STATUS GAM_GetLibraryVersions(GAM_LIBRARY_VERSIONS* versions) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_GetLibraryVersions - Entered");
  GAM_STATUS status = 0;
  if (versions == nullptr) {
    status = GAM_STATUS_INVALID_PARAMETER;
  } else {
    versions->GamVersion = GAM_VersionInfo{1, 0, 27, 0};
    memset(versions->GamIdText, 0, sizeof versions->GamIdText);
    snprintf(versions->GamIdText, sizeof versions->GamIdText, "%s", "$Id: GAMAPI, v 1.00.00.27 2015/07/30$");
    if (g_VtDMAPI_ENABLE_API) status = VtDM_GetLibraryVersion(&versions->LibraryVersion);
  }
  TraceExit("GAM_GetLibraryVersions", status);
  return status;
}

// An address text is checked by the system's conversion for its family
// before the library converts it; -1 for a text it refuses.
template <class Address, class Value>
static GAM_STATUS StrToNum(const char* name, const char* family, int af, const char* text, Value* value,
                           VtDM_Status (*convert)(VtDM_UINT8*, Value*)) {
  OSSLogMessage(GAM_LOG_TRACE, "%s - Entered", name);
  Address probe;
  if (text == nullptr || value == nullptr || inet_pton(af, text, &probe) != 1) {
    OSSLogMessage(GAM_LOG_TRACE, "%s - Invalid %s address", name, family);
    return -1;
  }
  OSSLogMessage(GAM_LOG_TRACE, "%s - Valid %s address", name, family);
  // The library reads a 128-byte text buffer: the caller's text is copied
  // into one, so a shorter text is never read past its end.
  char buffer[VTDM_ADDR_STR_LEN] = {};
  snprintf(buffer, sizeof buffer, "%s", text);
  const GAM_STATUS status = convert(reinterpret_cast<VtDM_UINT8*>(buffer), value);
  OSSLogMessage(GAM_LOG_TRACE, "%s - Exit rc=0x%x", name, status);
  return status;
}

GAM_STATUS GAM_IPv4StrToNum(const char* text, uint32_t* value) {
  return StrToNum<in_addr>("GAM_IPv4StrToNum", "IPV4", AF_INET, text, value, VtDM_IPv4StrToNum);
}

GAM_STATUS GAM_IPv6StrToNum(const char* text, uint8_t* value16) {
  return StrToNum<in6_addr>("GAM_IPv6StrToNum", "IPV6", AF_INET6, text, value16, VtDM_IPv6StrToNum);
}

GAM_STATUS GAM_IPv4NumToStr(uint32_t value, char* text128) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv4NumToStr - Entered");
  if (text128 == nullptr) return GAM_STATUS_BAD_SECOND_PARAM;
  gu_IPv4NumToStr(value, text128, VTDM_ADDR_STR_LEN);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv4NumToStr: return IP str = %s.\n", text128);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv4NumToStr - Exit rc=0x%x", 0);
  return 0;
}

GAM_STATUS GAM_IPv6NumToStr(const uint8_t* value16, char* text128) {
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv6NumToStr - Entered");
  if (text128 == nullptr) return GAM_STATUS_BAD_SECOND_PARAM;
  memset(text128, 0, VTDM_ADDR_STR_LEN);
  if (value16 == nullptr) return GAM_STATUS_BAD_FIRST_PARAM;
  gu_IPv6NumToStr(value16, text128, VTDM_ADDR_STR_LEN);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv6NumToStr: return IP str = %s.\n", text128);
  OSSLogMessage(GAM_LOG_TRACE, "GAM_IPv6NumToStr - Exit rc=0x%x", 0);
  return 0;
}

GAM_STATUS GAM_ResumeDriver(uint32_t handle) { return GamSwitchCall("GAM_ResumeDriver", VtDM_ResumeDriver, handle); }
GAM_STATUS GAM_SuspendDriver(uint32_t handle) { return GamSwitchCall("GAM_SuspendDriver", VtDM_SuspendDriver, handle); }

GAM_STATUS GAM_PrintHashInformations() {
  printf("\n\nGlobal Dump of Handles/Hash IDs (GAM_PrintHashInformations()):\n");
  OSSLogMessage(GAM_LOG_TRACE, "\nGlobal Dump of Handles/Hash IDs (GAM_PrintHashInformations()):\n");
  printf("Host Handle/HashID List:\n");
  OSSLogMessage(GAM_LOG_TRACE, "Host Handle/HashID List:");
  uint32_t ids[GAM_MAX_HANDLES];
  uint32_t count = 0;
  if (g_HostListIface != nullptr) g_HostListIface->GetHostIDs(GAM_MAX_HANDLES, ids, &count);
  for (uint32_t i = 0; i < count; ++i) {
    const GAM_HOST_RECORD* r = FindHost(ids[i]);
    if (r == nullptr) continue;
    const char* format =
        " %4d) Host HandleID: 0x%8x  HostIP: %.44s HostName: %.44s LocalActive: %d RPCActive: %d "
        "OMIActive: %d IsLocalHost: %d";
    printf(format, i + 1, r->HostID, r->Connect.HostAddress, r->HostInfo.HostName, r->LocalActive,
           r->RPCActive, r->OMIActive, r->IsLocalHost);
    printf(" \n");
    OSSLogMessage(GAM_LOG_TRACE, format, i + 1, r->HostID, r->Connect.HostAddress, r->HostInfo.HostName,
                  r->LocalActive, r->RPCActive, r->OMIActive, r->IsLocalHost);
  }
  printf("\n");
  OSSLogMessage(GAM_LOG_TRACE, "%s", "");
  gu_PrintHandleMaps(1, 1);
  OSSLogMessage(GAM_LOG_TRACE, "\nGAM_PrintHashInformations - Exit rc=0x%x", 0);
  fflush(stdout);
  return 0;
}

uint32_t gu_GetHostID(const GAM_HOST_RECORD* record) { return record != nullptr ? record->HostID : 0; }

int gu_IsSameWWN(uint64_t a, uint64_t b) { return a == b ? 1 : 0; }

int gu_IsZeroIPv6(const uint8_t bytes[16]) {
  uint32_t sum = 0;
  for (int i = 0; i < 16; ++i) sum += bytes[i];
  return sum == 0 ? 1 : 0;
}

int gu_IsEmptyWords6(const uint16_t words[6]) {
  uint32_t sum = 0;
  for (int i = 0; i < 6; ++i) sum += words[i];
  return sum == 0 ? 1 : 0;
}

const char* gu_GamGetModuleBaseName() {
  static char name[1024];
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&gu_GamGetModuleBaseName), &info) == 0 || info.dli_fname == nullptr)
    return nullptr;
  const char* slash = strrchr(info.dli_fname, '/');
  if (slash == nullptr) return nullptr;
  snprintf(name, sizeof name, "%s", slash);
  return name;
}

const char* gu_GamGetInstallationPath() {
  static char path[1024];
  // A library loaded by its full path names its folder; otherwise the
  // executable's own folder, never the working folder (a name without a
  // folder only says the program was found through PATH).
  Dl_info info;
  std::string name;
  if (dladdr(reinterpret_cast<void*>(&gu_GamGetInstallationPath), &info) != 0 && info.dli_fname != nullptr &&
      info.dli_fname[0] == '/') {
    name = info.dli_fname;
  } else {
    char exe[1000];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n > 0) name.assign(exe, static_cast<size_t>(n));
  }
  size_t slash = name.rfind('/');
  if (slash == std::string::npos)
    path[0] = '\0';
  else
    snprintf(path, sizeof path, "%s/", name.substr(0, slash).c_str());
  return path;
}
