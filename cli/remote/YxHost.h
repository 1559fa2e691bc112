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

// What Connect records per agent index: the host's ID and the index.
struct YxAgentSlot {
  uint32_t hostId;
  int32_t agentIndex;
  uint8_t reserved[8];
};
#define YX_AGENT_TABLE_SIZE 50

// Turns a NUL-terminated text into upper case in place; its length.
int32_t UpperCaseText(char* text);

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
  // Connects at once to the agent at the address (agent index 1 proposed,
  // host ID all bits set until it is read); unconnected when that fails.
  explicit YxHost(const char* address);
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
  // Removes the agent entry of the index (its kept replies not released
  // first) and marks the object unconnected; 0.
  int32_t ReleaseAgent(int32_t agentIndex);
  int32_t IsConnected() const { return m_bConnected ? 1 : 0; }
  // 0 when connected, else -3.
  int32_t CheckConnected() const { return m_bConnected ? 0 : YX_NOT_CONNECTED; }
  // The connection state of another object: its index, counts and flag.
  void CopyState(const YxHost& other);
  // Whether the NIC function map holds the ID (the second through m_pSelf).
  bool HasNicFunction(int32_t id) const;
  bool IsNicFunctionKnown(int32_t id) const;
  // Zeroes the agent table and starts the agent client's list again
  // (ResetAgentList); its status.
  int32_t InitAgentTable();
  int32_t ResetAgentList();
  // Ends the agent client's use (which keeps nothing to end); 0.
  int32_t UnInitialize();
  // The agent table's entry of an index (0 to 49), else none.
  const YxAgentSlot* AgentSlot(int32_t agentIndex) const;
  bool IsValid() const { return m_bValid != 0; }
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
#define GU_RPC_MEMBER(member, params) int32_t member params;
#define GU_RPC_MEMBER_FORWARD(member, params, ...) int32_t member params;
#include "RemoteDispatch.def"
#undef GU_RPC_MEMBER_FORWARD
#undef GU_RPC_MEMBER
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

  // The IDs of one map with their parents in ascending signed order, after
  // the connection rule (0, or -3 when the object cannot reconnect): the
  // map's size in *count (when given), at most capacity IDs into ids and
  // parents into parents, each when given. One member per map
  // (YxIdMaps.def) answers it for its map.
  int32_t GetIdList(YxMapKind kind, int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count);
#define YX_ID_LIST(function, member) \
  int32_t member(int32_t capacity, int32_t* ids, int32_t* parents, int32_t* count);
#define YX_ID_LIST_OF(...) __VA_OPT__(YX_ID_LIST(__VA_ARGS__))
#define YX_ID_LIST_OF_(...) YX_ID_LIST_OF(__VA_ARGS__)
#define YX_ID_MAP(kind, record, idList, ...) YX_ID_LIST_OF_(VTLX_UNPAREN idList)
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef YX_ID_LIST_OF_
#undef YX_ID_LIST_OF
#undef YX_ID_LIST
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

  YxHost* m_pSelf = this;
  uint32_t m_HostId = 0;
  int32_t m_AgentIndex = 0;
  int32_t m_AdapterCount = 0;
  int32_t m_TeamCount = 0;
  uint32_t m_Reserved = 0;
  int32_t m_bConnected = 0;
  char m_HostAddress[32] = {};
  uint8_t m_bValid = 1;
  YX_HostSecurity m_Security = {};
  char m_EncPassword[128] = {};
  YxAgentSlot m_AgentTable[YX_AGENT_TABLE_SIZE] = {};
  YxIdMap m_IdMaps[kYxMapCount];
};

#endif
