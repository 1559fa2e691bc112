// What the hardware-tree tests of the model share: the model of a connected
// host built as the container builds it, a printed view of its adapters and
// ports, and the check of that view against the host API's own records.
#ifndef VTDM_TESTS_CLI_MODEL_PHYSICAL_TREE_VIEW_H
#define VTDM_TESTS_CLI_MODEL_PHYSICAL_TREE_VIEW_H

#include "CmdSettingsObj.h"
#include "Host.h"
#include "HostApi.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "SimHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace tree_test {

inline std::vector<uint32_t> Handles(GAM_STATUS (*list)(uint32_t, uint32_t*, uint32_t*), uint32_t parent) {
  std::vector<uint32_t> handles(GAM_MAX_HANDLES, 0);
  uint32_t count = GAM_MAX_HANDLES;
  if (list(parent, &count, handles.data()) != 0) count = 0;
  handles.resize(std::min<uint32_t>(count, GAM_MAX_HANDLES));
  return handles;
}

// The demo host built for the test and connected through the host API's
// local road.
class LocalDemoTree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(0, GAM_Initialize(0, 0));
    GAM_CONNECT_RECORD connect = {};
    connect.UseLocal = 1;
    connect.IsLocalHost = 1;
    strcpy(connect.HostAddress, "localhost");
    ASSERT_EQ(0, GAM_ConnectHost(&connect, &hostId));
  }
  void TearDown() override {
    GAM_DisconnectHost(&hostId);
    GAM_UnInitialize();
  }
  vtdm_test::ScopedHost host{"demo"};
  uint32_t hostId = 0;
};

// A demo adapter as the description names it, by its device id.
inline std::string DemoFamilyOf(PhysicalAdapter* adapter) {
  GAM_AdapterEntry entry;
  if (adapter->GetAdapterEntry(entry) != 0) return "unreadable";
  switch (entry.DeviceID) {
    case 0x1687: return "wexa";
    case 0x1639: return "secondgen";
    case 0x168E: return "morvik";
    case 0x1656: return "zr4";
    default: return "other";
  }
}

// The model of one connected host, rebuilt whole as after a connection.
struct ModelHost {
  explicit ModelHost(uint32_t hostId)
      : profile("localhost", 0, "http", nullptr, nullptr, 0, false, "basic", nullptr) {
    profile.SetHostHandle(hostId);
    host.reset(new Host(&profile, TslyString(""), TslyString("")));
    host->SetHandle(hostId);
    status = host->ReInit(0xFFFFFFFF, true);
  }
  std::vector<PhysicalAdapter*> Adapters() {
    std::vector<PhysicalAdapter*> out;
    for (DataObject* a : host->GetAdapters()) out.push_back(static_cast<PhysicalAdapter*>(a));
    return out;
  }
  std::vector<PhysicalPort*> Ports() {
    std::vector<PhysicalPort*> out;
    for (PhysicalAdapter* a : Adapters())
      for (DataObject* p : a->GetPorts()) out.push_back(static_cast<PhysicalPort*>(p));
    return out;
  }
  // The port whose host API handle is given; null when the model has none.
  PhysicalPort* Port(uint32_t handle) {
    for (PhysicalPort* p : Ports())
      if (p->GetHandle() == handle) return p;
    return nullptr;
  }
  CmdSettingsObj profile;
  std::unique_ptr<Host> host;
  uint32_t status = 0xFFFFFFFF;
};

// The Zr4 adapter's port 0 of a model (the demo's eth5); null when none.
inline PhysicalPort* Zr4Port0(ModelHost& m) {
  for (PhysicalAdapter* a : m.Adapters())
    if (a->IsZr4Adapter())
      for (DataObject* p : a->GetPorts())
        if (static_cast<PhysicalPort*>(p)->GetPortNumber() == 0) return static_cast<PhysicalPort*>(p);
  return nullptr;
}

// A parameter of a list by name; null when the list has none.
inline AdvancedParamInfo* FindParam(std::vector<AdvancedParamInfo>& ps, const char* name) {
  for (AdvancedParamInfo& p : ps)
    if (std::string(p.Name) == name) return &p;
  return nullptr;
}

inline std::string Field(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

// Every value the model hands out of the host's adapters and ports, one line each.
inline std::string Print(ModelHost& m) {
  std::ostringstream out;
  for (PhysicalAdapter* a : m.Adapters()) {
    TslyString name;
    a->GetDisplayName(name);
    PhysicalAdapterInfo info;
    const uint32_t infoStatus = a->GetAdapterInfo(info);
    out << "adapter " << name.GetString() << " info=" << infoStatus << " bus=" << info.busType.GetString() << "|"
        << info.busSpeed.GetString() << "|" << info.busWidth.GetString() << " slot=" << info.slotNumber
        << " asic=" << info.asicVersion.GetString() << " ids=" << std::hex << info.vendorId << ":" << info.deviceId
        << ":" << info.subVendorId << ":" << info.subDeviceId << std::dec << " boot=" << info.bootcodeVersion.GetString()
        << " pxe=" << info.pxeVersion.GetString() << " mbi=" << info.mbiVersion.GetString()
        << " family=" << a->GetChipFamily() << " mf=" << a->GetMFMode() << " ports=" << a->GetPorts().size()
        << "\n";
    std::vector<TslyString> vpd;
    a->GetVPDList(vpd);
    for (const TslyString& t : vpd) out << "  vpd " << t.GetString() << "\n";
    for (DataObject* d : a->GetPorts()) {
      PhysicalPort* p = static_cast<PhysicalPort*>(d);
      TslyString full;
      p->GetFullName(full);
      PhysicalPortInfo pi;
      const uint32_t piStatus = p->GetPortInfo(pi);
      out << "  port " << full.GetString() << " number=" << p->GetPortNumber() << " info=" << piStatus
          << " link=" << pi.LinkState << " speed=" << pi.Speed << " duplex=" << pi.Duplex << " bus=" << pi.BusNumber
          << ":" << pi.DeviceNumber << " media=" << pi.PhysicalMediaType << " type=" << p->GetPhysicalType()
          << " trans=" << pi.TransceiverVendor.GetString() << "|" << pi.TransceiverModel.GetString() << "|"
          << pi.TransceiverSerial.GetString() << " functions=" << p->GetFunctionCount() << "\n";
      std::vector<AdvancedParamInfo> params;
      p->GetAdvConfig(params);
      for (const AdvancedParamInfo& q : params) {
        out << "    param " << q.Name << " " << q.Description << " type=" << q.Type << " int=" << q.IntCurrentValue
            << " enum=" << q.EnumCurrentValue << " values=";
        for (const AdvancedParamEnumValue& v : q.EnumValues) out << v.Value << ":" << v.ValueDescription.GetString() << ",";
        out << "\n";
      }
    }
  }
  return out.str();
}

// The model's adapters and ports hold what the host API reports for them.
inline void ExpectSameAsHostApi(ModelHost& m, uint32_t hostId) {
  const std::vector<uint32_t> adapters = Handles(GAM_GetAdapterHandles, hostId);
  ASSERT_EQ(adapters.size(), m.Adapters().size());
  for (size_t i = 0; i < adapters.size(); ++i) {
    PhysicalAdapter* a = m.Adapters()[i];
    EXPECT_EQ(adapters[i], a->GetHandle());
    GAM_AdapterEntry want, got;
    memset(&want, 0, sizeof want);
    memset(&got, 0, sizeof got);
    ASSERT_EQ(0, GAM_GetPhyAdapterInfoByHandle(adapters[i], &want));
    ASSERT_EQ(0u, a->GetAdapterEntry(got));
    // The request's version word is each road's own; the rest is the host's.
    got.Version = want.Version;
    EXPECT_EQ(0, memcmp(&want, &got, sizeof want)) << "adapter " << i;
    TslyString name;
    a->GetDisplayName(name);
    const std::string description = Field(want.Description, sizeof want.Description);
    EXPECT_EQ(description.empty() ? "Adapter" + std::to_string(i + 1) : description, name.GetString());

    std::vector<uint32_t> ports = Handles(GAM_GetPhyPortHandles, adapters[i]);
    ASSERT_EQ(ports.size(), a->GetPorts().size()) << "adapter " << i;
    int last = -1;
    for (DataObject* d : a->GetPorts()) {
      PhysicalPort* p = static_cast<PhysicalPort*>(d);
      ASSERT_NE(ports.end(), std::find(ports.begin(), ports.end(), p->GetHandle()));
      GAM_PortInfo record;
      memset(&record, 0, sizeof record);
      ASSERT_EQ(0, GAM_GetPhyPortInfosByHandle(p->GetHandle(), &record));
      EXPECT_EQ(static_cast<int>(record.PortNumber), p->GetPortNumber());
      EXPECT_EQ(static_cast<uint16_t>(record.PortNumber), p->GetPortInfoNumber());
      EXPECT_LE(last, p->GetPortNumber()) << "ports in the order of their numbers";
      last = p->GetPortNumber();
      TslyString portName;
      p->GetName(portName);
      EXPECT_EQ("Port" + std::to_string(record.PortNumber), portName.GetString());
      TslyString full;
      p->GetFullName(full);
      EXPECT_EQ(std::string(name.GetString()) + "/" + portName.GetString(), full.GetString());

      PhysicalPortInfo info;
      ASSERT_EQ(0u, p->GetPortInfo(info));
      EXPECT_EQ(static_cast<int32_t>(record.PhysicalMediaType), info.PhysicalMediaType);
      EXPECT_EQ(static_cast<uint32_t>(record.iReserved1), info.Reserved1);
      EXPECT_EQ(static_cast<uint64_t>(record.port_speed_caps), info.PortSpeedCaps);
      const bool pci = want.BusType == VtDM_kBusTypePCI;
      EXPECT_EQ(pci && record.BusNumber != 0xFFFFFFFF ? static_cast<int32_t>(record.BusNumber) : -1, info.BusNumber);
      EXPECT_EQ(pci && record.DeviceNumber != 0xFFFFFFFF ? static_cast<int32_t>(record.DeviceNumber) : -1,
                info.DeviceNumber);
      GAM_TransInfo trans;
      memset(&trans, 0, sizeof trans);
      if (GAM_GetPhyPortTransceiverInfo(p->GetHandle(), &trans) == 0) {
        EXPECT_EQ(Field(trans.Trans.TransceiverVendor, sizeof trans.Trans.TransceiverVendor).substr(0, 16),
                  info.TransceiverVendor.GetString());
        EXPECT_EQ(Field(trans.Trans.TransceiverSerialNum, sizeof trans.Trans.TransceiverSerialNum).substr(0, 16),
                  info.TransceiverSerial.GetString());
      }
      // The link state from the first function's link status: the raw link
      // word once the status was read.
      std::vector<uint32_t> functions = Handles(GAM_GetFunctionHandles, p->GetHandle());
      EXPECT_EQ(functions.size(), p->GetFunctionCount());
      GAM_LINK_STATUS_EX_INFO link;
      memset(&link, 0, sizeof link);
      if (!functions.empty() && GAM_GetLinkStatusExInfo(functions[0], &link) == 0) {
        EXPECT_EQ(static_cast<int32_t>(link.link_status.link_status), info.LinkState) << full.GetString();
      }
    }
  }
}

}  // namespace tree_test

#endif
