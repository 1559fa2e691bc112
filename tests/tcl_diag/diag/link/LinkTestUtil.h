// Fixtures of the link and chip-support tests: simulated adapters in the test
// process's root and adapter records that name them (what passes the driver
// seam is recorded by the test support's SeamRecorder).
#ifndef VTDM_TESTS_LINK_TEST_UTIL_H
#define VTDM_TESTS_LINK_TEST_UTIL_H

#include "../DeviceLayers.h"
#include "AdapterInfo.h"
#include "DriverSeam.h"
#include "SeamRecorder.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vtdm_test {

// The record the library keeps for a simulated adapter's interface.
struct SimNic {
  ADAPTER_INFO rec;
  std::string ifname;
};

inline const char* DriverOf(vtdm::SimFamily f) {
  switch (f) {
    case vtdm::SimFamily::kWexa: return "wx3";
    case vtdm::SimFamily::kSecondGen: return "kzx2";
    case vtdm::SimFamily::kMorvik: return "kzx2x";
    case vtdm::SimFamily::kZr4: return "ozde";
    default: return "nicx";
  }
}

inline uint32_t NicTypeOf(vtdm::SimFamily f) {
  switch (f) {
    case vtdm::SimFamily::kWexa: return VT_NIC_K377;
    case vtdm::SimFamily::kSecondGen: return VT_NIC_K373;
    case vtdm::SimFamily::kMorvik: return VT_NIC_K8V47;
    case vtdm::SimFamily::kZr4: return VT_NIC_K8YXX;
    default: return VT_NIC_NOT_SUPPORTED;
  }
}

// Creates a simulated adapter (bus "0000:BB:DD.F") and fills a record for it
// as discovery would: interface, MAC texts, family, driver, PCI location.
inline SimNic MakeNic(const std::string& ifname, vtdm::SimFamily family, const std::string& bus,
                      const std::string& mac, void (*tweak)(vtdm::SimAdapterDesc*) = nullptr) {
  vtdm::SimAdapterDesc d;
  d.ifname = ifname;
  d.family = family;
  d.busInfo = bus;
  d.permMac = mac;
  if (tweak) tweak(&d);
  std::string err;
  EXPECT_TRUE(vtdm::CreateSimAdapter(vtdm::SysRoot(), d, &err)) << err;
  SimNic n;
  memset(&n.rec, 0, sizeof n.rec);
  n.ifname = ifname;
  snprintf(n.rec.service_name, sizeof n.rec.service_name, "%s", ifname.c_str());
  std::string hex;
  for (char c : mac)
    if (c != ':') hex += static_cast<char>(toupper(static_cast<unsigned char>(c)));
  snprintf(n.rec.adapter.permanent_mac_addr, sizeof n.rec.adapter.permanent_mac_addr, "%s",
           hex.c_str());
  snprintf(n.rec.adapter.current_mac_addr, sizeof n.rec.adapter.current_mac_addr, "%s", hex.c_str());
  n.rec.adapter.nic_type = NicTypeOf(family);
  snprintf(n.rec.driver_name, sizeof n.rec.driver_name, "%s", DriverOf(family));
  unsigned dom = 0, b = 0, dev = 0, fn = 0;
  sscanf(bus.c_str(), "%x:%x:%x.%x", &dom, &b, &dev, &fn);
  n.rec.domain_no = dom, n.rec.bus_no = b, n.rec.device_no = dev, n.rec.function_no = fn;
  n.rec.diag_fd = -1;
  n.rec.diag_sem = -1;
  return n;
}

inline std::string SimState(const std::string& ifname, const std::string& key) {
  return vtdm::GetSimState(vtdm::SysRoot(), ifname, key);
}

inline void SetState(const std::string& ifname, const std::string& key, const std::string& value) {
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(vtdm::SysRoot(), ifname, key, value, &err)) << err;
}

inline void Fault(const std::string& ifname, const std::string& request, int err) {
  std::string e;
  ASSERT_TRUE(vtdm::SetSimFault(vtdm::SysRoot(), ifname, request, err, &e)) << e;
}

// The advanced-parameter file of a MAC text under the test root.
inline std::string AdvParamPath(const std::string& macText) {
  return vtdm::RootPath("/opt/Veltrin_Corporation/vtmapilnx/" + macText + "/advParam");
}

}  // namespace vtdm_test

#endif
