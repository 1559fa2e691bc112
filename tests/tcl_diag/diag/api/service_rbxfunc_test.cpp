// The boot protocol of one Zr4 function, chosen by its PCI location, through
// the device-access API's boot agent entry points.
#include "ServiceTestUtil.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"

#include <cstring>

using namespace vtdm_test;

namespace {

Vt_RBX_PARAMS Params(uint32_t seed) {
  Vt_RBX_PARAMS p;
  memset(&p, 0, sizeof p);
  p.version = 3;
  uint32_t* words = reinterpret_cast<uint32_t*>(&p);
  for (int i = 1; i < 12; ++i) words[i] = seed + static_cast<uint32_t>(i);  // rbx_enable .. retry
  p.boot_prot = 1;
  return p;
}

uint32_t LocationOf(const char* ifname, uint32_t function) {
  Vt_ADAPTER_INFO_EX a;
  memset(&a, 0, sizeof a);
  a.version = 16;
  EXPECT_EQ(0u, VtmapiGetPhyNic(HandleOf(ifname), &a));
  return a.domain_no << 16 | a.bus_no << 8 | a.device_no << 3 | function;
}

}  // namespace

TEST(ServiceRbxFunction, OneZr4FunctionByItsLocation) {
  ServiceHost host("demo");
  Vt_RBX_PARAMS port = Params(7);
  ASSERT_EQ(0u, VtmapiSetRBXParams(HandleOf("eth6"), &port));
  Vt_RBX_PARAMS fn;
  memset(&fn, 0, sizeof fn);
  fn.version = 3;
  fn.boot_prot = 5;
  fn.prevent_fcoe = LocationOf("eth6", 3);  // the FCoE offload function
  ASSERT_EQ(0u, VtmapiSetRBXParams(HandleOf("eth6"), &fn));
  Vt_RBX_PARAMS got;
  memset(&got, 0, sizeof got);
  got.version = 3;
  got.prevent_fcoe = fn.prevent_fcoe;
  ASSERT_EQ(0u, VtmapiGetRBXParams(HandleOf("eth6"), &got));
  EXPECT_EQ(5u, got.boot_prot);
  EXPECT_EQ(port.vlan_id, got.vlan_id) << "the rest is the port's";
  memset(&got, 0, sizeof got);
  got.version = 3;
  ASSERT_EQ(0u, VtmapiGetRBXParams(HandleOf("eth6"), &got));
  EXPECT_EQ(1u, got.boot_prot) << "the port's own protocol is unchanged";
  // A location where no Zr4 function is.
  fn.prevent_fcoe = LocationOf("eth3", 0);
  EXPECT_EQ(5u, VtmapiSetRBXParams(HandleOf("eth6"), &fn));
}
