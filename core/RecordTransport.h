// One call record of a TCP connection served as the RPC library's stream
// transport would serve it, from memory.
//
// The call's header is decoded from the gathered record, the caller is
// authenticated as the RPC library does it (AUTH_NONE and AUTH_SYS pass, any
// other flavour is refused with the library's own answer), a call of another
// program or version is answered PROG_UNAVAIL or PROG_MISMATCH, and every
// other call goes to the program's dispatch routine. The routine sees a
// transport of this file's own: svc_getargs decodes from the record,
// svc_sendreply and the svcerr_ answers encode the reply once, straight into
// the connection's reply bytes, cut into record fragments of the size the
// agent's connections always used, and svc_getrpccaller gives the peer's
// address.
#ifndef VTLX_RECORD_TRANSPORT_H
#define VTLX_RECORD_TRANSPORT_H

#include <cstdint>
#include <rpc/rpc.h>
#include <string>
#include <sys/socket.h>

#include "ReplyBytes.h"

// The program a stream serves.
struct StreamProgram {
  rpcprog_t program = 0;
  rpcvers_t version = 0;
  void (*dispatch)(struct svc_req*, SVCXPRT*) = nullptr;
};

// The connection a record came on.
struct StreamPeer {
  int fd = -1;
  struct sockaddr_storage address = {};
  socklen_t length = 0;
};

// Serves record; the reply records, marks included, are appended to reply
// (nothing for a call that gets no answer). False when the record holds no
// call header: the connection is then to be closed, as the RPC library closes
// it.
bool ServeCallRecord(const std::string& record, const StreamPeer& peer, const StreamProgram& program,
                     ReplyBytes* reply);

#endif
