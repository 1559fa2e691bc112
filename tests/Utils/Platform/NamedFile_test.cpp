// Files an administrator names: what is read, what is refused and why, and
// the sentence that names a refused file.
#include "NamedFile.h"
#include "OtherUser.h"
#include "PlantedFiles.h"
#include "TestRoot.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <thread>
#include <vector>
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

// The names in a folder, sorted, without "." and "..".
std::vector<std::string> NamedFileListDir(const std::string& path) {
  std::vector<std::string> names;
  DIR* d = opendir(path.c_str());
  if (d == nullptr) return names;
  while (const dirent* e = readdir(d)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  return names;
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

// Every name on the way is judged, not only the last: a folder link of
// another user anywhere in the path is not followed, whoever owns what it
// leads to; folder links of this user (root) are, relative or absolute, and
// "." and ".." are walked as the kernel walks them.
TEST(NamedFile, FolderLinksOnTheWayAreJudgedByTheirOwner) {
  ASSERT_EQ(0u, geteuid()) << "the other user's links are made by root";
  vtdm_test::ScopedTempDir dir("named");
  const std::string d = dir.path();
  vtdm_test::WriteText(d + "/private/inner/secret.xml", "<secret/>");
  ASSERT_EQ(0, chmod((d + "/private").c_str(), 0700));
  ASSERT_EQ(0, mkdir((d + "/shared").c_str(), 01777));
  LinkOwnedBy(d + "/private", d + "/shared/theirs", vtdm_test::kOtherUser);
  LinkOwnedBy("../private", d + "/shared/mine", 0);
  LinkOwnedBy(d + "/shared/theirs/inner", d + "/shared/via", 0);
  LinkOwnedBy("inner", d + "/private/deeper", vtdm_test::kOtherUser);
  const struct {
    std::string path;
    NamedFileRefusal why;
    const char* text;
  } cases[] = {
      {d + "/shared/theirs/inner/secret.xml", NamedFileRefusal::kForeignLink, ""},
      {d + "/shared/via/secret.xml", NamedFileRefusal::kForeignLink, ""},
      {d + "/shared/mine/deeper/secret.xml", NamedFileRefusal::kForeignLink, ""},
      {d + "/shared/mine/inner/secret.xml", NamedFileRefusal::kNone, "<secret/>"},
      {d + "/shared/./mine/../private/inner//secret.xml", NamedFileRefusal::kNone, "<secret/>"},
      {d + "/shared/mine/inner/secret.xml/", NamedFileRefusal::kNotRegular, ""},
      {d + "/shared/mine/inner", NamedFileRefusal::kNotRegular, ""},
      {d + "/shared/mine/none/secret.xml", NamedFileRefusal::kCannotOpen, ""},
      {d + "/private/inner/secret.xml/x", NamedFileRefusal::kCannotOpen, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::string out = "left over";
    EXPECT_EQ(c.why, ReadNamedFile(c.path, out));
    EXPECT_EQ(c.text, out);
  }
  // A relative name is walked from the working folder.
  char here[4096];
  ASSERT_NE(nullptr, getcwd(here, sizeof here));
  ASSERT_EQ(0, chdir((d + "/shared").c_str()));
  std::string out;
  const NamedFileRefusal mine = ReadNamedFile("mine/inner/secret.xml", out);
  const NamedFileRefusal theirs = ReadNamedFile("theirs/inner/secret.xml", out);
  ASSERT_EQ(0, chdir(here));
  EXPECT_EQ(NamedFileRefusal::kNone, mine);
  EXPECT_EQ(NamedFileRefusal::kForeignLink, theirs);
}

// A folder on the way exchanged, again and again while it is read, for a
// link (of this user) to a folder where the name is a FIFO: every read
// gives the file or refuses the FIFO, and the FIFO is never opened (a
// writer waiting on it would be let go by an open for reading).
TEST(NamedFile, AFolderSwappedForALinkNeverOpensWhatItLeadsTo) {
  vtdm_test::ScopedTempDir dir("named");
  const std::string d = dir.path();
  vtdm_test::WriteText(d + "/sw/f", "<real/>");
  ASSERT_EQ(0, mkdir((d + "/pipes").c_str(), 0700));
  ASSERT_EQ(0, mkfifo((d + "/pipes/f").c_str(), 0600));
  ASSERT_EQ(0, symlink((d + "/pipes").c_str(), (d + "/other").c_str()));
  std::atomic<bool> writerLetGo{false};
  std::thread writer([&] {
    const int fd = open((d + "/pipes/f").c_str(), O_WRONLY | O_CLOEXEC);
    writerLetGo = true;
    if (fd >= 0) close(fd);
  });
  std::atomic<bool> stop{false};
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    for (int i = 0; i < 100000 && !stop; ++i) {
      if (renameat2(AT_FDCWD, (d + "/sw").c_str(), AT_FDCWD, (d + "/other").c_str(), RENAME_EXCHANGE) == 0) ++swaps;
    }
  });
  int files = 0, refusals = 0, others = 0;
  for (int i = 0; i < 2000; ++i) {
    std::string out;
    const NamedFileRefusal why = ReadNamedFile(d + "/sw/f", out);
    if (why == NamedFileRefusal::kNone && out == "<real/>") {
      ++files;
    } else if (why == NamedFileRefusal::kNotRegular || (why == NamedFileRefusal::kCannotOpen && errno == ENOENT)) {
      // The FIFO judged and refused, or the name caught between two swaps.
      ++refusals;
    } else {
      ++others;
    }
  }
  stop = true;
  swapper.join();
  const bool letGoByReads = writerLetGo;
  // Let the writer go now.
  const int reader = open((d + "/pipes/f").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  writer.join();
  if (reader >= 0) close(reader);
  EXPECT_FALSE(letGoByReads) << "the FIFO was opened";
  EXPECT_EQ(0, others);
  EXPECT_GT(files, 0);
  EXPECT_GT(swaps.load(), 0);
}

// The files written for an administrator: put in place whole with the mode
// asked (less the umask); a link at the name is replaced, never written
// through, and what it named is left as it was; a folder link of another
// user on the way refuses the write; a folder named, or a folder that is not
// there, writes nothing.
TEST(NamedFile, WrittenFilesTakeTheirNamesPlaceWhole) {
  ASSERT_EQ(0u, geteuid()) << "the other user's links are made by root";
  vtdm_test::ScopedTempDir dir("named");
  const std::string d = dir.path();
  ASSERT_EQ(0, mkdir((d + "/shared").c_str(), 01777));
  vtdm_test::WriteText(d + "/victim", "keep");
  LinkOwnedBy(d + "/victim", d + "/shared/teams.txt", vtdm_test::kOtherUser);
  LinkOwnedBy(d, d + "/shared/up", vtdm_test::kOtherUser);
  const mode_t mask = umask(022);
  EXPECT_EQ(NamedFileRefusal::kNone, vtdm::WriteNamedFile(d + "/shared/teams.txt", "team one\n"));
  EXPECT_EQ(NamedFileRefusal::kNone, vtdm::WriteNamedFile(d + "/new.txt", "fresh\n", 0640));
  EXPECT_EQ(NamedFileRefusal::kNone, vtdm::WriteNamedFile(d + "/new.txt", "again\n", 0640));
  EXPECT_EQ(NamedFileRefusal::kForeignLink, vtdm::WriteNamedFile(d + "/shared/up/through.txt", "no\n"));
  EXPECT_EQ(NamedFileRefusal::kCannotOpen, vtdm::WriteNamedFile(d + "/none/x.txt", "no\n"));
  EXPECT_NE(NamedFileRefusal::kNone, vtdm::WriteNamedFile(d + "/shared/", "no\n"));
  umask(mask);
  EXPECT_EQ("keep", vtdm_test::ReadText(d + "/victim"));
  struct stat st = {};
  ASSERT_EQ(0, lstat((d + "/shared/teams.txt").c_str(), &st));
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(0644u, st.st_mode & 07777u);
  EXPECT_EQ("team one\n", vtdm_test::ReadText(d + "/shared/teams.txt"));
  ASSERT_EQ(0, stat((d + "/new.txt").c_str(), &st));
  EXPECT_EQ(0640u, st.st_mode & 07777u);
  EXPECT_EQ("again\n", vtdm_test::ReadText(d + "/new.txt"));
  EXPECT_NE(0, access((d + "/through.txt").c_str(), F_OK));
  // Nothing of the writes is left beside them.
  EXPECT_EQ(std::vector<std::string>({"new.txt", "shared", "victim"}), NamedFileListDir(d));
  EXPECT_EQ(std::vector<std::string>({"teams.txt", "up"}), NamedFileListDir(d + "/shared"));
}

// A file made from one an administrator named is told by that name, through
// a copy of a copy; forgotten, it is told by its own.
TEST(NamedFile, MadeFilesAreToldByTheNameGiven) {
  vtdm::ShowFileAs("/var/tmp/pkg.1/MFW.bin", "/tmp/work/PelorCli-fwupg.2/MBI.bin");
  vtdm::ShowFileAs("/tmp/work/PelorCli-fwupg.2/MBI.bin", "build-demo/host0.bin");
  EXPECT_EQ("build-demo/host0.bin", vtdm::ShownFileName("/var/tmp/pkg.1/MFW.bin"));
  EXPECT_EQ("build-demo/host0.bin", vtdm::ShownFileName("/tmp/work/PelorCli-fwupg.2/MBI.bin"));
  EXPECT_EQ("/var/tmp/other.bin", vtdm::ShownFileName("/var/tmp/other.bin"));
  vtdm::ShowFileAs("/var/tmp/pkg.1/MFW.bin", "");
  EXPECT_EQ("/var/tmp/pkg.1/MFW.bin", vtdm::ShownFileName("/var/tmp/pkg.1/MFW.bin"));
  vtdm::ShowFileAs("/tmp/work/PelorCli-fwupg.2/MBI.bin", "");
}
