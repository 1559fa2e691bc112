// The host API's process-wide switches and counters, one record per connected
// host and the host list that files the records by host ID.
#ifndef VTDM_CLI_HOST_LIST_H
#define VTDM_CLI_HOST_LIST_H

#include "GamRecords.h"

#include <map>

typedef struct GAM_HOST_RECORD {
  uint32_t HostID;
  uint32_t OMIActive;
  uint32_t RPCActive;
  uint32_t LocalActive;
  uint32_t IsLocalHost;
  uint32_t HostInfoValid;
  uint32_t SystemInfoValid;
  char SystemGUID[256];
  GAM_HostInfo HostInfo;
  GAM_SystemInfo SystemInfo;
  GAM_AUTH_RECORD RemoteAuth;
  GAM_CONNECT_RECORD Connect;
  int32_t* AgentSlot;  // the host's agent slot, in its own small block
} GAM_HOST_RECORD;

extern uint32_t g_VtDMAPI_ENABLE_API;
extern uint32_t g_VTLXREMOTE_ENABLE_API;
extern uint32_t g_VtOMIREMOTE_ENABLE_API;
extern uint64_t g_GAMApiFeatures;
extern uint32_t g_AutoConnectLocalHost;
extern uint32_t g_RC_VtDAPI_Init;
extern uint32_t g_NumRPCAgentsInitConnect;
extern uint8_t g_bEnableVtDMAPI_AENs;
extern uint8_t g_bLock_VtDMAPI;

// The storage behind the host list: host ID to host record, ordered, so
// that walks go in ascending host ID. A new list starts it empty.
extern std::map<uint32_t, GAM_HOST_RECORD*>& g_HostHashMap;

// The host list over g_HostHashMap. Results: 1 for a missing entry, 0
// otherwise. The list owns its records.
class HostListIface {
 public:
  HostListIface();
  ~HostListIface();
  uint32_t GetHostCount() const;
  int ClearHosts();
  int GetHostIDs(uint32_t capacity, uint32_t* ids, uint32_t* count) const;
  int FindHostByAddress(const char* address, uint32_t* hostId) const;
  int FindHost(uint32_t hostId, GAM_HOST_RECORD** record) const;
  int RemoveHost(uint32_t hostId);
  int AddHost(uint32_t hostId, GAM_HOST_RECORD* record);

 private:
  std::map<uint32_t, GAM_HOST_RECORD*>& hosts_ = g_HostHashMap;
};

extern HostListIface* g_HostListIface;
// The listed host of an ID, or nullptr.
GAM_HOST_RECORD* FindHost(uint32_t hostId);

// A new zeroed host record with its agent slot block (slot 0); null when it
// cannot be allocated. Freed with gu_FreeHostRecord.
GAM_HOST_RECORD* gu_NewHostRecord();
void gu_FreeHostRecord(GAM_HOST_RECORD* record);

#endif
