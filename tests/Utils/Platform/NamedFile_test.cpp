// Files an administrator names: what is read, what is refused and why, and
// the sentence that names a refused file.
#include "NamedFile.h"
#include "OtherUser.h"
#include "PlantedFiles.h"
#include "TestRoot.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using vtdm::NamedFileLinks;
using vtdm::NamedFileRefusal;
using vtdm::ReadNamedFile;

namespace {

// A link at `at` to `target`, owned by uid.
void LinkOwnedBy(const std::string& target, const std::string& at, uid_t uid) {
  ASSERT_EQ(0, symlink(target.c_str(), at.c_str()));
  ASSERT_EQ(0, lchown(at.c_str(), uid, uid));
}

}  // namespace

TEST(NamedFile, ReadsRegularFilesAndRefusesWhatIsPlanted) {
  ASSERT_EQ(0u, geteuid()) << "the other user's links are made by root";
  vtdm_test::ScopedTempDir dir("named");
  const std::string d = dir.path();
  vtdm_test::WriteText(d + "/mine.xml", "<mine/>");
  vtdm_test::WriteText(d + "/sub/deep.xml", "<deep/>");
  std::vector<vtdm_test::PlantedFile> planted = vtdm_test::PlantFiles(d, "xml", "<theirs/>");
  ASSERT_EQ(0, mkdir((d + "/folder.xml").c_str(), 0755));
  // Links this user (root) owns, relative and absolute, one to another.
  LinkOwnedBy("mine.xml", d + "/own.xml", 0);
  LinkOwnedBy(d + "/own.xml", d + "/own2.xml", 0);
  LinkOwnedBy("sub/deep.xml", d + "/rel.xml", 0);
  // Links of this user that lead through the other user's link.
  LinkOwnedBy(d + "/link.xml", d + "/via.xml", 0);
  LinkOwnedBy("fifo.xml", d + "/tofifo.xml", 0);
  LinkOwnedBy("loop.xml", d + "/loop.xml", 0);

  vtdm_test::FifoHangGuard guard({d + "/fifo.xml"}, "<fifo/>");
  struct Case {
    const char* name;
    NamedFileLinks links;
    NamedFileRefusal why;
    const char* text;
  };
  const Case cases[] = {
      {"mine.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNone, "<mine/>"},
      {"own.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNone, "<mine/>"},
      {"own2.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNone, "<mine/>"},
      {"rel.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNone, "<deep/>"},
      {"fifo.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNotRegular, ""},
      {"tofifo.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNotRegular, ""},
      {"null.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNotRegular, ""},
      {"folder.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kNotRegular, ""},
      {"link.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kForeignLink, ""},
      {"via.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kForeignLink, ""},
      {"loop.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kCannotOpen, ""},
      {"missing.xml", NamedFileLinks::kOwnOrRoot, NamedFileRefusal::kCannotOpen, ""},
      // Where no link is taken: the file itself only.
      {"mine.xml", NamedFileLinks::kNone, NamedFileRefusal::kNone, "<mine/>"},
      {"own.xml", NamedFileLinks::kNone, NamedFileRefusal::kLink, ""},
      {"link.xml", NamedFileLinks::kNone, NamedFileRefusal::kLink, ""},
      {"fifo.xml", NamedFileLinks::kNone, NamedFileRefusal::kNotRegular, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.links == NamedFileLinks::kNone ? " (no links)" : ""));
    std::string out = "left over";
    EXPECT_EQ(c.why, ReadNamedFile(d + "/" + c.name, out, static_cast<size_t>(-1), c.links));
    EXPECT_EQ(c.text, out);
  }
  // The other user's file itself is read when named directly: only links
  // are judged by their owner.
  std::string out;
  EXPECT_EQ(NamedFileRefusal::kNone, ReadNamedFile(d + "/theirs.xml", out));
  EXPECT_EQ("<theirs/>", out);
}

// The descriptor handed out reads blocking again and is the checked file.
TEST(NamedFile, OpenHandsBackTheCheckedFileBlocking) {
  vtdm_test::ScopedTempDir dir("named");
  const std::string path = dir.path() + "/image.bin";
  vtdm_test::WriteText(path, "0123456789");
  NamedFileRefusal why = NamedFileRefusal::kReadFailed;
  struct stat st = {};
  const int fd = vtdm::OpenNamedFile(path, &why, NamedFileLinks::kOwnOrRoot, &st);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(NamedFileRefusal::kNone, why);
  EXPECT_EQ(10, st.st_size);
  EXPECT_EQ(0, fcntl(fd, F_GETFL) & O_NONBLOCK);
  EXPECT_NE(0, fcntl(fd, F_GETFD) & FD_CLOEXEC);
  char buf[16] = {};
  EXPECT_EQ(10, read(fd, buf, sizeof buf));
  EXPECT_STREQ("0123456789", buf);
  close(fd);
  errno = 0;
  EXPECT_EQ(-1, vtdm::OpenNamedFile(dir.path() + "/none", &why));
  EXPECT_EQ(NamedFileRefusal::kCannotOpen, why);
  EXPECT_EQ(ENOENT, errno);
}

// The size limit: below, at and above the file's size.
TEST(NamedFile, LimitRefusesLargerFilesUnread) {
  vtdm_test::ScopedTempDir dir("named");
  const std::string path = dir.path() + "/ten";
  vtdm_test::WriteText(path, "0123456789");
  std::string out;
  EXPECT_EQ(NamedFileRefusal::kTooLarge, ReadNamedFile(path, out, 9));
  EXPECT_EQ("", out);
  EXPECT_EQ(NamedFileRefusal::kNone, ReadNamedFile(path, out, 10));
  EXPECT_EQ("0123456789", out);
  EXPECT_EQ(NamedFileRefusal::kNone, ReadNamedFile(path, out, 11));
  EXPECT_EQ("0123456789", out);
}

TEST(NamedFile, RefusalTextNamesTheFile) {
  EXPECT_EQ("/tmp/a.xml is not a regular file (a FIFO, a device or a folder): it was not read.",
            vtdm::NamedFileRefusalText("/tmp/a.xml", NamedFileRefusal::kNotRegular));
  EXPECT_EQ("/tmp/a.xml is a link that belongs to another user: it was not followed.",
            vtdm::NamedFileRefusalText("/tmp/a.xml", NamedFileRefusal::kForeignLink));
  EXPECT_EQ("/tmp/a.xml is a link: it was not followed.",
            vtdm::NamedFileRefusalText("/tmp/a.xml", NamedFileRefusal::kLink));
  EXPECT_EQ("", vtdm::NamedFileRefusalText("/tmp/a.xml", NamedFileRefusal::kNone));
  EXPECT_EQ("", vtdm::NamedFileRefusalText("/tmp/a.xml", NamedFileRefusal::kCannotOpen));
}
