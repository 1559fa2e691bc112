// Answers kept for one operation of the library: a program is asked once per
// operation; an answer kept until a change is asked again after any change
// of a device, and every answer is asked again in the next operation.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

#include "DriverSeam.h"
#include "ProgramRunner.h"

namespace {

// A program that appends a line to a file of its own on every run, so the
// runs are counted by the file's lines.
class CountedProgram {
 public:
  CountedProgram() {
    char dir[] = "/tmp/kept-answers-XXXXXX";
    if (mkdtemp(dir) != nullptr) dir_ = dir;
    file_ = dir_ + "/runs";
  }
  ~CountedProgram() {
    unlink(file_.c_str());
    rmdir(dir_.c_str());
  }
  // Runs it through RunProgramOnce; word tells two programs apart.
  bool Ask(const char* word, bool untilChange) {
    vtdm::RunOptions options;
    options.untilChange = untilChange;
    vtdm::RunResult r;
    return vtdm::RunProgramOnce({"sh", "-c", "echo \"$1\" >> \"$2\"", "sh", word, file_}, r, options);
  }
  // The number of runs of the word so far.
  int Runs(const std::string& word) const {
    std::ifstream in(file_);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) n += line == word ? 1 : 0;
    return n;
  }
  bool Ready() const { return !dir_.empty(); }

 private:
  std::string dir_, file_;
};

class KeptAnswers : public ::testing::Test {
 protected:
  void TearDown() override { vtdm::EndKeptAnswers(); }
};

TEST_F(KeptAnswers, AnAnswerKeptUntilAChangeIsAskedAgainAfterOne) {
  CountedProgram p;
  ASSERT_TRUE(p.Ready());
  vtdm::BeginKeptAnswers();
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("inquiry", false));
  ASSERT_TRUE(p.Ask("inquiry", false));
  EXPECT_EQ(1, p.Runs("session")) << "asked once while nothing changed";
  EXPECT_EQ(1, p.Runs("inquiry"));

  vtdm::NoteDeviceChange();  // a login, say
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("inquiry", false));
  EXPECT_EQ(2, p.Runs("session")) << "asked again once after the change";
  EXPECT_EQ(1, p.Runs("inquiry")) << "an answer kept for the operation stands";

  vtdm::BeginKeptAnswers();  // a refresh
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("inquiry", false));
  EXPECT_EQ(3, p.Runs("session"));
  EXPECT_EQ(2, p.Runs("inquiry"));
}

TEST_F(KeptAnswers, OutsideAnOperationEveryAskRuns) {
  CountedProgram p;
  ASSERT_TRUE(p.Ready());
  vtdm::EndKeptAnswers();
  ASSERT_TRUE(p.Ask("session", true));
  ASSERT_TRUE(p.Ask("session", true));
  EXPECT_EQ(2, p.Runs("session"));
}

// Whether an operation is under way, and which: a new number for each one
// begun, another once the library stops.
TEST_F(KeptAnswers, WhetherAnOperationIsUnderWayAndWhichOne) {
  unsigned long first = 0, second = 0, after = 0;
  vtdm::BeginKeptAnswers();
  EXPECT_TRUE(vtdm::KeepingAnswers(&first));
  EXPECT_EQ(vtdm::KeptAnswersOperation(), first);
  vtdm::KeepAnswers();  // one is under way already: the same one
  unsigned long same = 0;
  EXPECT_TRUE(vtdm::KeepingAnswers(&same));
  EXPECT_EQ(first, same);
  vtdm::BeginKeptAnswers();
  EXPECT_TRUE(vtdm::KeepingAnswers(&second));
  EXPECT_NE(first, second);
  vtdm::EndKeptAnswers();
  EXPECT_FALSE(vtdm::KeepingAnswers(&after));
  EXPECT_NE(second, after);
}

}  // namespace
