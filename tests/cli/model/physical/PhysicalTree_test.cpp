// The model's adapters and ports of the demo host on the local road: what
// they hold against the host API's records and the demo host's description,
// their handles without implementation objects, and the port-level advanced
// parameters listed, changed, refused and read back.
#include "ApiTestUtil.h"
#include "PhysicalTreeView.h"

#include "PhysicalAdapterImp.h"
#include "PhysicalPortImp.h"
#include "SimAdapter.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <string>
#include <vector>

namespace {

using tree_test::ModelHost;

class DemoTree : public tree_test::LocalDemoTree {
 protected:
  // The options of the Zr4 adapter's first port ("option:entity:value,...").
  void Options(const std::string& items) { host.Set("eth5", "nvm_cfg", items); }
  std::string Stored() { return vtdm::GetSimState(host.root(), "eth5", "nvm_cfg"); }
  // The model's port of the demo's eth5: the Zr4 adapter's port 0.
  static PhysicalPort* Eth5(ModelHost& m) { return tree_test::Zr4Port0(m); }
  static std::vector<std::string> Names(const std::vector<AdvancedParamInfo>& ps) {
    std::vector<std::string> out;
    for (const AdvancedParamInfo& p : ps) out.push_back(p.Name);
    return out;
  }
  static AdvancedParamInfo* Find(std::vector<AdvancedParamInfo>& ps, const char* name) {
    return tree_test::FindParam(ps, name);
  }
};

TEST_F(DemoTree, AdaptersAndPortsHoldTheHostApisRecords) {
  ModelHost m(hostId);
  ASSERT_EQ(0u, m.status);
  tree_test::ExpectSameAsHostApi(m, hostId);
}

TEST_F(DemoTree, AdaptersAndPortsFollowTheDemoDescription) {
  ModelHost m(hostId);
  const auto& desc = vtdm_test::DemoDesc();
  ASSERT_EQ(desc.adapters.size(), m.Adapters().size());
  std::vector<std::string> names;
  for (size_t i = 0; i < m.Adapters().size(); ++i) {
    PhysicalAdapter* a = m.Adapters()[i];
    EXPECT_EQ(2, a->GetType());
    EXPECT_EQ(m.host.get(), a->GetParent());
    // The adapter of the description on the bus the host reports for its ports.
    ASSERT_FALSE(a->GetPorts().empty());
    GAM_PortInfo record;
    memset(&record, 0, sizeof record);
    ASSERT_EQ(0, GAM_GetPhyPortInfosByHandle(a->GetPorts().front()->GetHandle(), &record));
    const vtdm::simhost::AdapterDesc* d = nullptr;
    for (const auto& candidate : desc.adapters)
      if (candidate.bus == static_cast<int>(record.BusNumber)) d = &candidate;
    ASSERT_NE(nullptr, d) << "bus " << record.BusNumber;
    GAM_AdapterEntry entry;
    ASSERT_EQ(0u, a->GetAdapterEntry(entry));
    ASSERT_EQ(d->ports.size(), a->GetPorts().size());
    EXPECT_EQ(d->family == vtdm::simhost::HostFamily::kZr4, a->IsZr4Adapter());
    // The Zr4 family's chip family.
    if (d->family == vtdm::simhost::HostFamily::kZr4) {
      EXPECT_EQ(96u, a->GetChipFamily());
    }
    int number = 0;
    for (DataObject* o : a->GetPorts()) {
      PhysicalPort* p = static_cast<PhysicalPort*>(o);
      EXPECT_EQ(3, p->GetType());
      EXPECT_EQ(a, p->GetParent());
      EXPECT_EQ(number, p->GetPortNumber());
      const vtdm::simhost::PortDesc& pd = d->ports[number++];
      PhysicalPortInfo info;
      ASSERT_EQ(0u, p->GetPortInfo(info));
      const bool managed = d->family != vtdm::simhost::HostFamily::kOther;
      // Down: the driver is not up; link down: 0 from the raw link word.
      const int32_t want = managed && pd.up && pd.linkUp ? 1 : 0;
      EXPECT_EQ(want, info.LinkState) << pd.ifname;
      // Bus numbers are shown for adapters on a PCI bus.
      EXPECT_EQ(entry.BusType == VtDM_kBusTypePCI ? d->bus : -1, info.BusNumber) << pd.ifname;
    }
  }
}

TEST_F(DemoTree, BusTextsFollowTheAdapterEntry) {
  ModelHost m(hostId);
  for (PhysicalAdapter* a : m.Adapters()) {
    GAM_AdapterEntry e;
    ASSERT_EQ(0u, a->GetAdapterEntry(e));
    // 17 when a port's link status cannot be read: the adapter of another
    // maker (adapter type 0); every other demo adapter answers 0.
    EXPECT_EQ(e.AdapterType == 0 ? 17u : 0u, a->UpdateLiveData(false)) << e.Description;
    PhysicalAdapterInfo info;
    ASSERT_EQ(0u, a->GetAdapterInfo(info));
    EXPECT_EQ(1, info.valid);
    EXPECT_EQ(tree_test::Field(e.Description, sizeof e.Description), info.description.GetString());
    EXPECT_EQ(static_cast<uint32_t>(e.VendorID), info.vendorId);
    EXPECT_EQ(static_cast<uint32_t>(e.DeviceID), info.deviceId);
    EXPECT_EQ(static_cast<uint32_t>(e.SubsystemID), info.subDeviceId);
    if (e.BusType != VtDM_kBusTypePCI) continue;
    // PCI: plain for adapters of other makers; by bus mode for the maker's,
    // with the width of a PCI Express link (a Linux host; no K372 part here).
    static const char* const kWidth[] = {"", "", "", " (1X)", " (2X)", " (4X)", " (8X)", " (12X)", " (16X)", " (32X)"};
    std::string want = "PCI";
    if (e.AdapterType != 0 && e.AdapterType != 3) {
      if (e.BusMode == VtDM_kBusModePCIX) want = "PCI-X";
      if (e.BusMode == VtDM_kBusModePCIE) want = std::string("PCI-E") + (e.BusWidth < 10 ? kWidth[e.BusWidth] : "");
    }
    EXPECT_EQ(want, info.busType.GetString()) << info.description.GetString();
    EXPECT_EQ(e.SlotNumber != 0xFFFFFFFF ? static_cast<int32_t>(e.SlotNumber) : -1, info.slotNumber);
  }
}

// The host's firmware records of an adapter: kind and text.
std::vector<std::pair<uint32_t, std::string>> Firmware(uint32_t adapter) {
  uint32_t n = 0;
  std::vector<std::pair<uint32_t, std::string>> out;
  if (GAM_GetFirmwareInfo(adapter, &n, nullptr) != 0 || n == 0) return out;
  std::vector<GAM_FIRMWARE_INFO> records(n);
  std::vector<GAM_FIRMWARE_INFO*> pointers(n);
  memset(records.data(), 0, n * sizeof(GAM_FIRMWARE_INFO));
  for (uint32_t i = 0; i < n; ++i) pointers[i] = &records[i];
  EXPECT_EQ(0, GAM_GetFirmwareInfo(adapter, &n, pointers.data()));
  for (const GAM_FIRMWARE_INFO& r : records)
    out.emplace_back(static_cast<uint32_t>(r.FirmwareType), tree_test::Field(r.FirmwareVersion, sizeof r.FirmwareVersion));
  return out;
}

TEST_F(DemoTree, FirmwareTextsComeFromTheKindsOfTheAdaptersFamily) {
  ModelHost m(hostId);
  int checked = 0;
  for (PhysicalAdapter* a : m.Adapters()) {
    GAM_AdapterEntry e;
    ASSERT_EQ(0u, a->GetAdapterEntry(e));
    if (e.AdapterType < 4 || e.AdapterType > 6) continue;
    // The boot code: the last non-empty boot code text (on the Zr4 family the
    // kind 0 text alone, on the others kind 19 as well), cut to 15 characters.
    std::string boot, mbi;
    for (const auto& f : Firmware(a->GetHandle())) {
      if (f.second.empty()) continue;
      if (f.first == VtDM_kBootCode || (f.first == VtDM_kMFW && e.AdapterType != 6)) boot = f.second.substr(0, 15);
      if (f.first == VtDM_kMBI) mbi = f.second.substr(0, 15);
    }
    PhysicalAdapterInfo info;
    ASSERT_EQ(0u, a->GetAdapterInfo(info));
    EXPECT_EQ(boot, info.bootcodeVersion.GetString()) << info.description.GetString();
    if (e.AdapterType == 6) {
      EXPECT_EQ(mbi, info.mbiVersion.GetString());
    }
    ++checked;
  }
  EXPECT_EQ(3, checked) << "the demo's second-generation, Morvik and Zr4 adapters";
}

TEST_F(DemoTree, PortParametersShownByTheAutoNegotiationAndNvmRules) {
  struct Case {
    const char* options;
    std::vector<std::string> names;
    uint32_t brisk;
  } const cases[] = {
      // On, NVM 0: FEC override shown, NVM and FEC force hidden.
      {"239:0:0x1,29:0:0x0,31:0:0x0", {"BriskAN(TM)", "DCBXMode", "RoCE", "FECOverride"}, 1},
      // On with an NVM speed: shown off, NVM and FEC force shown.
      {"239:0:0x1,29:0:0x7,31:0:0x7", {"BriskAN(TM)", "DCBXMode", "RoCE", "NVM", "FECForceMode"}, 0},
      // NVM 2: FEC force hidden.
      {"239:0:0x0,29:0:0x2,31:0:0x2", {"BriskAN(TM)", "DCBXMode", "RoCE", "NVM"}, 0},
  };
  for (const Case& c : cases) {
    Options(c.options);
    ModelHost m(hostId);
    PhysicalPort* port = Eth5(m);
    ASSERT_NE(nullptr, port);
    std::vector<AdvancedParamInfo> ps;
    ASSERT_EQ(0u, port->GetAdvConfig(ps));
    EXPECT_EQ(c.names, Names(ps)) << c.options;
    AdvancedParamInfo* brisk = Find(ps, "BriskAN(TM)");
    ASSERT_NE(nullptr, brisk);
    EXPECT_STREQ("BriskAN(TM)", brisk->Description);
    EXPECT_EQ(c.brisk, brisk->IntCurrentValue) << c.options;
    // Enumerated parameters carry their values, none described "unknown".
    AdvancedParamInfo* dcbx = Find(ps, "DCBXMode");
    ASSERT_NE(nullptr, dcbx);
    EXPECT_EQ(1u, dcbx->Type);
    EXPECT_FALSE(dcbx->EnumValues.empty());
    for (const AdvancedParamEnumValue& v : dcbx->EnumValues) EXPECT_STRCASENE("unknown", v.ValueDescription.GetString());
  }
}

TEST_F(DemoTree, APortParameterChangedReadsBackAndAnOutOfRangeValueIsRefused) {
  Options("239:0:0x1,29:0:0x0,31:0:0x0,20:0:0x1");
  ModelHost m(hostId);
  PhysicalPort* port = Eth5(m);
  ASSERT_NE(nullptr, port);
  std::vector<AdvancedParamInfo> ps;
  ASSERT_EQ(0u, port->GetAdvConfig(ps));
  AdvancedParamInfo* roce = Find(ps, "RoCE");
  ASSERT_NE(nullptr, roce);
  EXPECT_EQ(1u, roce->IntCurrentValue);
  roce->IntCurrentValue = 5;
  uint32_t count = static_cast<uint32_t>(ps.size());
  ASSERT_EQ(0u, port->SaveAdvConfig(ps, &count, false));
  EXPECT_NE(std::string::npos, Stored().find("20:0:0x5")) << Stored();
  std::vector<AdvancedParamInfo> back;
  ASSERT_EQ(0u, port->GetAdvConfig(back));
  ASSERT_NE(nullptr, Find(back, "RoCE"));
  EXPECT_EQ(5u, Find(back, "RoCE")->IntCurrentValue);

  // A priority above 7 is refused by the host: nothing changes.
  Find(back, "RoCE")->IntCurrentValue = 9;
  count = static_cast<uint32_t>(back.size());
  EXPECT_EQ(30u, port->SaveAdvConfig(back, &count, false));
  std::vector<AdvancedParamInfo> after;
  ASSERT_EQ(0u, port->GetAdvConfig(after));
  EXPECT_EQ(5u, Find(after, "RoCE")->IntCurrentValue);
  EXPECT_NE(std::string::npos, Stored().find("20:0:0x5")) << Stored();

  // A count that is not the list's size writes nothing.
  count = static_cast<uint32_t>(after.size()) + 1;
  Find(after, "RoCE")->IntCurrentValue = 2;
  EXPECT_EQ(30u, port->SaveAdvConfig(after, &count, false));
  EXPECT_NE(std::string::npos, Stored().find("20:0:0x5")) << Stored();
}

TEST_F(DemoTree, TurningAutoNegotiationOnSendsTheNvmSpeedAsZero) {
  Options("239:0:0x0,29:0:0x7,31:0:0x7");
  ModelHost m(hostId);
  PhysicalPort* port = Eth5(m);
  ASSERT_NE(nullptr, port);
  std::vector<AdvancedParamInfo> ps;
  ASSERT_EQ(0u, port->GetAdvConfig(ps));
  ASSERT_NE(nullptr, Find(ps, "NVM"));
  EXPECT_EQ(7u, Find(ps, "NVM")->EnumCurrentValue);
  Find(ps, "BriskAN(TM)")->IntCurrentValue = 1;
  uint32_t count = static_cast<uint32_t>(ps.size());
  ASSERT_EQ(0u, port->SaveAdvConfig(ps, &count, false));
  // The caller's records went out under the host's name, NVM cleared.
  EXPECT_STREQ("BriskAn", ps[0].Name);
  EXPECT_EQ(0u, Find(ps, "NVM")->EnumCurrentValue);
  const std::string stored = Stored();
  EXPECT_NE(std::string::npos, stored.find("239:0:0x1")) << stored;
  EXPECT_NE(std::string::npos, stored.find("29:0:0x0")) << stored;
  std::vector<AdvancedParamInfo> back;
  ASSERT_EQ(0u, port->GetAdvConfig(back));
  EXPECT_EQ((std::vector<std::string>{"BriskAN(TM)", "DCBXMode", "RoCE", "FECOverride"}), Names(back));
  EXPECT_EQ(1u, Find(back, "BriskAN(TM)")->IntCurrentValue);
}

// The host's answers that a write takes effect after a reboot.
template <GAM_STATUS kAnswer>
GAM_STATUS WriteThenAskForReboot(uint32_t handle, uint32_t count, GAM_ADVANCED_PARAM_INFO** params, uint8_t defer,
                                 uint8_t ignore) {
  const GAM_STATUS status = GAM_SetAdvancedParams(handle, count, params, defer, ignore);
  return status == 0 ? kAnswer : status;
}

TEST_F(DemoTree, AWriteTheHostTakesAtTheNextRebootAnswers268) {
  Options("239:0:0x1,29:0:0x0,31:0:0x0,20:0:0x1");
  ModelHost m(hostId);
  PhysicalPort* port = Eth5(m);
  ASSERT_NE(nullptr, port);
  uint32_t value = 2;
  for (PhysicalPortImp::SetAdvancedParamsCall answer :
       {&WriteThenAskForReboot<0x70000016>, &WriteThenAskForReboot<0x70000133>}) {
    PhysicalPortImp::sSetAdvancedParams = answer;
    std::vector<AdvancedParamInfo> ps;
    ASSERT_EQ(0u, port->GetAdvConfig(ps));
    Find(ps, "RoCE")->IntCurrentValue = value;
    uint32_t count = static_cast<uint32_t>(ps.size());
    EXPECT_EQ(268u, port->SaveAdvConfig(ps, &count, false));
    PhysicalPortImp::sSetAdvancedParams = GAM_SetAdvancedParams;
    // The list was read again after the write.
    std::vector<AdvancedParamInfo> back;
    ASSERT_EQ(0u, port->GetAdvConfig(back));
    EXPECT_EQ(value, Find(back, "RoCE")->IntCurrentValue);
    ++value;
  }
  PhysicalPortImp::sSetAdvancedParams = GAM_SetAdvancedParams;
}

TEST_F(DemoTree, APortOfAHostWhoseLiveDataIsSuspendedReadsNothing) {
  ModelHost m(hostId);
  PhysicalPort* port = Eth5(m);
  ASSERT_NE(nullptr, port);
  EXPECT_EQ(0u, port->UpdateLiveData(true));
  LinkStatusExInfo link;
  ASSERT_EQ(0u, port->GetLinkStatus(link));
  EXPECT_EQ(1u, link.link_status) << "eth5 is up with its link";
  m.host->SetLiveDataSuspended(true);
  EXPECT_EQ(128u, port->UpdateLiveData(true));
  m.host->SetLiveDataSuspended(false);
  EXPECT_EQ(0u, port->UpdateLiveData(false));
}

TEST_F(DemoTree, PortsWithoutParametersListNone) {
  ModelHost m(hostId);
  for (PhysicalPort* p : m.Ports()) {
    if (p->IsZr4Adapter()) continue;
    std::vector<AdvancedParamInfo> ps(1);
    EXPECT_EQ(0u, p->GetAdvConfig(ps));
    EXPECT_TRUE(ps.empty());
  }
}

TEST_F(DemoTree, AReInitOfAllRebuildsThePortsOnceInPortOrder) {
  ModelHost m(hostId);
  PhysicalAdapter* zr4 = nullptr;
  for (PhysicalAdapter* a : m.Adapters())
    if (a->IsZr4Adapter()) zr4 = a;
  ASSERT_NE(nullptr, zr4);
  const std::vector<DataObject*> before(zr4->GetPorts().begin(), zr4->GetPorts().end());
  ASSERT_EQ(2u, before.size());
  // Ports already built stay with bit 2 alone.
  EXPECT_EQ(0u, zr4->ReInit(0x4, TslyString("Adapter4"), false));
  EXPECT_EQ(before, std::vector<DataObject*>(zr4->GetPorts().begin(), zr4->GetPorts().end()));
  // Everything: new ports for the same handles, in port order.
  EXPECT_EQ(0u, zr4->ReInit(0xFFFFFFFF, TslyString("Adapter4"), false));
  ASSERT_EQ(2u, zr4->GetPorts().size());
  EXPECT_TRUE(PhysicalPort::ComparePortNumbers(zr4->GetPorts().front(), zr4->GetPorts().back()));
  EXPECT_FALSE(PhysicalPort::ComparePortNumbers(zr4->GetPorts().back(), zr4->GetPorts().front()));
  EXPECT_FALSE(PhysicalPort::ComparePortNumbers(zr4->GetPorts().front(), zr4));
  TslyString name;
  zr4->GetDisplayName(name);
  EXPECT_FALSE(name.IsEmpty());
}

TEST(PhysicalHandles, WithoutImplementationTheyAnswerTheFixedValues) {
  PhysicalPort port;
  PhysicalAdapter adapter;
  EXPECT_EQ(3, port.GetType());
  EXPECT_EQ(2, adapter.GetType());
  EXPECT_EQ(33u, port.GetRestartStatus());
  EXPECT_EQ(32u, port.SetEEEMode(1));
  EXPECT_EQ(-1, port.GetPortNumber()) << "no port record read yet";
  TslyString text("kept");
  EXPECT_EQ(0u, port.GetName(text));
  EXPECT_STREQ("Port", text.GetString());

  DataObjectImp* portImp = port.GetImp();
  DataObjectImp* adapterImp = adapter.GetImp();
  port.SetImp(nullptr);
  adapter.SetImp(nullptr);
  text = "kept";
  EXPECT_EQ(132u, port.GetRestartStatus());
  EXPECT_EQ(132u, port.ReInit(0xFFFFFFFF, false));
  EXPECT_EQ(132u, port.GetName(text));
  EXPECT_STREQ("kept", text.GetString());
  std::vector<AdvancedParamInfo> ps;
  uint32_t count = 0;
  EXPECT_EQ(132u, port.SaveAdvConfig(ps, &count, false));
  EXPECT_FALSE(port.Is1GOnly());
  EXPECT_FALSE(port.IsZr4Adapter());
  EXPECT_EQ(0, port.GetPortNumber());
  EXPECT_EQ(0u, port.GetFunctionCount());
  EXPECT_EQ(0u, port.GetSupportedTestFlags(7));
  EXPECT_EQ(132u, adapter.ReInit(4, TslyString("Adapter1"), false));
  EXPECT_EQ(132u, adapter.GetDisplayName(text));
  EXPECT_FALSE(adapter.IsMFMode());
  EXPECT_EQ(0u, adapter.GetChipFamily());
  // Ordering: a port without implementation counts as number 0 and is never
  // the greater one.
  PhysicalPort other;
  EXPECT_FALSE(PhysicalPort::ComparePortNumbers(&other, &port));
  EXPECT_FALSE(PhysicalPort::ComparePortNumbers(&port, &other)) << "0 is not below -1";
  port.SetImp(portImp);
  adapter.SetImp(adapterImp);
}

}  // namespace

namespace {

// A port's DCBX counters: the current ones as the last refresh read them,
// the baseline zero until a reset takes the current ones as it; a clear
// makes the baseline zero again.
TEST_F(DemoTree, DcbxCountersTakeTheirBaselineAtAReset) {
  ModelHost m(hostId);
  auto same = [](const DcbxStatistics& a, const DcbxStatistics& b) {
    return a.DcbxFramesSent == b.DcbxFramesSent && a.DcbxFramesReceived == b.DcbxFramesReceived &&
           a.PfcFramesSent == b.PfcFramesSent && a.PfcFramesReceived == b.PfcFramesReceived && a.Valid == b.Valid;
  };
  const DcbxStatistics zero;
  int checked = 0;
  for (PhysicalPort* port : m.Ports()) {
    if (!port->IsThisFeatureSupported(5)) continue;
    ++checked;
    DcbxStatistics current, baseline;
    ASSERT_EQ(0u, port->GetDCBXStatistics(current, baseline));
    EXPECT_EQ(1u, current.Valid);
    EXPECT_TRUE(same(zero, baseline));
    // The counters the port holds are not all zero, so a baseline taken
    // from them shows.
    ASSERT_FALSE(same(zero, current));
    port->ResetStatistics();
    DcbxStatistics after, reset;
    ASSERT_EQ(0u, port->GetDCBXStatistics(after, reset));
    EXPECT_TRUE(same(current, after));
    EXPECT_TRUE(same(after, reset));
    port->ClearStatistics();
    ASSERT_EQ(0u, port->GetDCBXStatistics(after, reset));
    EXPECT_TRUE(same(current, after));
    EXPECT_TRUE(same(zero, reset));
  }
  EXPECT_NE(0, checked);
}

// A port's supported tests are its first function's, as the host API's
// record of that function gives them.
TEST_F(DemoTree, APortsSupportedTestsAreItsFirstFunctions) {
  ModelHost m(hostId);
  int checked = 0;
  for (PhysicalPort* port : m.Ports()) {
    if (port->GetFunctions().empty() || port->IsUnknownAdapter()) continue;
    GAM_FunctionInfo record;
    memset(&record, 0, sizeof record);
    record.Version = 1;
    ASSERT_EQ(0, GAM_GetFunctionInfosByHandle(port->GetFunctions().front()->GetHandle(), &record));
    EXPECT_EQ(static_cast<uint32_t>(record.SupportedTestFlags), port->GetSupportedTestFlags(0)) << port->GetHandle();
    checked += record.SupportedTestFlags != 0 ? 1 : 0;
  }
  EXPECT_NE(0, checked);
}

}  // namespace

namespace {

// A port without DCBX writes nothing and has no configuration to read (32);
// the first port with it takes a reset (the adapter keeps it for the next
// start).
TEST_F(DemoTree, ADcbxResetIsTakenByThePortsWithDcbxOnly) {
  ModelHost m(hostId);
  int with = 0, without = 0;
  for (PhysicalPort* port : m.Ports()) {
    DcbxCfgRecord given;
    memset(&given.Config, 0x5A, sizeof given.Config);
    given.Version = 1;
    given.Valid = 1;
    DcbxCfgRecord read;
    if (port->IsThisFeatureSupported(5) && with != 0) continue;
    const uint32_t written = port->SetDCBXCfg(true, given);
    if (!port->IsThisFeatureSupported(5)) {
      ++without;
      EXPECT_EQ(0u, written) << port->GetHandle();
      EXPECT_EQ(32u, port->GetDCBXCfg(read)) << port->GetHandle();
      continue;
    }
    ++with;
    // The simulated adapter takes the reset for its next start: written, a
    // reboot needed.
    EXPECT_EQ(268u, written) << port->GetHandle();
    EXPECT_EQ(0u, port->GetDCBXCfg(read)) << port->GetHandle();
  }
  EXPECT_NE(0, with);
  EXPECT_NE(0, without);
}

// The self tests of a port are those of its first function when a function
// with its driver loaded can carry them, none otherwise; cable analysis is
// a Windows host's only: on this Linux host it answers 32 and leaves the
// caller's values alone.
TEST_F(DemoTree, DiagnosticsOfALinuxHostsPorts) {
  ModelHost m(hostId);
  int checked = 0;
  for (PhysicalPort* port : m.Ports()) {
    PhysicalPortImp* imp = static_cast<PhysicalPortImp*>(port->GetImp());
    if (port->HasDiagFunction()) {
      ++checked;
      EXPECT_EQ(port->GetSupportedTestFlags(0), port->GetSupportedDiagTests("key")) << port->GetHandle();
    } else {
      EXPECT_EQ(0u, port->GetSupportedDiagTests("key")) << port->GetHandle();
    }
    EXPECT_FALSE(imp->IsCableDiagSupported()) << port->GetHandle();
    EXPECT_EQ(32u, imp->StartCableDiag("key")) << port->GetHandle();
    bool finished = true;
    uint32_t code = 7;
    EXPECT_EQ(32u, imp->GetCableDiagStatus("key", &finished, &code)) << port->GetHandle();
    EXPECT_TRUE(finished);
    EXPECT_EQ(7u, code);
    std::list<float> lengths;
    std::list<uint32_t> statuses;
    EXPECT_EQ(0u, imp->GetCableDiagResults("key", &lengths, &statuses, &code)) << port->GetHandle();
    EXPECT_TRUE(lengths.empty());
    EXPECT_EQ(7u, code);
  }
  EXPECT_NE(0, checked);
}

}  // namespace
