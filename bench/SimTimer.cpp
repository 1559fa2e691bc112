// See SimTimer.h.
#include "SimTimer.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>

namespace {

// Times one request of the inner driver.
class Timed {
 public:
  explicit Timed(SimTimer* t) : t_(t), start_(SimTimer::NowNs()) {}
  ~Timed() { t_->Add(start_); }

 private:
  SimTimer* t_;
  uint64_t start_;
};

// A window of the simulated driver, its accesses timed too.
class TimedWindow : public vtdm::MemWindow {
 public:
  TimedWindow(std::unique_ptr<vtdm::MemWindow> inner, SimTimer* t) : inner_(std::move(inner)), t_(t) {}
  size_t Length() const override { return inner_->Length(); }
  uint32_t Read32(size_t off) override {
    Timed t(t_);
    return inner_->Read32(off);
  }
  void DoWrite32(size_t off, uint32_t v) override {
    Timed t(t_);
    inner_->Write32(off, v);
  }
  bool Read(size_t off, void* buf, size_t n) override {
    Timed t(t_);
    return inner_->Read(off, buf, n);
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    Timed t(t_);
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

void SimTimer::Add(uint64_t startNs) {
  ns_ += NowNs() - startNs;
  requests_++;
}

int SimTimer::Socket(int domain, int type, int protocol) {
  Timed t(this);
  return inner_->Socket(domain, type, protocol);
}

int SimTimer::Close(int handle) {
  Timed t(this);
  return inner_->Close(handle);
}

unsigned SimTimer::IfNameToIndex(const char* ifname) {
  Timed t(this);
  return inner_->IfNameToIndex(ifname);
}

ssize_t SimTimer::DoNetlinkSend(int sock, const void* msg, size_t len) {
  Timed t(this);
  return inner_->NetlinkSend(sock, msg, len);
}

ssize_t SimTimer::NetlinkRecv(int sock, void* buf, size_t len, int flags) {
  Timed t(this);
  return inner_->NetlinkRecv(sock, buf, len, flags);
}

int SimTimer::Open(const std::string& path, int flags) {
  Timed t(this);
  return inner_->Open(path, flags);
}

ssize_t SimTimer::Pread(int handle, void* buf, size_t len, off_t offset) {
  Timed t(this);
  return inner_->Pread(handle, buf, len, offset);
}

ssize_t SimTimer::DoPwrite(int handle, const void* buf, size_t len, off_t offset) {
  Timed t(this);
  return inner_->Pwrite(handle, buf, len, offset);
}

std::unique_ptr<vtdm::MemWindow> SimTimer::Map(int handle, uint64_t offset, size_t len, int prot, int flags) {
  Timed t(this);
  std::unique_ptr<vtdm::MemWindow> w = inner_->Map(handle, offset, len, prot, flags);
  if (w == nullptr) return nullptr;
  return std::unique_ptr<vtdm::MemWindow>(new TimedWindow(std::move(w), this));
}

int SimTimer::DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) {
  Timed t(this);
  // The command buffer's size reaches the inner driver as the caller gave it.
  if (request == SIOCETHTOOL && dataLen != kUnknownLength && arg != nullptr) {
    const ifreq* r = static_cast<const ifreq*>(arg);
    char name[IFNAMSIZ + 1] = {};
    memcpy(name, r->ifr_name, IFNAMSIZ);
    return inner_->Ethtool(sock, name, r->ifr_data, dataLen);
  }
  return inner_->Ioctl(sock, request, arg);
}
