// Small helpers for tests of the driver seam on simulated hosts built in the
// test's own root.
#ifndef VTDM_TESTS_SIM_TEST_UTIL_H
#define VTDM_TESTS_SIM_TEST_UTIL_H

#include "DriverSeam.h"
#include "SimAdapter.h"
#include "SysRoot.h"

#include "TestRoot.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <linux/ethtool.h>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// A description of one adapter of a family at a bus address.
inline vtdm::SimAdapterDesc SimDesc(vtdm::SimFamily family, const std::string& ifname,
                                    const std::string& bus) {
  vtdm::SimAdapterDesc d;
  d.family = family;
  d.ifname = ifname;
  d.busInfo = bus;
  return d;
}

// Creates the adapter in the test process's root (which becomes a simulated host).
inline void AddSimAdapter(const vtdm::SimAdapterDesc& d) {
  std::string err;
  ASSERT_TRUE(vtdm::CreateSimAdapter(vtdm::SysRoot(), d, &err)) << err;
}

// One ethtool request on a fresh socket: 0, or the errno of the failure.
inline int EthtoolErr(const std::string& ifname, void* cmd, size_t len) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return errno;
  int rc = drv.Ethtool(s, ifname.c_str(), cmd, len);
  int e = rc == 0 ? 0 : errno;
  drv.Close(s);
  return e;
}

// Any ioctl on a fresh socket: 0, or the errno.
inline int IoctlErr(unsigned long request, void* arg) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int s = drv.Socket(AF_INET, SOCK_DGRAM, 0);
  if (s < 0) return errno;
  int rc = drv.Ioctl(s, request, arg);
  int e = rc == 0 ? 0 : errno;
  drv.Close(s);
  return e;
}

// Forces speed and duplex (autonegotiation off) on an interface from a child
// process: the child's exit status, 0 when both requests passed, -1 when the
// child could not be run or did not exit.
inline int ForceSpeedFromChild(const std::string& ifname, uint32_t mbps, uint8_t duplex) {
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    ethtool_cmd ec{};
    ec.cmd = ETHTOOL_GSET;
    int rc = EthtoolErr(ifname, &ec, sizeof ec);
    ec.cmd = ETHTOOL_SSET;
    ec.autoneg = AUTONEG_DISABLE;
    ethtool_cmd_speed_set(&ec, mbps);
    ec.duplex = duplex;
    if (rc == 0) rc = EthtoolErr(ifname, &ec, sizeof ec);
    _exit(rc);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// A zeroed buffer with the command word set.
inline std::vector<uint8_t> EthtoolBuf(uint32_t cmd, size_t len) {
  std::vector<uint8_t> b(len, 0);
  memcpy(b.data(), &cmd, 4);
  return b;
}

// Writes a command to a debugfs node and reads its answer; empty on failure.
inline std::string DebugfsCommand(const std::string& path, const std::string& command) {
  vtdm::Driver& drv = vtdm::GetDriver();
  int h = drv.Open(path, 2 /* O_RDWR */);
  if (h < 0) return std::string();
  std::string answer;
  if (drv.Pwrite(h, command.data(), command.size(), 0) == static_cast<ssize_t>(command.size())) {
    char buf[1100];
    ssize_t n = drv.Pread(h, buf, sizeof buf, 0);
    if (n > 0) answer.assign(buf, static_cast<size_t>(n));
  }
  drv.Close(h);
  return answer;
}

}  // namespace vtdm_test

#endif
