// The simulated driver's share of a measured phase: a driver that forwards
// every request to the simulated implementation and adds up the time spent
// in it (the simulation's cost, which a real driver does not have), in all
// and by kind of request.
#ifndef VTDM_BENCH_SIM_TIMER_H
#define VTDM_BENCH_SIM_TIMER_H

#include "DriverSeam.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class SimTimer : public vtdm::Driver {
 public:
  // Stands in front of the registered simulated driver until destroyed.
  SimTimer();
  ~SimTimer() override;
  // Stands in front of it (true) or steps aside (false), so that the rounds
  // that time the library pay nothing for the timer. Between phases only,
  // when no window or batch of the driver is open.
  void Stand(bool timing);

  // Time spent in the simulated driver since the last Reset, in ms.
  double Ms() const { return static_cast<double>(ns_.load()) / 1e6; }
  uint64_t Requests() const { return requests_.load(); }
  void Reset() {
    ns_ = 0;
    requests_ = 0;
    std::lock_guard<std::mutex> g(kindsLock_);
    for (Slot& slot : coded_) slot = Slot();
    other_ = Kind();
    opens_.clear();
  }
  // The requests since the last Reset by kind ("ioctl 0x8913", "ethtool
  // 0x1", "open /sys/bus/pci/devices", "map", "read32", ...): how many and
  // their time in ms.
  struct Kind {
    uint64_t requests = 0;
    double ms = 0;
  };
  std::map<std::string, Kind> Kinds() const;

  bool Simulated() const override { return true; }
  int Socket(int domain, int type, int protocol) override;
  int Close(int handle) override;
  unsigned IfNameToIndex(const char* ifname) override;
  ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) override;
  ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) override;
  int Open(const std::string& path, int flags) override;
  ssize_t Pread(int handle, void* buf, size_t len, off_t offset) override;
  ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) override;
  std::unique_ptr<vtdm::MemWindow> Map(int handle, uint64_t offset, size_t len, int prot,
                                       int flags) override;

  // The kinds of request other than opens, told apart by a code: the
  // class of request in the high byte, the ioctl or ethtool command below.
  enum Class : uint64_t {
    kSocket = 1, kClose, kIfIndex, kNetlinkSend, kNetlinkReceive, kPread, kPwrite, kMap,
    kRead32, kWrite32, kWindowRead, kWindowWrite, kIoctl, kEthtool,
  };
  static uint64_t Code(Class c, uint64_t command = 0) { return (uint64_t{c} << 56) | command; }

  // Adds the time since start (steady clock, ns) to the share, and to the
  // request's kind: a code, or an open of a path (by its first four
  // components). The kind's name is made only when the kinds are asked for,
  // so that the timer adds little to the phase it measures.
  void Add(uint64_t startNs, uint64_t code);
  void AddOpen(uint64_t startNs, const std::string& path);
  static uint64_t NowNs();

 protected:
  int DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) override;

 private:
  vtdm::Driver* inner_;
  std::atomic<uint64_t> ns_{0};
  std::atomic<uint64_t> requests_{0};
  void Count(uint64_t ns);
  mutable std::mutex kindsLock_;
  // The coded kinds in open addressing: a request finds its slot without
  // allocating; code 0 marks a free slot (no code is 0).
  struct Slot {
    uint64_t code = 0;
    Kind kind;
  };
  static constexpr size_t kSlots = 256;
  Slot coded_[kSlots];
  Kind other_;  // kinds that found every slot taken
  std::vector<std::pair<std::string, Kind>> opens_;  // by the path's first components
};

#endif
