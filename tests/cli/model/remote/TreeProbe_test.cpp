// A probe of the whole model of the demo host: the host, its adapters,
// ports, PCI functions and NIC devices, each with its information record,
// printed once through a vtlxremote serving the demo root and once through
// the local library; both prints are the same and agree with what the
// management library itself reports of that root.
#include "AgentProcess.h"
#include "ApiTestUtil.h"
#include "CmdSettingsObj.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "PhysicalTreeView.h"
#include "RemoteTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

std::string Text(const char* field, size_t size) { return std::string(field, strnlen(field, size)); }

using Model = tree_test::ModelHost;

std::string AdapterLine(const PhysicalAdapterInfo& i) {
  std::ostringstream out;
  out << "adapter " << i.description.GetString() << " ids=" << std::hex << i.vendorId << ":" << i.deviceId << ":"
      << i.subVendorId << ":" << i.subDeviceId;
  return out.str();
}

std::string FunctionLine(uint32_t bus, uint32_t device, uint32_t function, const std::string& title,
                         const std::string& driver, const std::string& version, const std::string& date) {
  std::ostringstream out;
  out << "function " << bus << ":" << device << "." << function << " " << title << " driver=" << driver << " "
      << version << " " << date;
  return out.str();
}

std::string NicLine(const std::string& title, const std::string& driver, const std::string& version, uint32_t mtu) {
  return "nic " + title + " driver=" + driver + " " + version + " mtu=" + std::to_string(mtu);
}

// Every object of the model with its information record, one line each, in
// the model's tree order.
Lines PrintTree(Model& m) {
  Lines lines;
  TslyString name;
  m.host->GetHostName(name);
  OSVersionInfo os = {};
  const uint32_t osStatus = m.host->GetSystemInfo(os);
  std::ostringstream host;
  host << "host " << name.GetString() << " system=" << osStatus << " os=" << os.OSType << " " << os.Version1 << "."
       << os.Version2 << "." << os.Version3 << " arch=" << os.Architecture;
  lines.push_back(host.str());
  for (DataObject* a : m.host->GetAdapters()) {
    PhysicalAdapter* adapter = static_cast<PhysicalAdapter*>(a);
    PhysicalAdapterInfo info;
    const uint32_t infoStatus = adapter->GetAdapterInfo(info);
    TslyString display;
    adapter->GetDisplayName(display);
    lines.push_back(AdapterLine(info) + " info=" + std::to_string(infoStatus) + " name=" + display.GetString() +
                    " asic=" + info.asicVersion.GetString() + " firmware=" + info.firmwareVersion.GetString() +
                    " boot=" + info.bootcodeVersion.GetString() + " slot=" + std::to_string(info.slotNumber) +
                    " family=" + std::to_string(adapter->GetChipFamily()));
    for (DataObject* p : adapter->GetPorts()) {
      PhysicalPort* port = static_cast<PhysicalPort*>(p);
      PhysicalPortInfo pi;
      const uint32_t piStatus = port->GetPortInfo(pi);
      TslyString full;
      port->GetFullName(full);
      std::ostringstream out;
      out << "  port " << full.GetString() << " info=" << piStatus << " link=" << pi.LinkState
          << " speed=" << pi.Speed << " duplex=" << pi.Duplex << " media=" << pi.PhysicalMediaType
          << " bus=" << pi.BusNumber << ":" << pi.DeviceNumber << " trans=" << pi.TransceiverVendor.GetString() << "|"
          << pi.TransceiverModel.GetString() << "|" << pi.TransceiverSerial.GetString()
          << " functions=" << port->GetFunctionCount();
      lines.push_back(out.str());
      for (DataObject* f : port->GetFunctions()) {
        Function* function = static_cast<Function*>(f);
        FUNCTION_INFO fi;
        uint32_t bus = 0, device = 0, number = 0;
        TslyString title;
        const uint32_t fiStatus = function->GetFunctionInfo(fi);
        function->GetBDFValues(bus, device, number);
        function->GetTitle(title);
        std::string line = "    " + FunctionLine(bus, device, number, title.GetString(), fi.DriverName.GetString(),
                                                 fi.DriverVersion.GetString(), fi.DriverDate.GetString());
        line += " info=" + std::to_string(fiStatus) + " loaded=" + std::to_string(fi.DriverLoaded) +
                " speed=" + std::to_string(fi.LinkSpeed) + " mac=" + fi.MacAddress.GetString() +
                " flags=" + std::to_string(fi.SupportedFlags);
        for (const auto& address : fi.IPv4Addresses) line += std::string(" ") + address.GetString();
        lines.push_back(line);
        Ndis* nic = nullptr;
        if (function->GetNDIS(nic) != 0 || nic == nullptr) continue;
        NdisInfo ni;
        TslyString nicTitle, mac;
        const uint32_t niStatus = nic->GetNdisInfo(ni);
        nic->GetTitle(nicTitle);
        nic->GetMACAddress(mac);
        line = "      " + NicLine(nicTitle.GetString(), ni.DriverName.GetString(), ni.DriverVersion.GetString(),
                                  nic->GetMTU());
        line += " info=" + std::to_string(niStatus) + " loaded=" + std::to_string(ni.DriverLoaded) +
                " mac=" + mac.GetString();
        for (const auto& address : ni.IPv4Addresses) line += std::string(" ") + address.GetString();
        for (const auto& address : ni.IPv6Addresses) line += std::string(" ") + address.GetString();
        lines.push_back(line);
      }
    }
  }
  return lines;
}

// The adapter, function and NIC device lines of a print reduced to the
// fields the library's records carry, sorted.
Lines Comparable(const Lines& print) {
  Lines out;
  for (const std::string& line : print) {
    const size_t start = line.find_first_not_of(' ');
    const std::string l = line.substr(start);
    size_t cut = std::string::npos;
    if (l.compare(0, 8, "adapter ") == 0 || l.compare(0, 9, "function ") == 0)
      cut = l.find(" info=");
    else if (l.compare(0, 4, "nic ") == 0)
      cut = l.find(" info=");
    if (cut != std::string::npos) out.push_back(l.substr(0, cut));
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The same fields as the management library reports them for the root the
// library serves in this process (the local road's).
Lines LibraryView() {
  Lines out;
  for (VtDM_UINT32 a : vtdm_test::Children(VtDM_GetAdapterHandles, 0)) {
    VtDM_AdapterEntry entry;
    memset(&entry, 0, sizeof entry);
    entry.Version = 2;
    EXPECT_EQ(VtDM_eOk, VtDM_GetPhyAdapterInfoByHandle(a, &entry)) << a;
    PhysicalAdapterInfo i;
    i.description = Text(entry.Description, sizeof entry.Description).c_str();
    i.vendorId = entry.VendorID;
    i.deviceId = entry.DeviceID;
    i.subVendorId = entry.SubsystemVendorID;
    i.subDeviceId = entry.SubsystemID;
    out.push_back(AdapterLine(i));
    for (VtDM_UINT32 p : vtdm_test::Children(VtDM_GetPhyPortHandles, a))
      for (VtDM_UINT32 f : vtdm_test::Children(VtDM_GetFunctionHandles, p)) {
        VtDM_FUNCTION_R_INFO r;
        memset(&r, 0, sizeof r);
        r.Version = 1;
        EXPECT_EQ(VtDM_eOk, VtDM_GetFunctionInfosByHandle(f, &r)) << f;
        out.push_back(FunctionLine(r.BusNo, r.DeviceNo, r.FunctionNo, Text(r.Title, sizeof r.Title),
                                   Text(r.DriverName, sizeof r.DriverName),
                                   Text(r.DriverVersion, sizeof r.DriverVersion),
                                   Text(r.DriverDate, sizeof r.DriverDate)));
        for (VtDM_UINT32 n : vtdm_test::Children(VtDM_GetNdisHandles, f)) {
          VtDM_NDIS_R_INFO d;
          memset(&d, 0, sizeof d);
          d.Version = 1;
          VtDM_NDIS_R_INFO* one[1] = {&d};
          EXPECT_EQ(VtDM_eOk, VtDM_GetNdisInfo(1, &n, one)) << n;
          out.push_back(NicLine(Text(d.Title, sizeof d.Title), Text(d.DriverName, sizeof d.DriverName),
                                Text(d.DriverVersion, sizeof d.DriverVersion), d.DriverLoaded ? d.MTU : 0));
        }
      }
  }
  std::sort(out.begin(), out.end());
  return out;
}

class TreeProbe : public remote_test::RoadsTest {};

TEST_F(TreeProbe, BothRoadsPrintTheSameTreeAndAgreeWithTheLibrary) {
  Lines library;
  int calls = 0;  // the agent's road first, then the local one
  const auto [remote, local] = Roads([&library, &calls](uint32_t hostId) {
    Model m(hostId);
    EXPECT_EQ(0u, m.status);
    Lines print = PrintTree(m);
    // The local road runs the library in this process: its own records of
    // the same root.
    if (++calls == 2) library = LibraryView();
    m.host.reset();
    return print;
  });
  ASSERT_FALSE(local.empty());
  std::string shown;
  for (const std::string& line : local) shown += line + "\n";
  // The description's five adapters, their eight network functions with a NIC
  // device each, and the Zr4 adapter's two storage functions.
  size_t adapters = 0, functions = 0, nics = 0;
  for (const std::string& line : local) {
    adapters += line.compare(0, 8, "adapter ") == 0;
    functions += line.find("    function ") == 0;
    nics += line.find("      nic ") == 0;
  }
  EXPECT_EQ(5u, adapters) << shown;
  EXPECT_EQ(10u, functions) << shown;
  EXPECT_EQ(8u, nics) << shown;
  EXPECT_EQ(local, remote) << shown;
  ASSERT_FALSE(library.empty());
  EXPECT_EQ(library, Comparable(local)) << shown;
}

}  // namespace
