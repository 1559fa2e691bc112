// The adapter journey: the adapter view, an adapter selected by its bus and
// device, its resources, its multi-function and SR-IOV configuration read,
// saved to a file and restored from the same file, and an SR-IOV change read
// back and undone, on host 0, on host 1 and with both hosts listed.
// Expected texts: the list, display and configuration-file formats and
// messages of the command line utility, with the values of the host
// descriptions (sim/builder/hosts/demo.host, demo-agent.host: bus, slot,
// partitioning and the personalities of the Morvik's partitions) and of the
// simulated devices (sim/builder/DeviceTable.cpp: name and PCI Express link
// width); the goldens were checked against the descriptions by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Journey.h"

namespace journey {
namespace {

// "%-32s %s\r\n", the rows of the adapter's resource display.
std::string ResourceRow(const std::string& label, const std::string& value) { return Row("%-32s %s\r\n", label, value); }

// "%-35s%s\r\n", a row of the partitioning and SR-IOV views.
std::string ConfigRow(const std::string& label, const std::string& value) { return Row("%-35s%s\r\n", label, value); }

const char kNoSriov[] = "SRIOV is not supported on this device or the host operating system or the link is down.\r\n";
const char kNoPartitions[] = "Feature not supported for the NIC.\r\n";
const char kSingleFunction[] = "Adapter is in Single-Function mode.\r\n";
const char kSaving[] = "Please wait while configurations are being saved...\r\n";

struct AdapterCase {
  int host;
  const char* bdf;    // bus:device, as "-f bdf" takes it
  const char* name;   // the device's name and " Adapter"
  // PCI Express link width; empty for an adapter whose family reports no bus
  // type (the Wexa's stays unknown), which shows neither bus type nor slot
  const char* width;
  const char* slot;
  // "cfg multi-function": the mode row of the view, or the one message.
  const char* partitionMode;
  const char* partitionMessage;
  bool sriov;  // "cfg sriov" shows the configuration
  // A partitioned adapter's whole view (a golden text; nullptr: its head
  // only), and the rows of its port 0 before function 0's bandwidth rows.
  const char* partitionView;
  const char* port0Head;
};

// Port 0 of a partitioned Zr4: function 0 with Ethernet.
const char kZr4Port0[] =
    "Port 0    \r\n"
    "  Function                           0    \r\n"
    "  Ethernet/Ndis                      Enable\r\n";
// Port 0 of a partitioned Morvik: its flow control, and function 0 with
// Ethernet and the FCoE personality of eth3's FCoE child (demo.host:27-28),
// not iSCSI (eth4's partition, on port 1, carries that).
const char kMorvikPort0[] =
    "Port 0    \r\n"
    "  Flow Control                       Auto      \r\n"
    "  Function                           0    \r\n"
    "  Ethernet/Ndis                      Enable\r\n"
    "  iSCSI                              Disable\r\n"
    "  FCoE                               Enable\r\n";

const AdapterCase kAdapterCases[] = {
    {0, "02:00", "Wexa VT5762 Gigabit Ethernet PCIe Adapter", "", "", nullptr, kNoPartitions, false, nullptr, ""},
    {0, "03:00", "K373 Gigabit Ethernet (copper) Adapter", "4", "2", nullptr, kNoPartitions, false, nullptr, ""},
    {0, "04:00", "K8V47 10 Gigabit Ethernet Adapter", "8", "3", "Multi-Function", nullptr, true,
     "multi_function_demo-host_morvik.txt", kMorvikPort0},
    {0, "05:00", "Zr4 25Gb Ethernet Controller Adapter", "8", "4", "Multi-Function", nullptr, true, nullptr, kZr4Port0},
    {1, "08:00", "K8V47 10 Gigabit Ethernet Adapter", "8", "1", nullptr, kSingleFunction, true, nullptr, ""},
    {1, "09:00", "Zr4 25Gb Ethernet Controller Adapter", "8", "2", "Single-Function", nullptr, false, nullptr, ""},
};

class AdapterJourney : public Journey {
 protected:
  Outcome Run(const AdapterCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", c.bdf), command);
  }
};

TEST_P(AdapterJourney, AdapterViewListsTheAdaptersOfTheView) {
  ExpectList("list phyadapters -f bdf", "list_phyadapters_");
}

// Resources: the adapter's names, and its bus type and slot where its family
// reports its bus type.
TEST_P(AdapterJourney, ResourcesNameTheAdapterItsLinkAndSlot) {
  for (const AdapterCase& c : kAdapterCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome info = Run(c, "info resource");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    std::string expected = "\r\nResource                 \r\n-----------\r\n" + ResourceRow("Description", c.name) +
                           ResourceRow("Title", c.name);
    if (*c.width)
      expected += ResourceRow("Bus Type", std::string("PCI-E (") + c.width + "X)") + ResourceRow("Slot Number", c.slot);
    EXPECT_EQ(expected, info.text) << Readable(info.text);
    if (*c.width) continue;
    // Nor is the Wexa's family one whose chip revision is looked up: its ASIC
    // version is "N/A".
    const Outcome hardware = Run(c, "info hardware");
    EXPECT_EQ(0, hardware.status) << Readable(hardware.text);
    EXPECT_EQ(0u, hardware.text.find("\r\nHardware                 \r\n-----------\r\n" +
                                     ResourceRow("ASIC Version", "N/A")))
        << Readable(hardware.text);
  }
}


// The partitioning is shown, saved and restored from the same file: the
// restore applies what the adapter has, and the view is the same after it.
TEST_P(AdapterJourney, MultiFunctionConfigurationIsShownSavedAndRestored) {
  for (const AdapterCase& c : kAdapterCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome shown = Run(c, "cfg multi-function");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    if (c.partitionMessage) {
      EXPECT_EQ(c.partitionMessage, shown.text);
      continue;
    }
    EXPECT_EQ(0u, shown.text.find("\r\nMulti-Function Info                \r\n------------------------------------\r\n" +
                                  ConfigRow("Multi-Function mode", c.partitionMode)))
        << Readable(shown.text);
    if (c.partitionView) {
      EXPECT_EQ(Golden(c.partitionView), shown.text) << Readable(shown.text);
    }
    const std::string file = File(c.bdf, "mf.xml");
    const Outcome saved = Run(c, "cfg multi-function -s " + file);
    EXPECT_EQ(0, saved.status) << Readable(saved.text);
    EXPECT_EQ(kSaving, saved.text);
    const std::string xml = vtdm_test::ReadText(file);
    EXPECT_NE(std::string::npos, xml.find(std::string("<MultiFunctionMode>") + c.partitionMode + "</MultiFunctionMode>"))
        << xml;
    const Outcome restored = Run(c, "cfg multi-function -c " + file);
    EXPECT_EQ(0, restored.status) << Readable(restored.text);
    EXPECT_EQ("You have to refresh host to see the new settings.\r\n", restored.text);
    const Outcome after = Run(c, "cfg multi-function");
    EXPECT_EQ(shown.text, after.text) << Readable(after.text);

    // Function 0 of a partitioned adapter limited to half the port's
    // bandwidth through an edited file: taken at the next boot (exit 18), read
    // back, then the first file again.
    if (std::string(c.partitionMode) != "Multi-Function") continue;
    const size_t function0 = xml.find("<Function>0</Function><EthernetNdis>Enable</EthernetNdis>");
    ASSERT_NE(std::string::npos, function0) << xml;
    const std::string full = "<RelativeBandwidth>0</RelativeBandwidth><MaxBandwidth>100</MaxBandwidth>";
    const size_t bandwidth = xml.find(full, function0);
    ASSERT_NE(std::string::npos, bandwidth) << xml;
    ASSERT_LT(bandwidth, xml.find("</FunctionConfig>", function0)) << "function 0's bandwidth\n" << xml;
    std::string edited = xml;
    edited.replace(bandwidth + full.size() - 18, 3, "50");
    const std::string halfFile = File(c.bdf, "mf-half.xml");
    vtdm_test::WriteText(halfFile, edited);
    const std::string reboot = "You have to reboot the system for the settings to take effect.\r\n";
    const Outcome half = Run(c, "cfg multi-function -c " + halfFile);
    EXPECT_EQ(18, half.status) << Readable(half.text);
    EXPECT_EQ(reboot, half.text);
    const Outcome halfShown = Run(c, "cfg multi-function");
    EXPECT_NE(std::string::npos, halfShown.text.find(std::string("\n") + c.port0Head +
                                                     "  Relative Bandwidth Weight (%)      0    \r\n"
                                                     "  Maximum Bandwidth (%)              50   \r\n"))
        << Readable(halfShown.text);
    const Outcome back = Run(c, "cfg multi-function -c " + file);
    EXPECT_EQ(18, back.status) << Readable(back.text);
    EXPECT_EQ(reboot, back.text);
    EXPECT_EQ(shown.text, Run(c, "cfg multi-function").text);
  }
}

// SR-IOV: shown, saved, restored unchanged, then changed through an edited
// file on a single-function adapter, read back, and restored from the first
// file.
TEST_P(AdapterJourney, SriovConfigurationIsShownSavedChangedAndRestored) {
  for (const AdapterCase& c : kAdapterCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome shown = Run(c, "cfg sriov");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    if (!c.sriov) {
      EXPECT_EQ(kNoSriov, shown.text);
      continue;
    }
    EXPECT_EQ(0u, shown.text.find("\r\nSRIOV Configurations               \r\n------------------------------------\r\n" +
                                  ConfigRow("SRIOV", "Disabled")))
        << Readable(shown.text);
    const std::string file = File(c.bdf, "sriov.xml");
    const Outcome saved = Run(c, "cfg sriov -s " + file);
    EXPECT_EQ(0, saved.status) << Readable(saved.text);
    EXPECT_EQ(kSaving, saved.text);
    const std::string xml = vtdm_test::ReadText(file);
    const bool partitioned = c.partitionMode != nullptr && std::string(c.partitionMode) == "Multi-Function";
    EXPECT_NE(std::string::npos, xml.find(partitioned ? "<Mode>MF Mode</Mode>" : "<Mode>SF Mode</Mode>")) << xml;

    const Outcome same = Run(c, "cfg sriov -c " + file);
    EXPECT_EQ(0, same.status) << Readable(same.text);
    if (partitioned) {
      EXPECT_EQ("There are no changes to apply.\r\n", same.text);
      continue;
    }
    const std::string done =
        "Configure SRIOV on port 0 successfully. Please reboot the host for the configuration to take effect.\r\n"
        "Configure SRIOV on port 1 successfully. Please reboot the host for the configuration to take effect.\r\n";
    EXPECT_EQ(done, same.text);

    // Eight VFs on port 0.
    std::string edited = xml;
    const std::string port0 = "<Port>0</Port><NumOfVF>0</NumOfVF>";
    ASSERT_NE(std::string::npos, edited.find(port0)) << xml;
    edited.replace(edited.find(port0), port0.size(), "<Port>0</Port><NumOfVF>8</NumOfVF>");
    edited.replace(edited.find("<SriovEnabled>Disabled"), 22, "<SriovEnabled>Enabled");
    const std::string changedFile = File(c.bdf, "sriov-8.xml");
    vtdm_test::WriteText(changedFile, edited);
    // A change the adapter takes at the next boot: PelorCli exits 18.
    const Outcome changed = Run(c, "cfg sriov -c " + changedFile);
    EXPECT_EQ(18, changed.status) << Readable(changed.text);
    EXPECT_EQ(done, changed.text);
    const Outcome readBack = Run(c, "cfg sriov");
    EXPECT_NE(std::string::npos, readBack.text.find("\r\nPort 0    \r\n" + ConfigRow("SRIOV VFs per PF", "8    ")))
        << Readable(readBack.text);

    const Outcome back = Run(c, "cfg sriov -c " + file);
    EXPECT_EQ(18, back.status) << Readable(back.text);
    EXPECT_EQ(done, back.text);
    const Outcome after = Run(c, "cfg sriov");
    EXPECT_EQ(shown.text, after.text) << Readable(after.text);
  }
}

// The VLAN tables of the Morvik adapters, which filter the VLAN interface
// of the host description (demo.host: VLAN 100 on eth3, port 0 of bus 4;
// demo-agent.host: VLAN 210 on eth1, port 1 of bus 8): shown, saved,
// restored unchanged, a second VLAN added through an edited file and read
// back (for the next boot), and the saved table restored.
struct VlanCase {
  int host;
  const char* bdf;
  int filteringPort;  // the port of the VLAN interface; the other is Normal
  const char* vlan;
};

const VlanCase kVlanCases[] = {
    {0, "04:00", 0, "100"},
    {1, "08:00", 1, "210"},
};

// The table view: one function per port, the filtering port's pool.
std::string VlanTable(const VlanCase& c, const std::string& pool) {
  char text[1200];
  std::string view = "\r\nVLAN Table Info                    \r\n------------------------------------\r\n";
  for (int port = 0; port < 2; ++port) {
    const bool filtering = port == c.filteringPort;
    snprintf(text, sizeof text,
             "%-5s%-5d\r\n%-35s%-5s\r\n  %-35s%-5d\r\n  %-35s%-5d\r\n  %-35s%-5d\r\n  %-35s%-5s\r\n", "Port", port,
             "VLAN_MODE", filtering ? "Filtering" : "Normal", "Function", port, "VLAN_ID", 0, "VLAN_PRIORITY", 0,
             "VLAN_ID_POOL", filtering ? pool.c_str() : "");
    view += text;
  }
  return view;
}

TEST_P(AdapterJourney, VlanTableIsShownSavedRestoredChangedAndReadBack) {
  for (const VlanCase& c : kVlanCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const std::vector<std::string> adapter = Target("phyadapters", "bdf", c.bdf);
    const Outcome shown = hosts_.Run(GetParam(), adapter, "cfg vlan");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    EXPECT_EQ(VlanTable(c, std::string(c.vlan) + " "), shown.text) << Readable(shown.text);

    std::string file = File("vlan", std::to_string(c.host));
    const Outcome saved = hosts_.Run(GetParam(), adapter, "cfg vlan -s " + file + ".xml");
    EXPECT_EQ(0, saved.status) << Readable(saved.text);
    EXPECT_EQ(kSaving, saved.text);
    const std::string xml = vtdm_test::ReadText(file + ".xml");
    const std::string pool = std::string("<VLAN_IDPool>") + c.vlan + " </VLAN_IDPool>";
    ASSERT_NE(std::string::npos, xml.find(pool)) << xml;

    const Outcome same = hosts_.Run(GetParam(), adapter, "cfg vlan -c " + file + ".xml");
    EXPECT_EQ(0, same.status) << Readable(same.text);
    EXPECT_EQ("You have to refresh host to see the new settings.\r\n", same.text);

    std::string edited = xml;
    edited.replace(edited.find(pool), pool.size(), std::string("<VLAN_IDPool>") + c.vlan + " 300</VLAN_IDPool>");
    vtdm_test::WriteText(file + "-300.xml", edited);
    const std::string reboot = "You have to reboot the system for the settings to take effect.\r\n";
    const Outcome changed = hosts_.Run(GetParam(), adapter, "cfg vlan -c " + file + "-300.xml");
    EXPECT_EQ(18, changed.status) << Readable(changed.text);
    EXPECT_EQ(reboot, changed.text);
    const Outcome readBack = hosts_.Run(GetParam(), adapter, "cfg vlan");
    EXPECT_EQ(VlanTable(c, std::string(c.vlan) + " 300 "), readBack.text) << Readable(readBack.text);

    const Outcome back = hosts_.Run(GetParam(), adapter, "cfg vlan -c " + file + ".xml");
    EXPECT_EQ(18, back.status) << Readable(back.text);
    EXPECT_EQ(reboot, back.text);
    EXPECT_EQ(shown.text, hosts_.Run(GetParam(), adapter, "cfg vlan").text);
  }
}

JOURNEY_VIEWS(AdapterJourney);

}  // namespace
}  // namespace journey
