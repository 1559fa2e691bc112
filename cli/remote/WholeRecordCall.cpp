#include "WholeRecordCall.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <vector>

#include "vtlxremote.h"

namespace {

using Clock = std::chrono::steady_clock;

// The record mark of the last fragment, and the longest reply taken.
constexpr uint32_t kLastFragment = 0x80000000u;
constexpr size_t kMaxReplyBytes = size_t(1) << 20;
// An RPC call's header with no credentials: ten words.
constexpr unsigned long kCallHeaderBytes = 10 * 4;

// A connected socket that closes itself.
class Connection {
 public:
  explicit Connection(const sockaddr_in& to) : fd_(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    if (fd_ >= 0 && connect(fd_, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~Connection() {
    if (fd_ >= 0) close(fd_);
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

// Waits until the socket is ready for events or the deadline passes.
bool Ready(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) return false;
    pollfd p = {fd, events, 0};
    const int n = poll(&p, 1, left > 60000 ? 60000 : static_cast<int>(left));
    if (n > 0) return true;
    if (n < 0 && errno != EINTR) return false;
  }
}

clnt_stat SendAll(int fd, const char* data, size_t n, Clock::time_point deadline) {
  while (n > 0) {
    if (!Ready(fd, POLLOUT, deadline)) return RPC_TIMEDOUT;
    const ssize_t sent = send(fd, data, n, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (sent <= 0) return RPC_CANTSEND;
    data += sent;
    n -= static_cast<size_t>(sent);
  }
  return RPC_SUCCESS;
}

clnt_stat ReadAll(int fd, char* data, size_t n, Clock::time_point deadline) {
  while (n > 0) {
    if (!Ready(fd, POLLIN, deadline)) return RPC_TIMEDOUT;
    const ssize_t got = recv(fd, data, n, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (got <= 0) return RPC_CANTRECV;
    data += got;
    n -= static_cast<size_t>(got);
  }
  return RPC_SUCCESS;
}

// The reply record, its fragments joined.
clnt_stat ReadRecord(int fd, std::vector<char>* record, Clock::time_point deadline) {
  for (bool last = false; !last;) {
    uint32_t mark = 0;
    clnt_stat st = ReadAll(fd, reinterpret_cast<char*>(&mark), sizeof mark, deadline);
    if (st != RPC_SUCCESS) return st;
    mark = ntohl(mark);
    last = (mark & kLastFragment) != 0;
    const size_t length = mark & ~kLastFragment;
    if (record->size() + length > kMaxReplyBytes) return RPC_CANTDECODERES;
    const size_t at = record->size();
    record->resize(at + length);
    st = ReadAll(fd, record->data() + at, length, deadline);
    if (st != RPC_SUCCESS) return st;
  }
  return RPC_SUCCESS;
}

}  // namespace

clnt_stat WholeRecordCall(const sockaddr_in& agent, unsigned long procedure, xdrproc_t argCodec,
                          const void* argument, xdrproc_t resultCodec, void* result, uint32_t timeoutSec) {
  const auto deadline = Clock::now() + std::chrono::seconds(timeoutSec);
  const unsigned long argBytes = xdr_sizeof(argCodec, const_cast<void*>(argument));
  if (argBytes == 0) return RPC_CANTENCODEARGS;
  std::vector<char> request(sizeof(uint32_t) + kCallHeaderBytes + argBytes);
  rpc_msg call;
  memset(&call, 0, sizeof call);
  call.rm_xid = static_cast<uint32_t>(time(nullptr)) ^ static_cast<uint32_t>(getpid()) << 16;
  call.rm_direction = CALL;
  call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
  call.rm_call.cb_prog = vtlxremote;
  call.rm_call.cb_vers = VTLXREMOTEVERS;
  call.rm_call.cb_proc = procedure;
  call.rm_call.cb_cred = _null_auth;
  call.rm_call.cb_verf = _null_auth;
  XDR out;
  xdrmem_create(&out, request.data() + sizeof(uint32_t), static_cast<u_int>(request.size() - sizeof(uint32_t)),
                XDR_ENCODE);
  const bool encoded = xdr_callmsg(&out, &call) && argCodec(&out, const_cast<void*>(argument));
  const u_int length = xdr_getpos(&out);
  xdr_destroy(&out);
  if (!encoded) return RPC_CANTENCODEARGS;
  const uint32_t mark = htonl(kLastFragment | length);
  memcpy(request.data(), &mark, sizeof mark);

  Connection connection(agent);
  if (connection.fd() < 0) return RPC_CANTSEND;
  clnt_stat st = SendAll(connection.fd(), request.data(), sizeof mark + length, deadline);
  if (st != RPC_SUCCESS) return st;
  std::vector<char> record;
  st = ReadRecord(connection.fd(), &record, deadline);
  if (st != RPC_SUCCESS) return st;

  rpc_msg reply;
  memset(&reply, 0, sizeof reply);
  reply.acpted_rply.ar_verf = _null_auth;
  reply.acpted_rply.ar_results.where = static_cast<caddr_t>(result);
  reply.acpted_rply.ar_results.proc = resultCodec;
  XDR in;
  xdrmem_create(&in, record.data(), static_cast<u_int>(record.size()), XDR_DECODE);
  const bool decoded = xdr_replymsg(&in, &reply);
  xdr_destroy(&in);
  if (!decoded || reply.rm_xid != call.rm_xid) return RPC_CANTDECODERES;
  rpc_err error;
  memset(&error, 0, sizeof error);
  _seterr_reply(&reply, &error);
  return error.re_status;
}
