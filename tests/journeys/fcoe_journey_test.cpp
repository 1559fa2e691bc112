// The FCoE journey: the FCoE view, an FCoE device selected by its MAC
// address, its vital signs and statistics, its fabric's target and LUNs, and
// an NPIV port created and removed, on host 0, on host 1 and with both hosts
// listed. Expected texts: the FCoE display formats and messages, with the
// values of the host descriptions (the FCoE children, the rport, lun and
// fcoestat lines; the builder gives an FCoE child its port's MAC with the last byte
// XOR 0x02, the WWNN 20:00 and the WWPN 20:01 followed by that MAC).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Journey.h"
#include "ProgramRun.h"
#include "TestRoot.h"

namespace journey {
namespace {

std::string FcoeRow(const std::string& label, const std::string& value) { return Row("%-25s %s\r\n", label, value); }

struct FcoeCase {
  int host;
  const char* mac;
  const char* title;    // its name in the FCoE view
  const char* wwpn;
  const char* npiv;     // the WWPN of the NPIV port the journey makes
  const char* target;   // the fabric's target in the FCoE target view; empty: none
  const char* lun;      // a LUN row's name in the LUN view; empty: none
  // golden/ text of its statistics, from the fcoestat lines of the host
  // description: its FC host's statistics (words counted as 4 bytes) and its
  // driver's per-host counters
  const char* stats;
};

const FcoeCase kFcoeCases[] = {
    {0, "026B00040002", "FCoE over eth3", "20:01:02:6b:00:04:00:02", "21:00:02:6b:00:04:00:02",
     "50:01:43:80:0A:0B:0C:01 - VELTRIN", "LUN1 - VELTRIN - VtStore FC Disk",
     "stats_fcoe_demo-host_eth3.txt"},
    {0, "026B00050006", "Zr4 FCoE Offload Function Adapter rev 10 (host7)", "20:01:02:6b:00:05:00:06",
     "21:00:02:6b:00:05:00:06", "", "", "stats_fcoe_demo-host_eth6.txt"},
    {1, "026B00080002", "FCoE over eth0", "20:01:02:6b:00:08:00:02", "21:00:02:6b:00:08:00:02",
     "50:01:43:80:0D:0E:0F:01 - OSTREL", "LUN4 - OSTREL - OS Vault FC Disk",
     "stats_fcoe_demo-agent-host_eth0.txt"},
};

class FcoeJourney : public Journey {
 protected:
  Outcome Run(const FcoeCase& c, const std::string& command) {
    return hosts_.Run(GetParam(), Target("fcoe", "mac", c.mac), command);
  }
};

std::string Upper(std::string text) {
  for (char& ch : text) ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
  return text;
}

TEST_P(FcoeJourney, EachDeviceIsListedAndShownWithItsFabric) {
  const Outcome list = hosts_.Run(GetParam(), "list fcoe");
  const Outcome targets = hosts_.Run(GetParam(), "list fcoetargets");
  const Outcome luns = hosts_.Run(GetParam(), "list luns");
  for (const FcoeCase& c : kFcoeCases) {
    SCOPED_TRACE(c.mac);
    const std::string row = std::string(" ") + c.mac + " FCoE    -" + c.title + "\r\n";
    EXPECT_EQ(Lists(GetParam(), c.host), list.text.find(row) != std::string::npos) << Readable(list.text);
    if (!Lists(GetParam(), c.host)) continue;
    EXPECT_EQ(0, list.status) << Readable(list.text);

    const Outcome info = Run(c, "info");
    EXPECT_EQ(0, info.status) << Readable(info.text);
    EXPECT_NE(std::string::npos, info.text.find(FcoeRow("MAC Address", c.mac))) << Readable(info.text);
    EXPECT_NE(std::string::npos, info.text.find(FcoeRow("WWPN", c.wwpn))) << Readable(info.text);

    const Outcome stats = Run(c, "stats");
    EXPECT_EQ(0, stats.status) << Readable(stats.text);
    EXPECT_EQ(Golden(c.stats), stats.text) << Readable(stats.text);

    if (*c.target) {
      EXPECT_NE(std::string::npos, targets.text.find(std::string(c.mac) + " FCoE.T  " + c.target + "\r\n"))
          << Readable(targets.text);
    }
    if (*c.lun) {
      EXPECT_NE(std::string::npos, luns.text.find(std::string(" LUN     ") + c.lun + "\r\n")) << Readable(luns.text);
    }
  }
}

// The two parameters: the target removal timeout is the FC host's
// dev_loss_tmo as the builder writes it (60), changed to 30, read back and
// set back; the fabric disconnect timeout cannot be set on a Linux host.
TEST_P(FcoeJourney, AdvancedParametersAreReadChangedReadBackAndSetBack) {
  const auto timeout = [](const char* current) {
    return std::string("\nTarget removal timeout (PDTIMEOUT)\n") + std::string(50, '-') + "\nCurrent setting:\t\t" +
           current + "\nValid setting:\t\t\t0 to 60 seconds\n\n";
  };
  for (const FcoeCase& c : kFcoeCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const Outcome all = Run(c, "cfg Advanced");
    EXPECT_EQ(0, all.status) << Readable(all.text);
    EXPECT_EQ(0u, all.text.find("\nAdvanced\n----------------\nFabric disconnect timeout (LDTIMEOUT):\t\t\t"))
        << Readable(all.text);
    EXPECT_NE(std::string::npos, all.text.find("\nTarget removal timeout (PDTIMEOUT):\t\t\t60\n")) << Readable(all.text);
    EXPECT_EQ(timeout("60"), Run(c, "cfg Advanced PDTIMEOUT").text);

    const Outcome set = Run(c, "cfg Advanced \"PDTIMEOUT=30\"");
    EXPECT_EQ(0, set.status) << Readable(set.text);
    EXPECT_EQ("", set.text);
    EXPECT_EQ(timeout("30"), Run(c, "cfg Advanced PDTIMEOUT").text);
    const Outcome back = Run(c, "cfg Advanced \"PDTIMEOUT=60\"");
    EXPECT_EQ(0, back.status) << Readable(back.text);
    EXPECT_EQ(timeout("60"), Run(c, "cfg Advanced PDTIMEOUT").text);

    const Outcome refused = Run(c, "cfg Advanced \"LDTIMEOUT=10\"");
    EXPECT_EQ(11, refused.status) << Readable(refused.text);
    EXPECT_EQ("Cannot set LDTIMEOUT On Linux OS for this Adapter.\n", refused.text);
  }
}

// An NPIV port is made with a WWPN of the administrator's choosing: silent,
// listed among the FC ports; removed again: silent, no longer listed.
TEST_P(FcoeJourney, NpivPortIsCreatedListedAndRemoved) {
  for (const FcoeCase& c : kFcoeCases) {
    if (!Lists(GetParam(), c.host)) continue;
    SCOPED_TRACE(c.mac);
    const std::string port = "-Port " + Upper(c.npiv) + "\r\n";
    const Outcome before = hosts_.Run(GetParam(), "list fcport");
    EXPECT_EQ(std::string::npos, before.text.find(port)) << Readable(before.text);
    EXPECT_NE(std::string::npos, before.text.find("-Port " + Upper(c.wwpn) + "\r\n")) << Readable(before.text);

    const Outcome created = Run(c, std::string("createnpivport -p ") + c.npiv);
    EXPECT_EQ(0, created.status) << Readable(created.text);
    EXPECT_EQ("", created.text);
    const Outcome listed = hosts_.Run(GetParam(), "list fcport");
    EXPECT_NE(std::string::npos, listed.text.find(std::string(" ") + c.mac + " FCPort  " + port)) << Readable(listed.text);

    const Outcome removed = Run(c, std::string("removenpivport -p ") + c.npiv);
    EXPECT_EQ(0, removed.status) << Readable(removed.text);
    EXPECT_EQ("", removed.text);
    const Outcome after = hosts_.Run(GetParam(), "list fcport");
    EXPECT_EQ(std::string::npos, after.text.find(port)) << Readable(after.text);

    const Outcome physical = Run(c, std::string("removenpivport -p ") + c.wwpn);
    EXPECT_EQ("Cannot remove physical FC port.\r\n", physical.text);
  }
}

JOURNEY_VIEWS(FcoeJourney);

// Host 0 alone, in one session (the word lives between commands): a cfg
// command about the Advanced parameters makes the next cfg usage show their
// forms; any usage text printed in between takes the word, so does the one
// that shows them.
TEST(FcoeSessionJourney, CfgUsageShowsTheAdvancedFormsOnlyUntilAUsageIsPrinted) {
  Hosts& hosts = Hosts::Get();
  ASSERT_TRUE(hosts.ready());
  vtdm_test::ScopedTempDir home("fcoe-session-home");
  const std::string input = hosts.files() + "/fcoe-session-input";
  vtdm_test::WriteText(input,
                       "list fcoe\nselect 0\n"
                       "cfg Advanced PDTIMEOUT\ninfo ?\ncfg ?\n"
                       "cfg Advanced PDTIMEOUT\ncfg ?\ncfg ?\nq\n");
  const pelorcli_test::RunResult run =
      pelorcli_test::RunPelorCli({}, home.path(), hosts.topology().localRoot(), input);
  EXPECT_EQ(0, run.status) << Readable(run.out);
  const std::string expected = Golden("cfg_usage_words_fcoe.txt");
  ASSERT_GT(run.out.size(), expected.size()) << Readable(run.out);
  const std::string before = run.out.substr(0, run.out.size() - expected.size());
  // What comes before is the selection's list: host 0's two FCoE devices.
  const std::string listed = "1   026B00050006 FCoE    -Zr4 FCoE Offload Function Adapter rev 10 (host7)\r\n";
  EXPECT_EQ(before.size() - listed.size(), before.rfind(listed)) << Readable(before);
  EXPECT_EQ(expected, run.out.substr(before.size())) << Readable(run.out);
}

}  // namespace
}  // namespace journey
