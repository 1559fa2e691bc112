// Helpers of the register, APE and PHY tests: a small simulated host with
// the library started on it, adapter records copied from its lists, faults
// and registers of the simulated adapters (what passed the driver seam is
// recorded by the test support's SeamRecorder).
#ifndef VTDM_TESTS_CORE_REG_TEST_UTIL_H
#define VTDM_TESTS_CORE_REG_TEST_UTIL_H

#include "AdapterInfo.h"
#include "ChipRegs.h"
#include "CoreTestUtil.h"
#include "DriverSeam.h"
#include "RegAccess.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"
#include "Vtmapi.h"
#include "VtmapiLock.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vtdm_test {

// One adapter of each family that has registers: a Drumlin (0x5762) Wexa
// port, a Hirsel (0x5719) four-port Wexa, a second-generation port and two
// Morvik ports.
constexpr const char* kRegHost =
    "host reghost\n"
    "adapter wexa device=0x1687 bus=0x02 slot=1\n"
    "port eth0\n"
    "adapter wexa device=0x1657 bus=0x08 slot=6\n"
    "port eth8\n"
    "port eth9\n"
    "port eth10\n"
    "port eth11\n"
    "adapter secondgen device=0x1639 bus=0x03 slot=2\n"
    "port eth1\n"
    "port eth2\n"
    "adapter morvik device=0x168E bus=0x04 slot=3\n"
    "port eth3\n"
    "port eth4\n";

// A host built from a description, the library started on it, and the
// records of its interfaces; the probe globals start unknown.
class SimHost {
 public:
  explicit SimHost(const std::string& text = kRegHost) : host_(text) {
    zr3_new_driver = 0;
    zr3_debugfs_flag = 0;
    status_ = VtmapiInitializeEx(1);
  }
  ~SimHost() {
    for (ADAPTER_INFO* a : copies_) FreeAdapter(a);
    if (status_ == VTMAPI_OK) VtmapiUninitialize();
    zr3_new_driver = 0;
    zr3_debugfs_flag = 0;
  }
  VTMAPI_STATUS status() const { return status_; }
  const std::string& root() const { return host_.root(); }

  // A copy of the record of an interface, owned by the host (its cached
  // socket is closed with it).
  ADAPTER_INFO* Nic(const char* ifname) {
    ADAPTER_INFO* a = AllocateAdapter();
    if (a == nullptr) return nullptr;
    LockEnter(tmapi.lock_id);
    ADAPTER_INFO* found = FindAdapterByService(ifname, tmapi.phy_list, a);
    LockLeave(tmapi.lock_id);
    if (found == nullptr) {
      FreeAdapter(a);
      ADD_FAILURE() << "no adapter " << ifname;
      return nullptr;
    }
    a->next = a->prev = nullptr;
    a->partner = nullptr;
    a->diag_fd = -1;
    a->diag_sem = -1;
    copies_.push_back(a);
    // Discovery leaves the first generation's chip revision to the driver
    // information; the chip keeps it in its revision register.
    if (a->adapter.nic_type == VT_NIC_K377) {
      EXPECT_EQ(1, ReadTqmReg(a, vtdm::chipregs::kWexaRegChipRevId, &a->chip_rev_id));
    }
    return a;
  }

  void Fault(const std::string& ifname, const std::string& request, int err) { host_.Fault(ifname, request, err); }
  void State(const std::string& ifname, const std::string& key, const std::string& value) {
    host_.Set(ifname, key, value);
  }
  void Poke(const std::string& ifname, int bar, uint32_t offset, uint32_t value) {
    host_.Poke(ifname, bar, offset, value);
  }
  // Changes one key of an adapter's description: what its driver is built
  // to do (the description is otherwise written once, by the builder).
  void Desc(const std::string& ifname, const std::string& key, const std::string& value) {
    std::string path = vtdm::SimAdapterDir(root(), ifname) + "/desc";
    std::string text = ReadText(path), out;
    size_t pos = 0;
    bool found = false;
    while (pos < text.size()) {
      size_t end = text.find('\n', pos);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(pos, end - pos);
      if (line.compare(0, key.size() + 1, key + "=") == 0) {
        line = key + "=" + value;
        found = true;
      }
      out += line + "\n";
      pos = end + 1;
    }
    ASSERT_TRUE(found) << key;
    WriteText(path, out);
  }
  // A register as the simulated adapter holds it (read from its window file,
  // past every road of the library).
  uint32_t Held(const std::string& ifname, int bar, uint32_t offset) const {
    std::string path = vtdm::SimAdapterDir(root(), ifname) + (bar == 1 ? "/bar1.bin" : "/regs.bin");
    uint32_t v = 0xDEADBEEF;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == nullptr) return v;
    if (fseek(f, static_cast<long>(offset), SEEK_SET) != 0 || fread(&v, 4, 1, f) != 1) v = 0xDEADBEEF;
    fclose(f);
    return v;
  }

 private:
  ScopedHost host_;
  VTMAPI_STATUS status_;
  std::vector<ADAPTER_INFO*> copies_;
};

}  // namespace vtdm_test

#endif
