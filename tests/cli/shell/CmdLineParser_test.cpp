// The one-shot command line's options on the demo host connected locally:
// what each form prints and answers, which words it leaves for the command,
// and which target it selects. The expected targets come from the demo
// host's description: adapters on buses 02 to 06 (device 00), a port being
// its adapter's function of its position, and every port's MAC address
// 02:6b:<domain>:<bus>:00:<function * 4> unless the description gives one.
#include "CmdLineParser.h"
#include "Function.h"
#include "Host.h"
#include "Ndis.h"
#include "PhysicalAdapter.h"
#include "PhysicalPort.h"
#include "ShellTestUtil.h"
#include "ParserWords.h"

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vtdm_test::ConsoleOf;

// The demo host, built once for the suite; every test gets a fresh model
// with the host connected locally and the host list built.
class ParserOnDemo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { host_ = new vtdm_test::ScopedHost("demo"); }
  static void TearDownTestSuite() {
    delete host_;
    host_ = nullptr;
  }
  void SetUp() override {
    g_uFlags &= ~kCliFlagBreak;
    ASSERT_EQ(0u, DataContainer::GetInstance()->ConnectHost(&profile_, true, false, nullptr));
    ASSERT_TRUE(ctx()->BuildTargetList(kCliTargetHost, false));
  }
  void TearDown() override { DataContainer::DeleteInstance(); }
  CliMgmt* ctx() { return CliMgmt::GetInstance(); }

  static vtdm_test::ScopedHost* host_;
  CmdSettingsObj profile_{"localhost", 5985, "", "", "", kConnTypeLocal, false, "", ""};
};

vtdm_test::ScopedHost* ParserOnDemo::host_ = nullptr;

using vtdm_test::Args;
using vtdm_test::Left;
using vtdm_test::Words;

// What a selected object is, as "<class> <text>": the host's name, an
// adapter's bus and device, a port's, function's or NIC device's
// bus:device.function.
std::string Describe(DataObject* object) {
  TslyStringT<char> text;
  if (auto* host = dynamic_cast<Host*>(object)) {
    host->GetHostName(text);
    return std::string("host ") + text.GetString();
  }
  if (auto* adapter = dynamic_cast<PhysicalAdapter*>(object)) {
    adapter->GetBusDevice(text);
    return std::string("adapter ") + text.GetString();
  }
  if (auto* port = dynamic_cast<PhysicalPort*>(object)) {
    port->GetBDF(text);
    return std::string("port ") + text.GetString();
  }
  if (auto* function = dynamic_cast<Function*>(object)) {
    function->GetBDF(text);
    return std::string("function ") + text.GetString();
  }
  if (auto* ndis = dynamic_cast<Ndis*>(object)) {
    ndis->GetBDF(text);
    return std::string("ndis ") + text.GetString();
  }
  return object == nullptr ? "none" : "other";
}

struct Case {
  const char* name;
  Words words;
  int32_t status;
  std::string console;
  Words left;
  CliTargetType type;    // the parser's target type afterwards
  CliTargetType listed;  // the context's current list afterwards
  std::string selected;  // the listed selection of the parser's type, or "none"
};

const char kHost[] = "host demo-host";

// A failed host option stops the parse before anything is selected: the
// host list of the fixture has no selection.

const Case kCases[] = {
    {"no options select the first host", {"list"}, 0, "", {"list"}, 17, 17, kHost},
    {"-r last stops the parse before -t and -f",
     {"-t", "ndis", "-f", "bdf", "-i", "03:00.00", "-r"}, 0, "IP parameter is missing!\r\n",
     {"-t", "ndis", "-f", "bdf", "-i", "03:00.00", "-r"}, 17, 17, "none"},
    {"-r naming the connected host needs no credentials", {"-r", "DEMO-host", "list"}, 0, "", {"list"}, 17, 17,
     kHost},
    {"-u last", {"list", "-u"}, 0, "User name parameter is missing!\r\n", {"list", "-u"}, 17, 17, "none"},
    {"-p last", {"list", "-u", "admin", "-p"}, 0, "Password parameter is missing!\r\n", {"list", "-p"}, 17, 17,
     "none"},
    {"-pfile last", {"list", "-u", "admin", "-pfile"}, 0, "Password file parameter is missing!\r\n",
     {"list", "-pfile"}, 17, 17, "none"},
    {"-p and -pfile", {"-u", "admin", "-p", "x", "-pfile", "-", "list"}, 0,
     "Only one of -p and -pfile may be given!\r\n", {"list"}, 17, 17, "none"},
    {"-pfile of a file that is not there", {"-u", "admin", "-pfile", "/nonexistent/pw", "list"}, 0,
     "Cannot open the password file /nonexistent/pw: No such file or directory.\r\n", {"list"}, 17, 17, "none"},
    {"-n last", {"list", "-n"}, 0, "Port parameter is missing!\r\n", {"list", "-n"}, 17, 17, "none"},
    {"-a digest in any case", {"-a", "DiGeSt", "list"}, 0, "", {"list"}, 17, 17, kHost},
    {"-a another method", {"-a", "ntlm", "list"}, 0, "Authentication parameter is invalid!\r\n", {"list"}, 17, 17,
     "none"},
    {"-a last", {"list", "-a"}, 0, "Authentication parameter is missing!\r\n", {"list", "-a"}, 17, 17, "none"},
    {"-protocol last", {"list", "-protocol"}, 0, "Protocol parameter is missing!\r\n", {"list", "-protocol"}, 17,
     17, "none"},
    {"-capath last", {"list", "-capath"}, 0, "Capath parameter is missing!\r\n", {"list", "-capath"}, 17, 17,
     "none"},
    {"-persist and -capath are consumed", {"-persist", "list", "-capath", "/etc/ca"}, 0, "", {"list"}, 17, 17,
     kHost},
    {"credentials without -r name localhost again",
     {"-u", "admin", "-p", "secret", "list"}, 0, "The host localhost is already added.\r\n", {"list"}, 17, 17, kHost},
    {"-t ndis then -t system ends with system", {"-t", "ndis", "-t", "system", "list"}, 0, "", {"list"}, 20, 17,
     kHost},
    {"-t L2NIC in capitals", {"-t", "L2NIC", "list"}, 0, "", {"list"}, 7, 7, "ndis 02:00.00"},
    {"-t port is no keyword", {"-t", "port", "list"}, 0, "", {"-t", "port", "list"}, 17, 17, kHost},
    {"-t phyadapters first adapter", {"-t", "phyadapters", "list"}, 0, "", {"list"}, 15, 15, "adapter 02:00"},
    {"-t hosts -f name in other case", {"-t", "hosts", "-f", "name", "-i", "Demo-Host", "list"}, 0, "", {"list"},
     17, 17, kHost},
    {"-f name without -t", {"-f", "name", "-i", "DEMO-HOST", "list"}, 0, "", {"list"}, 17, 17, kHost},
    {"-f name without -i", {"-f", "name", "list"}, 0, "Target name is not specified!\r\n", {"list"}, 17, 17, kHost},
    {"-f name with an unknown host", {"-f", "name", "-i", "other-host", "list"}, 1006,
     "Specified device not found!\r\n", {"list"}, 17, 17, kHost},
    {"-t phyadapters -f bdf bus and device", {"-t", "phyadapters", "-f", "bdf", "-i", "03:00", "list"}, 0, "",
     {"list"}, 15, 15, "adapter 03:00"},
    {"-t phyadapters -f bdf with a function does not match",
     {"-t", "phyadapters", "-f", "bdf", "-i", "03:00.00", "list"}, 1004,
     "Specified target not found!\r\nInvalid target selection!\r\n", {"list"}, 15, 15, "adapter 02:00"},
    {"-t vbd -f bdf one-digit numbers", {"-t", "vbd", "-f", "bdf", "-i", "3:0.0", "list"}, 1004,
     "Specified target not found!\r\nInvalid target selection!\r\n", {"list"}, 8, 8, "function 02:00.00"},
    {"-t vbd -f bdf", {"-t", "vbd", "-f", "bdf", "-i", "04:00.01"}, 0, "", {}, 8, 8, "function 04:00.01"},
    {"-t phyports -f bdf", {"-t", "phyports", "-f", "bdf", "-i", "05:00.01", "list"}, 0, "", {"list"}, 16, 16,
     "port 05:00.01"},
    {"-t ndis -f bdf", {"list", "-t", "ndis", "-f", "bdf", "-i", "03:00.00"}, 0, "", {"list"}, 7, 7,
     "ndis 03:00.00"},
    {"-t team -f bdf", {"-t", "team", "-f", "bdf", "-i", "03:00.00", "list"}, 1004,
     "Specified target cannot be selected by BDF!\r\n", {"list"}, 4, 4, "none"},
    {"two -i values with -f bdf", {"-t", "vbd", "-f", "bdf", "-i", "03:00.00", "-i", "04:00.00", "list"}, 0, "",
     {"-i", "03:00.00", "-i", "04:00.00", "list"}, 8, 8, "function 02:00.00"},
    {"-t hosts -f mac keeps the words", {"-t", "hosts", "-f", "mac", "-i", "026B00030000", "list"}, 1004,
     "Specified device cannot be selected by mac address!\r\n", {"-f", "mac", "-i", "026B00030000", "list"}, 17,
     17, kHost},
    {"-t ndis -f mac in lower case", {"-t", "ndis", "-f", "mac", "-i", "026b00040000", "list"}, 0, "", {"list"}, 7,
     7, "ndis 04:00.00"},
    {"-t vbd -f mac", {"-t", "vbd", "-f", "mac", "-i", "026B00050004", "list"}, 0, "", {"list"}, 8, 8,
     "function 05:00.01"},
    {"-t devcon -f mac prefers the NIC device", {"-t", "devcon", "-f", "mac", "-i", "026B00030000", "list"}, 0, "",
     {"list"}, 5, 5, "ndis 03:00.00"},
    {"-t ndis -f mac with dashes", {"-t", "ndis", "-f", "mac", "-i", "02-6B-00-04-00-00", "list"}, 1004,
     "Specified device not found!\r\n", {"list"}, 7, 7, "ndis 02:00.00"},
    {"-f mac without -i", {"-t", "ndis", "-f", "mac", "list"}, 0, "", {"list"}, 7, 7, "ndis 02:00.00"},
    {"-t system -f name", {"-t", "system", "-f", "name", "-i", "demo-host", "list"}, 1006,
     "Specified device not found!\r\n", {"list"}, 20, 17, kHost},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CmdLineParserCases : public ParserOnDemo, public ::testing::WithParamInterface<Case> {};

TEST_P(CmdLineParserCases, SelectAndLeave) {
  const Case& c = GetParam();
  CmdLineParser parser(Args(c.words));
  int32_t status = -1;
  const std::string console = ConsoleOf([&] { status = parser.Parse(); });
  EXPECT_EQ(c.status, status);
  EXPECT_EQ(c.console, console);
  EXPECT_EQ(c.left, Left(parser));
  EXPECT_EQ(c.type, parser.GetTargetType());
  EXPECT_EQ(c.listed, ctx()->GetTargetType());
  // No option form connects a second host here.
  EXPECT_EQ(1u, DataContainer::GetInstance()->GetHosts().size());
  const TargetItem selection = ctx()->GetSelection(c.type);
  const bool listed = ctx()->FindTargetItem(selection) >= 0;
  EXPECT_EQ(c.selected, listed ? Describe(selection.GetDataObject()) : "none");
  if (listed) {
    EXPECT_EQ("demo-host", std::string(selection.GetName().GetString()));
  }
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char* p = info.param.name; *p != '\0'; ++p)
    name += (std::isalnum(static_cast<unsigned char>(*p)) != 0) ? *p : '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Demo, CmdLineParserCases, ::testing::ValuesIn(kCases), CaseName);

// Without -protocol a new host is connected through the local road, also
// when -r names another address; -n takes the leading digits of its value
// (none: port 0), -a and -capath go into the profile.
TEST_F(ParserOnDemo, ANewHostWithoutProtocolIsLocal) {
  CmdLineParser parser(Args({"-capath", "/etc/ca", "-r", "127.0.0.2", "-u", "root", "-p", "secret", "-n", "x1",
                             "-a", "DIGEST", "-t", "phyports", "list"}));
  int32_t status = -1;
  EXPECT_EQ("", ConsoleOf([&] { status = parser.Parse(); }));
  EXPECT_EQ(0, status);
  EXPECT_EQ((Words{"list"}), Left(parser));
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  ASSERT_EQ(2u, hosts.size());
  CmdSettingsObj* profile = nullptr;
  ASSERT_EQ(0u, static_cast<Host*>(hosts[1])->GetCmdSettingsObj(profile, true));
  ASSERT_NE(nullptr, profile);
  EXPECT_EQ(static_cast<uint32_t>(kConnTypeLocal), profile->GetConnType());
  EXPECT_STREQ("127.0.0.2", profile->GetHostName());
  EXPECT_STREQ("root", profile->GetUserName());
  EXPECT_STREQ("secret", profile->GetPassword());
  EXPECT_STREQ("DIGEST", profile->GetAuthMethod());
  EXPECT_STREQ("/etc/ca", profile->GetCAPath());
  EXPECT_EQ(0u, profile->GetPort());
  EXPECT_FALSE(profile->GetPersist());
  EXPECT_EQ(kCliTargetPort, ctx()->GetTargetType());
  EXPECT_EQ(0, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetPort)));
}

TEST_F(ParserOnDemo, APortTakesTheLeadingDigits) {
  CmdLineParser parser(Args({"-r", "127.0.0.3", "-n", "8080abc", "-u", "u", "-p", "p", "-persist"}));
  EXPECT_EQ("", ConsoleOf([&] { EXPECT_EQ(0, parser.Parse()); }));
  EXPECT_TRUE(Left(parser).empty());
  const std::vector<DataObject*> hosts = DataContainer::GetInstance()->GetHosts();
  ASSERT_EQ(2u, hosts.size());
  CmdSettingsObj* profile = nullptr;
  ASSERT_EQ(0u, static_cast<Host*>(hosts[1])->GetCmdSettingsObj(profile, true));
  ASSERT_NE(nullptr, profile);
  EXPECT_EQ(8080u, profile->GetPort());
  EXPECT_TRUE(profile->GetPersist());
  EXPECT_STREQ("basic", profile->GetAuthMethod());
}

// A new host named with -r needs both -u and -p.
TEST_F(ParserOnDemo, ANewHostNeedsCredentials) {
  CmdLineParser noUser(Args({"-r", "far-host", "-p", "secret", "list"}));
  EXPECT_EQ("User name option is missing!\r\n", ConsoleOf([&] { EXPECT_EQ(0, noUser.Parse()); }));
  CmdLineParser noPassword(Args({"-r", "far-host", "-u", "root", "list"}));
  EXPECT_EQ("Password option is missing!\r\n", ConsoleOf([&] { EXPECT_EQ(0, noPassword.Parse()); }));
  // -u directly followed by -p takes "-p" as the user name.
  CmdLineParser swallowed(Args({"-r", "far-host", "-u", "-p", "secret", "list"}));
  EXPECT_EQ("Password option is missing!\r\n", ConsoleOf([&] { EXPECT_EQ(0, swallowed.Parse()); }));
  EXPECT_EQ((Words{"secret", "list"}), Left(swallowed));
  EXPECT_EQ(1u, DataContainer::GetInstance()->GetHosts().size());
}

// A type whose build fails keeps the current list: its first item is
// selected once, and a second call finds it listed and keeps it. A type
// whose list is empty selects nothing.
TEST_F(ParserOnDemo, SelectFirstOfTypeKeepsAListedSelection) {
  EXPECT_TRUE(CmdLineParser::SelectFirstOfType(kCliTargetSystem));
  EXPECT_EQ(kCliTargetHost, ctx()->GetTargetType());
  EXPECT_EQ(kHost, Describe(ctx()->GetSelection(kCliTargetSystem).GetDataObject()));
  EXPECT_FALSE(CmdLineParser::SelectFirstOfType(kCliTargetSystem));
  EXPECT_EQ(0, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetSystem)));

  EXPECT_TRUE(CmdLineParser::SelectFirstOfType(kCliTargetAdapter));
  EXPECT_EQ(kCliTargetAdapter, ctx()->GetTargetType());
  EXPECT_EQ(0, ctx()->FindTargetItem(ctx()->GetSelection(kCliTargetAdapter)));

  EXPECT_FALSE(CmdLineParser::SelectFirstOfType(kCliTargetTeam));
  EXPECT_EQ(kCliTargetTeam, ctx()->GetTargetType());
  EXPECT_TRUE(ctx()->GetTargetList().empty());
  EXPECT_EQ(nullptr, ctx()->GetSelection(kCliTargetTeam).GetDataObject());
}

}  // namespace
