// The device-access log: mask, level texts, destinations, the log file under
// the root opened without following links, and the logged ioctl.
#include "CoreTestUtil.h"
#include "OtherUser.h"
#include "Vtmapi.h"
#include "VtmapiLog.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using namespace vtdm_test;

namespace {

std::string LogFile(const ScopedFreshRoot& root) { return ReadText(root.dir() + "/var/tmp/vtmapilnx.log"); }

// Sets the mask from "DebugLevel" for the scope.
class ScopedMask {
 public:
  explicit ScopedMask(const char* value) : env_("DebugLevel", value) { InitializeLogFile(); }
  ~ScopedMask() { UnInitializeLogFile(); }

 private:
  ScopedEnv env_;
};

void MakeVarTmp(const ScopedFreshRoot& root) { WriteText(root.dir() + "/var/tmp/.keep", ""); }

TEST(VtmapiLog, NothingWithoutDebugLevel) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ScopedMask mask(nullptr);
  EXPECT_EQ(tmapi.debug_level, 0u);
  testing::internal::CaptureStderr();
  LogMsg(0xFF, "hidden %d", 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(LogFile(root), "");
}

TEST(VtmapiLog, LevelOneGoesToStandardErrorAndTheFile) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ScopedMask mask("1");
  testing::internal::CaptureStderr();
  LogMsg(VTMAPI_LOG_INFO, "hello %s", "there");
  LogMsg(VTMAPI_LOG_DEBUG, "not this one");
  std::string err = testing::internal::GetCapturedStderr();
  const std::string pid = std::to_string(getpid());
  EXPECT_EQ(err.rfind("TMAPI[" + pid + "]: INFORMATION ", 0), 0u) << err;
  EXPECT_NE(err.find(" hello there\n"), std::string::npos);
  EXPECT_EQ(err.find("not this one"), std::string::npos);
  std::string file = LogFile(root);
  EXPECT_EQ(file.rfind("VTMAPI[" + pid + "]: INFORMATION ", 0), 0u) << file;
  EXPECT_NE(file.find(" hello there\n"), std::string::npos);
  EXPECT_EQ(file.find("not this one"), std::string::npos);
}

TEST(VtmapiLog, LevelTexts) {
  struct Case {
    const char* mask;
    uint32_t level;
    const char* text;
  };
  const std::vector<Case> cases = {{"0x17", 0x01, "INFORMATION"}, {"0x17", 0x03, "INFORMATION"},
                                   {"0x17", 0x02, "WARNING    "}, {"0x17", 0x04, "DEBUG      "},
                                   {"0x17", 0x14, "DEBUG      "}, {"0x17", 0x10, "DIAG_ERROR "},
                                   {"0x08", 0x08, ""},             {"010", 0x08, ""}};
  for (const Case& c : cases) {
    ScopedFreshRoot root;
    MakeVarTmp(root);
    ScopedMask mask(c.mask);
    testing::internal::CaptureStderr();
    LogMsg(c.level, "message");
    testing::internal::GetCapturedStderr();
    std::string file = LogFile(root);
    const std::string prefix = "VTMAPI[" + std::to_string(getpid()) + "]: " + c.text + " ";
    EXPECT_EQ(file.rfind(prefix, 0), 0u) << c.mask << " level " << c.level << ": " << file;
    EXPECT_EQ(file.substr(file.size() - 9), " message\n");
  }
}

TEST(VtmapiLog, SystemLogBitsLeaveStandardErrorAlone) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ScopedMask mask("0x29");
  EXPECT_EQ(tmapi.debug_level, 0x29u);
  testing::internal::CaptureStderr();
  LogMsg(VTMAPI_LOG_INFO, "to the system log");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_NE(LogFile(root).find("INFORMATION "), std::string::npos);
  EXPECT_NE(LogFile(root).find(" to the system log\n"), std::string::npos);
}

TEST(VtmapiLog, LogFileLinkIsNotFollowed) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  const std::string target = root.dir() + "/etc/precious";
  WriteText(target, "keep\n");
  ASSERT_EQ(symlink(target.c_str(), (root.dir() + "/var/tmp/vtmapilnx.log").c_str()), 0);
  ScopedMask mask("1");
  testing::internal::CaptureStderr();
  LogMsg(VTMAPI_LOG_INFO, "must not land in the target");
  EXPECT_NE(testing::internal::GetCapturedStderr().find("must not land"), std::string::npos);
  EXPECT_EQ(ReadText(target), "keep\n");
}

// The library log that another user created first in the shared folder is
// not appended to; the message still reaches standard error.
TEST(VtmapiLog, LogFileOfAnotherUserIsNotWritten) {
  VTDM_NEEDS_ROOT();
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ShareLikeTmp(root.dir() + "/var/tmp");
  const std::string path = root.dir() + "/var/tmp/vtmapilnx.log";
  ASSERT_EQ(0, RunAsOtherUser([&] {
              int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
              return fd >= 0 && close(fd) == 0 ? 0 : 1;
            }));
  ScopedMask mask("1");
  testing::internal::CaptureStderr();
  LogMsg(VTMAPI_LOG_INFO, "must not land in their file");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("must not land"), std::string::npos);
  EXPECT_NE(err.find(path), std::string::npos);  // the warning names the file
  EXPECT_EQ(ReadText(path), "");
}

TEST(VtmapiLog, LongMessagesAreCut) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ScopedMask mask("4");
  std::string big(20000, 'x');
  testing::internal::CaptureStderr();
  LogMsg(VTMAPI_LOG_DEBUG, "%s", big.c_str());
  testing::internal::GetCapturedStderr();
  std::string file = LogFile(root);
  EXPECT_NE(file.find(std::string(8191, 'x') + "\n"), std::string::npos);
  EXPECT_EQ(file.find(std::string(8192, 'x')), std::string::npos);
}

TEST(VtmapiLog, IoctlFailureIsLogged) {
  ScopedFreshRoot root;
  MakeVarTmp(root);
  ScopedMask mask("4");
  testing::internal::CaptureStderr();
  int ret = Ioctl(-1, 0x8913, nullptr, "Caller");
  int err = errno;
  testing::internal::GetCapturedStderr();
  EXPECT_LT(ret, 0);
  EXPECT_EQ(err, EBADF);
  EXPECT_NE(LogFile(root).find("Caller: ioctl() 35091 failed: "), std::string::npos) << LogFile(root);
}

TEST(VtmapiLog, Parameters) {
  ScopedEnv set("VTMAPI_TEST_PARAM", "value 1");
  ScopedEnv unset("VTMAPI_TEST_UNSET", nullptr);
  EXPECT_STREQ(GetVtmapiParameter("VTMAPI_TEST_PARAM"), "value 1");
  EXPECT_EQ(GetVtmapiParameter("VTMAPI_TEST_UNSET"), nullptr);
  EXPECT_EQ(GetVtmapiParameter(nullptr), nullptr);
}

}  // namespace
