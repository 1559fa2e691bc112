// Simulated hosts for tests: a bundled host ("demo", "large") or a host
// description text, built by the host builder into a fresh folder under the
// test process's root.
#ifndef VTDM_TESTS_SUPPORT_SIM_HOST_H
#define VTDM_TESTS_SUPPORT_SIM_HOST_H

#include "TestRoot.h"

#include <cstdint>
#include <string>

namespace vtdm {
namespace simhost {
struct BuildStats;
}  // namespace simhost
}  // namespace vtdm

namespace vtdm_test {

// Builds the host into a fresh folder and answers its root, kept until the
// process ends; the test fails when the description is wrong.
std::string BuildHost(const std::string& nameOrText, vtdm::simhost::BuildStats* stats = nullptr);

// The demo host's description without its VLAN interface, so that its
// Morvik adapter holds no VLAN table: for tests of a table not written yet.
std::string DemoWithoutVlanTable();

// The demo host's description with its partitioned Morvik adapter's driver
// in single-function mode: for tests of that mode.
std::string SingleFunctionDemo();

// The demo host's description without the Morvik's offload children and
// what rides on them (eth3's FCoE child with its fabric, boot settings and
// counters, eth4's iSCSI child with its counters), so that both Morvik
// partitions carry Ethernet alone and take VFs: for tests of partitions
// with SR-IOV.
std::string DemoWithoutMorvikStorage();

// A host built for the scope and made the process's root; the previous root
// comes back and the host's folder is removed at the end.
class ScopedHost {
 public:
  explicit ScopedHost(const std::string& nameOrText);
  const std::string& root() const { return root_; }

  // A request of an adapter's driver fails with err from now on.
  void Fault(const std::string& ifname, const std::string& request, int err) const;
  // One key of an adapter's state.
  void Set(const std::string& ifname, const std::string& key, const std::string& value) const;
  // A register of an adapter's window (bar 0 or 1), past every road of the library.
  void Poke(const std::string& ifname, int bar, uint32_t offset, uint32_t value) const;

 private:
  ScopedTempDir dir_;
  std::string root_;
  ScopedRoot scope_;
};

}  // namespace vtdm_test

#endif
