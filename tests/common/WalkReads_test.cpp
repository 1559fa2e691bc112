// What a GETADAPTERS walk asks of the drivers: what the library read of each
// object is kept until the next refresh, so a later walk asks no driver for
// it again, while counters are read on every walk.
#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <linux/ethtool.h>
#include <linux/sockios.h>
#include <map>
#include <mutex>
#include <net/if.h>
#include <string>

#include "ApiTestUtil.h"
#include "DriverSeam.h"
#include "PathObserver.h"
#include "SeamRecorder.h"
#include "TreeExpect.h"

#include "RequestFrame.h"

namespace {

// The simulated driver with a tally of the ethtool commands that pass it, by
// interface and command (the seam's events name the request, not the
// command).
class EthtoolTally : public vtdm::Driver {
 public:
  EthtoolTally() : inner_(vtdm::RegisterSimulatedDriver(this)) {}
  ~EthtoolTally() override { vtdm::RegisterSimulatedDriver(inner_); }

  int Count(uint32_t cmd) const {
    std::lock_guard<std::mutex> g(m_);
    int n = 0;
    for (const auto& e : counts_) n += e.first.second == cmd ? e.second : 0;
    return n;
  }
  // The number of interfaces the command was sent to.
  int Interfaces(uint32_t cmd) const {
    std::lock_guard<std::mutex> g(m_);
    int n = 0;
    for (const auto& e : counts_) n += e.first.second == cmd ? 1 : 0;
    return n;
  }
  // The largest count of one command on one interface.
  int MostOnOneInterface(uint32_t cmd) const {
    std::lock_guard<std::mutex> g(m_);
    int most = 0;
    for (const auto& e : counts_)
      if (e.first.second == cmd && e.second > most) most = e.second;
    return most;
  }

  bool Simulated() const override { return inner_->Simulated(); }
  int Socket(int domain, int type, int protocol) override { return inner_->Socket(domain, type, protocol); }
  int Close(int handle) override { return inner_->Close(handle); }
  unsigned IfNameToIndex(const char* ifname) override { return inner_->IfNameToIndex(ifname); }
  ssize_t DoNetlinkSend(int sock, const void* msg, size_t len) override {
    return inner_->NetlinkSend(sock, msg, len);
  }
  ssize_t NetlinkRecv(int sock, void* buf, size_t len, int flags) override {
    return inner_->NetlinkRecv(sock, buf, len, flags);
  }
  int Open(const std::string& path, int flags) override { return inner_->Open(path, flags); }
  ssize_t Pread(int handle, void* buf, size_t len, off_t offset) override {
    return inner_->Pread(handle, buf, len, offset);
  }
  ssize_t DoPwrite(int handle, const void* buf, size_t len, off_t offset) override {
    return inner_->Pwrite(handle, buf, len, offset);
  }
  std::unique_ptr<vtdm::MemWindow> Map(int handle, uint64_t offset, size_t len, int prot, int flags) override {
    return inner_->Map(handle, offset, len, prot, flags);
  }

 protected:
  int DoIoctl(int sock, unsigned long request, void* arg, size_t dataLen) override {
    if (request != SIOCETHTOOL || arg == nullptr) return inner_->Ioctl(sock, request, arg);
    ifreq* r = static_cast<ifreq*>(arg);
    uint32_t cmd = 0;
    if (r->ifr_data != nullptr) memcpy(&cmd, r->ifr_data, sizeof cmd);
    {
      std::lock_guard<std::mutex> g(m_);
      ++counts_[{std::string(r->ifr_name, strnlen(r->ifr_name, IFNAMSIZ)), cmd}];
    }
    if (dataLen == kUnknownLength) return inner_->Ioctl(sock, request, arg);
    return inner_->Ethtool(sock, r->ifr_name, r->ifr_data, dataLen);
  }

 private:
  vtdm::Driver* inner_;
  mutable std::mutex m_;
  std::map<std::pair<std::string, uint32_t>, int> counts_;

};

void Walk() {
  GetAdaptersRequest request{1, 1, 1};
  PGetAdaptersResponse* slot = getadapters_1_svc(&request, nullptr);
  ASSERT_NE(nullptr, slot);
  ASSERT_NE(nullptr, *slot);
  EXPECT_NE(nullptr, (*slot)->adapters);
  xdr_free(reinterpret_cast<xdrproc_t>(xdr_PGetAdaptersResponse), reinterpret_cast<char*>(slot));
}

class WalkReads : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { vtlx_test::StartRequestFrame(); }
};

TEST_F(WalkReads, ALaterWalkOfTheDemoHostAsksNoDriverForWhatItKept) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  Walk();  // the start-up's walk
  Walk();  // the first request's
  EthtoolTally tally;
  vtdm_test::SeamRecorder recorder;
  Walk();
  printf("driver requests per walk: %zu (ioctls %d); ethtool driver information %d, link settings %d\n",
         recorder.Events().size(), recorder.Count(vtdm::DriverEvent::kIoctl), tally.Count(ETHTOOL_GDRVINFO),
         tally.Count(ETHTOOL_GSET) + tally.Count(ETHTOOL_GLINKSETTINGS));
  // The link status and the NIC records of every object were read by the
  // walks before: no interface is asked for its link, its pause settings or
  // its permanent address again.
  EXPECT_EQ(0, tally.Count(ETHTOOL_GSET));
  EXPECT_EQ(0, tally.Count(ETHTOOL_GLINK));
  EXPECT_EQ(0, tally.Count(ETHTOOL_GPAUSEPARAM));
  EXPECT_EQ(0, tally.Count(ETHTOOL_GPERMADDR));
  // Counters are not kept: each NIC device's statistics are read again.
  EXPECT_EQ(8, tally.Interfaces(ETHTOOL_GSTATS)) << "each NIC device of the demo host";
}

TEST_F(WalkReads, AWalkAfterARefreshReadsTheDevicesAgain) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  Walk();
  Walk();
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  ASSERT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  ASSERT_EQ(VtDM_eOk, VtDM_Refresh(host.Handle, 0xFFFFFFFF));
  EthtoolTally tally;
  Walk();
  Walk();
  // Each interface of the demo host's NIC devices has its link read again.
  printf("after a refresh: link settings of %d interfaces, at most %d times one\n", tally.Interfaces(ETHTOOL_GSET),
         tally.MostOnOneInterface(ETHTOOL_GSET));
  EXPECT_LE(8, tally.Interfaces(ETHTOOL_GSET)) << "each NIC device of the demo host, at least";
}

// A walk asks the drivers as one batch, which holds each simulated adapter's
// lock while it lasts: once the walk has answered, another process (or a
// program the agent runs) takes every adapter's lock at once.
TEST_F(WalkReads, AWalkLetsGoOfEveryAdapterWhenItHasAnswered) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  Walk();
  for (const char* adapter : {"eth0", "eth3", "eth7"}) {
    const std::string lock = api.root() + "/sim/" + adapter + "/lock";
    const int fd = open(lock.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_LE(0, fd) << lock;
    EXPECT_EQ(0, flock(fd, LOCK_EX | LOCK_NB)) << adapter << " is still locked after the walk";
    close(fd);
  }
}

}  // namespace

// Counts the PCI functions' class files resolved under the root while installed.
class WalkReadsClassFiles : public vtdm::PathObserver {
 public:
  WalkReadsClassFiles() { vtdm::SetPathObserver(this); }
  ~WalkReadsClassFiles() override { vtdm::SetPathObserver(nullptr); }
  void OnRootPath(const std::string& resolved) override {
    const std::string tail = "/class";
    if (resolved.find("/sys/bus/pci/devices/") != std::string::npos && resolved.size() > tail.size() &&
        resolved.compare(resolved.size() - tail.size(), tail.size(), tail) == 0)
      ++count_[resolved];
  }
  std::map<std::string, int> count_;
};

// A walk asks the class of each PCI function of an adapter for every one of
// its functions: it reads each class file once, and each walk reads them
// afresh.
TEST_F(WalkReads, EachWalkReadsAFunctionsClassOnce) {
  vtdm_test::ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  Walk();
  std::map<std::string, int> first, second;
  {
    WalkReadsClassFiles seen;
    Walk();
    first = seen.count_;
  }
  {
    WalkReadsClassFiles seen;
    Walk();
    second = seen.count_;
  }
  EXPECT_FALSE(first.empty());
  for (const auto& c : first) EXPECT_EQ(1, c.second) << c.first;
  EXPECT_EQ(first, second) << "the next walk reads the same files again";
}
