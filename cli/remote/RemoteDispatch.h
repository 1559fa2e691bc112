// The remote dispatch layer: flat functions that take a host's slot cell,
// pick the host's client object from the slot table and call one of its
// operations. Slot 0 names the object being connected; 1 to 29 a table
// entry; any other number names no object (status -3).
#ifndef VTDM_CLI_REMOTE_DISPATCH_H
#define VTDM_CLI_REMOTE_DISPATCH_H

#include "GamRecords.h"
#include "YxHost.h"

// One entry per agent ID (AgentClient.h: RPC_AGENT_MAX_ID) and entry 0.
#define GU_RPC_SLOTS 256

void gu_RpcHostCreate(int32_t* cell);
void gu_RpcHostNew(int32_t* cell);
// The reset before the first connection: the connecting object zeroes its
// agent table and starts the agent client's list again; the table forgets
// (and closes) the objects of earlier hosts.
int32_t gu_RpcHostInit(int32_t* cell);
int32_t gu_RpcHostAttach(int32_t* cell, const char* address, int32_t* agentIndex);
// The object being connected, with 1 proposed as its index, filed under the
// index it receives (which the cell then holds).
void gu_RpcHostConnectFirst(int32_t* cell, const char* address);
void gu_RpcHostConnectNew(int32_t* cell, const char* address);
int32_t gu_RpcHostSetSecurity(int32_t* cell, const YX_HostSecurity* security);
int32_t gu_RpcHostDisconnect(int32_t* cell, int32_t slot);
void gu_RpcHostRelease(int32_t* cell);
void gu_RpcHostFree(int32_t* cell);
// ReleaseAgent of the object filed under the slot, with that number (the
// cell is not read); -3 when no object is filed there.
int32_t gu_RpcReleaseAgent(int32_t* cell, int32_t slot);
int32_t gu_RpcUnInitialize(int32_t* cell);
// Copies an eight-byte world wide name: direction 0 the host API's into the
// wire's, any other the wire's into the host API's.
void gu_xform_GamWWN_And_RpcWWN(VtDM_WWN* gamWwn, WWN* wwn, int direction);
int32_t gu_RpcIsHostConnected(const int32_t* cell);
int32_t gu_RpcGetHostSlot(const int32_t* cell);
int32_t gu_RpcGetAdapterCount(const int32_t* cell);
int32_t gu_RpcGetAdapterIds(int32_t* cell, int32_t capacity, int32_t* ids, AdapterEntry** records);

#define GU_RPC_DISPATCH(function, operation, params, args) \
  int32_t function(int32_t* cell GU_RPC_PARAMS params);
#define GU_RPC_PARAMS(...) __VA_OPT__(, ) __VA_ARGS__
#define GU_RPC_FORWARD(function, member, params, args, ...) GU_RPC_DISPATCH(function, member, params, args)
#define GU_RPC_MEMBER(...)
#define GU_RPC_MEMBER_FORWARD(...)
#include "RemoteDispatch.def"
#undef GU_RPC_MEMBER_FORWARD
#undef GU_RPC_MEMBER
#undef GU_RPC_FORWARD
#undef GU_RPC_DISPATCH

// The dispatch functions of the client object's maps (YxIdMaps.def), each
// map handed to ids(function, kind) for its ID list and one(record, member,
// function) for each function of its single records.
#define GU_RPC_MAP(ids, one, kind, record, idList, ...) \
  GU_RPC_MAP_IDS_(ids, kind, VTLX_UNPAREN idList) __VA_OPT__(GU_RPC_MAP_ONE(one, record, __VA_ARGS__))
#define GU_RPC_MAP_IDS_(ids, kind, ...) GU_RPC_MAP_IDS(ids, kind, __VA_ARGS__)
#define GU_RPC_MAP_IDS(ids, kind, ...) __VA_OPT__(ids(__VA_ARGS__, kind))
#define GU_RPC_MAP_ONE(one, record, member, reconnect, function, ...) \
  one(record, member, function) __VA_OPT__(one(record, member, __VA_ARGS__))

// IDs of one kind with their parents: at most capacity of each, the number
// of all in *count; a single record as the client object's member answers.
#define GU_RPC_ID_LIST(function, member, map) \
  int32_t function(int32_t* cell, int32_t capacity, uint32_t* ids, uint32_t* parents, int32_t* count);
#define GU_RPC_RECORD(record, member, function) int32_t function(int32_t* cell, int32_t id, record* out);
#define YX_ID_MAP(...) GU_RPC_MAP(GU_RPC_ID_LIST, GU_RPC_RECORD, __VA_ARGS__)
#include "YxIdMaps.def"
#undef YX_ID_MAP
#undef GU_RPC_RECORD
#undef GU_RPC_ID_LIST

// The client object of a slot cell (tests and the transforms).
YxHost* gu_RpcHostObject(const int32_t* cell);

#endif
