#include "RecordTransport.h"

#include <algorithm>
#include <cstring>
#include <netinet/in.h>
#include <rpc/svc_auth.h>
#include <rpc/svc_mt.h>
#include <type_traits>

namespace {

// The send buffer the connections always had: a longer reply leaves in
// fragments of this size less the mark.
const u_int kReplyBufferBytes = 16 * 1024;

// Room for the credentials the RPC library decodes (the caller's AUTH_SYS
// record with its machine name and groups), as its own loop keeps.
const size_t kCookedCredentialBytes = 400;

char kNetid[] = "tcp";

struct Call {
  XDR decode;
  uint32_t xid = 0;
  ReplyBytes* reply = nullptr;
};

Call* CallOf(SVCXPRT* transport) { return static_cast<Call*>(transport->xp_p1); }

// Each fragment goes into the reply bytes as it leaves the encoder.
int AppendReply(void* handle, void* data, int length) {
  static_cast<ReplyBytes*>(handle)->Append(data, static_cast<size_t>(length));
  return length;
}

int ReadNothing(void*, void*, int) { return -1; }

bool_t Receive(SVCXPRT*, struct rpc_msg*) { return FALSE; }
enum xprt_stat TransportStatus(SVCXPRT*) { return XPRT_IDLE; }

bool_t GetArgs(SVCXPRT* transport, xdrproc_t codec, void* argument) {
  return codec(&CallOf(transport)->decode, argument);
}

bool_t FreeArgs(SVCXPRT*, xdrproc_t codec, void* argument) {
  XDR release{};
  release.x_op = XDR_FREE;
  return codec(&release, argument);
}

// The reply as one record, its fragments kept as they are encoded: a reply
// whose results fail to encode takes its fragments back, and the
// dispatcher's error answer is then the only one.
bool_t Reply(SVCXPRT* transport, struct rpc_msg* msg) {
  Call* call = CallOf(transport);
  msg->rm_xid = call->xid;
  const size_t mark = call->reply->Mark();
  XDR xdrs;
  xdrrec_create(&xdrs, kReplyBufferBytes, 0, call->reply, ReadNothing, AppendReply);
  xdrs.x_op = XDR_ENCODE;
  bool ok;
  if (msg->rm_reply.rp_stat == MSG_ACCEPTED && msg->acpted_rply.ar_stat == SUCCESS) {
    const xdrproc_t results = msg->acpted_rply.ar_results.proc;
    void* where = msg->acpted_rply.ar_results.where;
    msg->acpted_rply.ar_results.proc = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
    msg->acpted_rply.ar_results.where = nullptr;
    // AUTH_NONE and AUTH_SYS wrap the results as they are.
    ok = xdr_replymsg(&xdrs, msg) && results(&xdrs, where);
  } else {
    ok = xdr_replymsg(&xdrs, msg);
  }
  ok = ok && xdrrec_endofrecord(&xdrs, TRUE);
  xdr_destroy(&xdrs);
  if (!ok) call->reply->DropFrom(mark);
  return ok;
}

void Destroy(SVCXPRT*) {}

bool_t Control(SVCXPRT*, const u_int, void*) { return FALSE; }

using TransportOps = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops)>>;
using TransportOps2 = std::remove_const_t<std::remove_pointer_t<decltype(SVCXPRT::xp_ops2)>>;
const TransportOps kOps = {Receive, TransportStatus, GetArgs, Reply, FreeArgs, Destroy};
const TransportOps2 kOps2 = {Control};

}  // namespace

bool ServeCallRecord(const std::string& record, const StreamPeer& peer, const StreamProgram& program,
                     ReplyBytes* reply) {
  Call call;
  call.reply = reply;
  xdrmem_create(&call.decode, const_cast<char*>(record.data()), static_cast<u_int>(record.size()), XDR_DECODE);
  char credentials[2 * MAX_AUTH_BYTES + kCookedCredentialBytes];
  struct rpc_msg msg;
  memset(&msg, 0, sizeof msg);
  msg.rm_call.cb_cred.oa_base = credentials;
  msg.rm_call.cb_verf.oa_base = credentials + MAX_AUTH_BYTES;
  if (!xdr_callmsg(&call.decode, &msg)) {
    xdr_destroy(&call.decode);
    return false;
  }
  call.xid = msg.rm_xid;

  SVCXPRT transport;
  memset(&transport, 0, sizeof transport);
  SVCXPRT_EXT extension;
  memset(&extension, 0, sizeof extension);
  struct sockaddr_storage caller = peer.address;
  transport.xp_fd = peer.fd;
  transport.xp_ops = &kOps;
  transport.xp_ops2 = &kOps2;
  transport.xp_netid = kNetid;
  transport.xp_p1 = &call;
  transport.xp_p3 = &extension;
  transport.xp_rtaddr.buf = &caller;
  transport.xp_rtaddr.len = peer.length;
  transport.xp_rtaddr.maxlen = sizeof caller;
  transport.xp_addrlen = static_cast<int>(std::min<size_t>(peer.length, sizeof transport.xp_raddr));
  memcpy(&transport.xp_raddr, &caller, static_cast<size_t>(transport.xp_addrlen));

  struct svc_req request;
  memset(&request, 0, sizeof request);
  request.rq_xprt = &transport;
  request.rq_prog = msg.rm_call.cb_prog;
  request.rq_vers = msg.rm_call.cb_vers;
  request.rq_proc = msg.rm_call.cb_proc;
  request.rq_cred = msg.rm_call.cb_cred;
  request.rq_clntcred = credentials + 2 * MAX_AUTH_BYTES;
  const enum auth_stat why = _authenticate(&request, &msg);
  if (why != AUTH_OK) {
    svcerr_auth(&transport, why);
  } else if (request.rq_prog != program.program) {
    svcerr_noprog(&transport);
  } else if (request.rq_vers != program.version) {
    svcerr_progvers(&transport, program.version, program.version);
  } else {
    program.dispatch(&request, &transport);
  }
  xdr_destroy(&call.decode);
  return true;
}
