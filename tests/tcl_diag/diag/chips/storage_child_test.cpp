// The product, driver and service data of iSCSI and FCoE children.
#include "StorageChildren.h"
#include "LinkTestUtil.h"

using namespace vtdm_test;

namespace {

// The parent's service name ends up in the child's title, and its ids are distinct values so that
// a swapped pair would show.
ADAPTER_INFO Parent() {
  ADAPTER_INFO p;
  memset(&p, 0, sizeof p);
  snprintf(p.service_name, sizeof p.service_name, "eth3");
  p.vendor_id = 0x1E6B, p.device_id = 0x168E, p.subsystem_vendor_id = 0x1E6D, p.subsystem_id = 0x1234;
  p.revision = 0x10;
  return p;
}

// The child keeps a pointer to the parent, which must therefore live as long as the child is used.
ADAPTER_INFO Child(uint32_t type, ADAPTER_INFO* parent) {
  ADAPTER_INFO c;
  memset(&c, 0, sizeof c);
  c.adapter.nic_type = type;
  c.l2_adapter = parent;
  return c;
}

}  // namespace

TEST(StorageChild, IscsiChildTakesItsParentsIdsAndItsDriversVersion) {
  // Written before the call, which reads the version. The line end must not reach driver_version,
  // and 2.7.13 is split into major 2, minor 7 and build 13.
  WriteText(vtdm::RootPath("/sys/module/kzx2i/version"), "2.7.13\n");
  ADAPTER_INFO parent = Parent();
  ADAPTER_INFO c = Child(VT_NIC_ISCSI, &parent);
  // Success is a nonzero result here, unlike the calls that answer 0.
  EXPECT_NE(0, GetDevInfoFromEnum(&c));
  EXPECT_STREQ("kzx2i", c.adapter.product_name);
  EXPECT_STREQ("kzx2i", c.driver_name);
  EXPECT_STREQ("iSCSI over eth3", c.adapter.description);
  EXPECT_STREQ("iSCSI over eth3", c.adapter.title);
  EXPECT_STREQ("Veltrin Corporation", c.manufacturer);
  EXPECT_EQ(0x1E6Bu, c.vendor_id);
  EXPECT_EQ(0x168Eu, c.device_id);
  EXPECT_EQ(0x1E6Du, c.subsystem_vendor_id);
  EXPECT_EQ(0x1234u, c.subsystem_id);
  EXPECT_EQ(0x10u, c.revision);
  EXPECT_STREQ("2.7.13", c.adapter.driver_version);
  EXPECT_EQ(2u, c.major_version_number);
  EXPECT_EQ(7u, c.minor_version_number);
  EXPECT_EQ(13u, c.drv_build_ver_num);
}

// No version file is written for kzx2fc. The call still succeeds and reports 0.0.0, with a major
// number of zero.
TEST(StorageChild, FcoeChildWithoutDriverVersion) {
  ADAPTER_INFO parent = Parent();
  ADAPTER_INFO c = Child(VT_NIC_FCOE, &parent);
  EXPECT_NE(0, GetDevInfoFromEnum(&c));
  EXPECT_STREQ("kzx2fc", c.driver_name);
  EXPECT_STREQ("FCoE over eth3", c.adapter.title);
  EXPECT_STREQ("0.0.0", c.adapter.driver_version);
  EXPECT_EQ(0u, c.major_version_number);
}
