#include "HostilePeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vtlx_test {

bool RaiseOpenFileLimit(rlim_t count) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= count) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < count) return false;
  limit.rlim_cur = count;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

int ConnectTcp(unsigned short port, const char* address) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  inet_pton(AF_INET, address, &at.sin_addr);
  if (connect(fd, reinterpret_cast<struct sockaddr*>(&at), sizeof at) == 0) return fd;
  close(fd);
  return -1;
}

bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string RecordMark(uint32_t length, bool last) {
  const uint32_t mark = htonl(length | (last ? 0x80000000u : 0));
  return std::string(reinterpret_cast<const char*>(&mark), sizeof mark);
}

std::string CallRecord(uint32_t xid, unsigned long procedure, xdrproc_t codec, void* argument) {
  std::string body(64 * 1024, '\0');
  XDR xdrs;
  xdrmem_create(&xdrs, &body[0], static_cast<u_int>(body.size()), XDR_ENCODE);
  struct rpc_msg call = {};
  call.rm_xid = xid;
  call.rm_direction = CALL;
  call.rm_call.cb_rpcvers = RPC_MSG_VERSION;
  call.rm_call.cb_prog = 252525;
  call.rm_call.cb_vers = 1;
  call.rm_call.cb_proc = procedure;
  call.rm_call.cb_cred = _null_auth;
  call.rm_call.cb_verf = _null_auth;
  bool encoded = xdr_callmsg(&xdrs, &call);
  if (encoded && codec != nullptr) encoded = codec(&xdrs, argument);
  body.resize(encoded ? xdr_getpos(&xdrs) : 0);
  xdr_destroy(&xdrs);
  return RecordMark(static_cast<uint32_t>(body.size())) + body;
}

bool ClosedByPeer(int fd) {
  for (;;) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, 0) != 1) return false;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return true;
    if (n < 0) return false;
  }
}

HostilePeers::~HostilePeers() {
  for (int fd : idle_) close(fd);
  for (int fd : trickling_) close(fd);
}

bool HostilePeers::OpenIdle() {
  const int fd = ConnectTcp(port_);
  if (fd < 0) return false;
  idle_.push_back(fd);
  ++opened_;
  return true;
}

bool HostilePeers::OpenTrickling() {
  const int fd = ConnectTcp(port_);
  if (fd < 0) return false;
  trickling_.push_back(fd);
  ++opened_;
  // The call's first word; the rest never comes in full.
  return SendAll(fd, RecordMark(4096) + std::string("\x12\x34\x56\x78", 4));
}

void HostilePeers::Trickle() {
  for (int fd : trickling_) SendAll(fd, std::string(1, '\0'));
}

size_t HostilePeers::StillOpen() {
  for (std::vector<int>* list : {&idle_, &trickling_}) {
    std::vector<int> open;
    for (int fd : *list) {
      if (ClosedByPeer(fd)) {
        close(fd);
      } else {
        open.push_back(fd);
      }
    }
    list->swap(open);
  }
  return idle_.size() + trickling_.size();
}

}  // namespace vtlx_test
