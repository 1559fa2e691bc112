#include "HostilePeers.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "Blowfish.h"

namespace vtlx_test {

bool RaiseOpenFileLimit(rlim_t count) {
  struct rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
  if (limit.rlim_cur >= count) return true;
  if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < count) return false;
  limit.rlim_cur = count;
  return setrlimit(RLIMIT_NOFILE, &limit) == 0;
}

namespace {

bool BindFrom(int fd, const char* from) {
  if (from == nullptr || *from == '\0') return true;
  struct sockaddr_in local = {};
  local.sin_family = AF_INET;
  return inet_pton(AF_INET, from, &local.sin_addr) == 1 &&
         bind(fd, reinterpret_cast<struct sockaddr*>(&local), sizeof local) == 0;
}

uint64_t NowMs() {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return uint64_t(t.tv_sec) * 1000 + uint64_t(t.tv_nsec) / 1000000;
}

}  // namespace

CLIENT* TcpClientFrom(unsigned short port, const char* from) {
  int fd = ConnectTcp(port, "127.0.0.1", from);
  if (fd < 0) return nullptr;
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  CLIENT* client = clnttcp_create(&at, vtlxremote, VTLXREMOTEVERS, &fd, 0, 0);
  if (client == nullptr) {
    close(fd);
    return nullptr;
  }
  clnt_control(client, CLSET_FD_CLOSE, nullptr);
  return client;
}

CLIENT* UdpClientFrom(unsigned short port, const char* from) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return nullptr;
  if (!BindFrom(fd, from)) {
    close(fd);
    return nullptr;
  }
  struct sockaddr_in at = {};
  at.sin_family = AF_INET;
  at.sin_port = htons(port);
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  CLIENT* client = clntudp_create(&at, vtlxremote, VTLXREMOTEVERS, timeval{1, 0}, &fd);
  if (client == nullptr) {
    close(fd);
    return nullptr;
  }
  clnt_control(client, CLSET_FD_CLOSE, nullptr);
  return client;
}

int ConnectTcp(unsigned short port, const char* address, const char* from) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (!BindFrom(fd, from)) {
    close(fd);
    return -1;
  }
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
  std::string body(1024 + (codec != nullptr ? xdr_sizeof(codec, argument) : 0), '\0');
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

std::string Fragmented(const std::string& record, size_t count) {
  const std::string body = record.substr(4);
  std::string out;
  size_t at = 0;
  for (size_t i = 0; i < count; ++i) {
    const size_t length = body.size() / count + (i < body.size() % count ? 1 : 0);
    out += RecordMark(static_cast<uint32_t>(length), i + 1 == count) + body.substr(at, length);
    at += length;
  }
  return out;
}

size_t WholeRecordLength(const std::string& bytes) {
  size_t at = 0;
  while (at + 4 <= bytes.size()) {
    const unsigned char* m = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    const uint32_t mark = uint32_t(m[0]) << 24 | uint32_t(m[1]) << 16 | uint32_t(m[2]) << 8 | m[3];
    const size_t length = mark & 0x7fffffffu;
    if (bytes.size() - at - 4 < length) return 0;
    at += 4 + length;
    if ((mark & 0x80000000u) != 0) return at;
  }
  return 0;
}

bool ReadRecord(int fd, std::string* raw, std::string* body, int timeoutSec) {
  raw->clear();
  size_t whole = 0;
  while ((whole = WholeRecordLength(*raw)) == 0) {
    struct pollfd p = {fd, POLLIN, 0};
    if (poll(&p, 1, timeoutSec * 1000) != 1) return false;
    char buffer[65536];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    raw->append(buffer, static_cast<size_t>(n));
  }
  body->clear();
  for (size_t at = 0; at < whole;) {
    const unsigned char* m = reinterpret_cast<const unsigned char*>(raw->data() + at);
    const size_t length = (uint32_t(m[0]) << 24 | uint32_t(m[1]) << 16 | uint32_t(m[2]) << 8 | m[3]) & 0x7fffffffu;
    body->append(*raw, at + 4, length);
    at += 4 + length;
  }
  return whole == raw->size();
}

SecurityUpdate RefusedSetPasswordRequest() {
  SecurityUpdate request = {};
  strcpy(request.acSysLogin, "root");
  unsigned char hex[sizeof request.acSysPassword] = {};
  CoreEncryptHexBuffer(hex, reinterpret_cast<const unsigned char*>("not-the-password"));
  memcpy(request.acSysPassword, hex, sizeof request.acSysPassword);
  strcpy(request.acOldPassword, "a guess");
  strcpy(request.acNewPassword, "mine");
  strcpy(request.acVerifyPassword, "mine");
  return request;
}

std::string RefusedSetPasswordCall(uint32_t xid) {
  SecurityUpdate request = RefusedSetPasswordRequest();
  return CallRecord(xid, SETPASSWORD, reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_SecurityUpdate)),
                    &request);
}

bool NullCallAnswered(CLIENT* client, int guardSec) {
  const struct timeval guard = {guardSec, 0};
  const xdrproc_t none = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));
  return clnt_call(client, NULLPROC, none, nullptr, none, nullptr, guard) == RPC_SUCCESS;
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
  const int fd = ConnectTcp(port_, "127.0.0.1", from_.c_str());
  if (fd < 0) return false;
  idle_.push_back(fd);
  ++opened_;
  return true;
}

bool HostilePeers::OpenTrickling() {
  const int fd = ConnectTcp(port_, "127.0.0.1", from_.c_str());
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

PasswordGuessers::~PasswordGuessers() {
  for (const Guesser& g : guessers_) close(g.fd);
}

bool PasswordGuessers::Guess(Guesser& g) { return SendAll(g.fd, RefusedSetPasswordCall(++xid_)); }

bool PasswordGuessers::Open() {
  Guesser g;
  g.fd = ConnectTcp(port_);
  if (g.fd < 0) return false;
  guessers_.push_back(g);
  return Guess(guessers_.back());
}

bool PasswordGuessers::Pump() {
  bool open = true;
  for (Guesser& g : guessers_) {
    for (;;) {
      char buffer[4096];
      const ssize_t n = recv(g.fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) open = false;
      if (n <= 0) break;
      g.pending.append(buffer, static_cast<size_t>(n));
    }
    const size_t whole = WholeRecordLength(g.pending);
    if (whole == 0) continue;
    g.pending.erase(0, whole);
    ++answers_;
    open = Guess(g) && open;
  }
  return open;
}

CallLoopers::CallLoopers(unsigned short port, const char* from, const std::string& record, int gapMs, bool reopen)
    : port_(port), from_(from ? from : ""), record_(record), gapMs_(gapMs), reopen_(reopen) {}

CallLoopers::~CallLoopers() {
  Stop();
  for (const Looper& l : loopers_) {
    if (l.fd >= 0) close(l.fd);
  }
}

bool CallLoopers::Send(Looper& l) {
  l.sendAt = 0;
  return SendAll(l.fd, record_);
}

bool CallLoopers::Open(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Looper l;
    l.fd = ConnectTcp(port_, "127.0.0.1", from_.c_str());
    if (l.fd < 0) return false;
    ++open_;
    loopers_.push_back(l);
    if (!Send(loopers_.back())) return false;
  }
  return true;
}

void CallLoopers::Start() {
  running_ = true;
  thread_ = std::thread([this] { Pump(); });
}

void CallLoopers::Stop() {
  running_ = false;
  if (thread_.joinable()) thread_.join();
}

void CallLoopers::Pump() {
  const uint64_t end = NowMs() + 600 * 1000;
  std::vector<struct pollfd> fds;
  while (running_ && NowMs() < end) {
    fds.clear();
    for (const Looper& l : loopers_) fds.push_back({l.fd, static_cast<short>(l.fd >= 0 ? POLLIN : 0), 0});
    poll(fds.data(), fds.size(), 10);
    const uint64_t now = NowMs();
    for (size_t i = 0; i < loopers_.size(); ++i) {
      Looper& l = loopers_[i];
      if (l.fd < 0) {
        if (reopen_ && now >= l.sendAt) {
          l.fd = ConnectTcp(port_, "127.0.0.1", from_.c_str());
          if (l.fd >= 0) {
            ++open_;
            l.pending.clear();
            Send(l);
          } else {
            l.sendAt = now + static_cast<uint64_t>(gapMs_);
          }
        }
        continue;
      }
      if ((fds[i].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
        bool gone = false;
        for (;;) {
          char buffer[65536];
          const ssize_t n = recv(l.fd, buffer, sizeof buffer, MSG_DONTWAIT);
          if (n < 0 && errno == EINTR) continue;
          if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) gone = true;
          if (n <= 0) break;
          l.pending.append(buffer, static_cast<size_t>(n));
        }
        for (size_t whole = WholeRecordLength(l.pending); whole > 0; whole = WholeRecordLength(l.pending)) {
          l.pending.erase(0, whole);
          ++answers_;
          l.sendAt = now + static_cast<uint64_t>(gapMs_);
          if (l.sendAt == 0) l.sendAt = 1;
        }
        if (gone) {
          close(l.fd);
          l.fd = -1;
          --open_;
          ++cut_;
          l.sendAt = now + static_cast<uint64_t>(gapMs_);
          continue;
        }
      }
      if (l.sendAt != 0 && now >= l.sendAt && !Send(l)) {
        close(l.fd);
        l.fd = -1;
        --open_;
        ++cut_;
        l.sendAt = now + static_cast<uint64_t>(gapMs_);
      }
    }
  }
}

}  // namespace vtlx_test
