// The team configuration files of "add" and "restore" against the Windows
// stand-in agent, where another local user planted them (a FIFO, a link of
// that user's own, a device): each run names the file, fails without
// reading it, and the host's team configuration is what it was. The
// messages are written by hand from the rule of files an administrator
// names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CommandRun.h"
#include "OtherUser.h"
#include "PlantedFiles.h"
#include "TestRoot.h"
#include "WinAgentStandIn.h"

using clicmd_test::Body;
using clicmd_test::RunRemote;

namespace {

class TeamFiles : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(agent_.Registered()); }

  // The host's team configuration as "save" writes it.
  std::string Saved(const char* name) {
    const std::string path = home_.path() + "/" + name;
    RunRemote({"-t", "team", "save -f MAC " + path}, home_.path());
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  WinAgentStandIn agent_;
  vtdm_test::ScopedTempDir home_{"home"};
  vtdm_test::ScopedTempDir shared_{"shared"};
};

TEST_F(TeamFiles, PlantedFilesAreNamedAndNothingIsSent) {
  ASSERT_EQ(0u, geteuid()) << "the other user's files are made by root";
  const char kPlantedText[] = "name:  Planted\ntype:  0\n";
  const std::vector<vtdm_test::PlantedFile> planted = vtdm_test::PlantFiles(shared_.path(), "txt", kPlantedText);
  vtdm_test::FifoHangGuard guard({planted[0].path}, kPlantedText);
  const std::string before = Saved("before.txt");
  ASSERT_NE("", before);
  for (const char* command : {"add", "restore"}) {
    for (const vtdm_test::PlantedFile& p : planted) {
      SCOPED_TRACE(std::string(command) + " <" + p.kind + ">");
      const auto run = RunRemote({"-t", "team", std::string(command) + " " + p.path}, home_.path());
      const bool link = p.kind == std::string("link of another user");
      const std::string why = link ? " is a link that belongs to another user: it was not followed.\n"
                                   : " is not a regular file (a FIFO, a device or a folder): it was not read.\n";
      EXPECT_EQ("Please wait while executing Teaming operation...\r\n" + p.path + why +
                    (command == std::string("add") ? "Add" : "Restore") + " Team Failed.\n",
                Body(run.out));
      EXPECT_EQ(1011 & 0xFF, run.status);
    }
  }
  EXPECT_EQ(before, Saved("after.txt"));
}

}  // namespace

namespace {

// "save" to a name where another user put a link to a file of root's: the
// link is replaced by the saved configuration, put in place whole, and the
// file it named is left as it was; through another user's folder link the
// save fails and writes nothing behind it.
TEST_F(TeamFiles, SaveNeverWritesThroughAnotherUsersLink) {
  ASSERT_EQ(0u, geteuid()) << "the other user's links are made by root";
  const std::string expected = Saved("expected.txt");
  ASSERT_NE("", expected);
  const std::string victim = home_.path() + "/victim.txt";
  vtdm_test::WriteText(victim, "root's own\n");
  const std::string shared = shared_.path();
  ASSERT_EQ(0, chmod(shared.c_str(), 01777));
  const std::string planted = shared + "/teams.txt";
  ASSERT_EQ(0, symlink(victim.c_str(), planted.c_str()));
  ASSERT_EQ(0, lchown(planted.c_str(), vtdm_test::kOtherUser, vtdm_test::kOtherUser));
  const std::string folderLink = shared + "/up";
  ASSERT_EQ(0, symlink(home_.path().c_str(), folderLink.c_str()));
  ASSERT_EQ(0, lchown(folderLink.c_str(), vtdm_test::kOtherUser, vtdm_test::kOtherUser));

  const auto saved = RunRemote({"-t", "team", "save -f MAC " + planted}, home_.path());
  EXPECT_EQ(0, saved.status) << saved.out;
  EXPECT_EQ("Please wait while executing Teaming operation...\r\nSave Team succeeded.\n", Body(saved.out));
  EXPECT_EQ("root's own\n", vtdm_test::ReadText(victim));
  struct stat st = {};
  ASSERT_EQ(0, lstat(planted.c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(expected, vtdm_test::ReadText(planted));

  const auto refused = RunRemote({"-t", "team", "save -f MAC " + folderLink + "/through.txt"}, home_.path());
  EXPECT_EQ(1058 & 0xFF, refused.status) << refused.out;
  EXPECT_EQ("Please wait while executing Teaming operation...\r\nSave Team Failed.\n", Body(refused.out));
  EXPECT_NE(0, access((home_.path() + "/through.txt").c_str(), F_OK));
}

}  // namespace
