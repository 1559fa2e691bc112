// Host facts: distribution and version from the release files the builder
// writes per distribution, hand-written release files for the rest, the host
// NQN and the IPv6 address text.
#include "CoreTestUtil.h"
#include "HostFacts.h"

#include <arpa/inet.h>
#include <cstring>
#include <string>

using namespace vtdm_test;

namespace {

// One built host and what both lookups must give for it: code is the expected result of
// GetDistroTypeInternal and then the input of GetOSDistroVersion.
struct DistroCase {
  const char* os;         // the host description's os line
  uint32_t code;
  const char* name;
  uint32_t versionStatus;
  const char* version;    // text after GetOSDistroVersion on an empty text
};

// The SUSE rows give 12-SP3 for 12.3 but 15-SP1 with a leading space for 15.1; that space is part
// of the expected text, so trimming it would fail the test.
TEST(HostFacts, DistributionsOfBuiltHosts) {
  const DistroCase cases[] = {
      {"redhat 7.6", kDistroRedHat, "RedHat", 0, "7.6"},
      {"oracle 7.9", kDistroOracle, "OracleLinux", 0, "7.9"},
      {"suse 12.3", kDistroSuSE, "SuSE", 0, "12-SP3"},
      {"sles 15.1", kDistroSuSE, "SuSE", 0, " 15-SP1"},
      {"ubuntu 20.04", kDistroUbuntu, "Ubuntu", kHostFactsNoData, ""},
  };
  for (const DistroCase& c : cases) {
    SCOPED_TRACE(c.os);
    std::string root = BuildHost(std::string("host h\nos ") + c.os + "\nadapter other\nport eth0\n");
    ScopedRoot scoped(root);
    char name[12];
    // With no zero byte left in the array, the comparison below holds only if the function ends
    // its own text. The longest name, OracleLinux, has 11 characters and fills the 12 bytes
    // exactly.
    memset(name, 'x', sizeof name);
    EXPECT_EQ(GetDistroTypeInternal(name), c.code);
    EXPECT_STREQ(name, c.name);
    // Must start empty, because the SUSE lookup appends to the text already there.
    char version[64] = "";
    EXPECT_EQ(GetOSDistroVersion(c.code, version, sizeof version), c.versionStatus);
    EXPECT_STREQ(version, c.version);
  }
}

TEST(HostFacts, OsReleaseFirstLine) {
  struct Case {
    const char* firstLine;
    uint32_t code;
    const char* name;  // null: nothing written
  } cases[] = {
      {"NAME=\"Ubuntu\"", kDistroUbuntu, "Ubuntu"},
      {"NAME=\"IBM_PowerKVM\"", kDistroPowerKVM, "PowerKVM"},
      {"NAME=\"SLES\"", kDistroSuSE, "SuSE"},
      {"NAME=\"Citrix Hypervisor\"", kDistroCitrix, "Citrix"},
      {"NAME=\"Debian GNU/Linux\"", kDistroUnknown, nullptr},
      // Only the first line counts.
      {"NAME=\"Other\"\nID=Ubuntu", kDistroUnknown, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    ScopedFreshRoot root;
    root.Write("/etc/os-release", std::string(c.firstLine) + "\n");
    // The preset shows whether the name was written: an unrecognised os-release returns
    // kDistroUnknown and leaves "keep" in place.
    char name[12] = "keep";
    EXPECT_EQ(GetDistroTypeInternal(name), c.code);
    EXPECT_STREQ(name, c.name != nullptr ? c.name : "keep");
  }
}

// Having no release file at all differs from having an unrecognised one: here the text "Unknown"
// is written along with the same code.
TEST(HostFacts, NoReleaseFilesIsUnknownAndNullTextRefused) {
  ScopedFreshRoot root;
  char name[12] = "";
  EXPECT_EQ(GetDistroTypeInternal(name), kDistroUnknown);
  EXPECT_STREQ(name, "Unknown");
  EXPECT_EQ(GetDistroTypeInternal(nullptr), kHostFactsBadArg);
}

// Earlier files stay in the root as more are added, so precedence decides and not mere presence.
// The second lookup must see the file added after the first, so a result kept between calls would
// break it.
TEST(HostFacts, OracleWinsOverRedHatAndRedHatOverSuse) {
  ScopedFreshRoot root;
  root.Write("/etc/SuSE-release", "SUSE\nVERSION = 12\n");
  root.Write("/etc/redhat-release", "Red Hat Enterprise Linux Server release 7.6 (Maipo)\n");
  char name[12] = "";
  EXPECT_EQ(GetDistroTypeInternal(name), kDistroRedHat);
  root.Write("/etc/oracle-release", "Oracle Linux Server release 8.2\n");
  EXPECT_EQ(GetDistroTypeInternal(name), kDistroOracle);
  EXPECT_STREQ(name, "OracleLinux");
}

// Here the version replaces the old text, unlike the SUSE lookup, which appends. In the third row
// eight digits and seven dots make up the 15 characters kept.
TEST(HostFacts, RedHatVersionExtraction) {
  struct Case {
    const char* line;
    uint32_t status;
    const char* text;
  } cases[] = {
      {"Red Hat Enterprise Linux Server release 7.6 (Maipo)", 0, "7.6"},
      {"CentOS Linux release 8.4.2105", 0, "8.4.2105"},
      // The run is cut at 15 characters.
      {"release 1.2.3.4.5.6.7.8.9.10", 0, "1.2.3.4.5.6.7.8"},
      // No digit: no version, the text is left alone.
      {"Red Hat Enterprise Linux", kHostFactsNoData, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ScopedFreshRoot root;
    root.Write("/etc/redhat-release", std::string(c.line) + "\n");
    char text[32] = "old";
    EXPECT_EQ(GetOSDistroVersion(kDistroRedHat, text, sizeof text), c.status);
    EXPECT_STREQ(text, c.text);
  }
}

TEST(HostFacts, VersionFailures) {
  ScopedFreshRoot root;
  // A failing lookup must not touch the text, so this value has to survive all five calls below.
  char text[32] = "RedHat";
  EXPECT_EQ(GetOSDistroVersion(kDistroRedHat, text, sizeof text), kHostFactsNoData);
  EXPECT_EQ(GetOSDistroVersion(kDistroOracle, text, sizeof text), kHostFactsNoData);
  EXPECT_EQ(GetOSDistroVersion(kDistroSuSE, text, sizeof text), kHostFactsNoData);
  EXPECT_EQ(GetOSDistroVersion(kDistroCitrix, text, sizeof text), kHostFactsNoData);
  // An os-release without VERSION gives no SUSE version.
  root.Write("/etc/os-release", "NAME=\"SLES\"\nID=\"sles\"\n");
  EXPECT_EQ(GetOSDistroVersion(kDistroSuSE, text, sizeof text), kHostFactsNoData);
  EXPECT_STREQ(text, "RedHat");
}

TEST(HostFacts, SuseVersionAppendsAndIsBounded) {
  ScopedFreshRoot root;
  root.Write("/etc/SuSE-release", "SUSE Linux Enterprise Server 12 (x86_64)\nVERSION = 12\nPATCHLEVEL = 3\n");
  // The caller's text becomes the prefix: SuSE, then VERSION 12, then -SP and PATCHLEVEL 3.
  char text[32] = "SuSE";
  EXPECT_EQ(GetOSDistroVersion(kDistroSuSE, text, sizeof text), 0u);
  EXPECT_STREQ(text, "SuSE12-SP3");
  // Eight bytes hold seven characters and the zero byte, so SuSE12-SP3 is cut after the dash. The
  // status is still 0: truncation is not reported to the caller.
  char small[8] = "SuSE";
  EXPECT_EQ(GetOSDistroVersion(kDistroSuSE, small, sizeof small), 0u);
  EXPECT_STREQ(small, "SuSE12-");
}

TEST(HostFacts, ReadLineAndExists) {
  ScopedFreshRoot root;
  root.Write("/etc/one", "first line  \t\nsecond\n");
  root.Write("/etc/empty", "");
  char buf[64];
  EXPECT_EQ(ReadLineInternal("/etc", "one", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "first line");
  EXPECT_EQ(ReadLineInternal("/etc", "empty", buf, sizeof buf), 0);
  EXPECT_EQ(ReadLineInternal("/etc", "missing", buf, sizeof buf), 0);
  // Six bytes leave room for five characters, and a line cut this way still counts as read.
  char tiny[6];
  EXPECT_EQ(ReadLineInternal("/etc", "one", tiny, sizeof tiny), 1);
  EXPECT_STREQ(tiny, "first");
  EXPECT_EQ(DoesPathFileExists("/etc", "one"), 1);
  EXPECT_EQ(DoesPathFileExists("/etc", "missing"), 0);
  EXPECT_EQ(DoesPathFileExists("/", "etc"), 1);
}

TEST(HostFacts, HostNqn) {
  ScopedFreshRoot root;
  // The extra byte keeps a name of kHostNqnMax bytes terminated. The buffer is zeroed here and
  // again before each later rewrite of the file, so no tail of a longer name remains.
  char buf[kHostNqnMax + 1] = {};
  EXPECT_EQ(get_host_nqn(buf), kHostFactsNoFile);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(get_host_nqn(nullptr), kHostFactsBadArg);
  root.Write("/etc/nvme/hostnqn", "nqn.2014-08.org.nvmexpress:uuid:1234\n");
  EXPECT_EQ(get_host_nqn(buf), 0u);
  EXPECT_STREQ(buf, "nqn.2014-08.org.nvmexpress:uuid:1234");
  // Only the first 256 bytes are read; one final line feed goes.
  memset(buf, 0, sizeof buf);
  root.Write("/etc/nvme/hostnqn", std::string(300, 'q'));
  EXPECT_EQ(get_host_nqn(buf), 0u);
  EXPECT_EQ(strlen(buf), kHostNqnMax);
  memset(buf, 0, sizeof buf);
  root.Write("/etc/nvme/hostnqn", "abc\n\n");
  EXPECT_EQ(get_host_nqn(buf), 0u);
  EXPECT_STREQ(buf, "abc\n");
}

TEST(HostFacts, Ipv6Text) {
  // A zeroed adapter has no IPv6 address, which gives kHostFactsNoData and leaves the output
  // alone.
  ADAPTER_INFO a{};
  char out[kIpv6TextSize] = "untouched";
  EXPECT_EQ(get_ipv6_address(&a, out), kHostFactsNoData);
  EXPECT_STREQ(out, "untouched");
  // inet_pton writes the 16 raw bytes in network order at this offset within the Address record,
  // where get_ipv6_address reads them.
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&a.ipv6.Address) + VT_IP_ADDRESS_IPV6_OFFSET;
  ASSERT_EQ(inet_pton(AF_INET6, "fd00:50::11", bytes), 1);
  EXPECT_EQ(get_ipv6_address(&a, out), 0u);
  EXPECT_STREQ(out, "fd00:50::11");
  EXPECT_EQ(get_ipv6_address(nullptr, out), kHostFactsBadArg);
  EXPECT_EQ(get_ipv6_address(&a, nullptr), kHostFactsBadArg);
}

}  // namespace
