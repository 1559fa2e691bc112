// Functions and NIC devices of the bundled demo host, built through the whole
// tree (host, adapters, ports): information records, link status, address
// lists, the named statistics and the advanced parameters, which are written
// through to the simulated adapters.
#include "ModelOnHost.h"
#include "SimAdapter.h"
#include "SysRoot.h"
#include "TestRoot.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmNdisDevice.h"
#include "TmNdisDeviceImp.h"
#include "TmPhysicalAdapter.h"
#include "TmPhysicalPort.h"
#include "VtmapiService.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

struct DemoFunction {
  TmFunction* func;
  TmNdisDevice* nic;  // null for a storage function
  std::string ifname;
};

// The demo host's object tree, built once for the suite.
class FunctionTreeOnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    demo_ = new ModelOnHost("demo");
    demo_->Start();
  }
  static void TearDownTestSuite() {
    delete demo_;
    demo_ = nullptr;
  }

  // Every function of every port of every adapter, with its NIC device.
  static std::vector<DemoFunction> Functions() {
    std::vector<DemoFunction> out;
    TmHost* host = demo_->host();
    for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
      TmPhysicalAdapterPtr adapter;
      if (host->GetPhyAdapter(static_cast<U16>(a), adapter) != eOk) continue;
      for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
        TmPhysicalPortPtr port;
        if (adapter->GetPhyPort(static_cast<U16>(p), port) != eOk) continue;
        for (U32 f = 0; f < port->GetFunctionCount(); ++f) {
          TmFunctionPtr func;
          if (port->GetFunction(static_cast<U16>(f), func) != eOk) continue;
          DemoFunction d{func, nullptr, ""};
          TmNdisDevicePtr nic;
          if (func->GetNdisDevice(nic) == eOk) {
            d.nic = nic;
            d.ifname = ServiceName(func->GetHandle());
          }
          out.push_back(d);
        }
      }
    }
    return out;
  }

  // The interface name of a function (its service name in the library).
  static std::string ServiceName(U32 handle) {
    char name[64] = {};
    if (VtmapiGetServiceName(handle, name, sizeof name) != 0) return "";
    return name;
  }

  static DemoFunction ByInterface(const std::string& ifname) {
    for (const DemoFunction& d : Functions())
      if (d.ifname == ifname) return d;
    return DemoFunction{nullptr, nullptr, ""};
  }

  static ModelOnHost* demo_;
};

ModelOnHost* FunctionTreeOnDemo::demo_ = nullptr;

bool IsUpperHex12(const TslyString& s) {
  if (s.GetLength() != 12) return false;
  for (int i = 0; i < 12; ++i) {
    char c = s.GetString()[i];
    if (!isdigit(static_cast<unsigned char>(c)) && !(c >= 'A' && c <= 'F')) return false;
  }
  return true;
}

int Bits(U16 v) {
  int n = 0;
  for (; v != 0; v &= static_cast<U16>(v - 1)) ++n;
  return n;
}

}  // namespace

TEST_F(FunctionTreeOnDemo, EveryFunctionHasItsInformationRecord) {
  ASSERT_EQ(eOk, demo_->host()->GetInitStatus());
  std::vector<DemoFunction> funcs = Functions();
  ASSERT_GE(funcs.size(), 9u);
  int withNic = 0;
  for (const DemoFunction& d : funcs) {
    FUNCTION_R_INFO info;
    ASSERT_EQ(eOk, d.func->GetFunctionInfo(info));
    EXPECT_EQ(1u, info.valid);
    EXPECT_STREQ(d.func->GetId(), info.InstanceId);
    EXPECT_TRUE(IsUpperHex12(info.iSCSIMACAddr)) << info.iSCSIMACAddr.GetString();
    EXPECT_TRUE(IsUpperHex12(info.FCoEMACAddr)) << info.FCoEMACAddr.GetString();
    EXPECT_EQ(Bits(info.SupportedTestFlags), info.SupportedTestCount);
    // The link state is the device layer's flag converted.
    LINK_STATUS_EX ls;
    U32 code = d.func->GetLinkStatusExInfo(ls);
    if (code == 0 && info.DriverLoaded) {
      EXPECT_EQ(ls.link_status.link_status == 1 ? kLinkUp : kLinkDown, info.LinkState);
    }
    U32 type = d.func->NicType();
    if (type < 4 || type > 6) {
      EXPECT_EQ(0, info.SupportedTestFlags) << d.func->GetId();
    }
    if (d.nic != nullptr) {
      ++withNic;
      EXPECT_TRUE(IsUpperHex12(info.PermanentMacAddress)) << info.PermanentMacAddress.GetString();
    }
  }
  EXPECT_GE(withNic, 7);
}

TEST_F(FunctionTreeOnDemo, SupportedTestsPerFamily) {
  struct Case {
    const char* ifname;
    U16 flags;
  } cases[] = {
      {"eth0", 0x0},    // first generation: no test through the function
      {"eth1", 0x104},  // boot device: EEPROM and LEDs only
      {"eth2", 0x1AF},  // second generation copper: all but CPU and MAC loopback
      {"eth3", 0x124},  // Morvik in multi-function mode: interrupt, EEPROM and LEDs only
      {"eth4", 0x124},
      {"eth5", 0x1AD},  // Zr4: no MAC loopback, no MII register test
  };
  for (const Case& c : cases) {
    DemoFunction d = ByInterface(c.ifname);
    ASSERT_NE(nullptr, d.func) << c.ifname;
    FUNCTION_R_INFO info;
    d.func->GetFunctionInfo(info);
    EXPECT_EQ(c.flags, info.SupportedTestFlags) << c.ifname;
    EXPECT_EQ(c.flags, d.func->GetTestFlags()) << c.ifname;
    EXPECT_EQ(Bits(c.flags), d.func->GetTestCount()) << c.ifname;
  }
}

TEST_F(FunctionTreeOnDemo, StorageFunctionsHaveNoNicDeviceAndRefreshReplacesOnlyWhatItNames) {
  int storage = 0;
  for (const DemoFunction& d : Functions()) {
    Vt_ADAPTER_INFO_EX rec;
    d.func->GetVtAdapterInfo(rec);
    if ((rec.flags & (VTMAPI_FCOE_FUNC | VTMAPI_ISCSI_FUNC)) == 0) continue;
    ++storage;
    TmNdisDevicePtr nic;
    EXPECT_EQ(eObjectNotThere, d.func->GetNdisDevice(nic));
  }
  EXPECT_EQ(2, storage);

  DemoFunction eth1 = ByInterface("eth1");
  ASSERT_NE(nullptr, eth1.nic);
  const std::string nicId = eth1.nic->GetId();
  const U32 nicHandle = eth1.nic->GetObjHandle();
  EXPECT_TRUE(eth1.func->IsChildDevice(nicId.c_str()));
  EXPECT_FALSE(eth1.func->IsChildDevice("no-such-device"));
  // Only the iSCSI device is named: the NIC device keeps its object.
  ASSERT_EQ(eOk, eth1.func->refresh(0x4));
  {
    // A reference must be dropped before the refresh that replaces its object.
    TmNdisDevicePtr same;
    ASSERT_EQ(eOk, eth1.func->GetNdisDevice(same));
    EXPECT_EQ(eth1.nic, static_cast<TmNdisDevice*>(same));
  }
  // Named: a new object under the same id and handle (the path is unchanged).
  ASSERT_EQ(eOk, eth1.func->refresh(0x2));
  TmNdisDevicePtr renewed;
  ASSERT_EQ(eOk, eth1.func->GetNdisDevice(renewed));
  EXPECT_STREQ(nicId.c_str(), renewed->GetId());
  EXPECT_EQ(nicHandle, renewed->GetObjHandle());
}

TEST_F(FunctionTreeOnDemo, LinkStateFollowsTheSimulatedPorts) {
  struct Case {
    const char* ifname;
    eLinkStatus state;
  } cases[] = {{"eth1", kLinkUp}, {"eth3", kLinkUp}, {"eth4", kLinkDown}, {"eth5", kLinkUp}};
  for (const Case& c : cases) {
    DemoFunction d = ByInterface(c.ifname);
    ASSERT_NE(nullptr, d.func) << c.ifname;
    FUNCTION_R_INFO info;
    d.func->GetFunctionInfo(info);
    EXPECT_TRUE(info.DriverLoaded) << c.ifname;
    EXPECT_EQ(c.state, info.LinkState) << c.ifname;
    NDIS_R_INFO ndis;
    ASSERT_EQ(eOk, d.nic->GetNdisInfo(ndis));
    EXPECT_EQ(c.state, ndis.LinkState) << c.ifname;
  }
}

TEST_F(FunctionTreeOnDemo, NicDevicesHaveAddressesAndMacTexts) {
  struct Case {
    const char* ifname;
    const char* ipv4;
    const char* ipv6;  // the configured address, else the link-local one
  } cases[] = {{"eth0", "192.168.10.11", "fd00:10::11"},
               {"eth1", "192.168.20.11", "fe80::"},
               {"eth3", "192.168.30.11", "fe80::"},
               {"eth5", "192.168.50.11", "fd00:50::11"}};
  for (const Case& c : cases) {
    DemoFunction d = ByInterface(c.ifname);
    ASSERT_NE(nullptr, d.nic) << c.ifname;
    NDIS_R_INFO info;
    ASSERT_EQ(eOk, d.nic->GetNdisInfo(info));
    EXPECT_EQ(1u, info.valid);
    ASSERT_EQ(1u, info.IPV4Addrs.size()) << c.ifname;
    EXPECT_STREQ(c.ipv4, info.IPV4Addrs[0]);
    ASSERT_EQ(1u, info.IPV6Addrs.size()) << c.ifname;
    EXPECT_EQ(0, info.IPV6Addrs[0].Find(c.ipv6)) << c.ifname << " " << info.IPV6Addrs[0].GetString();
    ASSERT_EQ(17, info.MACAddress.GetLength());
    for (int i : {2, 5, 8, 11, 14}) EXPECT_EQ(':', info.MACAddress.GetString()[i]);
    EXPECT_EQ(17, info.PermanentMacAddr.GetLength());
    EXPECT_STREQ(d.nic->GetId(), info.InstanceId);
  }
  DemoFunction eth3 = ByInterface("eth3");
  NDIS_R_INFO info;
  eth3.nic->GetNdisInfo(info);
  EXPECT_EQ(9000u, info.MTU);
  // The address lists are appended to: eth0's gateway follows what the caller had.
  DemoFunction eth0 = ByInterface("eth0");
  std::vector<TslyString> gateways{"kept"};
  ASSERT_TRUE(static_cast<TmNdisDeviceImp*>(eth0.nic->impObj())->GetGatewayIpAddresses(gateways));
  ASSERT_EQ(2u, gateways.size());
  EXPECT_STREQ("kept", gateways[0]);
  EXPECT_STREQ("192.168.10.1", gateways[1]);
  std::vector<TslyString> v4;
  ASSERT_TRUE(static_cast<TmNdisDeviceImp*>(eth0.nic->impObj())->GetIpV4Addresses(v4));
  ASSERT_EQ(1u, v4.size());
  EXPECT_STREQ("192.168.10.11", v4[0]);
  // The binding question has no answer on this platform: neither output is set.
  TslyString protocol("tcpip");
  U32 yes = 77;
  eth3.nic->IsNdisBoundTo(protocol, &yes);
  EXPECT_EQ(77u, yes);
  EXPECT_STREQ("tcpip", protocol);
}

TEST_F(FunctionTreeOnDemo, NamedStatisticsInOrderWithCountsPerFamily) {
  for (const DemoFunction& d : Functions()) {
    if (d.nic == nullptr) continue;
    std::vector<NAME_VALUE_PAIR> list;
    ErrorStatus status = d.nic->GetStatsInfo_V2(list);
    U32 type = d.func->NicType();
    if (type < 2 || type > 6) continue;
    ASSERT_EQ(eOk, status) << d.ifname;
    ASSERT_GE(list.size(), 40u) << d.ifname;
    EXPECT_STREQ("Single Collision Frames", list[0].Name);
    EXPECT_STREQ("Broadcast Frames Received", list[15].Name);
    EXPECT_STREQ("RDMA Inbound Bytes", list[16].Name);
    EXPECT_STREQ("RDMA Resp Remote Access Errors", list[39].Name);
    Vt_ADAPTER_INFO_EX rec;
    d.func->GetVtAdapterInfo(rec);
    size_t expected = 40 + 33;
    if ((rec.flags & 0x50) != 0) expected += (rec.flags & 0x40) != 0 ? 5 : 4;
    if (type >= 4) expected += 19;  // the function's link-diagnostic counters
    EXPECT_EQ(expected, list.size()) << d.ifname << " type " << type;
    EXPECT_STREQ("Transmit OK", list[40].Name);
    EXPECT_STREQ("Transmit Discards", list[60].Name);
    EXPECT_STREQ("Bytes Receive", list[61].Name);
    EXPECT_STREQ("Transmit Deferred", list[65].Name);
    EXPECT_STREQ("Transmit Late Collisions", list[72].Name);
    if (type >= 4) {
      EXPECT_STREQ("Chip Mode", list[expected - 19].Name);
      EXPECT_STREQ("MfwRawLinkState", list[expected - 1].Name);
    }
    // Appending twice doubles the list.
    size_t once = list.size();
    d.nic->GetStatsInfo_V2(list);
    EXPECT_EQ(2 * once, list.size());
  }
}

TEST_F(FunctionTreeOnDemo, MakerStatisticsOfNicAndFunction) {
  DemoFunction d = ByInterface("eth3");
  ASSERT_NE(nullptr, d.nic);
  // The NIC device's offload-stack read is not provided: mapped failure, not valid.
  NDIS_TSLY_STATS_INFO nic;
  EXPECT_EQ(eFEATURE_NOT_AVAILABLE, d.nic->GetNdisTslyStatsInfo(nic));
  EXPECT_EQ(0u, nic.valid);
  NDIS_TSLY_STATS_INFO func;
  ASSERT_EQ(eOk, d.func->GetNICVltnStatsInfo(func));
  EXPECT_EQ(1u, func.valid);
  EXPECT_EQ(func.PacketsReceived, nic.PacketsReceived);
  NDIS_STATS_INFO basic;
  ASSERT_EQ(eOk, d.nic->GetNdisStatsInfo(basic));
  EXPECT_EQ(1u, basic.valid);
  EXPECT_EQ(0u, basic.TotalTransmitError);
  EXPECT_EQ(0u, basic.ExcessiveCollisions);
  DemoFunction wexa = ByInterface("eth0");
  ASSERT_NE(nullptr, wexa.nic);
  EXPECT_EQ(eFailed, wexa.nic->GetNdisTslyStatsInfo(nic));
}

TEST_F(FunctionTreeOnDemo, AdvancedParametersWithDescriptions) {
  int checked = 0;
  for (const DemoFunction& d : Functions()) {
    if (d.nic == nullptr) continue;
    U32 type = d.func->NicType();
    std::vector<ADVANCED_PARAM_INFO> params;
    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
    ErrorStatus status = d.nic->GetTslyNicParams(params, enums, false);
    if (type < 4 || type > 6) {
      EXPECT_EQ(eInvalidAdapterType, status);
      continue;
    }
    ASSERT_EQ(eOk, status) << d.ifname;
    ASSERT_FALSE(params.empty()) << d.ifname;
    size_t enumCount = 0;
    for (const ADVANCED_PARAM_INFO& p : params) {
      EXPECT_FALSE(p.Description.IsEmpty()) << p.Name.GetString();
      if (p.Type == kEnumParam) {
        ++enumCount;
        EXPECT_EQ(p.EnumPossibleValues.size(), p.EnumValueDescriptions.size());
        EXPECT_FALSE(p.EnumPossibleValues.empty()) << p.Name.GetString();
      }
      if (p.Name == "JumboPacket") {
        EXPECT_STREQ("Jumbo Packet", p.Description);
        EXPECT_EQ(kIntParam, p.Type);
        EXPECT_EQ(1500u, p.IntMin);
        EXPECT_EQ(9000u, p.IntMax);
        EXPECT_EQ(500u, p.IntStep);
        EXPECT_EQ(10u, p.IntBase);
      }
    }
    ASSERT_EQ(enumCount, enums.size());
    for (const Vt_ENUM_ADVANCED_PARAM_INFO& e : enums) {
      EXPECT_EQ(kEnumParam, e.Type);
      EXPECT_EQ(e.TotalPossibleParamValues, e.EnumPossibleValues.size());
      EXPECT_EQ(e.TotalPossibleParamValues, e.EnumValueDescriptions.size());
      EXPECT_NE('\0', e.Description[0]) << e.Name;
    }
    ++checked;
  }
  EXPECT_GE(checked, 5);
}

TEST_F(FunctionTreeOnDemo, SettingAParameterReachesTheAdapterAndReadsBack) {
  DemoFunction d = ByInterface("eth1");
  ASSERT_NE(nullptr, d.nic);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ASSERT_EQ(eOk, d.nic->GetTslyNicParams(params, enums, false));

  ADVANCED_PARAM_INFO jumbo;
  jumbo.Name = "JumboPacket";
  jumbo.Type = kIntParam;
  jumbo.IntCurrentValue = 4000;
  std::vector<ADVANCED_PARAM_INFO> set = {jumbo};
  ASSERT_EQ(eOk, d.nic->SetTslyNicParams(set, true, false));
  EXPECT_EQ("4000", vtdm::GetSimState(vtdm::SysRoot(), "eth1", "mtu"));

  // The cache went stale with the write: a fresh read shows the new value.
  params.clear();
  enums.clear();
  ASSERT_EQ(eOk, d.nic->GetTslyNicParams(params, enums, false));
  bool seen = false;
  for (const ADVANCED_PARAM_INFO& p : params)
    if (p.Name == "JumboPacket") {
      seen = true;
      EXPECT_EQ(4000u, p.IntCurrentValue);
    }
  EXPECT_TRUE(seen);

  // Out of range and off the step: refused, the adapter keeps its value.
  for (U32 bad : {9500u, 4250u}) {
    set[0].IntCurrentValue = bad;
    EXPECT_EQ(eInvalidParameter, d.nic->SetTslyNicParams(set, true, false)) << bad;
    EXPECT_EQ("4000", vtdm::GetSimState(vtdm::SysRoot(), "eth1", "mtu"));
  }
  // A name the NIC does not have: refused unless unmatched names are ignored.
  ADVANCED_PARAM_INFO unknown;
  unknown.Name = "NoSuchParameter";
  set = {unknown};
  EXPECT_EQ(eInvalidParameter, d.nic->SetTslyNicParams(set, true, false));
  set[0].IntCurrentValue = 1500;
  set.push_back(jumbo);
  set[1].IntCurrentValue = 1500;
  EXPECT_EQ(eOk, d.nic->SetTslyNicParams(set, true, true));
  EXPECT_EQ("1500", vtdm::GetSimState(vtdm::SysRoot(), "eth1", "mtu"));
}

TEST_F(FunctionTreeOnDemo, AnEnumeratedValueThatIsNoChoiceWritesTheDefault) {
  DemoFunction d = ByInterface("eth3");
  ASSERT_NE(nullptr, d.nic);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ASSERT_EQ(eOk, d.nic->GetTslyNicParams(params, enums, false));
  const ADVANCED_PARAM_INFO* tso = nullptr;
  for (const ADVANCED_PARAM_INFO& p : params)
    if (p.Name == "TcpSegOffload") tso = &p;
  ASSERT_NE(nullptr, tso);
  ASSERT_EQ(kEnumParam, tso->Type);
  const U32 deflt = tso->EnumDefaultValue;
  // First move it away from the default, then ask for a value that is no choice.
  U32 other = deflt;
  for (U32 v : tso->EnumPossibleValues)
    if (v != deflt) other = v;
  ASSERT_NE(deflt, other);
  ADVANCED_PARAM_INFO next = *tso;
  next.EnumCurrentValue = other;
  std::vector<ADVANCED_PARAM_INFO> set = {next};
  ASSERT_EQ(eOk, d.nic->SetTslyNicParams(set, true, false));
  std::vector<ADVANCED_PARAM_INFO> after;
  ASSERT_EQ(eOk, d.nic->GetTslyNicParams(after, enums, false));
  for (const ADVANCED_PARAM_INFO& p : after) {
    if (p.Name == "TcpSegOffload") {
      EXPECT_EQ(other, p.EnumCurrentValue);
    }
  }

  set[0].EnumCurrentValue = 77;
  ASSERT_EQ(eOk, d.nic->SetTslyNicParams(set, true, false));
  EXPECT_EQ(deflt, set[0].EnumCurrentValue);
  after.clear();
  ASSERT_EQ(eOk, d.nic->GetTslyNicParams(after, enums, false));
  for (const ADVANCED_PARAM_INFO& p : after) {
    if (p.Name == "TcpSegOffload") {
      EXPECT_EQ(deflt, p.EnumCurrentValue);
    }
  }
}

// ---- The function's own driver parameters ------------------------------------------

static const ADVANCED_PARAM_INFO* ParamNamed(const std::vector<ADVANCED_PARAM_INFO>& list, const char* name) {
  for (const ADVANCED_PARAM_INFO& p : list)
    if (p.Name == name) return &p;
  return nullptr;
}

// Listed from the driver, written through to the simulated adapter and read
// back; the adapter's MTU is put back for the tests that follow.
TEST_F(FunctionTreeOnDemo, FunctionParametersListedChangedAndReadBack) {
  DemoFunction d = ByInterface("eth4");  // Morvik, the description's default MTU
  ASSERT_NE(nullptr, d.func);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  ASSERT_EQ(eOk, d.func->GetTslyNicParams(params, enums, false));
  const ADVANCED_PARAM_INFO* jumbo = ParamNamed(params, "JumboPacket");
  ASSERT_NE(nullptr, jumbo);
  EXPECT_EQ(1500u, jumbo->IntCurrentValue);
  EXPECT_FALSE(enums.empty());
  ADVANCED_PARAM_INFO change = *jumbo;
  change.IntCurrentValue = 4000;
  std::vector<ADVANCED_PARAM_INFO> set = {change};
  ASSERT_EQ(eOk, d.func->SetTslyNicParams(set, true, false));
  EXPECT_EQ("4000", vtdm::GetSimState(vtdm::SysRoot(), "eth4", "mtu"));
  ASSERT_EQ(eOk, d.func->GetTslyNicParams(params, enums, false));
  ASSERT_NE(nullptr, ParamNamed(params, "JumboPacket"));
  EXPECT_EQ(4000u, ParamNamed(params, "JumboPacket")->IntCurrentValue);
  // Off the range: refused before anything is written.
  set[0].IntCurrentValue = 9500;
  EXPECT_EQ(eInvalidParameter, d.func->SetTslyNicParams(set, true, false));
  EXPECT_EQ("4000", vtdm::GetSimState(vtdm::SysRoot(), "eth4", "mtu"));
  set[0].IntCurrentValue = 1500;
  EXPECT_EQ(eOk, d.func->SetTslyNicParams(set, true, false));
}

// Each read hands back the parameters alone, whatever the caller's vectors
// held before, and the cache keeps one entry per parameter.
// A read hands back that read alone, for a function and for its NIC device,
// fresh or from the cache: lists the caller held before are replaced.
TEST_F(FunctionTreeOnDemo, ParameterListsReplaceWhatTheCallerHeld) {
  DemoFunction d = ByInterface("eth4");
  ASSERT_NE(nullptr, d.func);
  ASSERT_NE(nullptr, d.nic);
  using Reader = std::function<ErrorStatus(std::vector<ADVANCED_PARAM_INFO>&,
                                           std::vector<Vt_ENUM_ADVANCED_PARAM_INFO>&, bool)>;
  struct Case {
    const char* name;
    Reader read;
    std::function<void()> refresh;
  };
  const Case cases[] = {
      {"function", [&](auto& p, auto& e, bool c) { return d.func->GetTslyNicParams(p, e, c); },
       [&] { d.func->refresh(0); }},
      {"NIC device", [&](auto& p, auto& e, bool c) { return d.nic->GetTslyNicParams(p, e, c); },
       [&] { d.nic->refresh(0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ADVANCED_PARAM_INFO> params;
    std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
    c.refresh();  // marks the cache stale
    ASSERT_EQ(eOk, c.read(params, enums, false));
    const size_t n = params.size(), e = enums.size();
    ASSERT_GT(n, 0u);
    for (bool cached : {false, true}) {
      c.refresh();
      ASSERT_EQ(eOk, c.read(params, enums, cached));
      EXPECT_EQ(n, params.size()) << cached;
      EXPECT_EQ(e, enums.size()) << cached;
    }
  }
}

TEST_F(FunctionTreeOnDemo, FunctionParametersOfOtherFamiliesAreRefused) {
  DemoFunction d = ByInterface("eth0");  // Wexa
  ASSERT_NE(nullptr, d.func);
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  EXPECT_EQ(eInvalidAdapterType, d.func->GetTslyNicParams(params, enums, false));
  EXPECT_EQ(eFailed, d.func->SetTslyNicParams(params, true, false));
}
