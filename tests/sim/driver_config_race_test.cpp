// A function's configuration space is read whole while the same root's
// adapters change: every change replaces a state file by a rename, and a
// rename anywhere on the machine may make the kernel ask an open that is
// kept beneath the root, and walks the relative links of /sys, to try again.
#include "SimHost.h"
#include "SimStore.h"
#include "SimTestUtil.h"

#include <atomic>
#include <fcntl.h>
#include <linux/sockios.h>
#include <net/if.h>
#include <thread>

namespace vtdm_test {
namespace {

TEST(SimConfigRead, ConfigSpaceReadsWholeWhileAnotherThreadChangesTheAdapter) {
  ScopedHost host("host race\nadapter morvik vendor=0x1E6B device=0x168E rev=0x2A bus=0x05 slot=1\nport eth0\n");
  vtdm::Driver& drv = vtdm::GetDriver();
  ASSERT_TRUE(drv.Simulated());

  std::atomic<bool> done{false};
  std::atomic<int> tries{0}, changes{0};
  // Another user of the root: it replaces a file of its own by a rename, as
  // every change of the simulated host does, and now and then changes the
  // adapter (whose state file is replaced the same way).
  std::thread writer([&] {
    ifreq r{};
    snprintf(r.ifr_name, IFNAMSIZ, "%s", "eth0");
    const std::string own = host.root() + "/tmp/writer";
    for (int i = 0; !done.load(); ++i) {
      r.ifr_mtu = i % 32 ? 1500 : 1600;
      bool ok = vtdm::sim::ReplaceFile(own, std::to_string(i));
      if (i % 16 == 0) ok = IoctlErr(SIOCSIFMTU, &r) == 0 && ok;
      if (ok) changes.fetch_add(1);
      tries.fetch_add(1);
    }
  });

  while (tries.load() == 0) std::this_thread::yield();  // reads start once the adapter changes

  int failedOpens = 0, shortReads = 0, wrongBytes = 0;
  for (int i = 0; i < 20000; ++i) {
    int h = drv.Open("/sys/bus/pci/devices/0000:05:00.0/config", O_RDONLY);
    if (h < 0) {
      ++failedOpens;
      continue;
    }
    uint8_t config[256] = {};
    if (drv.Pread(h, config, sizeof config, 0) != static_cast<ssize_t>(sizeof config)) ++shortReads;
    // The host description: vendor 0x1E6B, device 0x168E, revision 0x2A.
    if (config[0] != 0x6B || config[1] != 0x1E || config[2] != 0x8E || config[3] != 0x16 || config[8] != 0x2A)
      ++wrongBytes;
    drv.Close(h);
  }
  done.store(true);
  writer.join();

  EXPECT_EQ(tries.load(), changes.load()) << "every change is made";
  EXPECT_EQ(0, failedOpens);
  EXPECT_EQ(0, shortReads);
  EXPECT_EQ(0, wrongBytes);
}

}  // namespace
}  // namespace vtdm_test
