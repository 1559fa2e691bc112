// TmUtility: OS facts from the root's release files and its uname, and the
// open-iscsi places of each distribution.
#include "TestRoot.h"
#include "TmUtility.h"

#include "SysRoot.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using vtdm_test::WriteText;

const char* const kReleaseFiles[] = {"oracle-release", "redhat-release", "SuSE-release", "os-release"};

// A root with the given release files and a uname that reports `machine`.
class TmUtilityOsTest : public ::testing::Test {
 protected:
  void SetUp() override { Machine("x86_64"); }
  void TearDown() override {
    for (const char* f : kReleaseFiles) unlink(vtdm::RootPath(std::string("/etc/") + f).c_str());
    unlink(vtdm::RootPath("/usr/bin/uname").c_str());
  }
  void Machine(const char* machine) {
    std::string path = vtdm::RootPath("/usr/bin/uname");
    WriteText(path, std::string("#!/bin/sh\n[ \"$1\" = -v ] && { echo '#7 SMP PREEMPT'; exit 0; }\n"
                                "echo Linux testnode 5.14.0-test ") +
                        machine + "\n");
    chmod(path.c_str(), 0755);
  }
  void Release(const std::string& a, const std::string& textA, const std::string& b = "",
               const std::string& textB = "") {
    for (const char* f : kReleaseFiles) unlink(vtdm::RootPath(std::string("/etc/") + f).c_str());
    WriteText(vtdm::RootPath("/etc/" + a), textA);
    if (!b.empty()) WriteText(vtdm::RootPath("/etc/" + b), textB);
  }
  OS_INFO Info() {
    OS_INFO info;
    info.OSType = "before";
    info.MinorVersion = 77;
    info.platform = kORACLE64;  // never produced: shows whether the platform was set
    TmUtility::getOSInfo(info);
    return info;
  }
};

TEST_F(TmUtilityOsTest, ReleaseFiles) {
  const struct {
    const char* file;
    const char* text;
    const char* osReleaseText;
    const char* type;
    const char* version;
    U32 major, minor;
  } cases[] = {
      {"redhat-release", "Red Hat Enterprise Linux release 8.4 (Ootpa)\n", nullptr, "Red Hat Enterprise Linux release",
       "8.4", 8, 4},
      {"oracle-release", "Oracle Linux Server release 7.9\n", nullptr, "Oracle Linux Server release", "7.9", 7, 9},
      {"SuSE-release", "SUSE Linux Enterprise Server 11 (x86_64)\nVERSION = 11\nPATCHLEVEL = 4\n", nullptr,
       "SUSE Linux Enterprise Server", "11.4", 11, 4},
      {"SuSE-release", "SUSE Linux Enterprise Server 12 (x86_64)\nVERSION = 12\n", nullptr,
       "SUSE Linux Enterprise Server", "12.0", 12, 0},
      {"os-release", "NAME=\"SLES\"\nVERSION_ID=\"15.3\"\nPRETTY_NAME=\"SUSE Linux Enterprise Server 15 SP3\"\n",
       nullptr, "SUSE Linux Enterprise Server 15 SP3", "15.3", 15, 3},
      {"os-release", "NAME=\"Ubuntu\"\nVERSION_ID=\"22.04\"\nPRETTY_NAME=\"Ubuntu 22.04.3 LTS\"\n", nullptr,
       "Ubuntu 22.04.3 LTS", "22.04", 22, 4},
      // No second part: the minor number stays; no PRETTY_NAME: the type stays.
      {"os-release", "NAME=\"Ubuntu\"\nVERSION_ID=\"22\"\n", nullptr, "before", "22", 22, 77},
  };
  for (const auto& c : cases) {
    Release(c.file, c.text);
    OS_INFO info = Info();
    EXPECT_STREQ(info.OSType.GetString(), c.type) << c.text;
    EXPECT_STREQ(info.OSversion.GetString(), c.version) << c.text;
    EXPECT_EQ(info.MajorVersion, c.major) << c.text;
    EXPECT_EQ(info.MinorVersion, c.minor) << c.text;
    EXPECT_EQ(info.platform, kX64) << c.text;
  }
}

TEST_F(TmUtilityOsTest, MissingFactsStopEarly) {
  Release("os-release", "NAME=\"Ubuntu\"\n");  // no VERSION_ID
  OS_INFO info = Info();
  EXPECT_EQ(info.platform, kORACLE64);
  EXPECT_STREQ(info.OSversion.GetString(), "");
  Release("redhat-release", "");  // no release line
  info = Info();
  EXPECT_EQ(info.platform, kORACLE64);
  EXPECT_STREQ(info.OSType.GetString(), "before");
  // No release file at all: only the platform.
  Release("hostname", "x\n");
  info = Info();
  EXPECT_EQ(info.platform, kX64);
  EXPECT_STREQ(info.OSType.GetString(), "before");
  unlink(vtdm::RootPath("/etc/hostname").c_str());
}

TEST_F(TmUtilityOsTest, PlatformFromTheMachineName) {
  Release("redhat-release", "Red Hat Enterprise Linux release 8.4\n");
  const struct {
    const char* machine;
    ePlatform platform;
  } cases[] = {{"x86_64", kX64}, {"ia_64", kIA64}, {"ppc64", kPPC}, {"PPC64LE", kPPCLE},
               {"aarch64", kAARCH64}, {"i686", kX86}};
  for (const auto& c : cases) {
    Machine(c.machine);
    EXPECT_EQ(Info().platform, c.platform) << c.machine;
  }
}

TEST_F(TmUtilityOsTest, IscsiPlacesOfEachDistribution) {
  Release("redhat-release", "Red Hat Enterprise Linux release 8.4\n");
  ISCSI_PLATFORM_INFO rh;
  TmUtility::getISCIDistroProperties(RedHat_Distro, rh);
  EXPECT_STREQ(rh.IFaceDir.GetString(), "/var/lib/iscsi/ifaces");
  EXPECT_STREQ(rh.TargetDir.GetString(), "/var/lib/iscsi/nodes");
  EXPECT_STREQ(rh.SendTargetsDir.GetString(), "/var/lib/iscsi/send_targets");
  EXPECT_STREQ(rh.SessionDir.GetString(), "/sys/class/iscsi_session");
  EXPECT_STREQ(rh.ISCSIConfDir.GetString(), "/etc/iscsi");
  EXPECT_STREQ(rh.ISCSIConfFile.GetString(), "iscsid.conf");
  EXPECT_STREQ(rh.ISCSIInitiatorFile.GetString(), "initiatorname.iscsi");
  EXPECT_STREQ(rh.ISCSIConnectionDir.GetString(), "/sys/class/iscsi_connection");
  EXPECT_STREQ(rh.os_info.OSversion.GetString(), "8.4");

  for (DistroType t : {SuSE_Distro, Ubuntu_Distro}) {
    ISCSI_PLATFORM_INFO info;
    TmUtility::getISCIDistroProperties(t, info);
    EXPECT_STREQ(info.IFaceDir.GetString(), "/etc/iscsi/ifaces");
    EXPECT_STREQ(info.TargetDir.GetString(), "/etc/iscsi/nodes");
    EXPECT_STREQ(info.SendTargetsDir.GetString(), "/etc/iscsi/send_targets");
    EXPECT_STREQ(info.ISCSIInitiatorFile.GetString(), "initiatorname.iscsi");
  }
  ISCSI_PLATFORM_INFO other;
  TmUtility::getISCIDistroProperties(Oracle_Distro, other);
  EXPECT_TRUE(other.IFaceDir.IsEmpty());
  EXPECT_TRUE(other.ISCSIConfDir.IsEmpty());
  EXPECT_STREQ(other.ISCSIConnectionDir.GetString(), "/sys/class/iscsi_connection");
}

}  // namespace
