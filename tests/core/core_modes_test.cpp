// The service layer's flags, port aliases, demonstration region and records,
// print routines, the properties file's stream and one-key routines, and the
// critical section's take-down: routines the running agent keeps but does
// not call.
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "AgentLog.h"
#include "AgentProperties.h"
#include "CoreLog.h"
#include "ChildOutput.h"
#include "CoreDemo.h"
#include "CoreModes.h"
#include "RequestFrame.h"
#include "TestRoot.h"

namespace {

const char kAgentProperties[] = "/etc/vtlxagent.properties";

TEST(CoreModes, QuietModeIsReadOnlyAsZeroOrOne) {
  vtdm_test::ScopedFreshRoot root;
  EXPECT_EQ(CoreLoadQuietMode(), -1) << "no properties file";
  struct Case {
    const char* text;
    int start, result, mode;
  } cases[] = {
      {"other=1\n", 1, 0, 0},  // missing: quiet mode 0
      {"node.agent.quiet.mode.enable=1\n", 0, 0, 1},
      {"node.agent.quiet.mode.enable=0\n", 1, 0, 0},
      {"node.agent.quiet.mode.enable=2\n", 1, -1, 1},  // unchanged
      {"node.agent.quiet.mode.enable=yes\n", 0, -1, 0},
  };
  for (const Case& c : cases) {
    root.Write(kAgentProperties, c.text);
    EXPECT_EQ(CoreSetQuietMode(c.start), c.start);
    EXPECT_EQ(CoreLoadQuietMode(), c.result) << c.text;
    EXPECT_EQ(CoreGetQuietMode(), c.mode) << c.text;
  }
}

TEST(CoreModes, SingleRefreshAndSingleUserMode) {
  vtdm_test::ScopedFreshRoot root;
  root.Write(kAgentProperties, "host.vtlxagent.log.level=300\n");
  const std::string console = vtlx_test::ChildOutput([] {
    setLoggingLevel();
    Vt_setDebugMode(0);
    OSSInitCriticalSection();
    int r = CoreRequiresSingleRefresh();
    printf("requires %d flag %d\n", r, g_ForceSingleRefresh);
    r = CoreForceSingleRefresh();
    printf("force when set %d\n", r);
    r = CoreClearSingleRefresh();
    printf("clear %d flag %d\n", r, g_ForceSingleRefresh);
    r = CoreForceSingleRefresh();
    printf("force %d flag %d\n", r, g_ForceSingleRefresh);
    CoreClearSingleRefresh();
    CoreBeginSingleUserMode();
    printf("in %d\n", CoreInSingleUserMode());
    r = CoreEndSingleUserMode();
    printf("end without change %d in %d\n", r, CoreInSingleUserMode());
    fflush(stdout);
    CoreBeginSingleUserMode();
    g_configChange = 1;
    r = CoreEndSingleUserMode();
    printf("end after change %d change %d flag %d\n", r, g_configChange, g_ForceSingleRefresh);
    g_configChange = 1;
    r = CoreEndSingleUserMode();
    printf("end again %d\n", r);
  });
  EXPECT_NE(console.find("Debug: No Fibre Channel Adapters found need refresh.\r\n"), std::string::npos) << console;
  const std::string first = "requires 1 flag 1\nforce when set -1\nclear 0 flag 0\nforce 0 flag 1\nin 1\n"
                            "end without change 0 in 0\n";
  ASSERT_NE(console.find(first), std::string::npos) << console;
  const std::string later = console.substr(console.find(first) + first.size());
  EXPECT_EQ(vtlx_test::Count(later, "CoreEndSingleUserMode: Out of single user mode mode - Notifying clients of change\n"), 2)
      << console;
  EXPECT_NE(later.find("end after change 0 change 0 flag 1\n"), std::string::npos) << console;
  EXPECT_NE(later.find("end again -1\n"), std::string::npos) << "the refresh was already forced: " << console;
}

TEST(CoreModes, PortAliasIsOneSettingPerAdapterAndPort) {
  vtdm_test::ScopedFreshRoot root;
  char alias[16] = "untouched";
  EXPECT_EQ(CoreSetPortAlias("uplink", 3, 1), -1) << "no properties file";
  root.Write(kAgentProperties, "host.vtlxagent.log.level=300\n");
  EXPECT_EQ(CoreGetPortAlias(alias, sizeof alias, 3, 1), -1);
  EXPECT_STREQ(alias, "untouched");
  EXPECT_EQ(CoreSetPortAlias("uplink", 3, 1), 0);
  EXPECT_EQ(CoreSetPortAlias("storage", 3, 2), 0);
  EXPECT_EQ(vtdm_test::ReadText(root.dir() + kAgentProperties),
            "host.vtlxagent.log.level=300\nhost.cna.ethernet.hba.3.port.1.port.alias=uplink\n"
            "host.cna.ethernet.hba.3.port.2.port.alias=storage\n");
  EXPECT_EQ(CoreGetPortAlias(alias, sizeof alias, 3, 1), 0);
  EXPECT_STREQ(alias, "uplink");
}

TEST(CoreModes, DemoRegionHoldsTheFilesLinesAndTheAdaptersSerialAndName) {
  vtdm_test::ScopedFreshRoot root;
  root.Write(kAgentProperties, "host.cna.ethernet.hba.2.serial=SN0123456789ABCDEF\nhost.cna.ethernet.hba.2.Name=CARDNAME99\n");
  const std::string work = vtdm_test::MakeTempDir("demo");
  char before[4096];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(chdir(work.c_str()), 0);
  std::string buffer(3 * kDemoRegionSlot, '.');
  EXPECT_EQ(CoreGetDemoRegion("ignored", &buffer[0], buffer.size(), 2, 0), 0);
  EXPECT_EQ(buffer, std::string(3 * kDemoRegionSlot, '.')) << "no demo_vpd: untouched";
  vtdm_test::WriteText(work + "/demo_vpd",
                       "first line of the region, long enough to reach past byte 70\nsecond\n");
  EXPECT_EQ(CoreGetDemoRegion("ignored", &buffer[0], buffer.size(), 2, 0), 0);
  ASSERT_EQ(chdir(before), 0);
  // The first line, then the name from byte 46 (8 characters) and the serial
  // from byte 56 (14), without terminators.
  std::string first = std::string("first line of the region, long enough to reach past byte 70\n") + '\0';
  first.replace(46, 8, "CARDNAME");
  first.replace(56, 14, "SN0123456789AB");
  EXPECT_EQ(buffer.substr(0, first.size()), first);
  EXPECT_EQ(buffer.substr(kDemoRegionSlot, 8), std::string("second\n") + '\0');
  EXPECT_EQ(buffer[2 * kDemoRegionSlot], '.') << "a slot per line read";
}

TEST(CoreDemo, DemonstrationRecordsAndPrintRoutines) {
  PortInfo port;
  memset(&port, 0, sizeof port);
  EXPECT_EQ(demo_fillPortInfo(&port), &port);
  EXPECT_EQ(port.iUniqueId, 1);
  EXPECT_EQ(port.iBusNumber, 1);
  EXPECT_EQ(port.iDeviceNumber, 1);
  EXPECT_EQ(port.iLinkSpeed, 16);
  EXPECT_EQ(port.iPortNumber, 1);
  EXPECT_EQ(port.iNoOfFunctions, 3);
  EXPECT_STREQ(port.acDescription, "port 1 Description");
  NicFunction nic;
  memset(&nic, 0, sizeof nic);
  EXPECT_EQ(demo_fillNicFunctionInfo(&nic), &nic);
  EXPECT_STREQ(nic.acInstanceId, "NIC acinstant");
  EXPECT_STREQ(nic.acDescription, "NIC  Function desc");
  EXPECT_STREQ(nic.acTitle, "NIC  title");
  EXPECT_STREQ(nic.acDriverName, "vtlxDriver");
  EXPECT_STREQ(nic.acDriverVersion, "12.x.x.x");
  EXPECT_STREQ(nic.acDriverDate, "Aug 25");
  EXPECT_EQ(nic.iUniqueId, 1);
  EXPECT_EQ(nic.iMTU, 1500);
  EXPECT_EQ(nic.bDriverLoaded, 1);

  vtdm_test::ScopedFreshRoot root;
  root.Write(kAgentProperties, "host.vtlxagent.log.level=100\n");
  const std::string console = vtlx_test::ChildOutput([] {
    setLoggingLevel();
    const unsigned char mac[6] = {0x00, 0x0E, 0x1E, 0xAB, 0xCD, 0xEF};
    AppPrintMACAdress(mac);
    const unsigned char bytes[5] = {0x0A, 0x1B, 0x2C, 0xD3, 0xE4};
    printf("|");
    const int n = AppPrintHexString(bytes, 5, 2);
    printf("|%d|", n);
    printf("%d|\n", AppPrintHexString(bytes, 3, 0));
  });
  EXPECT_NE(console.find(" MAC Address    : [00:0E:1E:AB:CD:EF] "), std::string::npos) << console;
  EXPECT_NE(console.find("|0A1B 2CD3 E4|6|0A1B2C4|\n"), std::string::npos) << console;
}

TEST(AgentProperties, StreamsAndOneKeyRoutines) {
  vtdm_test::ScopedFreshRoot root;
  const std::string file = root.dir() + kAgentProperties;
  root.Write("/etc/other.properties", "k=v1\n");
  EXPECT_EQ(CoreGetConfig1FileName(), "");
  EXPECT_EQ(PrefOpenPreferenceFile(""), nullptr);
  EXPECT_EQ(PrefOpenPreferenceFile(file), nullptr) << "missing";
  EXPECT_EQ(PrefClosePreferenceFile(nullptr), 0);
  EXPECT_EQ(CoreSetNetAgentPropertyV2("host.vtlxagent.log.level", "200"), -1) << "the file is never created";
  FILE* out = PrefOpenPreferenceFileWriteMode(file);
  ASSERT_NE(out, nullptr);
  fputs("# agent\nhost.vtlxagent.log.level=100\n", out);
  EXPECT_EQ(PrefClosePreferenceFile(out), 0);
  struct stat st;
  ASSERT_EQ(stat(file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  FILE* in = PrefOpenPreferenceFile(file);
  ASSERT_NE(in, nullptr);
  char line[64] = {};
  EXPECT_NE(fgets(line, sizeof line, in), nullptr);
  EXPECT_STREQ(line, "# agent\n");
  EXPECT_EQ(PrefClosePreferenceFile(in), 0);
  // A link in its place is not followed for writing.
  const std::string link = root.dir() + "/etc/linked.properties";
  ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
  EXPECT_EQ(PrefOpenPreferenceFileWriteMode(link), nullptr);
  EXPECT_EQ(vtdm_test::ReadText(file), "# agent\nhost.vtlxagent.log.level=100\n");

  EXPECT_EQ(CoreSetNetAgentProperty("host.vtlxagent.log.level", "200"), 0);
  EXPECT_EQ(CoreSetNetAgentPropertyV2("host.vtlxagent.save.logs.file", "1"), 0);
  EXPECT_EQ(vtdm_test::ReadText(file), "# agent\nhost.vtlxagent.log.level=200\nhost.vtlxagent.save.logs.file=1\n");
  char value[8] = "";
  EXPECT_EQ(CoreGetNetAgentProperty("host.vtlxagent.log.level", value, sizeof value), 0);
  EXPECT_STREQ(value, "200");
  EXPECT_EQ(CoreGetFileProperty(root.dir() + "/etc/other.properties", "k", value, sizeof value), 0);
  EXPECT_STREQ(value, "v1");
  EXPECT_EQ(CoreGetFileProperty("", "k", value, sizeof value), -1);

  const std::string text = "# k=1\nkey=\nother=key\nKEY=2\n";
  EXPECT_EQ(PrefSearchProperty(text, "key"), 1) << "a key without a value is there";
  EXPECT_EQ(PrefSearchProperty(text, "KEY"), 1);
  EXPECT_EQ(PrefSearchProperty(text, "Key"), 0) << "letter case counts";
  EXPECT_EQ(PrefSearchProperty(text, "k"), 0) << "a comment holds no key";

  // The second file is never named: a merge changes nothing.
  MergeFile();
  EXPECT_EQ(vtdm_test::ReadText(file), "# agent\nhost.vtlxagent.log.level=200\nhost.vtlxagent.save.logs.file=1\n");
}

TEST(RequestFrame, TheSectionIsTakenDownOnlyWhenFreeAndResponsesForgotten) {
  const std::string console = vtlx_test::ChildOutput([] {
    OSSInitCriticalSection();
    OSSEnterCriticalSection();
    printf("[held %d]", OSSDeleteCriticalSection());
    OSSLeaveCriticalSection();
    printf("[free %d]", OSSDeleteCriticalSection());
    printf("[again %d]", OSSEnterCriticalSection());
    OSSInitCriticalSection();
    printf("[uninit %d]\n", OSSUninitialize());
  });
  EXPECT_NE(console.find("OSSDeleteCriticalSection: The mutex is currently locked![held -1][free 0]"),
            std::string::npos)
      << console;
  EXPECT_NE(console.find("[again -1][uninit 0]\n"), std::string::npos) << "gone after the take-down: " << console;
}

RetainedResponse<Status> g_forgotten(REFRESH, "g_forgotten");

TEST(RequestFrame, InitResourcesSetsEveryRetainedPointerToNone) {
  Status* held = NewResponse(g_forgotten);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(VTLXInitResources(), 0);
  EXPECT_EQ(g_forgotten.get(), nullptr);
  free(held);  // what it forgot is not released
}

}  // namespace
