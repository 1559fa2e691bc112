// Zr4 chip support on the demo host: registers by both roads, the
// configuration window, port identity and speeds, boot agent block, FEC and
// RDMA state.
#include "AdvParams.h"
#include "ChipLayout.h"
#include "ChipRegs.h"
#include "ChipSupport.h"
#include "DiscoveryCache.h"
#include "RegAccess.h"
#include "DemoRoot.h"
#include "LinkTestUtil.h"

#include <fcntl.h>

using namespace vtdm_test;

namespace {

// demo_ is built before SetUp starts the library, so discovery runs on the demo host. The check of
// nic_type stops a test early if eth5 is not the kind of adapter the rest depends on.
class Zr4OnDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0u, VtmapiInitializeEx(1));
    ASSERT_TRUE(FindNic("eth5", &eth5_));
    ASSERT_TRUE(FindNic("eth6", &eth6_));
    ASSERT_EQ(VT_NIC_K8YXX, eth5_.adapter.nic_type);
  }
  void TearDown() override { VtmapiUninitialize(); }
  void Poke(const char* ifname, uint32_t offset, uint32_t value) { demo_.Poke(ifname, 0, offset, value); }

  DemoRoot demo_;
  ADAPTER_INFO eth5_, eth6_;
};

}  // namespace

// Takes the roads away one after the other: first the window is used and debugfs is not touched,
// then debugfs answers, and with both blocked the read gives 28.
TEST_F(Zr4OnDemo, RegisterReadThroughTheWindowElseDebugfs) {
  Poke("eth5", 0x9810, 0xCAFE0001);
  uint32_t v = 0;
  {
    // Each recorder lives in its own block, so what it sees belongs to one step.
    SeamRecorder rec;
    ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
    EXPECT_EQ(0xCAFE0001u, v);
    EXPECT_EQ(1, rec.Count(vtdm::DriverEvent::kMap));
    EXPECT_FALSE(rec.Opened("/debug/"));
  }
  Fault("", "open.devmem", EACCES);
  {
    SeamRecorder rec;
    // Cleared so that the value expected below cannot be left over from the first read.
    v = 0;
    ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
    EXPECT_EQ(0xCAFE0001u, v);
    EXPECT_TRUE(rec.Opened("/sys/kernel/debug/ozd/05:00.0/tests"));
  }
  Fault("eth5", "open.debugfs", ENOENT);
  EXPECT_EQ(28u, reg_read(&eth5_, 0x9810, &v));
}

// In a discovery the page of a register read is mapped once for the rest of
// it, and still shows what the registers hold now.
TEST_F(Zr4OnDemo, ADiscoveryReadsARegisterPageItMappedBefore) {
  uint32_t v = 0;
  {
    // The mapping is shared as long as this object lives, so the reads to be compared must stay
    // inside the block.
    vtdisc::DiscoveryScope discovery;
    SeamRecorder rec;
    Poke("eth5", 0x9810, 0xCAFE0002);
    ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
    EXPECT_EQ(0xCAFE0002u, v);
    // Changed after the page was mapped. A reader that kept the value instead of the mapping would
    // still return 0xCAFE0002.
    Poke("eth5", 0x9810, 0xCAFE0003);
    ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
    EXPECT_EQ(0xCAFE0003u, v);
    // 0x9814 lies in the same page as 0x9810, so the count of mappings stays at 1.
    ASSERT_EQ(0u, reg_read(&eth5_, 0x9814, &v));
    EXPECT_EQ(1, rec.Count(vtdm::DriverEvent::kMap));
    EXPECT_FALSE(rec.Opened("/debug/"));
  }
  SeamRecorder rec;
  ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
  ASSERT_EQ(0u, reg_read(&eth5_, 0x9810, &v));
  // With the discovery over, each read maps the page for itself, two reads giving two mappings.
  EXPECT_EQ(2, rec.Count(vtdm::DriverEvent::kMap));
}

TEST_F(Zr4OnDemo, ConfigurationWindowAgreesWithTheRegisters) {
  int h = open_device(eth5_.domain_no, eth5_.bus_no, eth5_.device_no, eth5_.function_no, O_RDWR);
  ASSERT_GE(h, 0);
  uint32_t id = 0;
  ASSERT_EQ(0u, vt_read_pci_config(h, 0, &id));
  EXPECT_EQ(0x1E6Cu, id & 0xFFFF);
  EXPECT_EQ(0x1656u, id >> 16);
  // The address must be written first, as the data word shows the register that the address word
  // selects.
  ASSERT_EQ(0u, vt_write_pci_config(h, vtdm::chipregs::kCfgRegWindowAddr, vtdm::chipregs::kZr4RegChipNum));
  uint32_t viaWindow = 0, direct = 0;
  ASSERT_EQ(0u, vt_read_pci_config(h, vtdm::chipregs::kCfgRegWindowData, &viaWindow));
  ASSERT_EQ(0u, reg_read(&eth5_, vtdm::chipregs::kZr4RegChipNum, &direct));
  EXPECT_EQ(direct, viaWindow);
  EXPECT_EQ(0x1656u, direct);
  vtdm::GetDriver().Close(h);
  // The closed handle gives different codes for a read, 105, and a write, 99.
  EXPECT_EQ(105u, vt_read_pci_config(h, 0, &id));   // closed
  EXPECT_EQ(99u, vt_write_pci_config(h, 0x78, 0));
  EXPECT_LT(open_device(0, 0x33, 0, 0, O_RDONLY), 0);
}

TEST_F(Zr4OnDemo, PortIdentityAndSpeeds) {
  // Works on copies, so the records found by SetUp stay as they were.
  ADAPTER_INFO a = eth5_, b = eth6_;
  ASSERT_EQ(0, UpdateK8YxxAdapterInfo(&a));
  ASSERT_EQ(0, UpdateK8YxxAdapterInfo(&b));
  EXPECT_EQ(2u, a.uMaxPhyPorts);
  EXPECT_EQ(2u, b.uMaxPhyPorts);
  EXPECT_EQ(0u, a.port_id);
  EXPECT_EQ(1u, b.port_id);
  EXPECT_EQ(0u, a.path_id);
  EXPECT_EQ(1u, b.path_id);
  EXPECT_EQ(1u, b.pf_id);
  EXPECT_EQ(0x2u | 0x8u, a.speed_cap_mask);  // 10G and 25G
  EXPECT_EQ(25000u, a.phy_link_speed_mbps);
  EXPECT_EQ(0u, a.is_incompatible);
  // A function that is not there cannot be identified: nothing changes.
  ADAPTER_INFO c = eth5_;
  c.function_no = 6;
  // Marker values that identification would overwrite; finding them unchanged shows that a failed
  // call leaves the record alone.
  c.uMaxPhyPorts = 77;
  c.speed_cap_mask = 0x5;
  EXPECT_NE(0, UpdateK8YxxAdapterInfo(&c));
  EXPECT_EQ(77u, c.uMaxPhyPorts);
  EXPECT_EQ(0x5u, c.speed_cap_mask);
}

TEST_F(Zr4OnDemo, BootAgentBlockOfThePortAndOfStorageFunctions) {
  using namespace vtdm::chiplayout;
  for (uint32_t i = 0; i < kBootCfgWords; ++i) {
    // Each word tells its port and its index: 212 is word 12 of port 1. A wrong stride or a
    // shifted field therefore shows in the number.
    Poke("eth5", kZr4RegBootCfgBase + 4 * i, 100 + i);                          // port 0
    Poke("eth6", kZr4RegBootCfgBase + kZr4RegBootCfgPortStride + 4 * i, 200 + i);  // port 1
  }
  Vt_RBX_PARAMS p{};
  p.version = 3;
  ASSERT_EQ(0u, GetK8YXXRbxCfg(&eth6_, &p));
  EXPECT_EQ(200u, p.rbx_enable);
  EXPECT_EQ(201u, p.boot_prot);
  EXPECT_EQ(212u, p.prevent_iscsi);
  // The storage function reads through its NIC function.
  ADAPTER_INFO storage = eth6_;
  storage.flags |= VTMAPI_ISCSI_FUNC;
  // The copy comes from eth6, but function 2 leads to the block of port 0, so 100 is expected
  // below and not 200. The service name is no network interface, so it cannot lead back to eth6.
  storage.function_no = 2;
  snprintf(storage.service_name, sizeof storage.service_name, "host9");
  p = Vt_RBX_PARAMS{};
  p.version = 3;
  ASSERT_EQ(0u, GetK8YXXRbxCfg(&storage, &p));
  EXPECT_EQ(100u, p.rbx_enable);
  storage.bus_no = 0x33;  // no NIC function on that device
  EXPECT_EQ(5u, GetK8YXXRbxCfg(&storage, &p));
  ADAPTER_INFO lost = eth5_;
  lost.bus_no = 0x33;  // a port that cannot be identified has no physical ports
  EXPECT_EQ(1u, GetK8YXXRbxCfg(&lost, &p));
}

TEST_F(Zr4OnDemo, FecModeThroughDebugfs) {
  // Two different modes are set and read back, so a getter that returned a fixed value would fail.
  EXPECT_EQ(0u, vt_set_fec_mode_dbgfs(&eth5_, 4));
  uint32_t fec = 0;
  EXPECT_EQ(0u, vt_get_fec_mode_dbgfs(&eth5_, &fec));
  EXPECT_EQ(4u, fec);
  EXPECT_EQ(0u, vt_set_fec_mode_dbgfs(&eth5_, 1));
  EXPECT_EQ(0u, vt_get_fec_mode_dbgfs(&eth5_, &fec));
  EXPECT_EQ(1u, fec);
  EXPECT_EQ(5u, vt_get_fec_mode_dbgfs(&eth5_, nullptr));
  Fault("eth5", "open.debugfs", ENOENT);
  EXPECT_EQ(28u, vt_get_fec_mode_dbgfs(&eth5_, &fec));
  EXPECT_EQ(28u, vt_set_fec_mode_dbgfs(&eth5_, 4));
}

TEST_F(Zr4OnDemo, RdmaStateAndParameters) {
  // Starting from 9 shows that the zeros expected for eth6 are written by the calls.
  uint32_t status = 9, mtu = 9;
  EXPECT_EQ(0, get_current_roce_status(&eth5_, &status));
  EXPECT_EQ(1u, status);  // iSER over RoCE on eth5
  EXPECT_EQ(0, get_current_roce_mtu(&eth5_, &mtu));
  EXPECT_EQ(1024u, mtu);  // what fits 1500 after the RoCE headers
  EXPECT_EQ(0, get_current_roce_status(&eth6_, &status));
  EXPECT_EQ(0u, status);
  EXPECT_EQ(0, get_current_roce_mtu(&eth6_, &mtu));
  EXPECT_EQ(0u, mtu);

  char buf[16];
  uint32_t len = sizeof buf;
  EXPECT_EQ(0, GetCurrentVal(&eth5_, "RDMAMode", buf, &len));
  EXPECT_STREQ("1", buf);
  // The length is passed by address, so it is set to the buffer's size again before each call.
  len = sizeof buf;
  EXPECT_EQ(0, GetCurrentVal(&eth5_, "RDMACurrMTU", buf, &len));
  EXPECT_STREQ("3", buf);
  // RDMACurrMTU is a code and not a number of bytes: 1024 bytes reads as 3, and the larger
  // interface MTU raises it to 5.
  SetState("eth5", "mtu", "9000");
  len = sizeof buf;
  EXPECT_EQ(0, GetCurrentVal(&eth5_, "RDMACurrMTU", buf, &len));
  EXPECT_STREQ("5", buf);
  std::string file = vtdm::RootPath(std::string("/opt/Veltrin_Corporation/vtmapilnx/") +
                                    eth5_.adapter.permanent_mac_addr + "/advParam");
  // The reads recorded these values. The 3 read earlier has been replaced, so a key keeps one
  // line.
  EXPECT_EQ("RDMAMode=1\nRDMACurrMTU=5\n", ReadText(file));
  // The setters change nothing and record nothing.
  EXPECT_EQ(0, SetCurrentVal(&eth5_, "RDMAMode", "2"));
  EXPECT_EQ(0, SetCurrentVal(&eth5_, "RDMACurrMTU", "1"));
  EXPECT_EQ("RDMAMode=1\nRDMACurrMTU=5\n", ReadText(file));
  EXPECT_EQ(0, SetRoCECurVal(&eth5_, "2"));
  EXPECT_EQ(0, SetRoCECurMtuVal(&eth5_, "1"));
  EXPECT_EQ("RDMAMode=1\nRDMACurrMTU=5\n", ReadText(file));
  len = sizeof buf;
  EXPECT_EQ(0, GetRoCECurMtuVal(&eth5_, buf, &len));
  EXPECT_STREQ("5", buf) << "the setter left the MTU as it was";

  // An RNIC is iWARP.
  WriteText(vtdm::RootPath("/sys/class/infiniband/ozdr0/node_type"), "4: RNIC\n");
  EXPECT_EQ(0, get_current_roce_status(&eth5_, &status));
  EXPECT_EQ(2u, status);

  // Other families do not have these parameters.
  ADAPTER_INFO eth3;
  ASSERT_TRUE(FindNic("eth3", &eth3));
  len = sizeof buf;
  EXPECT_EQ(36, GetCurrentVal(&eth3, "RDMAMode", buf, &len));
  EXPECT_EQ(36, GetCurrentVal(&eth3, "RDMACurrMTU", buf, &len));
}
