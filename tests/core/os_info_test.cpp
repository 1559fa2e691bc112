// The OS type text from the distribution's release files.
#include <string>

#include <gtest/gtest.h>

#include "OsInfo.h"
#include "ProgramRunner.h"
#include "TestRoot.h"

namespace {

std::string TypeFor(const char* file, const std::string& text) {
  vtdm_test::ScopedFreshRoot root;
  if (file != nullptr) root.Write(file, text);
  char type[256] = "Linux";
  GetLinuxDistributionType(type, sizeof type);
  return type;
}

TEST(OsInfo, DistributionNamesFromTheReleaseFiles) {
  struct Case {
    const char* file;
    const char* text;
    const char* type;
  } cases[] = {
      {"/etc/redhat-release", "Red Hat Enterprise Linux Server release 7.6 (Maipo)\n",
       "Linux - Red Hat Enterprise Linux Server release 7.6 "},
      {"/etc/SuSE-release", "SUSE Linux Enterprise Server 12 (x86_64)\nVERSION = 12\n",
       "Linux - SUSE Linux Enterprise Server 12 "},
      {"/etc/os-release", "NAME=\"Ubuntu\"\nPRETTY_NAME=\"Ubuntu 18.04.4 LTS\"\nID=ubuntu\n",
       "Linux - Ubuntu 18.04.4 LTS"},
      {"/etc/os-release", "NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
       "Linux - Debian GNU/Linux 12"},
      {"/etc/os-release", "# a comment first\nPRETTY_NAME=\"Other\"\n", "Linux - # a comment first"},
      {"/etc/os-release", "NAME=x\nPRETTY_NAME=\"\"\n", "Linux"},
      {"/etc/os-release", "NAME=x\nID=y\n", "Linux"},
      {"/etc/redhat-release", "", "Linux"},
      {nullptr, "", "Linux"},
  };
  for (const Case& c : cases) EXPECT_EQ(TypeFor(c.file, c.text), c.type) << (c.file ? c.file : "none") << c.text;
}

TEST(OsInfo, TheFirstReleaseFileFoundWins) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/redhat-release", "Red Hat Enterprise Linux release 8.2 (Ootpa)\n");
  root.Write("/etc/os-release", "PRETTY_NAME=\"Not this\"\n");
  char type[256] = "Linux";
  GetLinuxDistributionType(type, sizeof type);
  EXPECT_STREQ(type, "Linux - Red Hat Enterprise Linux release 8.2 ");
}

TEST(OsInfo, TextsAreCutToTheirBuffers) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/redhat-release", std::string(300, 'R') + "\n");
  char type[16] = "Linux";
  GetLinuxDistributionType(type, sizeof type);
  EXPECT_STREQ(type, "Linux - RRRRRRR");
}

// The OS type text GetLinuxOSInfo gives on the current root.
std::string OsType() {
  char name[256] = "", type[256] = "", version[256] = "";
  if (GetLinuxOSInfo(name, sizeof name, type, sizeof type, version, sizeof version) != 0) return "failed";
  return type;
}

// Within one operation of the library the release file is read once, so
// the texts stand until the next operation; outside one each call reads it.
TEST(OsInfo, ATextChangedShowsFromTheNextOperationOrAtOnceOutsideOne) {
  vtdm_test::ScopedFreshRoot root;
  root.Write("/etc/redhat-release", "Alpha Linux release 1 (One)\n");
  vtdm::BeginKeptAnswers();
  const std::string first = OsType();
  ASSERT_EQ(0u, first.find("Linux - Alpha Linux release 1 ")) << first;
  root.Write("/etc/redhat-release", "Beta Linux release 2 (Two)\n");
  EXPECT_EQ(first, OsType()) << "the operation under way read the file already";
  vtdm::BeginKeptAnswers();
  const std::string second = OsType();
  EXPECT_EQ(0u, second.find("Linux - Beta Linux release 2 ")) << second;
  vtdm::EndKeptAnswers();
  root.Write("/etc/redhat-release", "Gamma Linux release 3 (Three)\n");
  EXPECT_EQ(0u, OsType().find("Linux - Gamma Linux release 3 "));
  root.Write("/etc/redhat-release", "Delta Linux release 4 (Four)\n");
  EXPECT_EQ(0u, OsType().find("Linux - Delta Linux release 4 "));
}

}  // namespace
