// A function's partitioning, SR-IOV and VLAN table through the facade on the
// demo host: read, changed, read back; the reboot-required answer and its
// event; what reached the simulated adapters; a second process that is
// blocked or stale; and the refusals.
#include "ApiTestUtil.h"
#include "SimPort.h"
#include "VtCallFrame.h"
#include "VtSharedMem.h"
#include "VtmapiApi.h"
#include "VtmapiPartCfg.h"

#include <csignal>
#include <memory>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

// A member of a packed record, by value (a reference to it may be misaligned).
template <class T>
T V(T value) {
  return value;
}

VtDM_UINT32 HostHandle() {
  VtDM_HostInfo host;
  memset(&host, 0, sizeof host);
  EXPECT_EQ(VtDM_eOk, VtDM_GetHostInfo(&host));
  return host.Handle;
}

bool HasEvent(VtDM_UINT32 handle, eVtDM_CONFIG_TYPES kind) {
  for (const auto& e : DrainEvents())
    if (e.first == handle && e.second == static_cast<VtDM_UINT32>(kind)) return true;
  return false;
}

std::string Nvram(const std::string& root, const char* ifname, off_t at, size_t n) {
  std::string out(n, '\0');
  int fd = open((root + "/sim/" + ifname + "/nvram.bin").c_str(), O_RDONLY);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(static_cast<ssize_t>(n), pread(fd, &out[0], n, at));
  close(fd);
  return out;
}

std::string Be(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t w : words)
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>(w >> s);
  return out;
}

VtDM_NIC_PART_CFG PartRecord() {
  VtDM_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 5;
  return c;
}

}  // namespace

TEST(ApiPartition, MorvikPartitioningReadChangedReadBack) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth3");
  ASSERT_NE(0u, f);
  VtDM_NIC_PART_CFG c = PartRecord();
  c.version = 1;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetNicPartCfg(f, &c)) << "version 5 is required";
  c.version = 5;
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(f, &c));
  EXPECT_EQ(1u, V(c.flags)) << "the demo Morvik adapter is partitioned";
  EXPECT_EQ(100u, V(c.func_cfg[0].max_bw));
  DrainEvents();

  c.flags = 1;
  c.func_cfg[2].min_bw = 30;
  c.func_cfg[2].max_bw = 70;
  c.func_cfg[2].net_mac_addr = 0x02AA00181000ull;  // 00:10:18:00:AA:02, the address bytes first
  c.port_cfg[1].flow_control = 2;
  c.func_cfg[2].reserved[0] = 0xDEADBEEF;  // not mapped: never reaches the adapter
  const VtDM_NIC_PART_CFG sent = c;
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetNicPartCfg(f, &c));
  EXPECT_EQ(0, memcmp(&sent, &c, sizeof c)) << "a setter never writes the caller's record";
  EXPECT_TRUE(HasEvent(HostHandle(), SET_NIC_PARTITION_CFG));
  // Function 2's record of the partition image at 0x10000 + 52 + 96.
  EXPECT_EQ(Be({0x461E00, 0x0010, 0x1800AA02}), Nvram(api.root(), "eth3", 0x10000 + 148, 12));
  EXPECT_EQ(Be({2}), Nvram(api.root(), "eth3", 0x10000 + 4 + 12, 4));

  VtDM_NIC_PART_CFG back = PartRecord();
  ASSERT_EQ(VtDM_eOk, VtDM_GetNicPartCfg(f, &back));
  EXPECT_EQ(1u, V(back.flags));
  EXPECT_EQ(30u, V(back.func_cfg[2].min_bw));
  EXPECT_EQ(70u, V(back.func_cfg[2].max_bw));
  EXPECT_EQ(0x02AA00181000ull, V(back.func_cfg[2].net_mac_addr));
  EXPECT_EQ(2u, V(back.port_cfg[1].flow_control));
  EXPECT_EQ(0u, V(back.func_cfg[2].reserved[0]));
  EXPECT_EQ(VtDM_eOk, VtDM_SetNicPartCfg(f, &back)) << "the same settings again: no reboot needed";

  c.func_cfg[0].max_bw = 120;
  EXPECT_NE(VtDM_eOk, VtDM_SetNicPartCfg(f, &c));
  EXPECT_EQ(Be({0x461E00}), Nvram(api.root(), "eth3", 0x10000 + 148, 4));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetNicPartCfg(f, nullptr));
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_SetNicPartCfg(f, nullptr));
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_GetNicPartCfg(HostHandle(), &back)) << "not a function";
  EXPECT_EQ(VtDM_eInvalidTmFunctionHash, VtDM_SetNicPartCfg(0x1234, &back));
}

TEST(ApiPartition, Zr4PartitioningAndTheBootProtocolOfRemovedPersonalities) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth5");
  ASSERT_NE(0u, f);
  VtDM_K8YXX_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 1;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetK8YXXNicPartCfg(f, &c)) << "version 8 is required";
  c.version = 8;
  ASSERT_EQ(VtDM_eOk, VtDM_GetK8YXXNicPartCfg(f, &c));
  EXPECT_EQ(1u, V(c.flags)) << "the demo Zr4 adapter is partitioned";
  EXPECT_EQ(100u, V(c.func_cfg[0].max_bw));
  EXPECT_EQ(3u, V(c.func_cfg[0].flags)) << "enabled, Ethernet";
  DrainEvents();
  c.flags = 1;
  c.default_mode_dev_caps = 0x6;
  c.func_cfg[2].func_cap = 0x4;
  c.func_cfg[2].flags = 0x1;
  c.func_cfg[3].func_cap = 0x4;
  c.func_cfg[3].flags = 0x1;
  c.func_cfg[2].max_bw = 50;
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetK8YXXNicPartCfg(f, &c));
  EXPECT_TRUE(HasEvent(HostHandle(), SET_K8YXX_NIC_PARTITION_CFG));
  VtDM_K8YXX_NIC_PART_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 8;
  ASSERT_EQ(VtDM_eOk, VtDM_GetK8YXXNicPartCfg(f, &back));
  EXPECT_EQ(1u, V(back.flags));
  EXPECT_EQ(0x6u, V(back.default_mode_dev_caps));
  EXPECT_EQ(50u, V(back.func_cfg[2].max_bw));
  EXPECT_EQ(0x4u, V(back.func_cfg[3].func_cap));
  EXPECT_NE(VtDM_eOk, VtDM_GetK8YXXNicPartCfg(FunctionOf("eth3"), &back)) << "a Morvik function";
}

TEST(ApiPartition, RemovedIscsiPersonalityTakesTheIscsiBootAway) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth5");
  ASSERT_NE(0u, f);
  // The device-access handles of the two Zr4 ports' network functions.
  uint32_t nic5 = 0, nic6 = 0;
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName("eth5", &nic5));
  ASSERT_EQ(0u, VtmapiGetHandleByServiceName("eth6", &nic6));
  Vt_RBX_PARAMS rbx;
  memset(&rbx, 0, sizeof rbx);
  rbx.version = 3;
  rbx.rbx_enable = 1;
  rbx.boot_prot = 4;
  ASSERT_EQ(0u, VtmapiSetRBXParams(nic5, &rbx));
  rbx.boot_prot = 5;
  ASSERT_EQ(0u, VtmapiSetRBXParams(nic6, &rbx));

  VtDM_K8YXX_NIC_PART_CFG c;
  memset(&c, 0, sizeof c);
  c.version = 8;
  c.flags = 1;
  c.func_cfg[2].func_cap = 0x4;  // port 0: iSCSI taken away
  c.func_cfg[3].func_cap = 0x4;  // port 1: iSCSI taken away, but it boots from FCoE
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetK8YXXNicPartCfg(f, &c));
  memset(&rbx, 0, sizeof rbx);
  rbx.version = 3;
  ASSERT_EQ(0u, VtmapiGetRBXParams(nic5, &rbx));
  EXPECT_EQ(0u, rbx.boot_prot);
  EXPECT_EQ(1u, rbx.rbx_enable) << "only the protocol changes";
  ASSERT_EQ(0u, VtmapiGetRBXParams(nic6, &rbx));
  EXPECT_EQ(5u, rbx.boot_prot);
}

TEST(ApiPartition, SriovSettingAndTables) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth3");
  ASSERT_NE(0u, f);
  VtDM_UINT32 sriov = 9, vfs = 9;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(f, &sriov, &vfs));
  EXPECT_EQ(0u, sriov);
  EXPECT_EQ(0u, vfs);
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetSRIOVforSF(f, nullptr, &vfs));
  EXPECT_EQ(VtDM_eBadThirdParams, VtDM_GetSRIOVforSF(f, &sriov, nullptr));
  DrainEvents();
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetSRIOVforSF(f, 1, 4));
  EXPECT_TRUE(HasEvent(HostHandle(), SET_SRIOV_FOR_SF));
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(f, &sriov, &vfs));
  EXPECT_EQ(1u, sriov);
  EXPECT_EQ(4u, vfs);
  EXPECT_NE(VtDM_eOk, VtDM_SetSRIOVforSF(f, 1, 4096)) << "more VFs than the function has";

  // The demo Morvik function offers 64 VFs (its device's); two are enabled.
  const std::string fn = api.root() + "/sys/bus/pci/devices/0000:04:00.0";
  std::ofstream(fn + "/sriov_numvfs") << "2\n";
  ASSERT_EQ(0, mkdir((fn + "/virtfn0").c_str(), 0755));
  ASSERT_EQ(0, mkdir((fn + "/virtfn1").c_str(), 0755));
  VtDM_SRIOV_SWITCH_INFO sw;
  memset(&sw, 0, sizeof sw);
  sw.version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetSRIOVSwitchInfo(f, &sw));
  sw.version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVSwitchInfo(f, &sw));
  EXPECT_EQ(64u, V(sw.num_of_hw_available_vfs));
  EXPECT_EQ(62u, V(sw.num_of_available_vfs));
  EXPECT_EQ(4u, V(sw.switch_friendly_name.length));
  // One character a 16-bit unit, zero behind.
  const VtDM_UINT16 eth3[] = {'e', 't', 'h', '3', 0};
  EXPECT_EQ(0, memcmp(sw.switch_friendly_name.name, eth3, sizeof eth3));
  VtDM_SRIOV_SWITCH_STATS st;
  memset(&st, 0, sizeof st);
  st.version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVSwitchStats(f, &st));
  EXPECT_EQ(2u, V(st.num_of_active_vfs));

  VtDM_UINT32 n = 77;
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetSRIOVVFInfo(f, &n, nullptr));
  EXPECT_EQ(2u, n);
  VtDM_UINT32 zero = 0;
  std::vector<VtDM_SRIOV_VF_INFO> recs(2);
  std::vector<VtDM_SRIOV_VF_INFO*> ptrs;
  for (auto& r : recs) {
    memset(&r, 0, sizeof r);
    r.version = 1;
    ptrs.push_back(&r);
  }
  EXPECT_EQ(VtDM_eBadSecondParams, VtDM_GetSRIOVVFInfo(f, &zero, ptrs.data()));
  recs[1].version = 3;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_GetSRIOVVFInfo(f, &n, ptrs.data()));
  recs[1].version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVVFInfo(f, &n, ptrs.data()));
  EXPECT_EQ(2u, n) << "the count is not changed";
  EXPECT_EQ(1u, V(recs[1].vf_header.relative_vf_id));
  VtDM_UINT32 one = 1;
  recs[1].vf_header.relative_vf_id = 0xEE;
  ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVVFInfo(f, &one, ptrs.data()));
  EXPECT_EQ(0xEEu, V(recs[1].vf_header.relative_vf_id)) << "no entry beyond the caller's count is touched";
  n = 0;
  EXPECT_EQ(VtDM_eBufferTooSmall, VtDM_GetSRIOVVFStats(f, &n, nullptr));
  EXPECT_EQ(2u, n);
}

// The VF count through the C API against a function's bound, the VFs its
// SR-IOV capability offers (the host's sriov_totalvfs: 64 for the demo
// Morvik's functions, 96 for its Zr4's), and the switch's (1, on): below and
// at the bound a change is written and answers reboot required; above it,
// the largest count and a switch of 2 are refused as an invalid parameter,
// keeping what was last written.
TEST(ApiPartition, TheVfCountIsBoundedByWhatTheFunctionOffers) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const struct {
    const char* ifname;
    const char* bdf;
    VtDM_UINT32 offered;  // the host description's
  } functions[] = {{"eth4", "0000:04:00.1", 64}, {"eth5", "0000:05:00.0", 96}};
  for (const auto& fn : functions) {
    SCOPED_TRACE(fn.ifname);
    std::string text;
    ASSERT_TRUE(vtdm::ReadFile(api.root() + "/sys/bus/pci/devices/" + fn.bdf + "/sriov_totalvfs", text));
    const VtDM_UINT32 total = static_cast<VtDM_UINT32>(std::stoul(text));
    ASSERT_EQ(fn.offered, total);
    const VtDM_UINT32 f = FunctionOf(fn.ifname);
    ASSERT_NE(0u, f);
    const struct {
      VtDM_UINT32 sriov, vfs;
      VtDM_Status answer;
      VtDM_UINT32 heldSriov, heldVfs;
    } rows[] = {
        {1, total - 1, VtDM_eREBOOT_REQUIRED, 1, total - 1},
        {1, total, VtDM_eREBOOT_REQUIRED, 1, total},
        {1, total + 1, VtDM_eINVALID_PARAMETER, 1, total},
        {1, 0xFFFFFFFF, VtDM_eINVALID_PARAMETER, 1, total},
        {0, 0, VtDM_eREBOOT_REQUIRED, 0, 0},
        {2, 1, VtDM_eINVALID_PARAMETER, 0, 0},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE("switch " + std::to_string(r.sriov) + ", " + std::to_string(r.vfs) + " VFs");
      EXPECT_EQ(r.answer, VtDM_SetSRIOVforSF(f, r.sriov, r.vfs));
      VtDM_UINT32 sriov = 9, vfs = 9;
      ASSERT_EQ(VtDM_eOk, VtDM_GetSRIOVforSF(f, &sriov, &vfs));
      EXPECT_EQ(r.heldSriov, sriov);
      EXPECT_EQ(r.heldVfs, vfs);
    }
  }
}

TEST(ApiPartition, VlanTable) {
  ApiOnHost api(vtdm_test::DemoWithoutVlanTable());
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth4");
  ASSERT_NE(0u, f);
  VtDM_NIC_VLAN_TABLE_CFG t;
  memset(&t, 0, sizeof t);
  t.Version = 1;
  EXPECT_NE(VtDM_eOk, VtDM_GetVLANTableCfg(f, &t)) << "no table in NVRAM yet";
  DrainEvents();
  t.PortCfg[1].VlanMode = 1;
  t.FuncCfg[1].VlanID = 200;
  t.FuncCfg[1].VlanPriority = 3;
  t.FuncCfg[1].VlanIdPool[25] = 0x01;  // VLAN 200
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetVLANTableCfg(f, &t));
  EXPECT_TRUE(HasEvent(HostHandle(), SET_VLAN_TABLE_CFG));
  EXPECT_EQ(Be({1, 0, 0, 1}), Nvram(api.root(), "eth4", 0x13000, 16));
  EXPECT_EQ(Be({0x300C8}), Nvram(api.root(), "eth4", 0x13000 + 28, 4));
  VtDM_NIC_VLAN_TABLE_CFG back;
  memset(&back, 0, sizeof back);
  back.Version = 1;
  ASSERT_EQ(VtDM_eOk, VtDM_GetVLANTableCfg(f, &back));
  EXPECT_EQ(1u, V(back.PortCfg[1].VlanMode));
  EXPECT_EQ(200u, V(back.FuncCfg[1].VlanID));
  EXPECT_EQ(3u, V(back.FuncCfg[1].VlanPriority));
  EXPECT_EQ(0x01u, V(back.FuncCfg[1].VlanIdPool[25]));
  t.Version = 2;
  EXPECT_EQ(VtDM_eVersionNotSupported, VtDM_SetVLANTableCfg(f, &t));
}

TEST(ApiPartition, NivConfigurationWithoutFacade) {
  ApiOnHost api;
  ASSERT_EQ(VtDM_eOk, api.status);
  const VtDM_UINT32 f = FunctionOf("eth3");
  VtDM_NIV_CFG n;
  memset(&n, 0, sizeof n);
  n.version = 3;
  n.flags = 1;
  n.func_cfg[0].bw_weight = 60;
  strcpy(n.func_cfg[0].profile_name, "silver");
  EXPECT_EQ(VtDM_eOk, Vt_setNivCfg(f, &n)) << "an NIV write asks for no reboot";
  VtDM_NIV_CFG back;
  memset(&back, 0, sizeof back);
  back.version = 3;
  ASSERT_EQ(VtDM_eOk, Vt_getNivCfg(f, &back));
  EXPECT_EQ(60u, V(back.func_cfg[0].bw_weight));
  EXPECT_STREQ("silver", back.func_cfg[0].profile_name);
  back.version = 1;
  EXPECT_EQ(VtDM_eVersionNotSupported, Vt_getNivCfg(f, &back));
}

// ---- A second process: blocked, then stale --------------------------------------------

namespace {

// The other process: holds the function's partitioning block while the first
// one writes, then, with its view stale, tries to write itself.
int Other(const ProcessChannel& ch) {
  if (VtDM_Initialize(1, 1) != VtDM_eOk) return 10;
  const VtDM_UINT32 f = FunctionOf("eth3");
  if (f == 0) return 11;
  {
    VtSMBlockingHelper block;
    block.VtSetBlocking(f, SET_NIC_PARTITION_CFG);
    if (!block.VtIsBlocked()) return 12;
    ch.Send('B');
    if (ch.Receive() != 'r') return 13;
  }
  ch.Send('R');
  if (ch.Receive() != 'W') return 14;
  VtDM_NIC_PART_CFG c = PartRecord();
  c.func_cfg[0].max_bw = 10;
  if (VtDM_SetNicPartCfg(f, &c) != VtDM_eInvalidSequenceNumber) return 15;
  if (VtDM_Refresh(HostHandle(), 0xFFFFFFFF) != VtDM_eOk) return 16;
  if (VtDM_SetNicPartCfg(f, &c) != VtDM_eREBOOT_REQUIRED) return 17;
  if (VtDM_UnInitialize() != VtDM_eOk) return 18;
  return 0;
}

}  // namespace

TEST(ApiPartition, SecondProcessIsBlockedThenStale) {
  ScopedHost demo("demo");
  ProcessChannel ch;
  const pid_t pid = ForkWithChannel(Other, &ch);
  ASSERT_GE(pid, 0);
  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  const VtDM_UINT32 f = FunctionOf("eth3");
  ASSERT_NE(0u, f);
  EXPECT_EQ('B', ch.Receive());
  VtDM_NIC_PART_CFG c = PartRecord();
  c.func_cfg[0].max_bw = 40;
  EXPECT_EQ(VtDM_eSMInBusyState, VtDM_SetNicPartCfg(f, &c));
  // The demo adapter's first partition: enabled with Ethernet and FCoE (eth3's
  // FCoE child), the whole bandwidth.
  EXPECT_EQ(Be({0x64000B}), Nvram(demo.root(), "eth3", 0x10000 + 52, 4)) << "nothing written while blocked";
  ch.Send('r');
  EXPECT_EQ('R', ch.Receive());
  EXPECT_EQ(VtDM_eREBOOT_REQUIRED, VtDM_SetNicPartCfg(f, &c));
  ch.Send('W');
  int status = 0;
  ASSERT_EQ(pid, waitpid(pid, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "step of the other process that failed";
  EXPECT_EQ(Be({0x0A0000}), Nvram(demo.root(), "eth3", 0x10000 + 52, 4)) << "the other's write after refreshing";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
  ch.Close();
}

// ---- The adapter's extended VPD image ------------------------------------------------

TEST(ApiPartition, ExtendedVpdKeywordsReachTheAdapter) {
  ScopedHost demo("demo");
  // A VPD image with the keyword "YX" in its read-only section, padded to
  // whole words; the NVRAM area holds its length (big-endian) and the image
  // with every word's bytes reversed.
  std::vector<uint8_t> vpd = {0x82, 3, 0, 'E', 'X', 'T', 0x90, 13, 0, 'Y', 'X', 6, 'e', 'x', 't', '-', 'v', 'p',
                              'R', 'V', 1, 0, 0x78};
  while (vpd.size() % 4 != 0) vpd.push_back(0);
  std::string area = Be({static_cast<uint32_t>(vpd.size())});
  for (size_t i = 0; i < vpd.size(); i += 4)
    for (int b = 3; b >= 0; --b) area += static_cast<char>(vpd[i + b]);
  // Written through the simulated adapter, as its driver would store it; the
  // adapter's one NVRAM is seen through both ports.
  for (const char* ifname : {"eth3", "eth4"}) {
    std::unique_ptr<vtdm::sim::SimPort> port = vtdm::sim::SimPort::Open(demo.root(), ifname);
    ASSERT_TRUE(port != nullptr);
    ASSERT_TRUE(port->WriteImage("nvram.bin", 0x14800, area.data(), area.size()));
  }

  ASSERT_EQ(VtDM_eOk, VtDM_Initialize(1, 1));
  bool found = false;
  for (VtDM_UINT32 a : Children(VtDM_GetAdapterHandles, 0)) {
    VtDM_UINT32 n = 0;
    if (VtDM_GetVPDInfo(a, &n, nullptr) != VtDM_eOk || n == 0) continue;
    std::vector<VtDM_VPD_INFO> recs(n);
    std::vector<VtDM_VPD_INFO*> ptrs;
    for (auto& r : recs) {
      memset(&r, 0, sizeof r);
      r.Version = 1;
      ptrs.push_back(&r);
    }
    ASSERT_EQ(VtDM_eOk, VtDM_GetVPDInfo(a, &n, ptrs.data()));
    for (const auto& r : recs)
      if (strcmp(r.VPDTag, "YX") == 0) {
        EXPECT_STREQ("ext-vp", r.VPDValue);
        found = true;
      }
  }
  EXPECT_TRUE(found) << "the Morvik adapter lists the keyword of its extended VPD";
  EXPECT_EQ(VtDM_eOk, VtDM_UnInitialize());
}
