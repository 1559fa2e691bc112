// What the demo host's adapters, ports and functions tell about their
// partitioning, boot modes and kinds, connected locally. The demo's Morvik
// adapter is partitioned in multi-function mode and its Zr4 adapter
// partitioned (sim/builder/hosts/demo.host); each network function's
// partition of such an adapter is enabled with Ethernet (bits 0x1 and 0x2)
// and the whole bandwidth, 0 to 100, as the host builder writes the NVRAM
// (sim/builder/HostBuilder.cpp); a Morvik partition also carries the
// personality of its function's offload child (FCoE 0x8 on eth3's, port 0;
// iSCSI 0x4 on eth4's, port 1; demo.host:27-30); storage functions have no
// partition flags.
#include "PhysicalTreeView.h"

#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapterImp.h"
#include "Storage.h"
#include "TeamRecords.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

using tree_test::ModelHost;

class PartitionQueries : public tree_test::LocalDemoTree {};

PhysicalAdapter* AdapterOf(ModelHost& m, const std::string& name) {
  for (PhysicalAdapter* a : m.Adapters())
    if (tree_test::DemoFamilyOf(a) == name) return a;
  return nullptr;
}

PhysicalPort* PortOf(ModelHost& m, const std::string& adapter, int32_t number) {
  PhysicalAdapter* a = AdapterOf(m, adapter);
  if (a == nullptr) return nullptr;
  for (DataObject* p : a->GetPorts())
    if (static_cast<PhysicalPort*>(p)->GetPortNumber() == number) return static_cast<PhysicalPort*>(p);
  return nullptr;
}

Function* FirstFunction(PhysicalPort* port) {
  return port == nullptr || port->GetFunctions().empty() ? nullptr : static_cast<Function*>(port->GetFunctions().front());
}

// Whether FCoE is prevented and the partition flags of the configuration in
// force: an adapter that cannot be partitioned answers the partition read's
// "not supported" (32); the Zr4 adapter has no partition record of the
// older generation (30).
TEST_F(PartitionQueries, AdaptersTellWhetherFCoEIsPreventedAndThePartitionFlags) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const struct {
    const char* adapter;
    uint32_t status;
    uint32_t flags[16];
  } cases[] = {
      {"wexa", 32, {}},
      {"secondgen", 32, {}},
      {"morvik", 0, {0xB, 0x7}},
      {"zr4", 30, {0x3, 0x3}},
      {"other", 32, {}},
  };
  for (const auto& c : cases) {
    PhysicalAdapter* a = AdapterOf(m, c.adapter);
    ASSERT_NE(nullptr, a) << c.adapter;
    for (int round = 0; round < 2; ++round) {
      bool prevented = true;
      EXPECT_EQ(c.status, a->IsFCoEPrevented(prevented)) << c.adapter;
      EXPECT_FALSE(prevented) << c.adapter;
    }
    for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(c.flags[i], a->GetFunctionProtocolFlags(i)) << c.adapter << " " << i;
    EXPECT_EQ(0u, a->GetFunctionProtocolFlags(16)) << c.adapter;
    // No demo function runs the driver a Windows 8 host brings.
    EXPECT_FALSE(static_cast<PhysicalAdapterImp*>(a->GetImp())->IsWin8InboxDriver()) << c.adapter;
  }
  // The Morvik partitions as the host API reads them from the first function.
  Function* f = FirstFunction(PortOf(m, "morvik", 0));
  ASSERT_NE(nullptr, f);
  GAM_NIC_PART_CFG record;
  memset(&record, 0, sizeof record);
  record.version = 5;
  ASSERT_EQ(0, GAM_GetNicPartCfg(f->GetHandle(), &record));
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(record.func_cfg[i].flags, AdapterOf(m, "morvik")->GetFunctionProtocolFlags(i)) << i;
}

// A port answers its adapter's FCoE prevention (30 without an adapter above
// it) and its functions' partition flags.
TEST_F(PartitionQueries, PortsAnswerTheirAdaptersPreventionAndTheirFunctionsFlags) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const struct {
    const char* adapter;
    int32_t port;
    uint32_t prevent;
    uint32_t flags;
  } cases[] = {
      {"morvik", 0, 0, 0xB}, {"morvik", 1, 0, 0x7}, {"zr4", 0, 30, 0x3},
      {"zr4", 1, 30, 0x3},   {"secondgen", 0, 32, 0}, {"wexa", 0, 32, 0},
  };
  for (const auto& c : cases) {
    PhysicalPort* port = PortOf(m, c.adapter, c.port);
    ASSERT_NE(nullptr, port) << c.adapter << c.port;
    bool prevented = true;
    EXPECT_EQ(c.prevent, port->GetPreventFcoeFlag(prevented)) << c.adapter << c.port;
    EXPECT_FALSE(prevented) << c.adapter << c.port;
    EXPECT_EQ(c.flags, port->GetFunctionPartitionFlags(FirstFunction(port))) << c.adapter << c.port;
    EXPECT_EQ(0u, port->GetFunctionPartitionFlags(nullptr)) << c.adapter << c.port;
    EXPECT_EQ(0u, port->GetDiagTestNames("any")) << c.adapter << c.port;
  }
  PhysicalPort loose;
  bool prevented = false;
  EXPECT_EQ(30u, loose.GetPreventFcoeFlag(prevented));
  EXPECT_EQ(0u, loose.GetFunctionPartitionFlags(FirstFunction(PortOf(m, "morvik", 0))));
}

// The two fixed PCI-id sets: the second holds device 0x1639 (the second
// generation adapter) whatever the vendor; no demo adapter is of the first.
TEST_F(PartitionQueries, PortsKnowTheFixedPciIdSets) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const std::map<std::string, bool> set2 = {{"wexa", false}, {"secondgen", true}, {"morvik", false},
                                            {"zr4", false},  {"other", false}};
  for (PhysicalPort* port : m.Ports()) {
    const std::string name = tree_test::DemoFamilyOf(static_cast<PhysicalAdapter*>(port->GetParent()));
    EXPECT_FALSE(port->IsOemPciIdSet1()) << name;
    EXPECT_EQ(set2.at(name), port->IsOemPciIdSet2()) << name;
  }
}

// No demo port boots its iSCSI configuration in HBA mode: the ports that
// have one (eth1's, eth4's and the Zr4 adapter's, as the boot lists give
// them) are "off", none is "on"; the option ROMs boot with protocol 0 until
// one is set to 4.
TEST_F(PartitionQueries, BootModeTestsFollowTheBootConfigurations) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  std::map<PhysicalPort*, bool> iscsiBoot;
  for (DataObject* p : m.host->GetIscsiBootSupportedPorts()) iscsiBoot[static_cast<PhysicalPort*>(p)] = true;
  ASSERT_EQ(4u, iscsiBoot.size());
  for (PhysicalPort* port : m.Ports()) {
    EXPECT_EQ(iscsiBoot.count(port) != 0, port->IsIscsiBootHBAModeOff()) << port->GetHandle();
    EXPECT_FALSE(port->IsIscsiBootHBAModeOn()) << port->GetHandle();
    EXPECT_FALSE(port->IsRBXBootProtocol4()) << port->GetHandle();
  }
  // eth1's iSCSI device asks its port; a device not below a function has
  // no port (44).
  for (DataObject* d : m.host->GetIscsiHBAs()) {
    auto* device = static_cast<iSCSI*>(d);
    PhysicalPort* port = nullptr;
    ASSERT_EQ(0u, device->GetParentPort(port));
    ASSERT_NE(nullptr, port);
    EXPECT_EQ(port->IsIscsiBootHBAModeOff(), device->IsPortIscsiBootHBAModeOff());
    EXPECT_FALSE(device->IsPortIscsiBootHBAModeOn());
    EXPECT_FALSE(device->IsPortRBXBootProtocol4());
  }
  iSCSI underPort;
  underPort.SetParent(PortOf(m, "secondgen", 0));
  PhysicalPort* port = PortOf(m, "morvik", 0);
  EXPECT_EQ(44u, underPort.GetParentPort(port));
  EXPECT_EQ(nullptr, port);
  EXPECT_FALSE(underPort.IsPortIscsiBootHBAModeOff());

  PhysicalPort* eth3 = PortOf(m, "morvik", 0);
  RbxBootCfgRecord rbx;
  memset(&rbx, 0, sizeof rbx);
  ASSERT_EQ(0u, eth3->GetRBXBootCfg(rbx));
  rbx.Config.OptionROM = 1;
  rbx.Config.BootProtocol = 4;
  const uint32_t written = eth3->SetRBXBootCfg(rbx);
  ASSERT_EQ(0u, written);
  ModelHost again(hostId);
  EXPECT_TRUE(PortOf(again, "morvik", 0)->IsRBXBootProtocol4());
  EXPECT_FALSE(PortOf(again, "morvik", 1)->IsRBXBootProtocol4());
}

// A function's partition: the Morvik functions run in multi-function mode
// (the description's "mf") with the whole bandwidth, Ethernet and the
// personality of their offload child (eth3 FCoE, eth4 iSCSI); the Zr4
// functions' records are not in multi-function mode, the others are not
// partitioned.
TEST_F(PartitionQueries, FunctionsKnowTheirPartition) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  const struct {
    const char* adapter;
    int32_t port;
    bool partition;
    bool npar10G;   // partitioning and a link of 10 Gb/s or more
    uint8_t flags;  // the partition's protocol flags
  } cases[] = {
      {"morvik", 0, true, true, 0xB},    // eth3, up at 10G, FCoE
      {"morvik", 1, true, false, 0x7},   // eth4 has lost its link, iSCSI
      {"zr4", 0, false, true, 0},        // eth5, 25G
      {"secondgen", 0, false, false, 0},
      {"wexa", 0, false, false, 0},
  };
  for (const auto& c : cases) {
    Function* f = FirstFunction(PortOf(m, c.adapter, c.port));
    ASSERT_NE(nullptr, f) << c.adapter << c.port;
    uint8_t minimum = 0xEE;
    uint16_t maximum = 0xEEEE;
    EXPECT_EQ(c.partition, f->GetPartitionBandwidth(minimum, maximum)) << c.adapter << c.port;
    if (c.partition) {
      EXPECT_EQ(0u, minimum) << c.adapter << c.port;
      EXPECT_EQ(100u, maximum) << c.adapter << c.port;
    }
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    EXPECT_EQ(c.partition, f->GetAdapterMFCfg(cfg)) << c.adapter << c.port;
    if (c.partition) {
      EXPECT_EQ(1u, cfg.valid);
      EXPECT_EQ(c.flags, cfg.func[f->GetFunctionNumber()].flags);
    }
    MultiFunctionCfgForZr4 zr4;
    memset(&zr4, 0, sizeof zr4);
    EXPECT_FALSE(f->GetAdapterZr4MFCfg(zr4)) << c.adapter << c.port;
    EXPECT_EQ(c.npar10G, f->IsNparSupportedAt10G()) << c.adapter << c.port;
    // iSCSI stays offered on a partition whose configuration in force is
    // a filled one.
    if (c.partition) {
      EXPECT_TRUE(f->IsThisFeatureSupported(4)) << c.adapter << c.port;
    }
    // A Linux host keeps no chain count and teams no devices.
    uint32_t chains = 0xEE;
    EXPECT_EQ(32u, f->GetMaxChainsPerVF(chains)) << c.adapter << c.port;
    EXPECT_EQ(0xEEu, chains);
    EXPECT_EQ(32u, f->SetMaxChainsPerVF(8)) << c.adapter << c.port;
    EXPECT_FALSE(f->IsTeamedTOECapable()) << c.adapter << c.port;
  }
}

// Handles without an implementation object answer the fixed values.
TEST(PartitionHandles, HandlesWithoutImplementationAnswerTheFixedValues) {
  PhysicalAdapter adapter;
  delete adapter.GetImp();
  adapter.SetImp(nullptr);
  bool flag = true;
  EXPECT_EQ(132u, adapter.IsFCoEPrevented(flag));
  EXPECT_EQ(0u, adapter.GetFunctionProtocolFlags(0));
  EXPECT_EQ(0u, adapter.GetArdentModeSupport());
  for (bool (PhysicalAdapter::*test)() :
       {&PhysicalAdapter::IsZvIIAdapter, &PhysicalAdapter::IsK8V47Adapter, &PhysicalAdapter::IsK8V44Adapter,
        &PhysicalAdapter::IsHaldenAdapter, &PhysicalAdapter::IsArdentEOpenAdapter, &PhysicalAdapter::Is1GPortAdapter,
        &PhysicalAdapter::IsKLAdapter, &PhysicalAdapter::IsKLPAdapter, &PhysicalAdapter::IsCorrinKLPAdapter,
        &PhysicalAdapter::IsJWAdapter, &PhysicalAdapter::IsZr4STAVROAdapter, &PhysicalAdapter::IsZr4CorrinAdapter,
        &PhysicalAdapter::IsKL50GAdapter, &PhysicalAdapter::IsKL10GAdapter, &PhysicalAdapter::IsK8W77Adapter})
    EXPECT_FALSE((adapter.*test)());

  PhysicalPort port;
  delete port.GetImp();
  port.SetImp(nullptr);
  EXPECT_EQ(132u, port.GetPreventFcoeFlag(flag));
  EXPECT_EQ(132u, port.GetFunctionPartitionFlags(nullptr));
  EXPECT_EQ(132u, port.GetDiagTestNames("key"));
  for (bool (PhysicalPort::*test)() :
       {&PhysicalPort::HasSinglePhyConfig, &PhysicalPort::IsPortInfoFlagSet, &PhysicalPort::IsPortInfoFlag1000Set,
        &PhysicalPort::IsOemPciIdSet1, &PhysicalPort::IsOemPciIdSet2, &PhysicalPort::IsRBXBootProtocol4,
        &PhysicalPort::IsIscsiBootHBAModeOff, &PhysicalPort::IsIscsiBootHBAModeOn, &PhysicalPort::HasFixedSpeedPhy,
        &PhysicalPort::HasSecondPhyConfig})
    EXPECT_FALSE((port.*test)());

  Function function;
  delete function.GetImp();
  function.SetImp(nullptr);
  uint32_t chains = 7;
  EXPECT_EQ(132u, function.GetMaxChainsPerVF(chains));
  EXPECT_EQ(7u, chains);
  EXPECT_EQ(132u, function.SetMaxChainsPerVF(3));
  uint8_t minimum = 0;
  uint16_t maximum = 0;
  EXPECT_FALSE(function.GetPartitionBandwidth(minimum, maximum));
  EXPECT_FALSE(function.IsNparSupportedAt10G());
  EXPECT_FALSE(function.IsTeamedTOECapable());
  MultiFunctionCfg cfg;
  EXPECT_FALSE(function.GetAdapterMFCfg(cfg));

  Host host;
  EXPECT_FALSE(host.GetRegFOFBStat());
  EXPECT_STREQ("", host.GetTeamDriverText().GetString());
  Team* team = nullptr;
  EXPECT_EQ(132u, host.GetTeamById(1, team));
  EXPECT_TRUE(host.GetTeamIds().empty());
  EXPECT_TRUE(host.GetTeamNames().empty());
  TeamMemberEntry entry;
  uint16_t a = 0, b = 0;
  EXPECT_EQ(132u, host.GetTeamMemberInfo(1, 2, entry, a, b));
}

}  // namespace


namespace {

// The partitioning rules of the older generation on the demo's Morvik
// adapter: two ports (functions 0, 2, 4 and 6 on port 0), SR-IOV
// supported, both ports partitionable.
TEST_F(PartitionQueries, APartitioningIsRefusedByTheFirstRuleItBreaks) {
  ModelHost m(hostId);
  PhysicalAdapter* a = AdapterOf(m, "morvik");
  ASSERT_NE(nullptr, a);
  PhysicalAdapterImp* imp = static_cast<PhysicalAdapterImp*>(a->GetImp());
  enum : uint8_t { kEth = 0x2, kIscsi = 0x4, kFcoe = 0x8 };
  struct Function {
    uint32_t index;
    uint8_t flags;
    uint8_t minBw;
    uint32_t vfs;
  };
  const struct {
    const char* what;
    std::vector<Function> functions;
    bool allowFix;
    uint32_t answer;
  } cases[] = {
      {"weights 30 and 70 on port 0", {{0, kEth, 30, 0}, {2, kEth, 70, 0}}, false, 0},
      {"weights 30 and 60 on port 0", {{0, kEth, 30, 0}, {2, kEth, 60, 0}}, false, 143},
      {"no weights", {{0, kEth, 0, 0}, {1, kEth, 0, 0}}, false, 0},
      {"VFs on an iSCSI function", {{0, kIscsi, 0, 8}}, false, 190},
      {"VFs on an iSCSI function, cleared", {{0, kIscsi, 0, 8}}, true, 0},
      {"two FCoE functions on port 0", {{0, kFcoe, 0, 0}, {2, kFcoe, 0, 0}}, false, 160},
      {"two iSCSI and one FCoE on port 0", {{0, kIscsi, 0, 0}, {2, kIscsi, 0, 0}, {4, kFcoe, 0, 0}}, false, 158},
      {"two iSCSI on port 0", {{0, kIscsi, 0, 0}, {2, kIscsi, 0, 0}}, false, 0},
      {"iSCSI and FCoE on one function", {{1, kIscsi | kFcoe, 0, 0}}, false, 156},
      {"72 VFs on port 0", {{0, kEth, 0, 40}, {2, kEth, 0, 32}}, false, 188},
      {"64 VFs on port 0", {{0, kEth, 0, 32}, {2, kEth, 0, 32}}, false, 0},
  };
  for (const auto& c : cases) {
    MultiFunctionCfg cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.valid = 1;
    cfg.version = 5;
    cfg.flags = 1;
    cfg.sriov = 1;
    cfg.sriov_supported = 1;
    for (const Function& f : c.functions) {
      cfg.func[f.index].flags = f.flags;
      cfg.func[f.index].min_bw = f.minBw;
      cfg.func[f.index].pf_allocation = f.vfs;
    }
    EXPECT_EQ(c.answer, imp->ValidateNPAR(cfg, c.allowFix)) << c.what;
    if (c.allowFix && c.answer == 0) EXPECT_EQ(0u, cfg.func[c.functions[0].index].pf_allocation) << c.what;
  }
  // Without the first function's record the rules cannot be applied.
  PhysicalAdapter unread;
  MultiFunctionCfg cfg;
  memset(&cfg, 0, sizeof cfg);
  EXPECT_EQ(30u, static_cast<PhysicalAdapterImp*>(unread.GetImp())->ValidateNPAR(cfg, false));
}

// The rules every Zr4 edition shares, in single-function mode with Ethernet
// as both ports' default protocol, on the demo's two-port Zr4 adapter
// (functions 0, 2, ... 14 on port 0).
TEST_F(PartitionQueries, AZr4PartitioningIsRefusedByTheRulesOfEveryEdition) {
  ModelHost m(hostId);
  PhysicalAdapter* a = AdapterOf(m, "zr4");
  ASSERT_NE(nullptr, a);
  PhysicalAdapterImp* imp = static_cast<PhysicalAdapterImp*>(a->GetImp());
  enum : uint8_t { kEth = 0x2, kIscsi = 0x4, kFcoe = 0x8 };
  struct Function {
    uint32_t index;
    uint8_t flags;
    uint8_t minBw;
    uint32_t vfs;
  };
  const struct {
    const char* what;
    std::vector<Function> functions;
    bool allowFix;
    uint32_t answer;
  } cases[] = {
      {"weights 30 and 70 on port 0", {{0, kEth, 30, 0}, {2, kEth, 70, 0}}, false, 0},
      {"weights 30 and 60 on port 0", {{0, kEth, 30, 0}, {14, kEth, 60, 0}}, false, 143},
      {"iSCSI and FCoE on one function", {{3, kIscsi | kFcoe, 0, 0}}, false, 138},
      {"two FCoE functions on port 0", {{0, kFcoe, 0, 0}, {2, kFcoe, 0, 0}}, false, 138},
      {"three storage functions on port 1", {{1, kIscsi, 0, 0}, {3, kIscsi, 0, 0}, {5, kFcoe, 0, 0}}, false, 138},
      {"one iSCSI and one FCoE on port 0", {{0, kIscsi, 0, 0}, {2, kFcoe, 0, 0}}, false, 0},
      {"VFs on an FCoE function", {{4, kFcoe, 0, 16}}, false, 190},
      {"VFs on an FCoE function, cleared", {{4, kFcoe, 0, 16}}, true, 0},
  };
  for (const auto& c : cases) {
    MultiFunctionCfgForZr4 cfg;
    memset(&cfg, 0, sizeof cfg);
    cfg.valid = 1;
    cfg.version = 8;
    cfg.sriov = 1;
    cfg.port[0].default_mode_protocol = 0x1;
    cfg.port[1].default_mode_protocol = 0x1;
    for (const Function& f : c.functions) {
      cfg.func[f.index].flags = f.flags;
      cfg.func[f.index].min_bw = f.minBw;
      cfg.func[f.index].pf_allocation = f.vfs;
    }
    EXPECT_EQ(c.answer, imp->ValidateNPAR(cfg, c.allowFix)) << c.what;
    if (c.allowFix && c.answer == 0) EXPECT_EQ(0u, cfg.func[c.functions[0].index].pf_allocation) << c.what;
  }
}

}  // namespace
