// The port journey: the port view, a port selected by its bus, device and
// function, its vital signs and resources, its statistics, its self tests
// listed and one run, and its option-ROM boot configuration shown, saved,
// restored from the same file, changed through an edited file, read back and
// restored, on host 0, on host 1 and with both hosts listed. Expected texts:
// the port display, self-test and boot configuration formats and messages,
// with the values of the host descriptions (bus, link) and of the simulated
// devices (sim/builder/DeviceTable.cpp: highest speed).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Journey.h"

namespace {

using journey::Golden;
using journey::Hosts;
using journey::Outcome;
using journey::Readable;
using journey::Target;
using journey::View;

std::string PortRow(const char* format, const std::string& label, const std::string& value) {
  char row[160];
  snprintf(row, sizeof row, format, label.c_str(), value.c_str());
  return row;
}

struct PortCase {
  int host;
  const char* bdf;
  const char* bus;
  const char* speed;  // Mbps
  const char* tests;  // the self tests the port offers, one "    %s\r\n" row each
  bool zr4;
  // "stats": 'c' the custom statistics, 'n' none (the second generation's
  // ports), 'z' the Zr4's, which print no failure, 'm' a port in
  // multi-function mode, which keeps no custom statistics.
  char stats;
};

const char kFullTests[] =
    "    Control Registers\r\n    EEPROM\r\n    Internal Memory\r\n    Interrupt\r\n    LoopBack PHY\r\n    LEDs\r\n";
const char kSecondGenTests[] = "    EEPROM\r\n    LEDs\r\n";
// A Morvik port that boots from iSCSI (host 1's first) offers its EEPROM and
// LED tests only.
const char kBootMorvikTests[] = "    EEPROM\r\n    LEDs\r\n";
// A Morvik port in multi-function mode (host 0's, partitioned) offers no
// register, memory or loopback test.
const char kMultiFunctionMorvikTests[] = "    EEPROM\r\n    Interrupt\r\n    LEDs\r\n";

const PortCase kPortCases[] = {
    {0, "03:00.00", "3", "1000", kSecondGenTests, false, 'n'},
    {0, "04:00.00", "4", "10000", kMultiFunctionMorvikTests, false, 'm'},
    {0, "05:00.00", "5", "25000", kFullTests, true, 'z'},
    {0, "05:00.01", "5", "25000", kFullTests, true, 'z'},
    {1, "08:00.00", "8", "10000", kBootMorvikTests, false, 'c'},
    {1, "08:00.01", "8", "10000", kFullTests, false, 'c'},
    {1, "09:00.00", "9", "25000", kFullTests, true, 'z'},
    {1, "09:00.01", "9", "25000", kFullTests, true, 'z'},
};

class PortJourney : public ::testing::TestWithParam<View> {
 protected:
  void SetUp() override { ASSERT_TRUE(hosts_.ready()); }
  Outcome Run(const PortCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyports", "bdf", c.bdf), command);
  }
  std::string File(const PortCase& c, const char* what) {
    std::string name = hosts_.files() + "/" + journey::ViewName(GetParam()) + "-" + c.bdf + "-" + what + ".xml";
    name[name.find(':', hosts_.files().size())] = '.';
    return name;
  }
  Hosts& hosts_ = Hosts::Get();
};

TEST_P(PortJourney, PortViewListsThePortsOfTheView) {
  const Outcome list = hosts_.Run(GetParam(), "list phyports -f bdf");
  EXPECT_EQ(0, list.status) << Readable(list.text);
  EXPECT_EQ(Golden(std::string("list_phyports_") + journey::ViewName(GetParam()) + ".txt"), list.text)
      << Readable(list.text);
}

TEST_P(PortJourney, VitalSignsAndResourcesShowTheLinkAndTheBus) {
  for (const PortCase& c : kPortCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome vital = Run(c, "info vitalsigns");
    EXPECT_EQ(0, vital.status) << Readable(vital.text);
    EXPECT_EQ(0u, vital.text.find("\r\nVital Signs              \r\n------------------------\r\n" +
                                  PortRow("%-25s %s\r\n", "Link State", "UP") +
                                  PortRow("%-25s %s\r\n", "Link Speed(in Mbps)", c.speed)))
        << Readable(vital.text);
    const Outcome resource = Run(c, "info resource");
    EXPECT_EQ(0, resource.status) << Readable(resource.text);
    EXPECT_EQ(0u, resource.text.find("\r\nResource                      \r\n------------------------\r\n" +
                                     PortRow("%-30s %s\r\n", "Bus Number", c.bus) +
                                     PortRow("%-30s %s\r\n", "Device Number", "0")))
        << Readable(resource.text);
  }
}

TEST_P(PortJourney, StatisticsAreShown) {
  for (const PortCase& c : kPortCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome stats = Run(c, "stats");
    EXPECT_EQ(std::string::npos, stats.text.find("Failed to get latest statistics.")) << Readable(stats.text);
    if (c.stats == 'n') {
      // 1002 as an exit status: its low 8 bits.
      EXPECT_EQ(1002 & 0xFF, stats.status) << Readable(stats.text);
      EXPECT_NE(std::string::npos, stats.text.find("\r\nNo Stats are supported on this port.\n")) << Readable(stats.text);
      continue;
    }
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    EXPECT_EQ(std::string::npos, stats.text.find("No Stats are supported on this port.")) << Readable(stats.text);
    if (c.stats == 'c') {
      EXPECT_NE(std::string::npos, stats.text.find("\r\nCustom Statistics")) << Readable(stats.text);
    }
    if (c.stats == 'm') {
      char notice[160];
      snprintf(notice, sizeof notice, "\r\n\r\n%-100s \r\n", "Command not supported in the current mode.");
      EXPECT_EQ(notice, stats.text);
    }
  }
}

// The tests the port offers are listed; its EEPROM test runs and passes.
TEST_P(PortJourney, SelfTestsAreListedAndTheEepromTestPasses) {
  for (const PortCase& c : kPortCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome listed = Run(c, "diag");
    EXPECT_EQ(0, listed.status) << Readable(listed.text);
    EXPECT_EQ(std::string("Available Tests:\r\n----------------------------------\r\n") + c.tests, listed.text)
        << Readable(listed.text);
    const Outcome run = Run(c, "diag -c EEP");
    EXPECT_EQ(0, run.status) << Readable(run.text);
    EXPECT_NE(std::string::npos, run.text.find("\r\nEEPROM              1   /0       Pass\r\n")) << Readable(run.text);
  }
}

// Port-level advanced parameters: only the Zr4's ports have them. Its RoCE
// priority is read, changed (for the next boot), read back and set back.
TEST_P(PortJourney, AdvancedParametersAreReadChangedReadBackAndSetBack) {
  const auto priority = [](const char* current) {
    return std::string("\nRoCE Priority\n") + std::string(44, '-') + "\nCurrent setting:\t\t\t" + current +
           "\n\nValid settings:\t\t\t\tvalue between 0 and 7\n\t\t\t\t\t0 (Default)\n";
  };
  const std::string restart = "You must restart your computer for the new settings to take effect.\n";
  for (const PortCase& c : kPortCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome all = Run(c, "cfg Advanced");
    EXPECT_EQ(0, all.status) << Readable(all.text);
    if (!c.zr4) {
      EXPECT_EQ("This command is not supported for this Adapter at Port Level\r\n", all.text);
      continue;
    }
    EXPECT_EQ(0u, all.text.find("\nAdvanced\n--------------\n")) << Readable(all.text);
    EXPECT_NE(std::string::npos, all.text.find("RoCE Priority:\t\t\t\t\t0 (Default)\n")) << Readable(all.text);
    EXPECT_EQ(priority("0"), Run(c, "cfg Advanced \"RoCE Priority\"").text);

    const Outcome set = Run(c, "cfg Advanced \"RoCE Priority=3\"");
    EXPECT_EQ(0, set.status) << Readable(set.text);
    EXPECT_EQ(restart, set.text);
    EXPECT_EQ(priority("3"), Run(c, "cfg Advanced \"RoCE Priority\"").text);
    const Outcome back = Run(c, "cfg Advanced \"RoCE Priority=0\"");
    EXPECT_EQ(restart, back.text);
    EXPECT_EQ(priority("0"), Run(c, "cfg Advanced \"RoCE Priority\"").text);
  }
}

// The option-ROM boot configuration: saved, restored unchanged, a VLAN id
// changed through an edited file and read back, then the first file
// restored.
TEST_P(PortJourney, BootConfigurationIsSavedRestoredChangedAndReadBack) {
  const std::string done = "Operation successful!! New RBX boot configuration will be in effect since next boot.\r\n";
  for (const PortCase& c : kPortCases) {
    if (!journey::Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome shown = Run(c, "bootcfg -t rbx");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    const std::string heading = "\r\nRBX: General Configuration Parameters\r\n";
    ASSERT_NE(std::string::npos, shown.text.find(heading)) << Readable(shown.text);
    const std::string vlan0 = PortRow("%-25s %s\r\n", "VLAN ID(1..4094)", "0         ");
    EXPECT_NE(std::string::npos, shown.text.find(vlan0)) << Readable(shown.text);

    const std::string file = File(c, "rbx");
    const Outcome saved = Run(c, "bootcfg -t rbx -o save " + file);
    EXPECT_EQ(0, saved.status) << Readable(saved.text);
    const std::string xml = vtdm_test::ReadText(file);
    ASSERT_NE(std::string::npos, xml.find("<VLANID>0</VLANID>")) << xml;
    EXPECT_EQ(c.zr4, xml.find("<BootRetryCount>") == std::string::npos) << xml;

    const Outcome same = Run(c, "bootcfg -t rbx -o restore " + file);
    EXPECT_EQ(0, same.status) << Readable(same.text);
    EXPECT_EQ(done, same.text);
    EXPECT_EQ(shown.text, Run(c, "bootcfg -t rbx").text);

    std::string edited = xml;
    edited.replace(edited.find("<VLANID>0</VLANID>"), 18, "<VLANID>12</VLANID>");
    const std::string changedFile = File(c, "rbx-vlan12");
    vtdm_test::WriteText(changedFile, edited);
    const Outcome changed = Run(c, "bootcfg -t rbx -o restore " + changedFile);
    EXPECT_EQ(0, changed.status) << Readable(changed.text);
    EXPECT_EQ(done, changed.text);
    const Outcome readBack = Run(c, "bootcfg -t rbx");
    EXPECT_NE(std::string::npos, readBack.text.find(PortRow("%-25s %s\r\n", "VLAN ID(1..4094)", "12        ")))
        << Readable(readBack.text);

    const Outcome back = Run(c, "bootcfg -t rbx -o restore " + file);
    EXPECT_EQ(done, back.text);
    EXPECT_EQ(shown.text, Run(c, "bootcfg -t rbx").text);
  }
}

INSTANTIATE_TEST_SUITE_P(Host0, PortJourney, ::testing::Values(View::kHost0));
INSTANTIATE_TEST_SUITE_P(Host1, PortJourney, ::testing::Values(View::kHost1));
INSTANTIATE_TEST_SUITE_P(BothHosts, PortJourney, ::testing::Values(View::kBoth));

}  // namespace
