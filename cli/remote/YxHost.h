// The client object of one agent: its connection (reconnected on demand),
// its credentials, and a cache of the agent's object tree as twenty ordered
// maps from object ID to the wire record (kept by the agent client) and the
// parent's ID.
#ifndef VTDM_CLI_YX_HOST_H
#define VTDM_CLI_YX_HOST_H

#include "YxForwarders.h"

#include <map>

// The agent-connection credentials, filled from the host API's record.
struct YX_HostSecurity {
  char acUserName[128];
  char acPassword[128];
  int32_t iSettings[3];
  uint8_t acReserved[4];
};
static_assert(sizeof(YX_HostSecurity) == 272, "the security record of the agent client");

struct YxIdNode {
  int32_t parentId;
  const void* record;
};
using YxIdMap = std::map<int32_t, YxIdNode>;

enum YxMapKind {
#define YX_ID_MAP(kind, record) kind,
#include "YxIdMaps.def"
#undef YX_ID_MAP
  kYxMapCount
};

#define YX_NOT_CONNECTED (-3)
#define YX_PASSWORD_TOO_LONG (-2049)

class YxHost {
 public:
  YxHost();
  ~YxHost();
  YxHost(const YxHost&) = delete;
  YxHost& operator=(const YxHost&) = delete;

  // Connects to the agent at a dotted IPv4 address; the agent client's status.
  // A connected object answers 0 at once.
  int32_t Connect(const char* address, int32_t* agentIndex);
  // Releases the agent entry (its kept replies and its client) and forgets
  // the cached tree, whose records lived in those replies.
  int32_t Disconnect();
  int32_t IsConnected() const { return m_bConnected ? 1 : 0; }
  int32_t GetAdapterCount() const { return m_AdapterCount; }
  int32_t AgentIndex() const { return m_AgentIndex; }
  uint32_t HostId() const { return m_HostId; }

  // Stores the credentials and the enciphered form of the password; a
  // password too long for the protected field is refused (-2049) and the
  // previous credentials stay.
  int32_t SetSecurity(const YX_HostSecurity& security);
  void StampPassword(Security* security) const;
  // Procedure 80 with the update's five plain texts: the four passwords are
  // enciphered for the wire; on success the new password is the one later
  // set requests carry. A password too long for its protected field is
  // refused (-2049) and nothing is sent.
  int32_t SecurityUpdate(Status* response, const ::SecurityUpdate& update);

  int32_t GetHostId(uint32_t* hostId);
  int32_t LoadHost(GetAdaptersRequest* request);
  int32_t ClearIdMaps();

  // The disks of the host: count in is the capacity of the array (when one
  // is given), count out the number of disks the agent listed.
  int32_t GetPhysicalDisks(int32_t* count, PhysicalDiskInfo** records, GenericRequest request);
  // The volumes of the host (procedure 45) in the same way; a missing count
  // is refused (1) once the object is connected.
  int32_t GetDiskVolumeList(int32_t* count, VolumeInfo** records, GenericRequest request);
  // The operations without a procedure: the agent client's answer once
  // connected (0 for the custom diagnostic data, which fills nothing; -26
  // for the unsupported request).
  int32_t GetCustomDiagnosticData(Status* response, uint8_t* data, GenericRequest request);
  int32_t RequestUnsupported(Status* response, GenericRequest request);
  // Files the portals of procedure 18 in the target-portal map.
  int32_t GetTargetPortals(GetISCSIPortalsResponse* out);

  // Single records of the cached tree: 0 and a copy of the record, 1 and a
  // zeroed record when the map lacks the ID (also right after a reconnect,
  // which empties the maps), -3 when the object cannot reconnect.
#define YX_CACHED(method, map, record, reconnect) int32_t method(int32_t id, record* out);
#include "YxCachedLookups.def"
#undef YX_CACHED
  // A target of the portals' map, else of the host's target map.
  int32_t GetCachedIscsiTarget(int32_t id, VtTarget* out);
  // The statistics of a cached session at the start of a zeroed session record.
  int32_t GetCachedIscsiSessionStats(int32_t id, IscsiSessionInfo* out);
  // Lists of a cached object: count in is the capacity, count out the
  // length of the list; at most capacity records are copied.
  int32_t GetCachedIscsiLunVolumes(int32_t id, int32_t* count, VolumeInfo** records);
  int32_t GetCachedIscsiLunSessions(int32_t id, int32_t* count, LUNSession** records);
  int32_t GetCachedFCoELunVolumes(int32_t id, int32_t* count, VolumeInfo** records);
  int32_t GetCachedFunctionParams(int32_t id, int32_t* count, FunctionParameter** records);
  int32_t GetVpdInfos(int32_t id, int32_t* count, VPDInfo** records);
  // One adapter of the agent client's kept tree (-24 when it lacks it).
  int32_t GetAdapter(int32_t id, AdapterEntry* out);
  // The procedure table's calls whose chain reaches the client object: each
  // connects again first and stamps the password of a row that carries one.
#define VTLX_OPERATION(number, Method, form, chain, params, args, stamp, options) \
  VTLX_ON_HOST_##chain(int32_t Method params;)
#define VTLX_PROC(NAME, Method, password, client, ...) VTLX_CLIENT_ROW(VTLX_OPERATION, NAME, Method, password, client)
#define VTLX_CLIENT(NAME, Method, password, client) VTLX_CLIENT_ROW(VTLX_OPERATION, NAME, Method, password, client)
#include "VtlxProcedures.def"
#undef VTLX_CLIENT
#undef VTLX_PROC
#undef VTLX_OPERATION

  // The IDs of one map with their parents: at most capacity of each, the
  // map's size in *count.
  int32_t GetIdList(YxMapKind kind, int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count) const;
  // A cached record of one map: 0 and the record, 1 when the map lacks it.
  const void* Cached(YxMapKind kind, int32_t id) const;

 private:
  int32_t Reconnect();
  void BuildIdMaps();
  void FileAdapterTree(AdapterEntry* adapters);
  void FileDiscoveryPortals();
  void FileTeams();
  void FileHostTargets();
  template <class R>
  int32_t CopyCached(YxMapKind kind, int32_t id, R* out, bool reconnect);

  uint32_t m_HostId = 0;
  int32_t m_AgentIndex = 0;
  int32_t m_AdapterCount = 0;
  int32_t m_TeamCount = 0;
  int32_t m_bConnected = 0;
  char m_HostAddress[32] = {};
  YX_HostSecurity m_Security = {};
  char m_EncPassword[128] = {};
  YxIdMap m_IdMaps[kYxMapCount];
};

#endif
