// See SimTimer.h.
#include "SimTimer.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <linux/sockios.h>
#include <net/if.h>

namespace {

// Times one request of the inner driver, of the kind coded.
class Timed {
 public:
  Timed(SimTimer* t, uint64_t code) : t_(t), code_(code), start_(SimTimer::NowNs()) {}
  // Runs after the return expression of the enclosing method is evaluated, so the whole inner call
  // is inside the measured time.
  ~Timed() { t_->Add(start_, code_); }

 private:
  SimTimer* t_;
  uint64_t code_;
  uint64_t start_;
};

// Times an open of the inner driver.
class TimedOpen {
 public:
  TimedOpen(SimTimer* t, const std::string& path) : t_(t), path_(path), start_(SimTimer::NowNs()) {}
  ~TimedOpen() { t_->AddOpen(start_, path_); }

 private:
  SimTimer* t_;
  // A reference, not a copy, so the path must outlive this object; the parameter of SimTimer::Open
  // does.
  const std::string& path_;
  uint64_t start_;
};

// The length of an open's kind: the first four components of its path
// ("/sys/bus/pci/devices").
size_t OpenKindLength(const std::string& path) {
  size_t end = 0;
  // Starting at end + 1 skips the leading slash. In "/sys/bus/pci/devices/x" the slashes found are
  // at 4, 8, 12 and 20, so the length is 20; a path with fewer components counts whole.
  for (int i = 0; i < 4 && end != std::string::npos; ++i) end = path.find('/', end + 1);
  return end == std::string::npos ? path.size() : end;
}

std::string KindName(uint64_t code) {
  // Indexed by SimTimer::Class, so the names must stay in the order of the enum; entry 0 is a
  // filler, as the classes start at 1.
  static const char* const kNames[] = {"",      "socket", "close", "if_nametoindex", "netlink send", "netlink receive",
                                       "pread", "pwrite", "map",   "read32",         "write32",      "window read",
                                       "window write", "ioctl", "ethtool"};
  const uint64_t c = code >> 56;
  const unsigned long command = static_cast<unsigned long>(code & ((uint64_t{1} << 56) - 1));
  if (c >= sizeof kNames / sizeof kNames[0]) return "?";
  if (c != SimTimer::kIoctl && c != SimTimer::kEthtool) return kNames[c];
  char text[48];
  snprintf(text, sizeof text, "%s 0x%lx", kNames[c], command);
  return text;
}

// A window of the simulated driver, its accesses timed too.
class TimedWindow : public vtdm::MemWindow {
 public:
  TimedWindow(std::unique_ptr<vtdm::MemWindow> inner, SimTimer* t) : inner_(std::move(inner)), t_(t) {}
  size_t Length() const override { return inner_->Length(); }
  uint32_t Read32(size_t off) override {
    Timed t(t_, SimTimer::Code(SimTimer::kRead32));
    return inner_->Read32(off);
  }
  void DoWrite32(size_t off, uint32_t v) override {
    Timed t(t_, SimTimer::Code(SimTimer::kWrite32));
    inner_->Write32(off, v);
  }
  bool Read(size_t off, void* buf, size_t n) override {
    Timed t(t_, SimTimer::Code(SimTimer::kWindowRead));
    return inner_->Read(off, buf, n);
  }
  bool DoWrite(size_t off, const void* buf, size_t n) override {
    Timed t(t_, SimTimer::Code(SimTimer::kWindowWrite));
    return inner_->Write(off, buf, n);
  }

 private:
  std::unique_ptr<vtdm::MemWindow> inner_;
  SimTimer* t_;
};

}  // namespace

// Registering returns the driver that stood before, which becomes the target of each forwarded
// request. The members declared after inner_ are not yet built at this point, so no request may
// arrive during construction.
SimTimer::SimTimer() : inner_(vtdm::RegisterSimulatedDriver(this)) {}

SimTimer::~SimTimer() { vtdm::RegisterSimulatedDriver(inner_); }

// inner_ stays as the constructor set it, so repeated calls with the same value do no harm and the
// timer never forwards to itself.
void SimTimer::Stand(bool timing) { vtdm::RegisterSimulatedDriver(timing ? this : inner_); }

uint64_t SimTimer::NowNs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

void SimTimer::Count(uint64_t ns) {
  ns_ += ns;
  requests_++;
}

void SimTimer::Add(uint64_t startNs, uint64_t code) {
  // Read before the lock is taken, so waiting for kindsLock_ is not charged to the simulated
  // driver.
  const uint64_t ns = NowNs() - startNs;
  Count(ns);
  std::lock_guard<std::mutex> g(kindsLock_);
  Kind* k = &other_;
  // The top byte of the product is a slot number from 0 to 255, which fits kSlots exactly; a
  // change of kSlots needs another shift. Probing wraps from 255 to 0, and when all slots hold
  // other codes k stays on other_.
  for (size_t i = 0, at = static_cast<size_t>((code * 0x9E3779B97F4A7C15ull) >> 56); i < kSlots; ++i, at = (at + 1) % kSlots) {
    // Claiming the first free slot is enough to avoid duplicates: slots are freed only all
    // together, by Reset, so a code already stored is met before any free slot.
    if (coded_[at].code == 0) coded_[at].code = code;
    if (coded_[at].code == code) {
      k = &coded_[at].kind;
      break;
    }
  }
  k->requests++;
  k->ms += static_cast<double>(ns) / 1e6;
}

void SimTimer::AddOpen(uint64_t startNs, const std::string& path) {
  const uint64_t ns = NowNs() - startNs;
  Count(ns);
  const size_t length = OpenKindLength(path);
  std::lock_guard<std::mutex> g(kindsLock_);
  Kind* k = nullptr;
  for (auto& o : opens_) {
    if (o.first.size() == length && path.compare(0, length, o.first) == 0) {
      k = &o.second;
      break;
    }
  }
  if (k == nullptr) {
    opens_.emplace_back(path.substr(0, length), Kind());
    // Taken after the insertion, since growth of the vector moves its elements; the lock keeps the
    // pointer valid until the figures are added.
    k = &opens_.back().second;
  }
  k->requests++;
  k->ms += static_cast<double>(ns) / 1e6;
}

std::map<std::string, SimTimer::Kind> SimTimer::Kinds() const {
  std::lock_guard<std::mutex> g(kindsLock_);
  std::map<std::string, Kind> kinds;
  for (const Slot& slot : coded_)
    if (slot.code != 0) kinds[KindName(slot.code)] = slot.kind;
  // Shown only when the slots overflowed, so its presence means that some codes are not listed by
  // name.
  if (other_.requests != 0) kinds["other"] = other_;
  for (const auto& o : opens_) kinds["open " + o.first] = o.second;
  return kinds;
}

int SimTimer::Socket(int domain, int type, int protocol) {
  Timed t(this, Code(kSocket));
  return inner_->Socket(domain, type, protocol);
}

int SimTimer::Close(int handle) {
  Timed t(this, Code(kClose));
  return inner_->Close(handle);
}

unsigned SimTimer::IfNameToIndex(const char* ifname) {
  Timed t(this, Code(kIfIndex));
  return inner_->IfNameToIndex(ifname);
}

ssize_t SimTimer::DoNetlinkSend(int sock, const void* msg, size_t len) {
  Timed t(this, Code(kNetlinkSend));
  return inner_->NetlinkSend(sock, msg, len);
}

ssize_t SimTimer::NetlinkRecv(int sock, void* buf, size_t len, int flags) {
  Timed t(this, Code(kNetlinkReceive));
  return inner_->NetlinkRecv(sock, buf, len, flags);
}

int SimTimer::Open(const std::string& path, int flags) {
  TimedOpen t(this, path);
  return inner_->Open(path, flags);
}

ssize_t SimTimer::Pread(int handle, void* buf, size_t len, off_t offset) {
  Timed t(this, Code(kPread));
  return inner_->Pread(handle, buf, len, offset);
}

ssize_t SimTimer::DoPwrite(int handle, const void* buf, size_t len, off_t offset) {
  Timed t(this, Code(kPwrite));
  return inner_->Pwrite(handle, buf, len, offset);
}

std::unique_ptr<vtdm::MemWindow> SimTimer::Map(int handle, uint64_t offset, size_t len, int prot, int flags) {
  Timed t(this, Code(kMap));
  std::unique_ptr<vtdm::MemWindow> w = inner_->Map(handle, offset, len, prot, flags);
  // A failed map is still counted and timed, but there is no window to wrap.
  if (w == nullptr) return nullptr;
  return std::unique_ptr<vtdm::MemWindow>(new TimedWindow(std::move(w), this));
}

int SimTimer::DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) {
  uint32_t command = 0;
  const ifreq* r = static_cast<const ifreq*>(arg);
  // The order of the tests matters: r is read only once arg is known not to be null. The command
  // is read only if the buffer can hold it, an unknown length being taken as enough; a known
  // length of 2 is counted as a plain ioctl.
  const bool ethtool = request == SIOCETHTOOL && arg != nullptr && r->ifr_data != nullptr &&
                       (dataLen == kUnknownLength || dataLen >= sizeof command);
  if (ethtool) memcpy(&command, r->ifr_data, sizeof command);
  Timed t(this, ethtool ? Code(kEthtool, command) : Code(kIoctl, request));
  // The command buffer's size reaches the inner driver as the caller gave it.
  if (request == SIOCETHTOOL && dataLen != kUnknownLength && arg != nullptr) {
    // ifr_name may fill all IFNAMSIZ bytes without a terminator; the extra zeroed byte ends the
    // string in that case.
    char name[IFNAMSIZ + 1] = {};
    memcpy(name, r->ifr_name, IFNAMSIZ);
    return inner_->Ethtool(sock, name, r->ifr_data, dataLen);
  }
  return inner_->Ioctl(sock, request, arg);
}
