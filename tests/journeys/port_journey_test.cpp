// The port journey: the port view, a port selected by its bus, device and
// function, its vital signs and resources, its statistics, its self tests
// listed and one run, and its option-ROM boot configuration shown, saved,
// restored from the same file, changed through an edited file, read back and
// restored, on host 0, on host 1 and with both hosts listed. Expected texts:
// the port display, self-test and boot configuration formats and messages,
// with the values of the host descriptions (bus, link, the driver's pause
// and fragment counters) and of the simulated devices
// (sim/builder/DeviceTable.cpp: highest speed).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "Journey.h"

namespace journey {
namespace {

struct PortCase {
  int host;
  const char* bdf;
  const char* bus;
  const char* speed;  // Mbps
  const char* tests;  // the self tests the port offers, one "    %s\r\n" row each
  bool zr4;
  // golden/ text of the whole "stats" display: a Morvik port's custom
  // statistics in single-function mode, the pause and fragment counters of
  // the stat lines of its host's description; the notice of a port whose
  // functions keep none (a Zr4's, a port in multi-function mode). Null: a
  // port with no statistics at all (the second generation's).
  const char* stats;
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

const char kNotSupported[] = "stats_port_custom_not_supported.txt";

const PortCase kPortCases[] = {
    {0, "03:00.00", "3", "1000", kSecondGenTests, false, nullptr},
    {0, "04:00.00", "4", "10000", kMultiFunctionMorvikTests, false, kNotSupported},
    {0, "05:00.00", "5", "25000", kFullTests, true, kNotSupported},
    {0, "05:00.01", "5", "25000", kFullTests, true, kNotSupported},
    {1, "08:00.00", "8", "10000", kBootMorvikTests, false, "stats_port_demo-agent-host_eth0.txt"},
    {1, "08:00.01", "8", "10000", kFullTests, false, "stats_port_demo-agent-host_eth1.txt"},
    {1, "09:00.00", "9", "25000", kFullTests, true, kNotSupported},
    {1, "09:00.01", "9", "25000", kFullTests, true, kNotSupported},
};

class PortJourney : public Journey {
 protected:
  Outcome Run(const PortCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyports", "bdf", c.bdf), command);
  }
};

TEST_P(PortJourney, PortViewListsThePortsOfTheView) {
  ExpectList("list phyports -f bdf", "list_phyports_");
}

TEST_P(PortJourney, VitalSignsAndResourcesShowTheLinkAndTheBus) {
  for (const PortCase& c : kPortCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome vital = Run(c, "info vitalsigns");
    EXPECT_EQ(0, vital.status) << Readable(vital.text);
    EXPECT_EQ(0u, vital.text.find("\r\nVital Signs              \r\n------------------------\r\n" +
                                  Row("%-25s %s\r\n", "Link State", "UP") +
                                  Row("%-25s %s\r\n", "Link Speed(in Mbps)", c.speed)))
        << Readable(vital.text);
    const Outcome resource = Run(c, "info resource");
    EXPECT_EQ(0, resource.status) << Readable(resource.text);
    EXPECT_EQ(0u, resource.text.find("\r\nResource                      \r\n------------------------\r\n" +
                                     Row("%-30s %s\r\n", "Bus Number", c.bus) +
                                     Row("%-30s %s\r\n", "Device Number", "0")))
        << Readable(resource.text);
  }
}

TEST_P(PortJourney, StatisticsAreShown) {
  for (const PortCase& c : kPortCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome stats = Run(c, "stats");
    EXPECT_EQ(std::string::npos, stats.text.find("Failed to get latest statistics.")) << Readable(stats.text);
    if (!c.stats) {
      // 1002 as an exit status: its low 8 bits.
      EXPECT_EQ(1002 & 0xFF, stats.status) << Readable(stats.text);
      EXPECT_NE(std::string::npos, stats.text.find("\r\nNo Stats are supported on this port.\n")) << Readable(stats.text);
      continue;
    }
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    EXPECT_EQ(Golden(c.stats), stats.text) << Readable(stats.text);
  }
}

// The tests the port offers are listed; its EEPROM test runs and passes.
TEST_P(PortJourney, SelfTestsAreListedAndTheEepromTestPasses) {
  for (const PortCase& c : kPortCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome listed = Run(c, "diag");
    EXPECT_EQ(0, listed.status) << Readable(listed.text);
    EXPECT_EQ(std::string("Available Tests:\r\n----------------------------------\r\n") + c.tests, listed.text)
        << Readable(listed.text);
    // PelorCli waits for a self test in one-second ticks, five before it
    // first asks how the test went: on a simulated host's fast clock
    // (sim/SimClock.cpp; PelorCli runs on host 0's root in every view) the
    // ticks pass twenty times faster and the run prints the same.
    const std::string fast = hosts_.topology().localRoot() + "/sim/clock.fast";
    vtdm_test::WriteText(fast, "");
    const Outcome run = Run(c, "diag -c EEP");
    unlink(fast.c_str());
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
    if (!Lists(GetParam(), c.host)) continue;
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
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome shown = Run(c, "bootcfg -t rbx");
    EXPECT_EQ(0, shown.status) << Readable(shown.text);
    const std::string heading = "\r\nRBX: General Configuration Parameters\r\n";
    ASSERT_NE(std::string::npos, shown.text.find(heading)) << Readable(shown.text);
    const std::string vlan0 = Row("%-25s %s\r\n", "VLAN ID(1..4094)", "0         ");
    EXPECT_NE(std::string::npos, shown.text.find(vlan0)) << Readable(shown.text);

    const std::string file = File(c.bdf, "rbx.xml");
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
    const std::string changedFile = File(c.bdf, "rbx-vlan12.xml");
    vtdm_test::WriteText(changedFile, edited);
    const Outcome changed = Run(c, "bootcfg -t rbx -o restore " + changedFile);
    EXPECT_EQ(0, changed.status) << Readable(changed.text);
    EXPECT_EQ(done, changed.text);
    const Outcome readBack = Run(c, "bootcfg -t rbx");
    EXPECT_NE(std::string::npos, readBack.text.find(Row("%-25s %s\r\n", "VLAN ID(1..4094)", "12        ")))
        << Readable(readBack.text);

    const Outcome back = Run(c, "bootcfg -t rbx -o restore " + file);
    EXPECT_EQ(done, back.text);
    EXPECT_EQ(shown.text, Run(c, "bootcfg -t rbx").text);
  }
}

JOURNEY_VIEWS(PortJourney);

}  // namespace
}  // namespace journey
