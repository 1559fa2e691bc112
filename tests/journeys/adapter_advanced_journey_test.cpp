// The adapter-level advanced parameters journey: "cfg Advanced" on every
// adapter of the view, read, asked for one parameter, changed and read back,
// on host 0, on host 1 and with both hosts listed. Only Zr4 adapters of a few
// boards (PCI device and subsystem ids) take adapter-level parameters; the
// demo hosts' adapters are none of them (sim/builder/hosts/demo.host and
// demo-agent.host: their Zr4s are device 0x1656 with the subsystem id left to
// the device id, the other adapters are of other families). So each adapter
// answers every form of the command with the one refusal, status 0, and the
// refused change leaves the adapter as it was.
#include <gtest/gtest.h>

#include <string>

#include "Journey.h"

namespace journey {
namespace {

const char kNotForThisAdapter[] = "This command is not supported for this Adapter\r\n";

struct AdvancedCase {
  int host;
  const char* bdf;  // bus:device, as "-f bdf" takes it
};

const AdvancedCase kAdvancedCases[] = {
    {0, "02:00"}, {0, "03:00"}, {0, "04:00"}, {0, "05:00"}, {1, "08:00"}, {1, "09:00"},
};

class AdapterAdvancedJourney : public Journey {
 protected:
  Outcome Run(const AdvancedCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("phyadapters", "bdf", c.bdf), command);
  }
};

// The whole list, one parameter (the port split, which the boards that have
// adapter-level parameters offer), a change of it, the defaults, and the
// parameter asked again: the one refusal each time, and the adapter's
// hardware view (which shows a board's port split) the same after the
// refused change.
TEST_P(AdapterAdvancedJourney, EveryAdapterOfTheDemoRefusesAdapterLevelParameters) {
  for (const AdvancedCase& c : kAdvancedCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.bdf);
    const Outcome hardware = Run(c, "info hardware");
    ASSERT_EQ(0, hardware.status) << Readable(hardware.text);
    ASSERT_EQ(0u, hardware.text.find("\r\nHardware ")) << Readable(hardware.text);
    for (const char* command : {"cfg Advanced", "cfg Advanced PortMode", "cfg Advanced \"PortMode=3\"",
                                "cfg Advanced default", "cfg Advanced PortMode"}) {
      SCOPED_TRACE(command);
      const Outcome advanced = Run(c, command);
      EXPECT_EQ(0, advanced.status) << Readable(advanced.text);
      EXPECT_EQ(kNotForThisAdapter, advanced.text) << Readable(advanced.text);
    }
    EXPECT_EQ(hardware.text, Run(c, "info hardware").text);
  }
}

JOURNEY_VIEWS(AdapterAdvancedJourney);

}  // namespace
}  // namespace journey
