// The physical port: function order, information record (media class, the
// 1G-only flag, BriskAN rules, link from the device layer), boot flag,
// function lookups, transceiver pages and the interface class's direct
// operations.
#include "PortTestHost.h"
#include "TmFunction.h"
#include "TmHost.h"
#include "TmPhysicalAdapter.h"
#include "TmNdisDevice.h"
#include "TraceCapture.h"

#include "SysRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

using namespace vtdm_test;

namespace {

// A hand-made record of one function (handles the library does not know).
Vt_ADAPTER_INFO_EX Rec(U32 handle, U32 bus, U32 dev, U32 fn, U32 nicType = 6) {
  Vt_ADAPTER_INFO_EX a;
  memset(&a, 0, sizeof a);
  a.version = 16;
  a.adap_info.handle = handle;
  a.adap_info.nic_type = nicType;
  snprintf(a.adap_info.title, sizeof a.adap_info.title, "fn%u", fn);
  a.bus_no = bus;
  a.device_no = dev;
  a.function_no = fn;
  return a;
}

Vt_TSLY_ADAPTER_INFO_EX Tsly(U32 marker = 0) {
  Vt_TSLY_ADAPTER_INFO_EX t;
  memset(&t, 0, sizeof t);
  t.version = 13;
  t.function_per_port = marker;
  return t;
}

// Rebuilds a one-function port's information after changing its records.
void Rebuild(TmPhysicalPort* p) { ASSERT_EQ(eOk, p->refresh(1)); }

}  // namespace

TEST(PhysicalPortModel, FunctionsAreOrderedByPciLocationInAllThreeLists) {
  LonePort port({Rec(11, 3, 0, 1), Rec(10, 3, 0, 0), Rec(9, 2, 5, 7), Rec(12, 3, 0, 0)},
                {Tsly(1), Tsly(0), Tsly(7), Tsly(2)}, 4);
  EXPECT_EQ((std::vector<U32>{9, 10, 12, 11}), PortAccess::Handles(port.get()));
  const auto& a = PortAccess::Adapt(port.get());
  const auto& t = PortAccess::Tsly(port.get());
  const U32 wantFn[] = {7, 0, 0, 1};
  const U32 wantMarker[] = {7, 0, 2, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(wantFn[i], a[i].function_no) << i;
    EXPECT_EQ(wantMarker[i], t[i].function_per_port) << i << " maker record follows its function";
  }
  EXPECT_EQ(4u, port->GetFunctionCount());
  PHYSICAL_PORT_R_INFO info;
  ASSERT_EQ(eOk, port->GetPhyPortInfo(info));
  EXPECT_STREQ("fn7", info.Title.GetString()) << "the first function's record supplies the port";
  EXPECT_EQ(4u, info.PortNumber);
  EXPECT_EQ(2u, info.BusNumber);
  EXPECT_EQ(1u, info.valid);
}

TEST(PhysicalPortModel, MediaClassFromFamilyMediaAndPhyType) {
  struct Case {
    U32 nic, media, cfg, cfg2, want;
  } const cases[] = {
      {4, 4, 0x0700, 0, 2},  // second generation: fibre
      {4, 1, 0x0900, 0, 1},  // second generation: anything else is copper
      {6, 5, 0x0700, 0, 2},  // SERDES
      {6, 6, 0x0700, 0, 2},  // SERDES/SGMII
      {6, 1, 0xFF00, 0x0D00, 1},  // no external PHY: the second word decides
      {6, 1, 0x0900, 0x0D00, 2},
      {5, 1, 0x0B00, 0, 1},
      {5, 1, 0xFC00, 0, 2},
      {6, 1, 0x1300, 0, 0},  // unknown PHY type
      {2, 1, 0x0900, 0, 0},  // no maker record
  };
  LonePort port({Rec(1, 3, 0, 0)}, {Tsly()});
  for (const Case& c : cases) {
    Vt_ADAPTER_INFO_EX& a = PortAccess::Adapt(port.get())[0];
    a.adap_info.nic_type = c.nic;
    a.media_type = c.media;
    PortAccess::Tsly(port.get())[0].ext_phy_config = c.cfg;
    PortAccess::Tsly(port.get())[0].ext_phy_config2 = c.cfg2;
    Rebuild(port.get());
    EXPECT_EQ(c.want, PortAccess::Imp(port.get())->GetMediaType())
        << c.nic << " " << c.media << " " << std::hex << c.cfg;
    EXPECT_EQ(c.want, PortAccess::Info(port.get()).HW_Cfg_PhyMediaType);
  }
  Vt_ADAPTER_INFO_EX& a = PortAccess::Adapt(port.get())[0];
  a.media_type = 11;  // not a media code
  Rebuild(port.get());
  EXPECT_EQ(kMediaTypeUnknown, PortAccess::Info(port.get()).PhysicalMediaType);
}

// The small answers no caller asks for: the copper 10G test reads the first
// record's media, the boot agent's handle is the first handle whatever the
// record says, and the NVRAM options always go through the device-access API.
TEST(PhysicalPortModel, FirstRecordAnswers) {
  LonePort port({Rec(7, 3, 0, 0), Rec(5, 3, 0, 1)}, {Tsly(), Tsly()});
  TmPhysicalPortImp* imp = PortAccess::Imp(port.get());
  PortAccess::Adapt(port.get())[0].media_type = kMediaTypeUTP;
  PortAccess::Adapt(port.get())[1].media_type = kMediaTypeFIBER;
  EXPECT_TRUE(imp->is10GBaseTKestrelAdapter());
  PortAccess::Adapt(port.get())[0].media_type = kMediaTypeFIBER;
  PortAccess::Adapt(port.get())[1].media_type = kMediaTypeUTP;
  EXPECT_FALSE(imp->is10GBaseTKestrelAdapter());
  RBX_BOOT_CFG_INFO info{};
  info.prevent_fcoe = 0x12345;
  EXPECT_EQ(7u, imp->GetHandleForRbxParams(info));
  EXPECT_TRUE(imp->UseVTMAPIInterfaceForNVMCfgParams());
}

TEST(PhysicalPortModel, OneGigabitOnlyFlagFollowsTheSpeedMask) {
  LonePort port({Rec(1, 3, 0, 0)}, {Tsly()});
  EXPECT_FALSE(PortAccess::Info(port.get()).Is1GOnly);
  struct Step {
    U32 mask;
    bool want;
  } const steps[] = {
      {0x1, true},   {0x3, false},  // 1G, then 1G and 10G
      {0x4, false},  // neither 1G nor a faster speed of the list: kept
      {0x5, true},   // 1G (20G does not count against it)
      {0x4, true},   {0x0, true},   // kept
      {0x41, false}, {0x21, false}, {0x9, false}, {0x11, false}};
  for (const Step& s : steps) {
    PortAccess::Adapt(port.get())[0].reserved = s.mask;
    Rebuild(port.get());
    EXPECT_EQ(s.want, PortAccess::Info(port.get()).Is1GOnly) << std::hex << s.mask;
    EXPECT_EQ(s.mask, PortAccess::Mask(port.get()));
  }
}

TEST(PhysicalPortModel, LineSpeedCodeOfALinkStatus) {
  struct Case {
    U32 code, kbps, mbps, want;
  } const cases[] = {
      {5, 25000000, 1, 5},        // the record's code wins
      {0, 25000000, 1, 7},        {0, 10000, 1, 1},          {0, 100000, 1, 2},
      {0, 1000000, 1, 3},         {0, 2500000, 1, 4},        {0, 10000000, 1, 5},
      {0, 20000000, 1, 6},        {0, 40000000, 1, 8},       {0, 50000000, 1, 9},
      {0, 100000000, 1, 10},      {0, 12500000, 1, 11},      {0, 13000000, 1, 12},
      {0, 15000000, 1, 13},       {0, 16000000, 1, 14},
      {0, 5000000, 5000, 5000},   // no code for 5 Gbit/s: the PHY speed itself
      {0, 0, 0, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.want, PortLinkSpeedCode(c.code, c.kbps, c.mbps)) << c.code << " " << c.kbps;
}

TEST(PhysicalPortModel, MemoryDumpNamesEveryFunction) {
  LonePort port({Rec(1, 3, 0, 0), Rec(2, 3, 0, 1)}, {Tsly(), Tsly()});
  std::string dump = CaptureTrace(0xFF, [&] { port->PrintMemory("Host"); });
  EXPECT_EQ(1, CountOf(dump, "Host::TmTslyObj::TmPhysicalPortImp at address[")) << dump;
  EXPECT_EQ(1, CountOf(dump, "Host::TmTslyObj::TmPhysicalPortImp.mFunctions at address["));
  EXPECT_LE(1, CountOf(dump, "Host::TmTslyObj::TmPhysicalPortImp.mFunctions[1]"));
}

TEST(PhysicalPortModel, BriskAnCapabilityRules) {
  struct Case {
    const char* what;
    U32 vendor, device, subVendor, subId, mask, media, recordCap;
    U8 want;
  } const cases[] = {
      {"record's capability", 0x1E6C, 0x1656, 0x1E6C, 0x10, 0x0A, 9, 1, 1},
      {"10GBASE-T port", 0x1E6C, 0x1656, 0x1E6C, 0x10, 0x02, 1, 1, 0},
      {"10G and 25G copper is not 10GBASE-T", 0x1E6C, 0x1656, 0x1E6C, 0x10, 0x0A, 1, 1, 1},
      {"board without BriskAN", 0x1E6C, 0x1656, 0x1E6C, 0x33, 0x0A, 9, 1, 0},
      {"board without BriskAN (2)", 0x1E6C, 0x1664, 0x1E6C, 0x34, 0x0A, 9, 1, 0},
      {"Gannet edition", 0x1E6C, 0x165E, 0x1E6E, 0x245, 0x0A, 9, 0, 1},
      {"board whose record capability is ignored", 0x1E6C, 0x1666, 0x1E6C, 0xE4F4, 0x0A, 9, 1, 0},
  };
  for (const Case& c : cases) {
    Vt_ADAPTER_INFO_EX a = Rec(1, 3, 0, 0);
    a.vendor_id = c.vendor;
    a.device_id = c.device;
    a.subsystem_vendor_id = c.subVendor;
    a.subsystem_id = c.subId;
    a.reserved = c.mask;
    a.media_type = c.media;
    a.brisk_an_capability = c.recordCap;
    LonePort port({a}, {Tsly()});
    PHYSICAL_PORT_R_INFO info;
    ASSERT_EQ(eOk, port->GetPhyPortInfo(info)) << c.what;
    EXPECT_EQ(c.want, info.brisk_an_capability) << c.what;
    EXPECT_EQ(kLinkDown, info.LinkState) << "no device layer: link down, still eOk";
    EXPECT_EQ(0u, info.LinkSpeed);
  }
}

TEST(PhysicalPortModel, TraceOfAFailedLinkReadAndOfTheBriskAnRules) {
  Vt_ADAPTER_INFO_EX a = Rec(1, 3, 0, 0);
  a.reserved = 0x2;
  a.media_type = kMediaTypeUTP;
  a.brisk_an_capability = 1;
  LonePort port({a}, {Tsly()});
  PHYSICAL_PORT_R_INFO info;
  std::string failures = CaptureTrace(4, [&] { port->GetPhyPortInfo(info); });
  EXPECT_EQ(1, CountOf(failures,
                       "VtmapiRetrieveLinkStatusEx() call in TmPhysicalPortImp::GetPhyPortInfo()failed "
                       "return code = 39\r\n"))
      << failures;
  EXPECT_EQ(0, CountOf(failures, "10G-basedT")) << "details are level 8";
  std::string details = CaptureTrace(8, [&] { port->GetPhyPortInfo(info); });
  EXPECT_EQ(1, CountOf(details,
                       "TmPhysicalPortImp::GetPhyPortInfo() 10G-basedT device has brisk_an_capability "
                       "disabled.\n"));
  EXPECT_EQ(1, CountOf(details, "TmPhysicalPortImp::GetPhyPortInfo() muHdls.size() = 1.\n"));
}

TEST(PhysicalPortModel, BootFlagAndRefreshWithoutRebuild) {
  LonePort port({Rec(1, 3, 0, 0), Rec(2, 3, 0, 1)}, {Tsly(), Tsly()});
  TmFunctionPtr before;
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(1), before));
  EXPECT_FALSE(port->IsBootDev());
  PortAccess::Tsly(port.get())[1].SupportedFlags = 0x400;
  ASSERT_EQ(eOk, port->refresh(2));
  EXPECT_TRUE(port->IsBootDev());
  TmFunctionPtr after;
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(1), after));
  EXPECT_EQ(before.p, after.p) << "refresh(2) keeps the function objects";
  PortAccess::Tsly(port.get())[1].SupportedFlags = 0;
  ASSERT_EQ(eOk, port->refresh(2));
  EXPECT_TRUE(port->IsBootDev()) << "without bit 0 the flag is only ever set";
  before = nullptr;
  after = nullptr;
  ASSERT_EQ(eOk, port->refresh(1));
  EXPECT_FALSE(port->IsBootDev());
  for (U32 bit : {0x800u, 0x8u}) {
    PortAccess::Tsly(port.get())[0].SupportedFlags = bit;
    ASSERT_EQ(eOk, port->refresh(0xFFFFFFFF));
    EXPECT_TRUE(port->IsBootDev()) << bit;
  }
}

TEST(PhysicalPortModel, PortWithoutFunctionsRefusesWhatNeedsOne) {
  LonePort port(std::vector<Vt_ADAPTER_INFO_EX>{}, std::vector<Vt_TSLY_ADAPTER_INFO_EX>{});
  PHYSICAL_PORT_R_INFO info;
  info.LinkSpeed = 77;
  EXPECT_EQ(eFailed, port->GetPhyPortInfo(info));
  EXPECT_EQ(77u, info.LinkSpeed);
  PHYSICAL_PORT_DMI_DATA dmi;
  EXPECT_EQ(eFailed, port->GetPhyPortDMIData(dmi));
  std::vector<ADVANCED_PARAM_INFO> params;
  std::vector<Vt_ENUM_ADVANCED_PARAM_INFO> enums;
  EXPECT_EQ(eFailed, port->GetLinkSettingsAdvancedParams(params, enums, false));
  EXPECT_EQ(eFailed, port->SetLinkSettingsAdvancedParams(params, false, false));
  TmFunctionPtr f;
  EXPECT_EQ(eFailed, port->GetFunction(static_cast<U16>(0), f));
  EXPECT_EQ(eFailed, port->GetFunction("x", f));
  EXPECT_EQ(0u, port->GetFunctionCount());
  PHYSICAL_PORT_TRANSCEIVER_INFO tr;
  tr.TransceiverVendor = "kept";
  EXPECT_EQ(eFailed, port->GetPhyPortTransceiverInfo(tr));
  EXPECT_STREQ("kept", tr.TransceiverVendor.GetString());
}

TEST(PhysicalPortModel, DirectOperationsOfTheInterfaceClass) {
  LonePort port({Rec(1, 3, 0, 0)}, {Tsly()});
  EXPECT_EQ(0u, port->GetDiagTimerDuration());
  port->ResetDiagTimerDuration(3);
  EXPECT_EQ(300u, PortAccess::DiagTimer(port.get()));
  EXPECT_EQ(300u, port->GetDiagTimerDuration());
  port->ResetDiagTimerDuration(0);
  EXPECT_EQ(0u, port->GetDiagTimerDuration());
  port->SetDiagProcessingStatus(5);
  EXPECT_EQ(5u, port->GetDiagProcessingStatus());
  TmObjTestPeer::DropImp(port.get());
  EXPECT_EQ(0u, port->GetFunctionCount());
  EXPECT_EQ(6u, port->GetDiagTimerDuration());
  EXPECT_EQ(6u, port->GetDiagProcessingStatus());
  EXPECT_FALSE(port->IsBootDev());
  PHYSICAL_PORT_R_INFO info;
  EXPECT_EQ(eObjectNotThere, port->GetPhyPortInfo(info));
  port->ResetDiagTimerDuration(2);  // trace only
}

// ---- On a simulated host ----------------------------------------------------------

class PortOnHost : public ::testing::Test {
 protected:
  PortTestHost host_;
};

TEST_F(PortOnHost, LookupsByIndexIdAndChildDevice) {
  LonePort port({"eth1", "eth0"}, 0);
  ASSERT_EQ(2u, port->GetFunctionCount());
  TmFunctionPtr first, second;
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(0), first));
  ASSERT_EQ(eOk, port->GetFunction(static_cast<U16>(1), second));
  EXPECT_NE(std::string(first->GetId()), std::string(second->GetId()));
  EXPECT_NE(std::string::npos, std::string(first->GetId()).find(":eth0")) << first->GetId();
  U32 refs = second->GetRefCount();
  TmFunctionPtr found;
  ASSERT_EQ(eOk, port->GetFunction(second->GetId(), found));
  EXPECT_EQ(second.p, found.p);
  EXPECT_EQ(refs + 1, second->GetRefCount()) << "the caller's pointer holds one reference";
  ASSERT_EQ(eOk, port->GetFunction(second->GetId(), found));
  EXPECT_EQ(refs + 1, second->GetRefCount()) << "handing out the same object changes nothing";
  TmNdisDevicePtr nic;
  if (second->GetNdisDevice(nic) == eOk) {
    TmFunctionPtr byChild;
    ASSERT_EQ(eOk, port->GetFunction(nic->GetId(), byChild));
    EXPECT_EQ(second.p, byChild.p) << "a child device's id finds its function";
  }
  EXPECT_EQ(eFailed, port->GetFunction("no such id", found));
  EXPECT_EQ(second.p, found.p) << "a failed lookup leaves the pointer";
  EXPECT_EQ(eFailed, port->GetFunction(static_cast<U16>(2), found));
}

TEST_F(PortOnHost, InformationFromTheRecordsAndTheDeviceLayer) {
  LonePort port({"eth2"}, 0);
  U32 h = 0;
  Vt_ADAPTER_INFO_EX a;
  Vt_TSLY_ADAPTER_INFO_EX t;
  ASSERT_TRUE(PortTestHost::Records("eth2", &h, &a, &t));
  PHYSICAL_PORT_R_INFO info;
  ASSERT_EQ(eOk, port->GetPhyPortInfo(info));
  EXPECT_STREQ(a.adap_info.title, info.Title.GetString());
  EXPECT_STREQ(a.adap_info.description, info.Description.GetString());
  EXPECT_EQ(kLinkUp, info.LinkState);
  EXPECT_EQ(7u, info.LinkSpeed) << "25 Gbit/s";
  EXPECT_EQ(0x0Au, PortAccess::Mask(port.get()));
  EXPECT_FALSE(info.Is1GOnly);
  EXPECT_EQ(a.bus_no, info.BusNumber);
  EXPECT_EQ(a.port_speed_caps, info.port_speed_caps);
  EXPECT_EQ(PortAccess::Imp(port.get())->GetMediaType(), info.HW_Cfg_PhyMediaType);
  EXPECT_EQ(6u, PortAccess::NicType(port.get()));
  std::string err;
  ASSERT_TRUE(vtdm::SetSimState(host_.root(), "eth2", "link", "0", &err)) << err;
  ASSERT_EQ(eOk, port->GetPhyPortInfo(info));
  EXPECT_EQ(kLinkDown, info.LinkState);
}

TEST_F(PortOnHost, TransceiverPagesFromTheModule) {
  LonePort port({"eth2"}, 0);
  PHYSICAL_PORT_DMI_DATA dmi;
  memset(&dmi, 0, sizeof dmi);
  dmi.version = 9;
  dmi.reserved[0] = 5;
  ASSERT_EQ(eOk, port->GetPhyPortDMIData(dmi));
  std::string module;
  ASSERT_TRUE(vtdm::ReadFile(vtdm::SimAdapterDir(host_.root(), "eth2") + "/module.bin", module));
  ASSERT_GE(module.size(), 512u);
  EXPECT_EQ(0, memcmp(module.data(), dmi.dataA0, 256));
  EXPECT_EQ(0, memcmp(module.data() + 256, dmi.dataA2, 256));
  EXPECT_EQ(9u, dmi.version) << "the caller's words stay";
  EXPECT_EQ(5u, dmi.reserved[0]);
}

TEST_F(PortOnHost, BriskAnFromTheAdapterWhenTheDriverDoesNotReportIt) {
  std::string err;
  for (const char* ifname : {"eth2", "eth5"})  // the driver reports no BriskAN capability
    ASSERT_TRUE(vtdm::SetSimState(host_.root(), ifname, "priv_flags", "0", &err)) << err;
  TmHostPtr host(GetTmHost());
  std::map<std::string, U8> brisk;
  std::map<std::string, bool> supported;
  for (U32 a = 0; a < host->GetPhyAdaptersCount(); ++a) {
    TmPhysicalAdapterPtr adapter;
    ASSERT_EQ(eOk, host->GetPhyAdapter(static_cast<U16>(a), adapter));
    for (U32 p = 0; p < adapter->GetPhyPortsCount(); ++p) {
      TmPhysicalPortPtr port;
      ASSERT_EQ(eOk, adapter->GetPhyPort(static_cast<U16>(p), port));
      TmFunctionPtr f;
      ASSERT_EQ(eOk, port->GetFunction(U16{0}, f));
      std::string id = f->GetId();
      std::string ifname = id.substr(id.rfind(':') + 1);
      PHYSICAL_PORT_R_INFO info;
      ASSERT_EQ(eOk, port->GetPhyPortInfo(info));
      brisk[ifname] = info.brisk_an_capability;
      supported[ifname] = adapter->IsBriskANSupported();
    }
  }
  host = nullptr;
  DestroyTmHost();
  ASSERT_TRUE(supported["eth2"]) << "the adapter's management firmware has BriskAN";
  EXPECT_EQ(1u, brisk["eth2"]) << "25G in the speed mask";
  EXPECT_EQ(0u, brisk["eth5"]) << "a board without BriskAN";
  EXPECT_EQ(1u, brisk["eth0"]) << "the driver reports it";
  EXPECT_EQ(1u, brisk["eth3"]) << "the Gannet edition";
  EXPECT_EQ(0u, brisk["eth4"]) << "Morvik";
}
