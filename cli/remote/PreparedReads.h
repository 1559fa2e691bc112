// Reads answered ahead of their turn. A worker that reaches an agent ahead
// of its turn (AgentsAhead.h) also asks it, on the same connection, the reads
// that building its host's tree makes one after another once the host's turn
// comes: the host's identity (asked three times while it connects) and
// system, its iSCSI target portals, teams and targets, its initiator name,
// the link status of each port, function and NIC device, each port's
// transceiver pages and each iSCSI function's discovery portals and
// negotiated parameters. Each reply
// is kept as the agent encoded it, under its procedure and the encoded
// request. While the hosts are being connected, a call of the same procedure
// with the same request is answered from what was kept, decoded afresh each
// time it is asked; any other call goes to the agent. A read prepared that
// the build does not make cost one round trip on the worker; a read the
// build makes that was not prepared costs its round trip in turn, as it did.
#ifndef VTDM_CLI_REMOTE_PREPARED_READS_H
#define VTDM_CLI_REMOTE_PREPARED_READS_H

#include <rpc/rpc.h>

struct GetAdaptersResponse;
struct RpcPreparedReads;

namespace vtdm {
namespace wire {
struct Procedure;
}
}  // namespace vtdm

// Asks the agent the reads its host's tree will make, from the adapter tree
// it answered; nullptr without a client or a tree. A read that broke the
// connection destroys the client (*client becomes nullptr), and the rest are
// not asked.
RpcPreparedReads* gu_PrepareReads(CLIENT** client, const GetAdaptersResponse* tree);

// The reply kept for the procedure and its request (the address of the
// request record, nullptr for none), decoded into *reply as the client's call
// would decode it (the caller releases it alike); false when none was kept.
bool gu_PreparedReply(const RpcPreparedReads* reads, const vtdm::wire::Procedure& procedure, const void* request,
                      void** reply);

void gu_DropPreparedReads(RpcPreparedReads* reads);

#endif
