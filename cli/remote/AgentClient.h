// The agent client: one entry per connection to an agent in a process-wide
// list, the TCP client of program 252525 version 1 of each, and one call
// wrapper per remote operation. A wrapper copies the decoded reply into the
// caller's record and releases it, or keeps it in a cache slot of the entry
// so that the caller may walk the lists that hang from it.
//
// Statuses: the reply's iStatus, or the client's own negative codes (-17 no
// memory, -21 no adapter tree, -22 no connection or no entry, -23 no entry for
// the host calls, -24 no adapter, -25 missing output, -26 no reply, -27 a
// reply refused, -801 an empty list).
//
// Every call runs with SIGPIPE held back on the calling thread, so an agent
// that went away ends the call with -26 and not the program; a reply whose
// count or length fields break the wire rules (WireValidate.h) counts as no
// reply. The reply time-outs are the settings of RemoteSettings.h, each the
// bound of a call's whole time (CallDeadline.h); a reply is decoded within
// the size the settings allow and the wire's nesting limit (WireLimits.h),
// and one past them is refused. A call whose reply did not come whole in
// time or was refused closes its connection: the entry's next call connects
// again to the address the entry was made for.
#ifndef VTDM_CLI_AGENT_CLIENT_H
#define VTDM_CLI_AGENT_CLIENT_H

#include "ClientRows.h"
#include "WireValidate.h"
#include "vtlxremote.h"

#include <netinet/in.h>

#include <cstdint>
#include <type_traits>
#include <utility>

// An earlier discovery-portal reply, kept until the maps are built again.
struct RpcKeptPortals {
  GetISCSIPortalsResponse* pReply;
  RpcKeptPortals* pNext;
};

struct RpcAgent {
  int32_t iAgentId;
  CLIENT* pClient;  // nullptr once a call broke the connection, until the next call
  in_addr_t hostAddress;  // the agent's, for a new connection (INADDR_NONE: none is made)
  // How the last call failed where it broke the connection: -26 no reply
  // came whole in time (or no connection), -27 the reply was refused; else 0.
  int32_t iLastFailure;
  // The reply slots, one per row that keeps its reply while the caller walks
  // its lists (the row's KEPT_IN, VtlxProcedures.def).
#define RPC_AGENT_KEPT(number, slot) VTLX_REPLY(number) * slot;
#include "ClientRowsKept.h"
#undef RPC_AGENT_KEPT
  RpcKeptPortals* pEarlierDiscoveryPortals;
  // The adapter tree fetched when the agent was reached ahead of its turn
  // (AgentsAhead.h), the answer to the entry's first GETADAPTERS of every kind.
  GetAdaptersResponse* pAheadAdapters;
  // The reads asked with it (PreparedReads.h), which answer the entry's calls
  // of the same request until the hosts being connected are all connected.
  struct RpcPreparedReads* pPrepared;
  RpcAgent* pNext;
  RpcAgent* pPrev;
};

// The presence flags and status of procedure 1, the status of procedure 90.
struct RpcStatusBlock {
  int32_t bNIC, bFCoE, bISCSI;
  Status status;
};

// Agent IDs run from 1 to this bound; the first entry of an empty list takes
// the requested ID (1 when none above 0 is asked), a later one the one after
// the last handed out, and only past the bound the lowest one no entry holds.
#define RPC_AGENT_MAX_ID 255

extern RpcAgent* g_pAgentList;
extern RpcAgent* g_pAgentListTail;

// Connects to a dotted IPv4 address: 0 and the new entry's ID, 1 out of
// memory or of IDs, -22 (ID -1) when no client could be made, -27 (ID -1)
// when the agent reached ahead of its turn sent a reply that was refused; a
// failed attempt leaves no entry behind (its ID is not handed out again).
int32_t RpcAgent_Connect(const char* address, int32_t* agentId);
void RpcAgent_Remove(int32_t agentId);
// Releases every reply the entry keeps and empties its slots.
void RpcAgent_ReleaseCaches(int32_t agentId);
// Empties every slot of the entry without releasing what it held.
void RpcAgent_ClearCacheSlots(RpcAgent* entry);
RpcAgent* RpcAgent_Find(int32_t agentId);
// Number of entries in the list.
int32_t RpcAgent_Count();
// GETADAPTERS on a client of no entry (an agent reached ahead of its turn):
// the decoded reply, which RpcAgent_DropAdapters releases, or nullptr. A call
// that broke the connection destroys the client (*client becomes nullptr),
// and *failure, when given, says how (as RpcAgent::iLastFailure).
GetAdaptersResponse* RpcAgent_FetchAdapters(CLIENT** client, GetAdaptersRequest request, int32_t* failure = nullptr);
void RpcAgent_DropAdapters(GetAdaptersResponse* reply);
// One call on a client of no entry through the procedure table's codecs:
// RPC_SUCCESS and the decoded reply in *reply (released by the procedure's
// result codec), or why none came; a call that broke the connection destroys
// the client (*client becomes nullptr).
clnt_stat RpcAgent_CallClient(CLIENT** client, unsigned long procedure, const void* request, void** reply);
// How the entry's last call failed (RpcAgent::iLastFailure); -22 without an entry.
int32_t RpcAgent_LastFailure(int32_t agentId);
// Every entry's prepared reads released: its calls go to its agent from now.
void RpcAgent_EndPreparedReads();

// GETADAPTERS of the NIC devices alone, for a change that reaches no iSCSI
// or FCoE device: the kept tree's iSCSI and FCoE devices move, with
// everything below them, to the functions of the same IDs in the new tree,
// which then replaces the kept one. 0 and the count of adapters; -24 when
// no tree is kept, -21 when no answer came, the reply's status, or -26 when
// the new tree does not hold the kept tree's functions one for one (in
// every failure the kept tree stays as it was).
int32_t RpcAgent_RenewNicTree(int32_t agentId, int32_t* count);

// The adapters of the kept tree, fetched (procedure 2 of the three kinds the
// selectors NIC, FCoE, iSCSI name; all three when none are given) when the
// entry keeps none: capacity 0 only counts the list into *count; otherwise at
// most capacity IDs, and record pointers (byReference) or copies into the
// records the array's pointers lead to, and that many counted. -25 without
// count, or without IDs for a capacity; -23 without entry; -24 when still no
// list is kept.
int32_t RpcAgent_GetAdapterIds(int32_t agentId, const int32_t* selectors, int32_t* count, int32_t capacity,
                               int32_t* ids, AdapterEntry** records, int byReference);
// The teams (procedure 58) and the host's iSCSI targets (procedure 70) kept
// in the same way, fetched with the request when none are kept; the records
// are always the kept elements' addresses; -37 (teams) or -135 (targets)
// when still none are kept.
int32_t RpcAgent_GetTeamIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids, TeamInfo** records,
                            GenericRequest request);
int32_t RpcAgent_GetHostIscsiTargetIds(int32_t agentId, int32_t* count, int32_t capacity, int32_t* ids,
                                       VtTarget** records, GenericRequest request);
// One element of the kept adapter tree or host target list, copied into a
// zeroed record: -23 without entry, -25 without record, -24 when the tree is
// not kept (-135 the targets) or lacks the ID.
int32_t RpcAgent_GetCachedAdapter(int32_t agentId, int32_t uniqueId, AdapterEntry* record);
int32_t RpcAgent_GetCachedHostIscsiTarget(int32_t agentId, int32_t uniqueId, VtTarget* record);
// The discovery portals keep every earlier reply as well (the client
// object's maps point into them), until this releases them.
void RpcAgent_ReleaseDiscoveryPortals(int32_t agentId);

// The two transceiver pages of procedure 183.
struct RpcDmiPages {
  int32_t version;
  uint8_t dataA0[256];
  uint8_t dataA2[256];
};
// The configuration part of procedure 65's reply, with at most 4096 bytes of
// its text (bytes: how many were copied).
struct RpcTeamConfigText {
  int32_t iLength;
  int32_t iReserved;
  uint32_t bytes;
  char acConfig[4096];
};
typedef RpcTeamConfigText TeamConfigText;
// A team configuration's text and the wire's (toText not 0: wire to text):
// to the text the whole record cleared, the length taken, the characters up
// to the first NUL (at most 4095 and the buffer's length) when the length is
// above 0; to the wire, into the wire's buffer (the caller's, of at least
// the length), at most 4095 characters of the text, NULs after its
// terminator, and the buffer's length set. Nothing for a missing record.
void CopyTeamConfigText(RpcTeamConfigText* text, TeamConfig* wire, int toText);

// The calls of the procedure table (VtlxProcedures.def, ClientRows.h): its
// rows of a form expanded (the table's head says what each form does), its
// OWN rows written by hand. Statuses: no entry -22 (-23 for the host calls
// GetHostInfo, GetSystemInfo, GetAdapterList and for GetVNPorts), no output
// record -25, no reply -26, else the reply's iStatus. The hand-written calls:
// - GetHostInfo, GetSystemInfo: the presence flags and status into *block,
//   the host's record into *info.
// - GetAdapterList: keeps the adapter tree in the entry and counts its
//   adapters (-21 without a reply, -24 for none).
// - GetAdapters: procedure 2 of the three kinds the flags ask, the reply not
//   kept: its Status into *response (adapters none); -21 without a reply.
// - Refresh: the reply's status.
// - GetDMIData: the two pages of a port.
// - GetIscsiDiscoveryPortals: keep form; the earlier reply stays, see
//   RpcAgent_ReleaseDiscoveryPortals.
// - GetNDISStatsV2: response->Stats is the caller's first element; the
//   reply's list is copied into it and into elements allocated here (the
//   caller frees them with free), -17 without a first element.
// - GetISNSServers: the reply's status into *response, the agent's count of
//   servers into *count and at most capacity of them into records (each with
//   no next); the reply is released.
// - CopyIscsiIFaceFileInfos: the reply not kept; on entry *count is the
//   capacity of records; each element of the reply is copied whole, with no
//   next, into the next record given; *count ends as the number of elements
//   in the reply.
// - GetTeamInfo (procedure 58 asked for the team in request.hash) and
//   GetTeamVirtualNIC (procedure 61 for the virtual NICs of the team in
//   request.hash): the reply's element whose iUniqueId is the team (or
//   virNicId) is copied without its next into *out and *found set to 1 (0
//   when the reply lists no such element, *out then untouched); -25 without
//   out or found; for the team, a reply of status 0 that lacks it counts as
//   no reply.
// - GetTeamConfig: the reply's configuration text and its Status into
//   *response when given; -25 without text.
#define VTLX_EMIT(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_AGENT_##chain(int32_t RpcAgent_##Method(int32_t agentId, VTLX_UNPAREN params);)
#include "ClientRowsEach.h"
#undef VTLX_EMIT

// Whether a decoded reply keeps the wire rules (WireValidate.h); a reply
// type without count or length fields always does.
template <class R, class = void>
struct RpcAgentReplyRules : std::false_type {};
template <class R>
struct RpcAgentReplyRules<R, std::void_t<decltype(vtdm::wire::Validate(std::declval<const R&>()))>>
    : std::true_type {};
template <class R>
bool RpcAgent_ReplyPasses(const R& reply) {
  if constexpr (RpcAgentReplyRules<R>::value)
    return vtdm::wire::Validate(reply).ok();
  else
    return true;
}

// The operations without a procedure: the unsupported request answers -26
// (no reply), the custom diagnostic data 0; neither sends anything nor
// touches its records.
int32_t RpcAgent_Unsupported(int32_t agentId, GenericRequest request);
int32_t RpcAgent_GetCustomDiagnosticData(int32_t agentId, Status* response, uint8_t* data, GenericRequest request);

// Sets the reply time-out of every client (seconds).
void RpcAgent_SetTimeout(CLIENT* client, uint32_t seconds);

#endif
