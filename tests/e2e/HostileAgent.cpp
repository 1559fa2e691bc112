#include "HostileAgent.h"

#include "PortmapperLock.h"
#include "WireProcedures.h"
#include "vtlxremote.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_clnt.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace vtlx_test {
namespace {

constexpr unsigned long kProgram = 252525;
constexpr unsigned long kVersion = 1;
// How long the stand-in misbehaves on one call before it gives the
// connection up itself: a hang guard, far beyond any bound of the client.
constexpr long kGiveUpMs = 150 * 1000;
constexpr int kWrongXidGapMs = 200;
constexpr int kCombFunctions = 500;
constexpr int kCombParameters = 500;

using Clock = std::chrono::steady_clock;

enum class Waited { kQuiet, kClosed, kStopped };

bool SendAll(int fd, const char* data, size_t length) {
  while (length > 0) {
    const ssize_t n = send(fd, data, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

// Waits ms for the stop, or for the client to close the connection (what it
// sends meanwhile is read and dropped).
Waited WaitQuiet(int fd, int stopFd, long ms) {
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const long left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    if (left <= 0) return Waited::kQuiet;
    pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int rc = poll(waits, 2, static_cast<int>(left));
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (waits[1].revents & POLLIN) != 0) return Waited::kStopped;
    if (rc == 0) continue;
    char scratch[4096];
    const ssize_t n = recv(fd, scratch, sizeof scratch, MSG_DONTWAIT);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) return Waited::kClosed;
  }
}

// Reads n bytes; false at the end of the connection or the stop.
bool ReadBytes(int fd, int stopFd, char* into, size_t n) {
  while (n > 0) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
    const int rc = poll(waits, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (waits[1].revents & POLLIN) != 0) return false;
    const ssize_t got = recv(fd, into, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    into += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

// One call record's body, its fragments joined.
bool ReadCall(int fd, int stopFd, std::string* body) {
  body->clear();
  for (;;) {
    unsigned char mark[4];
    if (!ReadBytes(fd, stopFd, reinterpret_cast<char*>(mark), 4)) return false;
    const uint32_t word = (uint32_t(mark[0]) << 24) | (uint32_t(mark[1]) << 16) | (uint32_t(mark[2]) << 8) | mark[3];
    const uint32_t length = word & 0x7FFFFFFFu;
    if (length > (1u << 20)) return false;  // no call of the tests is this long
    const size_t at = body->size();
    body->resize(at + length);
    if (length > 0 && !ReadBytes(fd, stopFd, &(*body)[at], length)) return false;
    if ((word & 0x80000000u) != 0) return true;
  }
}

uint32_t WordAt(const std::string& body, size_t at) {
  if (body.size() < at + 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(body.data() + at);
  return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3];
}

// Where the record stream of a reply goes: a text, or a connection.
struct Sink {
  std::string* text = nullptr;
  int fd = -1;
};

int WriteToSink(void* handle, void* data, int length) {
  Sink* sink = static_cast<Sink*>(handle);
  if (sink->text != nullptr) {
    sink->text->append(static_cast<const char*>(data), static_cast<size_t>(length));
    return length;
  }
  return SendAll(sink->fd, static_cast<const char*>(data), static_cast<size_t>(length)) ? length : -1;
}

int ReadNothing(void*, void*, int) { return -1; }

// The accepted reply of xid with the result (the address of the response
// pointer, as the procedure's result codec takes it) as one record, written
// to the sink fragment by fragment; false when the sink refused it.
bool WriteReply(Sink sink, uint32_t xid, xdrproc_t codec, void* result) {
  XDR x;
  xdrrec_create(&x, 0, 0, &sink, ReadNothing, WriteToSink);
  x.x_op = XDR_ENCODE;
  rpc_msg reply;
  memset(&reply, 0, sizeof reply);
  reply.rm_xid = xid;
  reply.rm_direction = REPLY;
  reply.rm_reply.rp_stat = MSG_ACCEPTED;
  reply.acpted_rply.ar_verf = _null_auth;
  reply.acpted_rply.ar_stat = SUCCESS;
  reply.acpted_rply.ar_results.where = static_cast<caddr_t>(result);
  reply.acpted_rply.ar_results.proc = codec;
  const bool written = xdr_replymsg(&x, &reply) && xdrrec_endofrecord(&x, TRUE);
  xdr_destroy(&x);
  return written;
}

const xdrproc_t kVoid = reinterpret_cast<xdrproc_t>(reinterpret_cast<void (*)()>(xdr_void));

// The reply of a procedure whose every field is zero, or GETHOSTINFO's
// identity; empty for a procedure the table does not list.
std::string ZeroReply(uint32_t xid, unsigned long procedure) {
  std::string record;
  if (procedure == NULLPROC) {
    WriteReply(Sink{&record, -1}, xid, kVoid, nullptr);
    return record;
  }
  const vtdm::wire::Procedure* p = vtdm::wire::FindProcedure(procedure);
  if (p == nullptr) return record;
  if (procedure == GETHOSTINFO) {
    GetHostInfoResponse info;
    memset(&info, 0, sizeof info);
    info.bNIC = 1;
    info.hostInfo.iUniqueId = 0x4B1D;
    snprintf(info.hostInfo.acName, sizeof info.hostInfo.acName, "%s", "hostile-host");
    GetHostInfoResponse* pointer = &info;
    WriteReply(Sink{&record, -1}, xid, p->resultCodec, &pointer);
    return record;
  }
  // A record of zeros, as the codec decodes one from a present flag and zeros.
  std::string zeros(256 * 1024, '\0');
  zeros[3] = 1;
  XDR x;
  xdrmem_create(&x, &zeros[0], static_cast<u_int>(zeros.size()), XDR_DECODE);
  void* decoded = nullptr;
  if (p->resultCodec(&x, &decoded)) WriteReply(Sink{&record, -1}, xid, p->resultCodec, &decoded);
  xdr_destroy(&x);
  xdr_free(p->resultCodec, reinterpret_cast<char*>(&decoded));
  return record;
}

// The comb written to the connection: one adapter, one port, and functions
// that all hold the same chain of parameters (the wire carries the chain once
// per function; this side keeps it once); false when the client closed.
bool WriteComb(int fd, uint32_t xid) {
  std::vector<FunctionParameter> parameters(kCombParameters);
  for (int i = 0; i < kCombParameters; ++i) {
    snprintf(parameters[i].acName, sizeof parameters[i].acName, "Param%d", i + 1);
    parameters[i].next = i + 1 < kCombParameters ? &parameters[i + 1] : nullptr;
  }
  std::vector<Function> functions(kCombFunctions);
  for (int i = 0; i < kCombFunctions; ++i) {
    functions[i].iUniqueId = 0x10000 + i;
    functions[i].params = &parameters[0];
    functions[i].next = i + 1 < kCombFunctions ? &functions[i + 1] : nullptr;
  }
  PortInfo port;
  memset(&port, 0, sizeof port);
  port.iUniqueId = 0x200;
  port.functions = &functions[0];
  AdapterEntry adapter;
  memset(&adapter, 0, sizeof adapter);
  adapter.iUniqueId = 0x100;
  adapter.portInfo = &port;
  GetAdaptersResponse tree;
  memset(&tree, 0, sizeof tree);
  tree.adapters = &adapter;
  GetAdaptersResponse* pointer = &tree;
  return WriteReply(Sink{nullptr, fd}, xid, vtdm::wire::FindProcedure(GETADAPTERS)->resultCodec, &pointer);
}

std::string LocalAddress(int fd) {
  sockaddr_in local;
  socklen_t length = sizeof local;
  memset(&local, 0, sizeof local);
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return "";
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &local.sin_addr, text, sizeof text);
  return text;
}

}  // namespace

HostileAgent::HostileAgent(Conduct conduct, int trickleMs) : conduct_(conduct), trickleMs_(trickleMs) {
  if (!HoldPortmapperLock() || pipe(stopPipe_) != 0) return;
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in any;
  memset(&any, 0, sizeof any);
  any.sin_family = AF_INET;
  any.sin_addr.s_addr = htonl(INADDR_ANY);
  socklen_t length = sizeof any;
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&any), sizeof any) != 0 ||
      listen(listener_, 64) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&any), &length) != 0)
    return;
  // Whatever an earlier agent left registered is not this one's.
  pmap_unset(kProgram, kVersion);
  registered_ = pmap_set(kProgram, kVersion, IPPROTO_TCP, ntohs(any.sin_port)) != 0;
  acceptor_ = std::thread(&HostileAgent::Accept, this);
}

HostileAgent::~HostileAgent() {
  if (registered_) pmap_unset(kProgram, kVersion);
  stopping_ = true;
  if (stopPipe_[1] >= 0) {
    const char stop = 's';
    if (write(stopPipe_[1], &stop, 1) != 1) perror("hostile agent stop");
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (int fd : open_)
      if (fd >= 0) shutdown(fd, SHUT_RDWR);  // ends a write the client no longer reads
  }
  if (acceptor_.joinable()) acceptor_.join();
  for (std::thread& t : threads_) t.join();
  if (listener_ >= 0) close(listener_);
  for (int fd : stopPipe_)
    if (fd >= 0) close(fd);
}

size_t HostileAgent::Connections(const std::string& address) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = connections_.find(address);
  return it == connections_.end() ? 0 : it->second;
}

size_t HostileAgent::Calls(unsigned long procedure) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = calls_.find(procedure);
  return it == calls_.end() ? 0 : it->second;
}

size_t HostileAgent::ClosedByClient(const std::string& address) const {
  std::lock_guard<std::mutex> hold(lock_);
  auto it = closed_.find(address);
  return it == closed_.end() ? 0 : it->second;
}

void HostileAgent::Note(std::map<std::string, size_t>& counter, const std::string& address) {
  std::lock_guard<std::mutex> hold(lock_);
  ++counter[address];
  ++counter[""];
}

Conduct HostileAgent::ConductOf(const std::string& address) const {
  auto it = conducts_.find(address);
  return it == conducts_.end() ? conduct_ : it->second;
}

void HostileAgent::Accept() {
  for (;;) {
    pollfd waits[2] = {{listener_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
    const int rc = poll(waits, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0 || (waits[1].revents & POLLIN) != 0) return;
    const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Link link{fd, LocalAddress(fd)};
    Note(connections_, link.local);
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_) {
      close(fd);
      return;
    }
    open_.push_back(fd);
    threads_.emplace_back(&HostileAgent::Serve, this, link);
  }
}

void HostileAgent::Serve(Link link) {
  const int fd = link.fd;
  const int stopFd = stopPipe_[0];
  const Conduct conduct = ConductOf(link.local);
  bool markSent = false;
  // How the misuse of a call ended: kQuiet when it is over and the
  // connection goes on (a whole reply came out after all), kClosed when the
  // client closed the connection meanwhile, kStopped when the stand-in stops
  // or gives the connection up.
  Waited end = Waited::kQuiet;
  std::string body;
  while (end == Waited::kQuiet && ReadCall(fd, stopFd, &body)) {
    const uint32_t xid = WordAt(body, 0);
    const unsigned long procedure = WordAt(body, 20);
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++calls_[procedure];
    }
    const std::string reply = ZeroReply(xid, procedure);
    const bool misused = procedure != NULLPROC &&
                         (conduct == Conduct::kWrongXid || conduct == Conduct::kHugeMark ||
                          (conduct == Conduct::kTrickle && procedure == GETHOSTINFO) ||
                          ((conduct == Conduct::kComb || conduct == Conduct::kSilentTree) && procedure == GETADAPTERS));
    if (!misused) {
      if (!SendAll(fd, reply.data(), reply.size())) end = Waited::kStopped;
      continue;
    }
    switch (conduct) {
      case Conduct::kTrickle: {
        const Clock::time_point giveUp = Clock::now() + std::chrono::milliseconds(kGiveUpMs);
        for (size_t i = 0; i < reply.size() && end == Waited::kQuiet; ++i) {
          end = WaitQuiet(fd, stopFd, trickleMs_);
          if (end == Waited::kQuiet && Clock::now() >= giveUp) end = Waited::kStopped;
          if (end == Waited::kQuiet && !SendAll(fd, &reply[i], 1)) end = Waited::kClosed;
        }
        break;
      }
      case Conduct::kWrongXid:
        for (long waited = 0; end == Waited::kQuiet; waited += kWrongXidGapMs) {
          if (waited >= kGiveUpMs) {
            end = Waited::kStopped;
            break;
          }
          const std::string other = ZeroReply(xid + 0x10000u + static_cast<uint32_t>(waited), procedure);
          if (!SendAll(fd, other.data(), other.size())) end = Waited::kClosed;
          if (end == Waited::kQuiet) end = WaitQuiet(fd, stopFd, kWrongXidGapMs);
        }
        break;
      case Conduct::kHugeMark:
        if (!markSent) {
          // The client reads the mark as the start of its next reply.
          markSent = true;
          const std::string sent = reply + std::string("\xFF\xFF\xFF\xFF", 4);
          if (!SendAll(fd, sent.data(), sent.size())) end = Waited::kClosed;
        } else {
          end = WaitQuiet(fd, stopFd, kGiveUpMs);
          if (end == Waited::kQuiet) end = Waited::kStopped;
        }
        break;
      case Conduct::kComb:
        if (!WriteComb(fd, xid)) end = Waited::kClosed;
        break;
      case Conduct::kSilentTree:
      case Conduct::kPlain:
        break;
    }
  }
  if (end == Waited::kClosed) Note(closed_, link.local);
  {
    std::lock_guard<std::mutex> hold(lock_);
    for (int& open : open_)
      if (open == fd) open = -1;
  }
  close(fd);
}

}  // namespace vtlx_test
