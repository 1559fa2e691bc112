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
#define YX_ID_MAP(kind, ...) kind,
#include "YxIdMaps.def"
#undef YX_ID_MAP
  kYxMapCount
};

#define YX_NOT_CONNECTED (-3)
// A reply of the agent was refused: past the size the client takes or the
// wire's nesting, or undecodable (the agent client's -27).
#define YX_REPLY_REFUSED (-27)
#define YX_PASSWORD_TOO_LONG (-2049)

class YxHost {
 public:
  YxHost();
  ~YxHost();
  YxHost(const YxHost&) = delete;
  YxHost& operator=(const YxHost&) = delete;

  // Connects to the agent at a dotted IPv4 address; the agent client's status,
  // or -22 (YX_REPLY_REFUSED) when the agent's identity did not come whole in
  // time (was refused). A connected object answers 0 at once.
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
  // The operations the dispatch layer reaches (RemoteDispatch.def), the
  // procedure table's calls among them.
#define GU_RPC_DISPATCH(function, member, params, args) int32_t member params;
#define GU_RPC_FORWARD(function, member, params, ...) int32_t member params;
#include "RemoteDispatch.def"
#undef GU_RPC_FORWARD
#undef GU_RPC_DISPATCH

  // Single records of the cached tree (YxIdMaps.def): 0 and a copy of the
  // record, 1 and a zeroed record when the map lacks the ID (also right after
  // a reconnect, which empties the maps), -3 when the object cannot reconnect.
#define YX_CACHED(record, member, ...) int32_t member(int32_t id, record* out);
#define YX_ID_MAP(kind, record, idList, ...) __VA_OPT__(YX_CACHED(record, __VA_ARGS__))
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef YX_CACHED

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
