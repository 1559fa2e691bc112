// The records an administrator writes, whole, across both roads of one host:
// distinct values in every field the record's write keeps are written
// through the library on the agent's root, the record read through the
// agent is compared whole with what was written; other distinct values are
// written through the agent and the record read through the library there
// is compared whole again. The expected records are built by hand from the
// C API and wire declarations (which fields a write keeps, which the agent
// leaves out) on top of the record as the host held it before.
#include "ApiTestUtil.h"
#include "HostApi.h"
#include "HostApiIscsiDevice.h"
#include "AgentProcess.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

using remote_test::List;
using remote_test::Remote;

constexpr GAM_STATUS kWholeRebootRequired = 0x70000133;

// The demo host on a root of this suite's own, which its agent serves.
const std::string& WholeRecordsRoot() {
  static const std::string root = vtdm_test::BuildHost("demo");
  return root;
}

// Where two records differ (the first ranges of bytes), for the failure
// message.
template <class R>
std::string Differences(const R& expected, const R& seen) {
  const auto* a = reinterpret_cast<const unsigned char*>(&expected);
  const auto* b = reinterpret_cast<const unsigned char*>(&seen);
  std::ostringstream text;
  text << std::hex << std::setfill('0');
  int ranges = 0;
  for (size_t i = 0; i < sizeof(R) && ranges < 12;) {
    if (a[i] == b[i]) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < sizeof(R) && a[end] != b[end] && end - i < 8) ++end;
    text << "\n  bytes " << std::dec << i << ".." << end - 1 << std::hex << ": expected";
    for (size_t k = i; k < end; ++k) text << " " << std::setw(2) << int(a[k]);
    text << ", seen";
    for (size_t k = i; k < end; ++k) text << " " << std::setw(2) << int(b[k]);
    ++ranges;
    i = end;
  }
  return text.str();
}

#define EXPECT_WHOLE(expected, seen) \
  EXPECT_EQ(0, memcmp(&(expected), &(seen), sizeof(expected))) << "records of " << sizeof(expected) << " bytes differ:" << Differences(expected, seen)

// One record an administrator writes: the object it belongs to, its read
// and write (by host and object), the distinct values of every field its
// write keeps (two sets, for the two writes), what the agent's road answers
// otherwise (fields it leaves out), and what a write answers.
template <class R>
struct Writable {
  std::function<uint32_t(uint32_t hostId)> object;
  std::function<void(R&)> prepare;  // a record to be read (its version)
  std::function<GAM_STATUS(uint32_t, uint32_t, R*)> read;
  std::function<GAM_STATUS(uint32_t, uint32_t, R*)> write;
  std::function<void(R&, int set)> distinct;
  std::function<void(R&)> throughAgent;  // a record as the agent's read gives it
  std::function<void(R&)> agentWrites;   // a record as the agent's write keeps it
  // What the library reports of its own in a record (the state of the
  // device, not settings), taken from its read after a write.
  std::function<void(R& expected, const R& libraryRead)> libraryReports;
  GAM_STATUS answer = 0;
  // What the write of the host's own record answers, where it is not the
  // answer of a write of distinct values.
  std::function<GAM_STATUS(const R& before)> restoreAnswer;
};

// The calls of one object by handle, as the read and write of a Writable.
template <class R>
std::function<GAM_STATUS(uint32_t, uint32_t, R*)> ByHandle(GAM_STATUS (*call)(uint32_t, R*)) {
  return [call](uint32_t, uint32_t object, R* r) { return call(object, r); };
}

template <class R>
R Cleared(const Writable<R>& w) {
  R r;
  memset(&r, 0, sizeof r);
  if (w.prepare) w.prepare(r);
  return r;
}

class WholeRecordRoads : public remote_test::RoadsTest {
 protected:
  // Writes set 1 through the library on the agent's root and compares the
  // agent's read; writes set 2 through the agent and compares the library's
  // read; each road also reads its own write. The host gets its record back.
  template <class R>
  void RoundTrip(const Writable<R>& w) {
    const std::string& root = WholeRecordsRoot();
    uint32_t object = 0;
    R before = Cleared(w), first = Cleared(w), firstLocal = Cleared(w);
    remote_test::LibraryOn(root, [&](uint32_t hostId) {
      object = w.object(hostId);
      EXPECT_NE(0u, object);
      EXPECT_EQ(0, w.read(hostId, object, &before));
      first = before;
      w.distinct(first, 1);
      R written = first;
      EXPECT_EQ(w.answer, w.write(hostId, object, &written));
      EXPECT_EQ(0, w.read(hostId, object, &firstLocal));
      return 0;
    });
    ASSERT_NE(0u, object);
    SCOPED_TRACE("object 0x" + [&] { std::ostringstream o; o << std::hex << object; return o.str(); }());
    if (w.libraryReports) w.libraryReports(first, firstLocal);
    EXPECT_WHOLE(first, firstLocal);

    // The agent starts after the library's write, as it would on a host
    // configured before: its view of the host is not older than the write.
    vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
    ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
    uint32_t hostId = Connect(Remote());
    ASSERT_EQ(object, w.object(hostId)) << "the same object on both roads";
    R firstRemote = Cleared(w);
    EXPECT_EQ(0, w.read(hostId, object, &firstRemote));
    R expected = first;
    if (w.throughAgent) w.throughAgent(expected);
    EXPECT_WHOLE(expected, firstRemote);

    R second = first;
    w.distinct(second, 2);
    R written = second;
    EXPECT_EQ(w.answer, w.write(hostId, object, &written));
    if (w.agentWrites) w.agentWrites(second);
    // The client keeps the agent's records of the host (the FCoE and iSCSI
    // devices' among them) until they are read again, as a tool does after
    // a change.
    EXPECT_EQ(0, GAM_Refresh(hostId, 0));
    R secondRemote = Cleared(w);
    EXPECT_EQ(0, w.read(hostId, object, &secondRemote));
    GAM_DisconnectHost(&hostId);

    const R secondLocal = remote_test::LibraryOn(root, [&](uint32_t localId) {
      R r = Cleared(w);
      EXPECT_EQ(0, w.read(localId, object, &r));
      // The host takes its record back, with the answer of any write of
      // that record: at once, or at its next boot for a record the adapter
      // keeps in its NVRAM.
      R back = before;
      EXPECT_EQ(w.restoreAnswer ? w.restoreAnswer(before) : w.answer, w.write(localId, object, &back));
      return r;
    });
    if (w.libraryReports) w.libraryReports(second, secondLocal);
    EXPECT_WHOLE(second, secondLocal);
    expected = second;
    if (w.throughAgent) w.throughAgent(expected);
    EXPECT_WHOLE(expected, secondRemote);
  }

  // Objects of a host.
  static std::vector<uint32_t> Ports(uint32_t hostId) {
    std::vector<uint32_t> ports;
    for (uint32_t a : List(GAM_GetAdapterHandles, hostId))
      for (uint32_t p : List(GAM_GetPhyPortHandles, a)) ports.push_back(p);
    return ports;
  }
  static uint32_t FunctionAt(uint32_t hostId, uint32_t bus, uint32_t number) {
    for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId)) {
      GAM_FunctionInfo info;
      memset(&info, 0, sizeof info);
      if (GAM_GetFunctionInfosByHandle(f, &info) == 0 && info.BusNo == bus && info.FunctionNo == number) return f;
    }
    return 0;
  }
};

// A value per field: the base of the set, the field's place and, for the
// records of arrays, the entry's place, kept within a bound.
uint32_t Distinct(int set, uint32_t place, uint32_t bound) { return (static_cast<uint32_t>(set) * 7 + place) % (bound + 1); }

// The first generation's partitioning (the Morvik, bus 4): per port its
// flow control, per function its flags, bandwidths, addresses (MACs of 48
// bits, names of 64) and PF allocation; the tail's flags, FCoE and iSCSI
// boot prevention and SR-IOV words. The write takes effect at the next boot.
TEST_F(WholeRecordRoads, TheFirstGenerationPartitioning) {
  Writable<GAM_NIC_PART_CFG> w;
  w.object = [](uint32_t hostId) { return FunctionAt(hostId, 4, 0); };
  w.prepare = [](GAM_NIC_PART_CFG& r) { r.version = 5; };
  w.read = ByHandle(GAM_GetNicPartCfg);
  w.write = ByHandle(GAM_SetNicPartCfg);
  w.answer = kWholeRebootRequired;
  w.distinct = [](GAM_NIC_PART_CFG& r, int set) {
    for (uint32_t p = 0; p < 2; ++p) {
      r.port_cfg[p].flow_control = static_cast<uint8_t>(Distinct(set, p, 3));
      r.port_cfg2[p].flow_control = static_cast<uint8_t>(Distinct(set, p + 2, 3));
    }
    for (uint32_t f = 0; f < 8; ++f) {
      VtDM_PART_FUNC_CFG& c = r.func_cfg[f];
      const uint64_t s = static_cast<uint64_t>(set);
      c.flags = static_cast<uint8_t>(0x10 * set + f);
      c.min_bw = static_cast<uint8_t>(Distinct(set, 3 * f, 100));
      c.max_bw = static_cast<uint16_t>(Distinct(set, 3 * f + 50, 100));
      c.net_mac_addr = 0x02A1B2C30000ull | s << 12 | f << 4 | 1;
      c.iscsi_mac_addr = 0x02A1B2C30000ull | s << 12 | f << 4 | 2;
      c.fcoe_mac_addr = 0x02A1B2C30000ull | s << 12 | f << 4 | 3;
      c.fcoe_node_wwn = 0x2000001122330000ull | s << 12 | f << 4 | 4;
      c.fcoe_port_wwn = 0x2100001122330000ull | s << 12 | f << 4 | 5;
      c.pf_allocation = 0x100 * set + f + 6;
    }
    r.flags = 0x10u + set;
    r.prevent_fcoe = 0x20u + set;
    r.sriov = 0x30u + set;
    r.sriov_supported = 0x40u + set;
    r.prevent_iscsi = 0x50u + set;
  };
  // The agent's records carry one port entry per port of the adapter (two):
  // the entries of ports 2 and 3 read 0 through the agent, and its write
  // leaves them 0.
  w.throughAgent = w.agentWrites = [](GAM_NIC_PART_CFG& r) {
    for (auto& p : r.port_cfg2) p.flow_control = 0;
  };
  RoundTrip(w);
}

// The Zr4's partitioning (bus 5): the mode flag (default or partitioned),
// the SR-IOV word and the default mode's capabilities; per port its flow
// control and default protocol; per function its flags, bandwidths, MAC and
// names (64 bits each), PF allocation and capabilities. The library keeps
// no LLDP MAC of a port here (it reads 0); the client carries none either.
TEST_F(WholeRecordRoads, TheZr4Partitioning) {
  Writable<GAM_K8YXX_NIC_PART_CFG> w;
  w.object = [](uint32_t hostId) { return FunctionAt(hostId, 5, 0); };
  w.prepare = [](GAM_K8YXX_NIC_PART_CFG& r) { r.version = 8; };
  w.read = ByHandle(GAM_GetK8YXXNicPartCfg);
  w.write = ByHandle(GAM_SetNicPartCfgForZr4);
  w.answer = kWholeRebootRequired;
  w.distinct = [](GAM_K8YXX_NIC_PART_CFG& r, int set) {
    r.flags = 1;
    r.sriov = 0x30u + set;
    r.default_mode_dev_caps = 0x40u + set;
    for (uint32_t p = 0; p < 4; ++p) {
      r.port_cfg[p].flow_control = static_cast<uint8_t>(Distinct(set, p, 3));
      r.port_cfg[p].default_mode_protocol = 0x100u * set + p + 1;
    }
    for (uint32_t f = 0; f < 16; ++f) {
      VtDM_K8YXX_PART_FUNC_CFG& c = r.func_cfg[f];
      const uint64_t s = static_cast<uint64_t>(set);
      c.flags = static_cast<uint8_t>(0x10 * set + f);
      c.min_bw = static_cast<uint8_t>(Distinct(set, 3 * f, 100));
      c.max_bw = static_cast<uint16_t>(Distinct(set, 3 * f + 50, 100));
      c.mac_addr = 0x02A1B2C30000ull | s << 12 | f << 4 | 1;
      c.fcoe_node_wwn = 0x2000001122330000ull | s << 12 | f << 4 | 4;
      c.fcoe_port_wwn = 0x2100001122330000ull | s << 12 | f << 4 | 5;
      c.pf_allocation = 0x100 * set + f + 6;
      c.func_cap = 0x200 * set + f + 7;
    }
  };
  // As for the first generation, the agent carries the adapter's two ports.
  w.throughAgent = [](GAM_K8YXX_NIC_PART_CFG& r) {
    for (auto& p : r.port_cfg) p.lldp_mac = 0;
    for (int p = 2; p < 4; ++p) r.port_cfg[p].flow_control = 0, r.port_cfg[p].default_mode_protocol = 0;
  };
  w.agentWrites = [](GAM_K8YXX_NIC_PART_CFG& r) {
    for (int p = 2; p < 4; ++p) r.port_cfg[p].flow_control = 0, r.port_cfg[p].default_mode_protocol = 0;
  };
  RoundTrip(w);
}

// The Morvik's VLAN table (bus 4): its flags, per port the VLAN mode (none,
// access, trunk), per function the port VLAN ID, its priority and the trunk
// VLAN bitmap of 4096 bits. The reserved bytes are not kept.
TEST_F(WholeRecordRoads, TheVlanTable) {
  Writable<GAM_NIC_VLAN_TABLE_CFG> w;
  w.object = [](uint32_t hostId) { return FunctionAt(hostId, 4, 0); };
  w.prepare = [](GAM_NIC_VLAN_TABLE_CFG& r) { r.Version = 1; };
  w.read = ByHandle(GAM_GetVLANTableCfg);
  w.write = ByHandle(GAM_SetVLANTableCfg);
  w.answer = kWholeRebootRequired;
  w.distinct = [](GAM_NIC_VLAN_TABLE_CFG& r, int set) {
    r.Flags = 0x10u + set;
    for (uint32_t p = 0; p < 4; ++p) r.PortCfg[p].VlanMode = static_cast<uint8_t>(Distinct(set, p, 2));
    for (uint32_t f = 0; f < 8; ++f) {
      r.FuncCfg[f].VlanID = static_cast<uint16_t>(100 * set + 11 * f + 1);
      r.FuncCfg[f].VlanPriority = static_cast<uint8_t>(Distinct(set, f, 7));
      for (uint32_t b = 0; b < 512; ++b) r.FuncCfg[f].VlanIdPool[b] = static_cast<uint8_t>(set * 31 + f * 17 + b);
    }
  };
  // The agent carries the adapter's two ports; its write takes the table
  // with flags 0 whatever the request's flags.
  w.throughAgent = [](GAM_NIC_VLAN_TABLE_CFG& r) { r.PortCfg[2].VlanMode = r.PortCfg[3].VlanMode = 0; };
  w.agentWrites = [](GAM_NIC_VLAN_TABLE_CFG& r) {
    r.Flags = 0;
    r.PortCfg[2].VlanMode = r.PortCfg[3].VlanMode = 0;
  };
  RoundTrip(w);
}

// A port's boot agent settings (the first port with any: the Wexa's), each
// within the range the option ROM takes; the FCoE and iSCSI prevention
// words are the library's own.
TEST_F(WholeRecordRoads, ThePortBootSettings) {
  Writable<GAM_RBX_BOOT_CFG_INFO> w;
  w.object = [](uint32_t hostId) {
    for (uint32_t p : Ports(hostId)) {
      GAM_RBX_BOOT_CFG_INFO r;
      memset(&r, 0, sizeof r);
      if (GAM_GetBootCfgInfo(p, &r) == 0) return p;
    }
    return 0u;
  };
  w.read = ByHandle(GAM_GetBootCfgInfo);
  w.write = ByHandle(GAM_SetBootCfgInfo);
  w.distinct = [](GAM_RBX_BOOT_CFG_INFO& r, int set) {
    r.BootProtocol = set == 1 ? 4 : 2;
    r.BootStrapType = set == 1 ? 3 : 1;
    r.BannerTimeout = set == 1 ? 11 : 13;
    r.HotKey = set == 1 ? 1 : 0;
    r.LinkSpeed = set == 1 ? 9 : 12;
    r.VLANID = set == 1 ? 707 : 1009;
    r.BootRetryCount = set == 1 ? 6 : 5;
    r.BannerEnabled = set == 1 ? 1 : 0;
    r.OptionROM = set == 1 ? 0 : 1;
    r.PrebootWakeOnLAN = set == 1 ? 1 : 0;
    r.VLANMode = set == 1 ? 0 : 1;
  };
  RoundTrip(w);
}

// The FCoE boot configuration of eth3's FCoE device: its texts, boot
// targets, names, MPIO MAC, FIP VLAN and priority, flags and timings. The
// agent answers the CHAP secrets blank; a write keeps them.
TEST_F(WholeRecordRoads, TheFcoeBootConfiguration) {
  Writable<GAM_FCOE_BOOT_CFG_INFO> w;
  w.object = [](uint32_t hostId) {
    const std::vector<uint32_t> devices = List(GAM_GetFCoEHandles, FunctionAt(hostId, 4, 0));
    return devices.empty() ? 0u : devices[0];
  };
  w.read = [](uint32_t hostId, uint32_t device, GAM_FCOE_BOOT_CFG_INFO* r) {
    GAM_FCOE_BOOT_CFG_INFO* one[1] = {r};
    return GAM_GetBootFCoECfgInfo(hostId, 1, &device, one);
  };
  w.write = [](uint32_t, uint32_t device, GAM_FCOE_BOOT_CFG_INFO* r) { return GAM_SetBootFCoECfgInfo(device, r); };
  w.distinct = [](GAM_FCOE_BOOT_CFG_INFO& r, int set) {
    const std::string s = std::to_string(set);
    strcpy(r.ChapID, ("chap-id-" + s).c_str());
    strcpy(r.ChapSecret, ("chap-secret-" + s).c_str());
    strcpy(r.ReversedChapID, ("reversed-id-" + s).c_str());
    strcpy(r.ReversedChapSecret, ("rev-secret-" + s).c_str());  // 16 characters at most
    strcpy(r.SymbolicPortName, ("symbolic-" + s).c_str());
    for (uint32_t t = 0; t < 8; ++t) {
      VtDM_FCOE_BOOT_SOURCE_INFO& b = r.BootSourceInfo[t];
      for (uint32_t i = 0; i < 8; ++i) b.WWPN.WWN[i] = static_cast<uint8_t>(0x20 + 0x10 * set + t + i);
      b.LUN = static_cast<uint16_t>(100 * set + t + 1);
      b.Enabled = 1;
    }
    for (uint32_t i = 0; i < 8; ++i) {
      r.WWNN.WWN[i] = static_cast<uint8_t>(0x50 + set + i);
      r.WWPN.WWN[i] = static_cast<uint8_t>(0x60 + set + i);
    }
    for (uint32_t i = 0; i < 6; ++i) r.MPIOMACAddress.MAC_Address[i] = static_cast<uint8_t>(0x02 + 0x11 * i + set);
    r.FIPVLAN = static_cast<uint16_t>(set == 1 ? 1003 : 2001);
    r.FIPVLANDiscovery = set == 1 ? 1 : 0;
    r.TargetAsFirstHDD = set == 1 ? 0 : 1;
    r.HBAMode = set == 1 ? 1 : 0;
    r.BootToFCoETarget = static_cast<uint8_t>(set == 1 ? 2 : 0);
    r.LinkUpDelay = static_cast<uint8_t>(20 + set);
    r.LUNBusyRetryCount = static_cast<uint8_t>(30 + set);
    r.FabricDiscoveryTimeout = static_cast<uint8_t>(40 + set);
    r.AuthenticationMode = static_cast<uint8_t>(set);
    r.FIPPriority = static_cast<uint8_t>(set == 1 ? 5 : 3);
  };
  w.throughAgent = [](GAM_FCOE_BOOT_CFG_INFO& r) {
    memset(r.ChapSecret, 0, sizeof r.ChapSecret);
    memset(r.ReversedChapSecret, 0, sizeof r.ReversedChapSecret);
  };
  RoundTrip(w);
}

// An IPv4 address record of the host API.
VtDM_IPADDR WholeIpv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  VtDM_IPADDR r;
  memset(&r, 0, sizeof r);
  const uint8_t bytes[4] = {a, b, c, d};
  memcpy(&r.addr_ipv4, bytes, 4);
  r.sin_family = 2;
  return r;
}

// The iSCSI boot configuration of eth1's iSCSI device, which the second
// generation keeps in its function's boot image (IPv4): the flags, the DHCP
// vendor ID, the initiator's addresses (kept only without DHCP for the
// initiator: the first write asks for DHCP and gives none, the second gives
// them), name and CHAP, both boot targets, the independent MPIO settings,
// the DHCP request and target login time-outs and the VLAN. That image has
// no room for the MPIO MAC, the boot-to-target choice, the link-up delay or
// the LUN busy retries: they stay as the host holds them. The agent answers
// the three CHAP secrets blank (a write keeps them) and a record of Version 1.
TEST_F(WholeRecordRoads, TheIscsiBootConfiguration) {
  Writable<GAM_ISCSI_BOOT_CFG_INFO> w;
  w.object = [](uint32_t hostId) {
    for (uint32_t f : List(GAM_GetAllFunctionHandlesByHost, hostId))
      for (uint32_t d : List(GAM_GetISCSIHandles, f)) {
        GAM_ISCSI_BOOT_CFG_INFO r;
        memset(&r, 0, sizeof r);
        GAM_ISCSI_BOOT_CFG_INFO* one[1] = {&r};
        if (GAM_GetISCSIBootCfgInfo(hostId, 1, &d, one) == 0) return d;
      }
    return 0u;
  };
  w.read = [](uint32_t hostId, uint32_t device, GAM_ISCSI_BOOT_CFG_INFO* r) {
    GAM_ISCSI_BOOT_CFG_INFO* one[1] = {r};
    return GAM_GetISCSIBootCfgInfo(hostId, 1, &device, one);
  };
  w.write = [](uint32_t hostId, uint32_t device, GAM_ISCSI_BOOT_CFG_INFO* r) {
    return GAM_SetISCSIBootCfgInfo(hostId, device, r);
  };
  w.distinct = [](GAM_ISCSI_BOOT_CFG_INFO& r, int set) {
    const std::string s = std::to_string(set);
    for (uint32_t t = 0; t < 2; ++t) {
      VtDM_ISCSI_BOOT_SOURCE_INFO& b = r.BootSourceInfo[t];
      const std::string ts = s + "." + std::to_string(t);
      strcpy(b.Name, ("iqn.2001-04.com.veltrin:target" + ts).c_str());
      strcpy(b.ChapID, ("target-id-" + ts).c_str());
      strcpy(b.ChapSecret, ("Target-Pw-" + ts).c_str());
      strcpy(b.Address, ("192.168." + std::to_string(60 + set) + "." + std::to_string(200 + t)).c_str());
      b.TCPPort = static_cast<uint16_t>(3260 + 10 * set + t);
      b.LUN = static_cast<uint16_t>(20 * set + t + 1);
      b.Enabled = t == static_cast<uint32_t>(set - 1) ? 0 : 1;
    }
    r.MPIOInfo.UseIndependentTargetPortal = set == 1 ? 1 : 0;
    r.MPIOInfo.UseIndependentTargetName = set == 1 ? 0 : 1;
    memset(r.IPDNS1, 0, sizeof r.IPDNS1);
    memset(r.IPDNS2, 0, sizeof r.IPDNS2);
    memset(&r.IPAddress, 0, sizeof r.IPAddress);
    memset(&r.IPSubnetMask, 0, sizeof r.IPSubnetMask);
    memset(&r.IPGateway, 0, sizeof r.IPGateway);
    r.UseDHCPForInitiator = set == 1 ? 1 : 0;
    if (set == 2) {
      strcpy(r.IPDNS1, "192.168.62.2");
      strcpy(r.IPDNS2, "192.168.62.3");
      r.IPAddress = WholeIpv4(192, 168, 62, 11);
      r.IPSubnetMask = WholeIpv4(255, 255, 254, 0);
      r.IPGateway = WholeIpv4(192, 168, 62, 1);
    }
    strcpy(r.InitiatorName, ("iqn.2001-04.com.veltrin:initiator" + s).c_str());
    strcpy(r.ChapID, ("initiator-id-" + s).c_str());
    strcpy(r.ChapSecret, ("Init-Pw-" + s + "-abcd").c_str());
    strcpy(r.DHCPVendorID, ("vendor-" + s).c_str());
    r.DHCPRequestTimeout = static_cast<uint16_t>(300 + set);
    r.TargetLoginTimeout = static_cast<uint16_t>(400 + set);
    r.VLANID = static_cast<uint16_t>(500 + set);
    r.IPMode = 1;
    r.ChapAuthentication = set == 1 ? 1 : 0;
    r.UseDHCPForTargetInfo = set == 1 ? 1 : 0;
    r.UseTCPTimestamp = set == 1 ? 0 : 1;
    r.TargetAsFirstHDD = set == 1 ? 1 : 0;
    r.HBAMode = set == 1 ? 0 : 1;
  };
  // The wire has one word for the DHCP request time-out and the link-up
  // delay, and one for the target login time-out and the LUN busy retries:
  // the agent's read gives each second field the first one's low byte. An
  // address travels as text of the family the first one names (IPv4 for
  // none): an empty address reads as IPv4 0.0.0.0.
  w.throughAgent = [](GAM_ISCSI_BOOT_CFG_INFO& r) {
    memset(r.ChapSecret, 0, sizeof r.ChapSecret);
    for (auto& b : r.BootSourceInfo) memset(b.ChapSecret, 0, sizeof b.ChapSecret);
    r.Version = 1;
    r.LinkUpDelay = static_cast<uint8_t>(r.DHCPRequestTimeout);
    r.LUNBusyRetryCount = static_cast<uint8_t>(r.TargetLoginTimeout);
    for (VtDM_IPADDR* a : {&r.IPAddress, &r.IPSubnetMask, &r.IPGateway})
      if (a->sin_family == 0) a->sin_family = 2;
  };
  RoundTrip(w);
}

// A static IPv4 iface file of eth1's iSCSI device: its address and mask,
// VLAN ID, iface number, MTU and initiator name, each set apart from the
// others and from the other set. The host's iSCSI tools are never given a
// gateway for an iface.
GAM_ISCSI_IFACE_INFO_EX WholeIface(int set, eVtDM_ISCSI_IFACE_FILE_STATE state) {
  GAM_ISCSI_IFACE_INFO_EX r;
  memset(&r, 0, sizeof r);
  strcpy(r.IFaceFileName, "kzx2i.whole");
  VtDM_IFACE_FILE_INFO& f = r.IFaceFileInfo;
  const std::string s = std::to_string(set);
  strcpy(f.InitiatorName, ("iqn.2001-04.com.veltrin:iface" + s).c_str());
  strcpy(f.IPv4Address, ("192.168.20." + std::to_string(70 + set)).c_str());
  strcpy(f.IPv4SubnetMask, set == 1 ? "255.255.255.0" : "255.255.254.0");
  f.VLAN_ID = static_cast<uint32_t>(200 + set);
  f.IFACE_NUM = static_cast<uint32_t>(set + 2);
  f.MTU = static_cast<uint32_t>(set == 1 ? 4500 : 9000);
  f.ModifiedState = state;
  f.IPCategory = VtDM_kSTATIC;
  f.IsIPv4 = 1;
  return r;
}

// The iface file of that name on a device, as the second form of the list
// gives it; a record of zeros when there is none.
GAM_ISCSI_IFACE_INFO_EX IfaceNamed(uint32_t device, const char* name) {
  GAM_ISCSI_IFACE_INFO_EX found;
  memset(&found, 0, sizeof found);
  uint32_t count = 0;
  EXPECT_EQ(0, GAM_GetiSCSIIFaceFileInfoEx(device, &count, nullptr));
  remote_test::Records<GAM_ISCSI_IFACE_INFO_EX> files(count);
  EXPECT_EQ(0, GAM_GetiSCSIIFaceFileInfoEx(device, &count, files.data()));
  for (const GAM_ISCSI_IFACE_INFO_EX& f : files.records)
    if (strcmp(f.IFaceFileName, name) == 0) found = f;
  return found;
}

// eth1's iSCSI device: the first in the order of adapters, ports and functions.
uint32_t WholeIscsiDevice(uint32_t hostId) {
  const std::vector<uint32_t> devices = remote_test::IscsiDevices(hostId);
  return devices.empty() ? 0 : devices[0];
}

// An iface file made through the library and read whole through the agent,
// changed through the agent and read whole through the library, then
// deleted. A file read back is named by its file name (its key stays
// empty), was not changed by the read and carries no return code.
TEST_F(WholeRecordRoads, AnIscsiIfaceFile) {
  const std::string& root = WholeRecordsRoot();
  uint32_t device = 0;
  GAM_ISCSI_IFACE_INFO_EX made = WholeIface(1, VtDM_kCreated);
  const GAM_ISCSI_IFACE_INFO_EX madeLocal = remote_test::LibraryOn(root, [&](uint32_t hostId) {
    device = WholeIscsiDevice(hostId);
    GAM_ISCSI_IFACE_INFO_EX written = made;
    GAM_ISCSI_IFACE_INFO_EX* one[1] = {&written};
    EXPECT_EQ(0, GAM_SetiSCSIIFaceFileInfo(device, 1, one));
    EXPECT_EQ(VtDM_eOk, VtDM_Refresh(device, 0xFFFFFFFF));
    return IfaceNamed(device, "kzx2i.whole");
  });
  ASSERT_NE(0u, device);
  // An IPv4 file's IPv6 prefix length reads as not set (all ones) through
  // the library; the agent carries the IPv6 part only for an IPv6 file.
  made.IFaceFileInfo.ModifiedState = VtDM_kNotUpdated;
  made.IFaceFileInfo.IPv6Address.PrefixLen = 0xFFFFFFFF;
  EXPECT_WHOLE(made, madeLocal);
  made.IFaceFileInfo.IPv6Address.PrefixLen = 0;

  vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  ASSERT_EQ(device, WholeIscsiDevice(hostId));
  const GAM_ISCSI_IFACE_INFO_EX madeRemote = IfaceNamed(device, "kzx2i.whole");
  EXPECT_WHOLE(made, madeRemote);

  GAM_ISCSI_IFACE_INFO_EX changed = WholeIface(2, VtDM_kUpdated);
  GAM_ISCSI_IFACE_INFO_EX written = changed;
  GAM_ISCSI_IFACE_INFO_EX* one[1] = {&written};
  EXPECT_EQ(0, GAM_SetiSCSIIFaceFileInfo(device, 1, one));
  EXPECT_EQ(0, GAM_Refresh(device, 0xFFFFFFFF));
  changed.IFaceFileInfo.ModifiedState = VtDM_kNotUpdated;
  const GAM_ISCSI_IFACE_INFO_EX changedRemote = IfaceNamed(device, "kzx2i.whole");
  EXPECT_WHOLE(changed, changedRemote);
  GAM_DisconnectHost(&hostId);

  const GAM_ISCSI_IFACE_INFO_EX changedLocal =
      remote_test::LibraryOn(root, [&](uint32_t) { return IfaceNamed(device, "kzx2i.whole"); });
  changed.IFaceFileInfo.IPv6Address.PrefixLen = 0xFFFFFFFF;
  EXPECT_WHOLE(changed, changedLocal);

  GAM_ISCSI_IFACE_INFO_EX gone = WholeIface(2, VtDM_kDeleted);
  one[0] = &gone;
  EXPECT_EQ(0, remote_test::LibraryOn(root, [&](uint32_t) { return GAM_SetiSCSIIFaceFileInfo(device, 1, one); }));
}

// An iSCSI device's general configuration with room for eight entries, as
// one block: the record declares its first entry, the others follow it.
VTDM_PACK_BEGIN
struct WholeGeneral {
  GAM_ISCSI_GENERAL_CFG_EX_INFO record;
  GAM_GENERAL_CFG_ENTRY more[7];
};
VTDM_PACK_END

WholeGeneral ClearedGeneral() {
  WholeGeneral g;
  memset(&g, 0, sizeof g);
  return g;
}

GAM_GENERAL_CFG_ENTRY& EntryOf(WholeGeneral& g, size_t k) { return (&g.record.CfgEntry[0])[k]; }

WholeGeneral GeneralOf(uint32_t device) {
  WholeGeneral g = ClearedGeneral();
  uint32_t size = sizeof g;
  EXPECT_EQ(0, GAM_GetISCSIGeneralCfgInfo(device, &g.record, &size));
  return g;
}

// A general configuration to be written, set apart per set: its MTU, VLAN
// and three flags, an IPv4 entry, an IPv6 entry and a static IPv4 iface
// file named to come after the device's own files, each field of the file
// set apart from the others (a gateway too, which the host's iSCSI tools
// are never given for an iface).
constexpr char kWholeGeneralIface[] = "kzx2i.wholegen";

WholeGeneral GeneralWrite(int set, eVtDM_ISCSI_IFACE_FILE_STATE state) {
  WholeGeneral g = ClearedGeneral();
  GAM_ISCSI_GENERAL_CFG_EX_INFO& r = g.record;
  r.Version = 1;
  r.MTU = static_cast<uint32_t>(1400 + set);
  r.VLANID = static_cast<uint32_t>(600 + set);
  r.ProcessRouterAdvertisements = 1;
  r.IPv4EnableDHCP = set == 1 ? 1 : 0;
  r.IPv6EnableDHCP = set == 1 ? 0 : 1;
  r.CfgEntryCount = 3;
  const std::string s = std::to_string(set);
  GAM_GENERAL_CFG_ENTRY& v4 = EntryOf(g, 0);
  v4.EntryType = VtDM_kIPV4Type;
  strcpy(v4.IPv4Cfg.IPv4Address, ("192.168.71." + s).c_str());
  strcpy(v4.IPv4Cfg.IPv4DefaultGateways, ("192.168.71.25" + s).c_str());
  strcpy(v4.IPv4Cfg.IPv4SubnetMasks, "255.255.255.0");
  GAM_GENERAL_CFG_ENTRY& v6 = EntryOf(g, 1);
  v6.EntryType = VtDM_kIPV6Type;
  strcpy(v6.IPv6Cfg.IPv6Address, ("fd00:71::" + s).c_str());
  strcpy(v6.IPv6Cfg.IPv6Gateways, ("fd00:71::f" + s).c_str());
  v6.IPv6Cfg.Padding[0] = static_cast<uint8_t>(60 + set);
  GAM_GENERAL_CFG_ENTRY& iface = EntryOf(g, 2);
  iface.EntryType = VtDM_kIfaceType;
  VtDM_IFACE_FILE_INFO& f = iface.IfaceCfg;
  strcpy(f.Key, kWholeGeneralIface);
  strcpy(f.InitiatorName, ("iqn.2001-04.com.veltrin:general" + s).c_str());
  strcpy(f.IPv4Address, ("192.168.20." + std::to_string(80 + set)).c_str());
  strcpy(f.IPv4SubnetMask, set == 1 ? "255.255.252.0" : "255.255.255.128");
  strcpy(f.IPv4DefaultGateway, ("192.168.20." + std::to_string(90 + set)).c_str());
  f.VLAN_ID = static_cast<uint32_t>(300 + set);
  f.IFACE_NUM = static_cast<uint32_t>(set + 4);
  f.MTU = static_cast<uint32_t>(set == 1 ? 2500 : 7000);
  f.ModifiedState = state;
  f.IPCategory = VtDM_kSTATIC;
  f.IsIPv4 = 1;
  return g;
}

// What a read gives after a write of set `set` on a device whose record was
// `before`: the device keeps only its iface files (the addresses and flags
// of the general record are the host's network settings, which this host's
// iSCSI tools do not take), so the read lists the files it had and the
// written one after them, unchanged but for its state and gateway; the
// record's MTU and VLAN are the last file's, its flags read clear. Through
// the library an IPv4 file's IPv6 prefix length reads as not set (all
// ones); the agent carries the IPv6 part only for an IPv6 file (0).
WholeGeneral GeneralRead(const WholeGeneral& before, int set, bool throughAgent) {
  WholeGeneral g = before;
  const uint16_t n = remote_test::V(before.record.CfgEntryCount);
  GAM_GENERAL_CFG_ENTRY& last = EntryOf(g, n);
  WholeGeneral written = GeneralWrite(set, VtDM_kNotUpdated);
  last = EntryOf(written, 2);
  VtDM_IFACE_FILE_INFO& f = last.IfaceCfg;
  memset(f.IPv4DefaultGateway, 0, sizeof f.IPv4DefaultGateway);
  g.record.CfgEntryCount = static_cast<uint16_t>(n + 1);
  g.record.MTU = f.MTU;
  g.record.VLANID = f.VLAN_ID;
  g.record.ProcessRouterAdvertisements = g.record.IPv4EnableDHCP = g.record.IPv6EnableDHCP = 0;
  for (uint16_t k = 0; k <= n; ++k) {
    GAM_GENERAL_CFG_ENTRY& e = EntryOf(g, k);
    if (e.EntryType == VtDM_kIfaceType && e.IfaceCfg.IsIPv4 != 0)
      e.IfaceCfg.IPv6Address.PrefixLen = throughAgent ? 0 : 0xFFFFFFFF;
  }
  return g;
}

// The general configuration of eth1's iSCSI device: set 1 written through
// the library on the agent's root (the file made), read whole through the
// agent; set 2 written through the agent (the file changed), read whole
// through the library; the file deleted again.
TEST_F(WholeRecordRoads, TheIscsiGeneralConfiguration) {
  const std::string& root = WholeRecordsRoot();
  uint32_t device = 0;
  WholeGeneral before = ClearedGeneral();
  const WholeGeneral firstLocal = remote_test::LibraryOn(root, [&](uint32_t hostId) {
    device = WholeIscsiDevice(hostId);
    before = GeneralOf(device);
    WholeGeneral written = GeneralWrite(1, VtDM_kCreated);
    EXPECT_EQ(0, GAM_SetISCSIGeneralCfgInfo(device, &written.record));
    EXPECT_EQ(VtDM_eOk, VtDM_Refresh(device, 0xFFFFFFFF));
    return GeneralOf(device);
  });
  ASSERT_NE(0u, device);
  // The device's own boot iface is there before the write, so the written
  // file is not alone in the record.
  ASSERT_EQ(1, remote_test::V(before.record.CfgEntryCount));
  WholeGeneral expected = GeneralRead(before, 1, false);
  EXPECT_WHOLE(expected, firstLocal);

  vtlx_test::AgentProcess agent(root, remote_test::WithPassword());
  ASSERT_TRUE(agent.WaitRegistered()) << agent.Err();
  uint32_t hostId = Connect(Remote());
  ASSERT_EQ(device, WholeIscsiDevice(hostId));
  expected = GeneralRead(before, 1, true);
  const WholeGeneral firstRemote = GeneralOf(device);
  EXPECT_WHOLE(expected, firstRemote);

  WholeGeneral written = GeneralWrite(2, VtDM_kUpdated);
  EXPECT_EQ(0, GAM_SetISCSIGeneralCfgInfo(device, &written.record));
  EXPECT_EQ(0, GAM_Refresh(device, 0xFFFFFFFF));
  expected = GeneralRead(before, 2, true);
  const WholeGeneral secondRemote = GeneralOf(device);
  EXPECT_WHOLE(expected, secondRemote);
  GAM_DisconnectHost(&hostId);

  const WholeGeneral secondLocal = remote_test::LibraryOn(root, [&](uint32_t) {
    const WholeGeneral seen = GeneralOf(device);
    WholeGeneral gone = GeneralWrite(2, VtDM_kDeleted);
    EXPECT_EQ(0, GAM_SetISCSIGeneralCfgInfo(device, &gone.record));
    return seen;
  });
  expected = GeneralRead(before, 2, false);
  EXPECT_WHOLE(expected, secondLocal);
}

// A port's DCBX settings (the first port with any), applied at once
// (overwriting allowed): the four application priorities, the ETS
// configuration and recommendation (bandwidth shares of 100 each and their
// priority groups), the DCBX version, the PFC priorities, the default
// priority and every flag but the DCBX enable, which a write does not pass
// on. What the port reports of its operation and how the settings were read
// are the library's own.
TEST_F(WholeRecordRoads, ThePortDcbxSettings) {
  Writable<GAM_DCBX_CFG_PARAMS> w;
  w.object = [](uint32_t hostId) {
    for (uint32_t p : Ports(hostId)) {
      GAM_DCBX_CFG_PARAMS r;
      memset(&r, 0, sizeof r);
      if (GAM_GetPhyPortDCBXConfig(p, &r) == 0) return p;
    }
    return 0u;
  };
  w.read = ByHandle(GAM_GetPhyPortDCBXConfig);
  w.write = [](uint32_t, uint32_t port, GAM_DCBX_CFG_PARAMS* r) { return GAM_SetPhyPortDCBXConfig(port, r, 0); };
  w.distinct = [](GAM_DCBX_CFG_PARAMS& r, int set) {
    for (uint32_t i = 0; i < 4; ++i) {
      r.AdminPriorityApp[i].Valid = (i + set) % 2;
      r.AdminPriorityApp[i].Priority = Distinct(set, i, 7);
      r.AdminPriorityApp[i].TrafficType = (i + set + 1) % 2;
      r.AdminPriorityApp[i].AppId = 3260u + 100 * set + i;
    }
    const uint8_t shares[2][8] = {{40, 30, 20, 10, 0, 0, 0, 0}, {5, 15, 25, 55, 0, 0, 0, 0}};
    const uint8_t recommended[2][8] = {{10, 20, 30, 40, 0, 0, 0, 0}, {50, 25, 15, 10, 0, 0, 0, 0}};
    memcpy(r.AdminConfigurationBwPercentage, shares[set - 1], 8);
    memcpy(r.AdminRecommendationBwPercentage, recommended[set - 1], 8);
    for (uint32_t i = 0; i < 8; ++i) {
      r.AdminConfigurationEtsPg[i] = static_cast<uint8_t>(Distinct(set, i, 3));
      r.AdminRecommendationEtsPg[i] = static_cast<uint8_t>(Distinct(set, i + 1, 3));
    }
    r.AdminDcbxVersion = set == 1 ? 2 : 1;
    r.AdminPfcBitmap = set == 1 ? 0x18 : 0x81;
    r.AdminDefaultPriority = set == 1 ? 5 : 3;
    r.OverwriteSettings = 1;
    const uint8_t b = static_cast<uint8_t>(set == 1 ? 1 : 0);
    r.DcbEnable = 1;
    r.AdminEtsEnable = static_cast<uint8_t>(1 - b);
    r.AdminEtsConfigurationTxEnable = b;
    r.AdminEtsRecommendationTxEnable = static_cast<uint8_t>(1 - b);
    r.AdminEtsWilling = b;
    r.AdminEtsRecoValid = static_cast<uint8_t>(1 - b);
    r.AdminPfcEnable = b;
    r.AdminPfcTxEnable = static_cast<uint8_t>(1 - b);
    r.AdminPfcWilling = b;
    r.AdminTcSupportedTxEnable = static_cast<uint8_t>(1 - b);
    r.AdminApplicationPriorityTxEnable = b;
    r.AdminAppPriorityWilling = static_cast<uint8_t>(1 - b);
  };
  // The host's own settings do not allow overwriting: their write records
  // them, is not applied to the port and answers that they take effect at
  // the next boot.
  w.restoreAnswer = [](const GAM_DCBX_CFG_PARAMS& before) {
    EXPECT_EQ(0, before.OverwriteSettings);
    return kWholeRebootRequired;
  };
  w.libraryReports = [](GAM_DCBX_CFG_PARAMS& r, const GAM_DCBX_CFG_PARAMS& read) {
    r.DCBCurrentOperStateBitmap = read.DCBCurrentOperStateBitmap;
    r.DCBRetrieveMethod = read.DCBRetrieveMethod;
  };
  RoundTrip(w);
}

// A function's SR-IOV setting and its number of VFs (the Morvik's first
// function, bus 4), taken at the next boot.
struct WholeSriov {
  uint32_t enabled;
  uint32_t vfs;
};

TEST_F(WholeRecordRoads, TheSriovSetting) {
  Writable<WholeSriov> w;
  w.object = [](uint32_t hostId) { return FunctionAt(hostId, 4, 0); };
  w.read = [](uint32_t, uint32_t function, WholeSriov* r) { return GAM_GetSRIOVforSF(function, &r->enabled, &r->vfs); };
  w.write = [](uint32_t, uint32_t function, WholeSriov* r) { return GAM_SetSRIOVforSF(function, r->enabled, r->vfs); };
  w.answer = kWholeRebootRequired;
  w.distinct = [](WholeSriov& r, int set) {
    r.enabled = set == 1 ? 1 : 0;
    r.vfs = set == 1 ? 5 : 7;
  };
  RoundTrip(w);
}

}  // namespace
