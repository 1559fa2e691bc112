// See SimTimer.h.
#include "SimTimer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>

namespace {

// Times one request of the inner driver, of the kind named.
class Timed {
 public:
  Timed(SimTimer* t, std::string kind) : t_(t), kind_(std::move(kind)), start_(SimTimer::NowNs()) {}
  ~Timed() { t_->Add(start_, kind_); }

 private:
  SimTimer* t_;
  std::string kind_;
  uint64_t start_;
};

std::string Hex(const char* what, unsigned long code) {
  char text[48];
  snprintf(text, sizeof text, "%s 0x%lx", what, code);
  return text;
}

// An open's kind: the first four components of its path ("/sys/bus/pci/devices").
std::string OpenKind(const std::string& path) {
  size_t end = 0;
  for (int i = 0; i < 4 && end != std::string::npos; ++i) end = path.find('/', end + 1);
  return "open " + path.substr(0, end);
}

// A window of the simulated driver, its accesses timed too.
class TimedWindow : public vtdm::MemWindow {
 public:
  TimedWindow(std::unique_ptr<vtdm::MemWindow> inner, SimTimer* t) : inner_(std::move(inner)), t_(t) {}
  size_t Length() const override { return inner_->Length(); }
  uint32_t Read32(size_t off) override {
    Timed t(t_, "read32");
    return inner_->Read32(off);
  }
  void DoWrite32(size_t off, uint32_t v) override {
    Timed t(t_, "write32");
    inner_->Write32(off, v);
  }
  bool Read(size_t off, void* buf, size_t n) override {
    Timed t(t_, "window read");
    return inner_->Read(off, buf, n);
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    Timed t(t_, "window write");
    return inner_->Write(off, buf, n);
  }

 private:
  std::unique_ptr<vtdm::MemWindow> inner_;
  SimTimer* t_;
};

}  // namespace

SimTimer::SimTimer() : inner_(vtdm::RegisterSimulatedDriver(this)) {}

SimTimer::~SimTimer() { vtdm::RegisterSimulatedDriver(inner_); }

uint64_t SimTimer::NowNs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void SimTimer::Add(uint64_t startNs, const std::string& kind) {
  const uint64_t ns = NowNs() - startNs;
  ns_ += ns;
  requests_++;
  std::lock_guard<std::mutex> g(kindsLock_);
  Kind& k = kinds_[kind];
  k.requests++;
  k.ms += static_cast<double>(ns) / 1e6;
}

int SimTimer::Socket(int domain, int type, int protocol) {
  Timed t(this, "socket");
  return inner_->Socket(domain, type, protocol);
}

int SimTimer::Close(int handle) {
  Timed t(this, "close");
  return inner_->Close(handle);
}

unsigned SimTimer::IfNameToIndex(const char* ifname) {
  Timed t(this, "if_nametoindex");
  return inner_->IfNameToIndex(ifname);
}

ssize_t SimTimer::DoNetlinkSend(int sock, const void* msg, size_t len) {
  Timed t(this, "netlink send");
  return inner_->NetlinkSend(sock, msg, len);
}

ssize_t SimTimer::NetlinkRecv(int sock, void* buf, size_t len, int flags) {
  Timed t(this, "netlink receive");
  return inner_->NetlinkRecv(sock, buf, len, flags);
}

int SimTimer::Open(const std::string& path, int flags) {
  Timed t(this, OpenKind(path));
  return inner_->Open(path, flags);
}

ssize_t SimTimer::Pread(int handle, void* buf, size_t len, off_t offset) {
  Timed t(this, "pread");
  return inner_->Pread(handle, buf, len, offset);
}

ssize_t SimTimer::DoPwrite(int handle, const void* buf, size_t len, off_t offset) {
  Timed t(this, "pwrite");
  return inner_->Pwrite(handle, buf, len, offset);
}

std::unique_ptr<vtdm::MemWindow> SimTimer::Map(int handle, uint64_t offset, size_t len, int prot, int flags) {
  Timed t(this, "map");
  std::unique_ptr<vtdm::MemWindow> w = inner_->Map(handle, offset, len, prot, flags);
  if (w == nullptr) return nullptr;
  return std::unique_ptr<vtdm::MemWindow>(new TimedWindow(std::move(w), this));
}

int SimTimer::DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) {
  uint32_t command = 0;
  const ifreq* r = static_cast<const ifreq*>(arg);
  const bool ethtool = request == SIOCETHTOOL && arg != nullptr && r->ifr_data != nullptr &&
                       (dataLen == kUnknownLength || dataLen >= sizeof command);
  if (ethtool) memcpy(&command, r->ifr_data, sizeof command);
  Timed t(this, ethtool ? Hex("ethtool", command) : Hex("ioctl", request));
  // The command buffer's size reaches the inner driver as the caller gave it.
  if (request == SIOCETHTOOL && dataLen != kUnknownLength && arg != nullptr) {
    char name[IFNAMSIZ + 1] = {};
    memcpy(name, r->ifr_name, IFNAMSIZ);
    return inner_->Ethtool(sock, name, r->ifr_data, dataLen);
  }
  return inner_->Ioctl(sock, request, arg);
}
