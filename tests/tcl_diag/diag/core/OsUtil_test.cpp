// Driver capability decisions by driver name and version, the mask and text
// helpers, and the distribution readers.
#include "CoreTestUtil.h"
#include "OsUtil.h"

#include <cstring>

using namespace vtdm_test;

namespace {

ADAPTER_INFO Driver(const char* name, const char* versionText) {
  ADAPTER_INFO a;
  memset(&a, 0, sizeof a);
  snprintf(a.driver_name, sizeof a.driver_name, "%s", name);
  snprintf(a.adapter.driver_version, sizeof a.adapter.driver_version, "%s", versionText);
  unsigned v[3] = {0, 0, 0};
  sscanf(versionText, "%u.%u.%u", &v[0], &v[1], &v[2]);
  a.major_version_number = v[0];
  a.minor_version_number = v[1];
  a.drv_build_ver_num = v[2];
  return a;
}

TEST(DriverDecisions, ByDriverAndVersion) {
  struct Row {
    const char* driver;
    const char* version;
    int wx3, supported, ethtool, link, loopback;
  } rows[] = {
      {"wx3", "3.36.9", 0, 0, 0, 1, 0},     {"wx3", "3.37.0", 1, 1, 1, 1, 0},
      {"wx3", "4.0.0", 1, 1, 1, 1, 0},      {"wx3", "0.97", 0, 0, 0, 0, 0},
      {"wx3", "0.97a", 0, 0, 0, 1, 0},      {"tqmk377", "7.4.11", 0, 0, 0, 1, 0},
      {"tqmk377", "7.4.12", 0, 0, 0, 1, 1}, {"tqmk377", "7.5.0", 0, 0, 0, 1, 1},
      {"tqmk377", "8.0.0", 0, 0, 0, 1, 1},  {"kzx2", "1.0.0", 0, 1, 1, 1, 0},
      {"kzx2x", "7.14.2", 0, 1, 1, 1, 0},   {"ozde", "8.10.3", 0, 1, 1, 1, 0},
      {"rivulet", "1.2.3", 0, 1, 1, 1, 0},  {"nicx", "9.9.9", 0, 0, 0, 1, 0},
      {"KZX2", "1.0.0", 0, 0, 0, 1, 0},  // names compare with letter case
  };
  for (const Row& r : rows) {
    ADAPTER_INFO a = Driver(r.driver, r.version);
    SCOPED_TRACE(std::string(r.driver) + " " + r.version);
    EXPECT_EQ(CanWx3DoEthtool(&a), r.wx3);
    EXPECT_EQ(IsNicSupported(&a), r.supported);
    EXPECT_EQ(CanDoEthtool(&a), r.ethtool);
    EXPECT_EQ(CanGetEthtoolLink(&a), r.link);
    EXPECT_EQ(IsDriverSupportingLpBk(&a), r.loopback);
  }
}

TEST(SubnetMask, PrefixLengths) {
  struct Row {
    const char* mask;
    int valid;
    int32_t len;
  } rows[] = {
      {"255.255.255.0", 1, 24},        {"255.255.254.0", 1, 23},       {"0.0.0.0", 1, 0},
      {"255.255.255.255", 1, 32},      {"255.255.255.1", 0, 0},        {"255.0.255.0", 0, 0},
      {"255.255.253.0", 0, 0},         {"ffff:ffff:ffff:ffff::", 1, 64}, {"ffff:ffff:ffff:fffe::", 1, 63},
      {"ffff::ffff", 0, 0},            {"not a mask", 0, 0},
  };
  for (const Row& r : rows) {
    int32_t len = 99;
    EXPECT_EQ(SubnetMaskStrToPrefixlen(r.mask, &len), r.valid) << r.mask;
    EXPECT_EQ(len, r.len) << r.mask;
  }
}

TEST(TextHelpers, DigitsAndLines) {
  EXPECT_EQ(IsAllDigitsStr("0123"), 1);
  EXPECT_EQ(IsAllDigitsStr(""), 1);
  EXPECT_EQ(IsAllDigitsStr("12a"), 0);
  EXPECT_EQ(IsAllDigitsStr("-1"), 0);

  ScopedFreshRoot root;
  root.Write("/etc/blank", "   \t \nsecond\n");
  root.Write("/etc/long", "abcdefghij\n");
  root.Write("/etc/empty", "");
  char buf[8];
  strcpy(buf, "x");
  EXPECT_EQ(readLine("/etc", "blank", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(readLine("/etc", "long", buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "abcdefg");  // size - 1 characters
  EXPECT_EQ(readLine("/etc", "empty", buf, sizeof buf), 0);
  EXPECT_EQ(readLine("/etc", "missing", buf, sizeof buf), 0);
  EXPECT_EQ(readLine(nullptr, "long", buf, sizeof buf), 0);
  EXPECT_EQ(IsPathFileExists("/etc", "long"), 1);
  EXPECT_EQ(IsPathFileExists("/etc", "missing"), 0);
}

TEST(Distribution, TypeAndVersion) {
  struct Row {
    const char* file;
    const char* text;
    DistroType type;
    uint32_t major, minor;
  } rows[] = {
      {"/etc/redhat-release", "Red Hat Enterprise Linux Server release 6.4 (Santiago)\n", RedHat_Distro, 6, 4},
      {"/etc/redhat-release", "Red Hat Enterprise Linux release 8 (Ootpa)\n", RedHat_Distro, 8, 0},
      {"/etc/redhat-release", "no version here\n", RedHat_Distro, 0, 0},
      {"/etc/SuSE-release", "SUSE Linux Enterprise Server 12 (x86_64)\nVERSION = 12\nPATCHLEVEL = 3\n", SuSE_Distro,
       12, 3},
      {"/etc/os-release", "NAME=Other\n", Other_Distro, 0, 0},
  };
  for (const Row& r : rows) {
    ScopedFreshRoot root;
    root.Write(r.file, r.text);
    SCOPED_TRACE(r.text);
    EXPECT_EQ(getDistroType(), r.type);
    uint32_t major = 77, minor = 77;
    getOSVersion(getDistroType(), &major, &minor);
    EXPECT_EQ(major, r.major);
    EXPECT_EQ(minor, r.minor);
  }
}

}  // namespace
