// An FCoE device's counters in the model: read when a statistics view first
// asks after the tree was built or its live data renewed, so a view shows
// the counters of the moment it asks, and the same until the next renewal.
#include "Function.h"
#include "Storage.h"
#include "TreeTestUtil.h"
#include "TreeWalk.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

class FCoECounters : public tree_test::LocalDemoHost {
 protected:
  // The statistics folder of the FC host over the interface (the simulated
  // driver names its port in the host's symbolic name); "" when none.
  std::string StatisticsOver(const std::string& ifname) const {
    const std::string hosts = sim.root() + "/sys/class/fc_host";
    std::string found;
    if (DIR* d = opendir(hosts.c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(hosts + "/" + e->d_name + "/symbolic_name");
        std::string name;
        std::getline(in, name);
        const std::string tail = " over " + ifname;
        if (name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0)
          found = hosts + "/" + e->d_name + "/statistics";
      }
      closedir(d);
    }
    return found;
  }
  // The driver's received-frames counter, as the kernel prints it.
  void SetReceivedFrames(const std::string& statistics, uint64_t frames) const {
    std::ostringstream text;
    text << "0x" << std::hex << frames << "\n";
    std::ofstream(statistics + "/rx_frames", std::ios::trunc) << text.str();
  }
};

TEST_F(FCoECounters, AViewReadsTheCountersWhenItAsksAndAgainAfterARenewal) {
  tree_test::ModelFunctions model(hostId);
  ASSERT_EQ(0u, model.status);
  FCoE* device = nullptr;
  for (Function* f : model.Functions()) {
    FCoE* fcoe = nullptr;
    FCoERInfo info;
    if (f->GetFCoE(fcoe) != 0 || fcoe == nullptr || fcoe->GetFCoEInfo(info) != 0) continue;
    const std::string id = info.InstanceId.GetString();
    // The Morvik driver's device over eth3 ends its instance id in the interface.
    if (id.size() >= 4 && id.compare(id.size() - 4, 4, "eth3") == 0) device = fcoe;
  }
  ASSERT_NE(nullptr, device) << "eth3's FCoE device";
  const std::string statistics = StatisticsOver("eth3");
  ASSERT_FALSE(statistics.empty());

  // The tree is built: frames received since are what the view shows.
  SetReceivedFrames(statistics, 0x5A5A01);
  FCoEStatsInfo current, baseline;
  ASSERT_EQ(0u, device->GetStatistics(current, baseline));
  EXPECT_EQ(1, current.Version);
  EXPECT_EQ(0x5A5A01u, current.RxFCoEFrames);
  EXPECT_EQ(0u, baseline.RxFCoEFrames);

  // Until the live data is renewed the view shows what it read.
  SetReceivedFrames(statistics, 0x5A5A02);
  ASSERT_EQ(0u, device->GetStatistics(current, baseline));
  EXPECT_EQ(0x5A5A01u, current.RxFCoEFrames);
  // The statistics command's renewal reads them at once.
  ASSERT_EQ(0u, device->UpdateLiveData(1));
  ASSERT_EQ(0u, device->GetStatistics(current, baseline));
  EXPECT_EQ(0x5A5A02u, current.RxFCoEFrames);

  // A renewal without a view, then a reset: the baseline is the counters of
  // the moment of the reset.
  ASSERT_EQ(0u, device->UpdateLiveData(0));
  SetReceivedFrames(statistics, 0x5A5A03);
  ASSERT_EQ(0u, device->ResetStatistics());
  ASSERT_EQ(0u, device->GetStatistics(current, baseline));
  EXPECT_EQ(0x5A5A03u, current.RxFCoEFrames);
  EXPECT_EQ(0x5A5A03u, baseline.RxFCoEFrames);
}

}  // namespace
