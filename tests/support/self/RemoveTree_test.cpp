// Removing a tree: a tree wide and deep enough to be removed by several
// threads goes whole, folders after what they hold, with the shared segment
// of every folder in it; links are removed, never followed.
#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "SysRoot.h"
#include "TestRoot.h"

namespace {

const char kTreeSegment[] = "/VtDM_SM_MapFile";

bool HasSegment(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_RDONLY, 0);
  if (fd >= 0) close(fd);
  return fd >= 0;
}

void MakeSegment(const std::string& name) {
  const int fd = shm_open(name.c_str(), O_CREAT | O_RDWR, 0600);
  ASSERT_GE(fd, 0) << name << ": " << strerror(errno);
  close(fd);
}

// Folders f0..f<width-1> in top, each with three files holding data, and
// as many again in each f0 down to the depth given; answers the number of
// files written.
int Grow(const std::string& top, int depth, int width) {
  int files = 0;
  for (int f = 0; f < width; ++f) {
    const std::string folder = top + "/f" + std::to_string(f);
    for (int n = 0; n < 3; ++n, ++files) vtdm_test::WriteText(folder + "/file" + std::to_string(n), "data\n");
  }
  return depth > 1 ? files + Grow(top + "/f0", depth - 1, width) : files;
}

TEST(RemoveTree, RemovesAWideDeepTreeWholeWithTheSegmentsOfItsFolders) {
  vtdm_test::ScopedTempDir base("tree");
  const std::string top = base.path() + "/top";
  // 40 folders at each of 5 depths, one of each level holding the next: more
  // files and more folders of one depth than one thread removes alone.
  ASSERT_GT(Grow(top, 5, 40), 16 * 32);
  const std::string deep = top + "/f0/f0/f0/f0";
  ASSERT_TRUE(vtdm_test::Exists(deep + "/f39/file2"));
  // Links to a folder and a file outside the tree, and one to nothing.
  const std::string outside = base.path() + "/outside";
  vtdm_test::WriteText(outside + "/keep", "keep\n");
  ASSERT_EQ(0, symlink(outside.c_str(), (deep + "/to-folder").c_str()));
  ASSERT_EQ(0, symlink((outside + "/keep").c_str(), (top + "/f3/to-file").c_str()));
  ASSERT_EQ(0, symlink("/nonexistent", (top + "/dangling").c_str()));
  const std::string segments[] = {vtdm::IpcNameForRoot(top, kTreeSegment),
                                  vtdm::IpcNameForRoot(deep + "/f7", kTreeSegment)};
  for (const std::string& s : segments) MakeSegment(s);
  const std::string outsideSegment = vtdm::IpcNameForRoot(outside, kTreeSegment);
  MakeSegment(outsideSegment);

  vtdm_test::RemoveTree(top);

  EXPECT_FALSE(vtdm_test::Exists(top));
  for (const std::string& s : segments) EXPECT_FALSE(HasSegment(s)) << s;
  EXPECT_EQ("keep\n", vtdm_test::ReadText(outside + "/keep"));
  EXPECT_TRUE(HasSegment(outsideSegment));
  shm_unlink(outsideSegment.c_str());
}

TEST(RemoveTree, AFileOrALinkAloneIsRemovedAndALinksTargetStays) {
  vtdm_test::ScopedTempDir base("single");
  const std::string file = base.path() + "/file";
  const std::string folder = base.path() + "/folder";
  const std::string link = base.path() + "/link";
  vtdm_test::WriteText(file, "x");
  vtdm_test::WriteText(folder + "/inside", "y");
  ASSERT_EQ(0, symlink(folder.c_str(), link.c_str()));

  vtdm_test::RemoveTree(link);
  EXPECT_EQ(-1, access(link.c_str(), F_OK));
  EXPECT_EQ("y", vtdm_test::ReadText(folder + "/inside"));
  vtdm_test::RemoveTree(file);
  EXPECT_FALSE(vtdm_test::Exists(file));
}

}  // namespace
