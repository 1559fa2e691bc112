// The boot protocol a Zr4 port's boot agent holds for one of its PCI
// functions, read and set through the device-access API.
#ifndef VTDM_TESTS_FUNCTION_BOOT_UTIL_H
#define VTDM_TESTS_FUNCTION_BOOT_UTIL_H

#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vtdm_test {

// The boot protocol of the function at a PCI address, read through the
// device-access API with the function's location as the selector.
inline uint32_t FunctionBootProtocol(const std::string& root, const char* ifname, uint32_t function) {
  uint32_t handle = 0;
  EXPECT_EQ(0u, VtmapiGetHandleByServiceName(ifname, &handle));
  Vt_ADAPTER_INFO_EX a;
  memset(&a, 0, sizeof a);
  a.version = 16;
  EXPECT_EQ(0u, VtmapiGetPhyNic(handle, &a));
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = 3;
  p.prevent_fcoe = a.domain_no << 16 | a.bus_no << 8 | a.device_no << 3 | function;
  EXPECT_EQ(0u, VtmapiGetRBXParams(handle, &p)) << root;
  return p.boot_prot;
}

inline void SetFunctionBootProtocol(const char* ifname, uint32_t function, uint32_t protocol) {
  uint32_t handle = 0;
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName(ifname, &handle));
  Vt_ADAPTER_INFO_EX a;
  memset(&a, 0, sizeof a);
  a.version = 16;
  ASSERT_EQ(0u, VtmapiGetPhyNic(handle, &a));
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = 3;
  p.boot_prot = protocol;
  p.prevent_fcoe = a.domain_no << 16 | a.bus_no << 8 | a.device_no << 3 | function;
  ASSERT_EQ(0u, VtmapiSetRBXParams(handle, &p));
}

}  // namespace vtdm_test

#endif
