// Agents reached ahead of their turn. A caller about to connect many hosts
// one after another (the remembered hosts at start-up, the addresses of a
// discovery) names their addresses first; a few threads then make each
// agent's TCP client, fetch its adapter tree and ask the reads that building
// its host's tree makes (PreparedReads.h) while the hosts before it are being
// connected. The connection of an address takes what was made for
// it (waiting while that is still under way), so the hosts are connected in
// the caller's order and each costs the caller only what is left of its wait.
#ifndef VTDM_CLI_REMOTE_AGENTS_AHEAD_H
#define VTDM_CLI_REMOTE_AGENTS_AHEAD_H

#include <rpc/rpc.h>

#include <cstdint>
#include <string>
#include <vector>

struct GetAdaptersResponse;
struct RpcPreparedReads;

// Starts reaching the addresses (dotted IPv4 texts; others are passed over),
// at most `parallel` at a time, in the order given. Anything a previous call
// made and nobody took is closed first.
void gu_ReachAgentsAhead(const std::vector<std::string>& addresses, uint32_t parallel);

// What was made for the address: true when the address was named and not
// yet taken (its client, nullptr when no agent answered in time or a call
// broke its connection, its adapter tree as GETADAPTERS of every kind
// answered it, or nullptr, the reads its host's tree makes, PreparedReads.h,
// or nullptr, and in *failure how the tree's call broke the connection, as
// RpcAgent::iLastFailure, or 0); false when the address must be reached now.
// Waits while it is under way, which ends within the bound of a host's
// connection and load (RemoteSettings.h).
bool gu_TakeAgentAhead(in_addr_t address, CLIENT** client, GetAdaptersResponse** adapters, RpcPreparedReads** reads,
                       int32_t* failure);

// Stops what has not begun, waits for what has, and closes what nobody took;
// the connected hosts' prepared reads go with it.
void gu_DropAgentsAhead();

#endif
