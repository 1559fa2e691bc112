// The iSCSI device processor in this process on a demo host of the test's
// own: "resetstats" and "resetsessionstats" make the counters of later
// displays count from the reading they took, and a counter found below its
// baseline prints raw and starts the device's counting again from zero.
// The counters are the simulated driver's debugfs files of eth1's iSCSI host
// and the session counters the iscsiadm stand-in reports for session 1.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "IscsiDeviceRun.h"

namespace {

using IscsiBaseline = IscsiDeviceRun;

std::string Row(const char* label, const char* value) {
  char line[128];
  snprintf(line, sizeof line, "%-50s : %-10s\r\n", label, value);
  return line;
}

const char kLoginTitle[] =
    "\r\n\r\nInitiator Login Statistics     \r\n------------------------------ \r\n";

TEST_F(IscsiBaseline, StatsCountFromTheReadingResetstatsTook) {
  std::string out;
  ASSERT_EQ(0, Run({"resetstats"}, out));
  EXPECT_EQ("", out);
  // 1301 -> 1308 and 1307 -> 1309 since the reset (the demo host's
  // iscsistat lines give eth1's child 1301 to 1312).
  SetDriverCounter("login_successes", 1308);
  SetDriverCounter("logout_normals", 1309);
  ASSERT_EQ(0, Run({"stats", "login"}, out));
  EXPECT_EQ(std::string(kLoginTitle) + Row("Login Accept Responses", "7") +
                Row("Login other failed Responses", "0") + Row("Login Redirect Responses", "0") +
                Row("Login Authentication Failed Responses", "0") + Row("Login target authentication failure", "0") +
                Row("Login target negotiation failure", "0") + Row("Normal logout command PDU", "2") +
                Row("Other logout command PDU", "0") + Row("Local initiator login failures", "0"),
            out);

  // login_failures (1302 at the reset) now reads 50: raw; the rows after it
  // still count from the reading the display took, and the device's
  // baseline is gone for later displays.
  SetDriverCounter("login_failures", 50);
  ASSERT_EQ(0, Run({"stats", "login"}, out));
  EXPECT_EQ(std::string(kLoginTitle) + Row("Login Accept Responses", "7") +
                Row("Login other failed Responses", "50") + Row("Login Redirect Responses", "0") +
                Row("Login Authentication Failed Responses", "0") + Row("Login target authentication failure", "0") +
                Row("Login target negotiation failure", "0") + Row("Normal logout command PDU", "2") +
                Row("Other logout command PDU", "0") + Row("Local initiator login failures", "50"),
            out);
  ASSERT_EQ(0, Run({"stats", "login"}, out));
  EXPECT_EQ(std::string(kLoginTitle) + Row("Login Accept Responses", "1308") +
                Row("Login other failed Responses", "50") + Row("Login Redirect Responses", "1306") +
                Row("Login Authentication Failed Responses", "1305") +
                Row("Login target authentication failure", "1304") + Row("Login target negotiation failure", "1303") +
                Row("Normal logout command PDU", "1309") + Row("Other logout command PDU", "1308") +
                Row("Local initiator login failures", "50"),
            out);
  ASSERT_EQ(0, Run({"stats", "instance"}, out));
  EXPECT_NE(std::string::npos, out.find(Row("Session digest errors", "1311"))) << out;
}

TEST_F(IscsiBaseline, SessionStatsCountFromTheirReset) {
  std::string out;
  // An id no session has resets nothing.
  ASSERT_EQ(0, Run({"resetsessionstats", "2"}, out));
  EXPECT_EQ("Specified session id not found.\r\n", out);
  ASSERT_EQ(0, Run({"resetsessionstats", "1"}, out));
  EXPECT_EQ("", out);
  // From the demo host's iscsistat lines of eth1's boot session: 1000 bytes
  // and 6 commands sent, and a time-out, since the reset.
  SetSessionCounters(
      "txdata_octets: 51302001\nrxdata_octets: 61301002\nscsicmd_pdus: 71309\nscsirsp_pdus: 81304\n"
      "digest_err: 1315\ntimeout_err: 1317\n");
  ASSERT_EQ(0, Run({"sessionstats", "1"}, out));
  EXPECT_EQ(
      "\r\n\r\nSession Statistics             \r\n------------------------------ \r\n"
      "Session Name             : 192.168.20.200,iqn.2001-04.com.veltrin:storage.lun0\r\n"
      "Session Id               : 1         \r\n"
      "Bytes sent               : 1000      \r\n"
      "Bytes received           : 0         \r\n"
      "PDU sent                 : 6         \r\n"
      "PDU received             : 0         \r\n"
      "Digest errors            : 0         \r\n"
      "Connection Timeout errors: 1         \r\n"
      "Format errors            : N/A       \r\n\r\n",
      out);
}

}  // namespace
