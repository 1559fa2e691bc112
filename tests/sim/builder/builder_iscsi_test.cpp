// iSCSI sessions of a simulated host: one per boot line, listed and counted
// by the iscsiadm stand-in in open-iscsi's forms.
#include "HostBuilder.h"
#include "SimHost.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <gtest/gtest.h>
#include "ProgramRunner.h"

#include <map>
#include <sstream>
#include <sys/stat.h>

namespace vtdm_test {
namespace {

vtdm::RunResult Iscsiadm(const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"iscsiadm"};
  argv.insert(argv.end(), args.begin(), args.end());
  vtdm::RunResult r;
  vtdm::RunOptions o;
  o.mergeStderr = true;
  vtdm::RunProgram(argv, r, o);
  return r;
}

TEST(BuilderIscsi, TheBootSessionsStatisticsInOpenIscsisForm) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"-m", "session", "-r", "1", "-s"}, {"-m", "session", "-s", "-r", "1"},
        {"--mode", "session", "--sid", "1", "--stats"}}) {
    vtdm::RunResult r = Iscsiadm(args);
    ASSERT_EQ(0, r.exitStatus) << r.out;
    std::istringstream in(r.out);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ("Stats for session [sid: 1, target: iqn.2001-04.com.veltrin:storage.lun0, portal: 192.168.20.200,3260]",
              line);
    std::getline(in, line);
    EXPECT_EQ("iSCSI SNMP:", line);
    std::map<std::string, std::string> counters;
    std::vector<std::string> sections;
    while (std::getline(in, line)) {
      if (line[0] != '\t') {
        sections.push_back(line);
        continue;
      }
      size_t colon = line.find(": ");
      ASSERT_NE(std::string::npos, colon) << line;
      counters[line.substr(1, colon - 1)] = line.substr(colon + 2);
    }
    EXPECT_EQ(std::vector<std::string>{"iSCSI Extended:"}, sections);
    for (const char* c : {"txdata_octets", "rxdata_octets", "scsicmd_pdus", "scsirsp_pdus", "digest_err", "timeout_err"}) {
      ASSERT_TRUE(counters.count(c)) << c;
      EXPECT_GT(strtoull(counters[c].c_str(), nullptr, 10), 0u) << c;
    }
    EXPECT_EQ("0", counters["tx_sendpage_failures"]);
  }
}

TEST(BuilderIscsi, UnknownAndMalformedSessionsAndHostsWithout) {
  std::string root = BuildHost("demo");
  ScopedRoot scoped(root);
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;
  } cases[] = {
      {{"-m", "session", "-r", "2", "-s"}, 21, "iscsiadm: Could not get session stats: No session found.\n"},
      {{"-m", "session", "-r", "2"}, 21, "iscsiadm: No session found.\n"},
      {{"-m", "session", "-r", "../1", "-s"}, 7, "iscsiadm: invalid sid '../1'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[2] + " " + c.args.back());
    vtdm::RunResult r = Iscsiadm(c.args);
    EXPECT_EQ(c.status, r.exitStatus);
    EXPECT_EQ(c.out, r.out);
  }

  // A test's own session: any counters, in its own order.
  std::string s = root + "/sim/iscsi/session7";
  ASSERT_EQ(0, mkdir(s.c_str(), 0755));
  WriteText(s + "/target", "iqn.2024-01.test:t7\n");
  WriteText(s + "/address", "10.9.8.7\n");
  WriteText(s + "/stats", "txdata_octets: 5\ntimeout_err: 9");
  vtdm::RunResult r = Iscsiadm({"-m", "session", "-r", "7", "-s"});
  EXPECT_EQ("Stats for session [sid: 7, target: iqn.2024-01.test:t7, portal: 10.9.8.7,3260]\n"
            "\ttxdata_octets: 5\n\ttimeout_err: 9\n",
            r.out);
  r = Iscsiadm({"-m", "session"});
  EXPECT_EQ("kzx2i: [1] 192.168.20.200:3260,1 iqn.2001-04.com.veltrin:storage.lun0 (non-flash)\n"
            "tcp: [7] 10.9.8.7:3260,1 iqn.2024-01.test:t7 (non-flash)\n",
            r.out);

  // A host without boot lines has no session.
  std::string plain = BuildHost("adapter wexa\nport eth0 ipv4=10.0.0.2/24\n");
  ScopedRoot scoped2(plain);
  r = Iscsiadm({"-m", "session"});
  EXPECT_EQ(21, r.exitStatus);
  EXPECT_EQ("iscsiadm: No active sessions.\n", r.out);
}

TEST(BuilderIscsi, ASoftwareBootPortsSessionUsesTheTcpTransport) {
  std::string root = BuildHost(
      "adapter wexa\n"
      "port eth0 ipv4=10.0.0.2/24 gateway=10.0.0.1\n"
      "boot eth0\n");
  ScopedRoot scoped(root);
  vtdm::RunResult r = Iscsiadm({"-m", "session"});
  EXPECT_EQ("tcp: [1] 10.0.0.1:3260,1 iqn.2001-04.com.veltrin:storage.target0 (non-flash)\n", r.out)
      << "the default target, reached through the port's gateway";
}

}  // namespace
}  // namespace vtdm_test
