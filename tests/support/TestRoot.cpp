#include "TestRoot.h"

#include "PrivatePortmapper.h"
#include "SysRoot.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace vtdm_test {
namespace {
std::string g_root;
bool g_keep = false;
pid_t g_pid = 0;
int g_ownerFd = -1;

// The management library's shared segment of a root outlives the processes
// that used it when one of them ended without its clean-up (a killed agent,
// a test that stops early); every folder removed here may have been a root.
const char kSegmentBaseName[] = "/VtDM_SM_MapFile";

const char kRootPrefix[] = "vtdm-test.";
const char kOwnerFile[] = "/.owner";

// Removing a file or folder that holds data waits for the file system's
// journal when the disk discards freed blocks: on the test machine's disk
// (ext4, online discard) 2-20 ms per entry under load, so a root holding the
// large host (15,000 entries) took minutes to remove one entry after another,
// and a program whose tests had passed reached CTest's time-out at its end.
// Removals made side by side share the journal's commits (600 files: 12 s by
// one remover, 2.7 s by eight), so a tree's files are removed by several
// threads, then its folders one depth at a time, deepest first.
const size_t kRemovers = 16;
// Entries per remover: a small tree is removed by the calling thread alone.
const size_t kEntriesPerRemover = 32;

// A tree's entries: every entry but the folders, and the folders by depth.
struct TreeEntries {
  std::vector<std::string> files;
  std::vector<std::vector<std::string>> folders;
};

// Links are entries, never followed.
void ListTree(const std::string& folder, size_t depth, TreeEntries* tree) {
  if (DIR* dir = opendir(folder.c_str())) {
    while (const struct dirent* entry = readdir(dir)) {
      if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) continue;
      std::string path = folder + "/" + entry->d_name;
      bool isFolder = entry->d_type == DT_DIR;
      struct stat st;
      if (entry->d_type == DT_UNKNOWN) isFolder = lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
      if (isFolder)
        ListTree(path, depth + 1, tree);
      else
        tree->files.push_back(std::move(path));
    }
    closedir(dir);
  }
  if (tree->folders.size() <= depth) tree->folders.resize(depth + 1);
  tree->folders[depth].push_back(folder);
}

void RemoveFile(const std::string& path) { unlink(path.c_str()); }

void RemoveFolder(const std::string& path) {
  shm_unlink(vtdm::IpcNameForRoot(path, kSegmentBaseName).c_str());
  rmdir(path.c_str());
}

// Applies op to every path, on up to kRemovers threads.
void RemoveEach(const std::vector<std::string>& paths, void (*op)(const std::string&)) {
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < paths.size(); i = next++) op(paths[i]);
  };
  std::vector<std::thread> removers;
  const size_t wanted = std::min(kRemovers, paths.size() / kEntriesPerRemover);
  for (size_t i = 1; i < wanted; ++i) {
    // Without another thread the calling one does all.
    try {
      removers.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : removers) t.join();
}

// The argument that makes a test program remove an ended program's root.
const char kRemoveRootArg[] = "--remove-ended-test-root=";

// Starts the removal of this program's root in a process of its own (this
// program again) that holds the root's owner file while it removes, so that
// no sweep removes the root too. The removal costs what it costs (2-20 ms an
// entry on a loaded disk that discards freed blocks, tens of thousands of
// entries for a program that built the large host) outside this program's
// time: CTest waits only for this process and its output, and the remover
// holds neither CTest's output nor any other descriptor but the owner file's.
// A remover killed midway leaves the root unlocked for the next sweep.
bool HandRootToRemover() {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  if (posix_spawn_file_actions_init(&actions) != 0) return false;
  if (posix_spawnattr_init(&attr) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return false;
  }
  const std::string arg = kRemoveRootArg + g_root;
  char name[] = "test-root-remover";
  char* const argv[] = {name, const_cast<char*>(arg.c_str()), nullptr};
  pid_t pid = 0;
  const bool started =
      posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0) == 0 &&
      posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0) == 0 &&
      posix_spawn_file_actions_adddup2(&actions, 1, 2) == 0 &&
      posix_spawn_file_actions_adddup2(&actions, g_ownerFd, 3) == 0 &&
      posix_spawn_file_actions_addclosefrom_np(&actions, 4) == 0 &&
      posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSID) == 0 &&
      posix_spawn(&pid, "/proc/self/exe", &actions, &attr, argv, environ) == 0;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return started;
}

void RemoveListed(const TreeEntries& tree) {
  RemoveEach(tree.files, RemoveFile);
  for (size_t depth = tree.folders.size(); depth-- > 0;) RemoveEach(tree.folders[depth], RemoveFolder);
}

// A root of fewer entries (a program that kept no host) is removed by the
// program itself: the remover, a sanitized test program started again, costs
// about 30 ms of CPU time, a root of a few entries less.
const size_t kEntriesRemovedAtExit = 64;

void RemoveRootAtExit() {
  if (g_root.empty() || getpid() != g_pid) return;
  // A root kept for a look is left to its reader, not to the next sweep.
  if (g_keep) {
    unlink((g_root + kOwnerFile).c_str());
    return;
  }
  TreeEntries tree;
  ListTree(g_root, 0, &tree);
  size_t entries = tree.files.size();
  for (const std::vector<std::string>& folders : tree.folders) entries += folders.size();
  if (entries < kEntriesRemovedAtExit || g_ownerFd < 0 || !HandRootToRemover()) RemoveListed(tree);
}
}  // namespace

const std::string& TestRoot() { return g_root; }

int OwnRoot(const std::string& root) {
  // Locked before it gets its name: a sweep never finds the file unlocked
  // while its owner lives.
  const std::string taking = root + "/.owner-new";
  const int fd = open(taking.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX) != 0 || rename(taking.c_str(), (root + kOwnerFile).c_str()) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void SweepDeadRoots(const std::string& base) {
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return;
  while (const struct dirent* entry = readdir(dir)) {
    if (strncmp(entry->d_name, kRootPrefix, sizeof kRootPrefix - 1) != 0) continue;
    const std::string root = base + "/" + entry->d_name;
    struct stat st;
    if (lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) continue;
    // No owner file: a root being made, or one kept on purpose.
    const int fd = open((root + kOwnerFile).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) continue;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) RemoveTree(root);
    close(fd);
  }
  closedir(dir);
}

std::string MakeTempDir(const std::string& tag) {
  std::string tmpl = g_root + "/tmp/" + tag + ".XXXXXX";
  if (mkdtemp(&tmpl[0]) == nullptr) ADD_FAILURE() << "mkdtemp " << tmpl << ": " << strerror(errno);
  return tmpl;
}

void RemoveTree(const std::string& path) {
  struct stat st;
  if (path.empty() || lstat(path.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    RemoveFile(path);
    return;
  }
  TreeEntries tree;
  ListTree(path, 0, &tree);
  RemoveListed(tree);
}

void WriteText(const std::string& path, const std::string& text) {
  size_t slash = path.rfind('/');
  if (slash != std::string::npos && slash > 0) vtdm::MakeDirs(path.substr(0, slash));
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

ScopedTempDir::ScopedTempDir(const std::string& tag) : path_(MakeTempDir(tag)) {}

ScopedTempDir::~ScopedTempDir() {
  // A child forked by a test leaves the folder to its parent.
  if (!g_keep && getpid() == g_pid) RemoveTree(path_);
}

ScopedRoot::ScopedRoot(const std::string& root) : saved_(vtdm::SysRoot()) {
  setenv("VTDM_SYSROOT", root.c_str(), 1);
  vtdm::ReloadSysRoot();
}

ScopedRoot::~ScopedRoot() {
  setenv("VTDM_SYSROOT", saved_.c_str(), 1);
  vtdm::ReloadSysRoot();
}

std::string ReadText(const std::string& path) {
  // Read straight into a string of the file's size: the simulated adapters'
  // register and NVRAM images are megabytes, which a stream copies several
  // times over (each copy then held in the sanitizer build's quarantine).
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return text;
  struct stat st;
  const size_t size = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<size_t>(st.st_size) : 0;
  text.resize(size);
  size_t got = 0;
  while (got < size) {
    const ssize_t n = read(fd, &text[got], size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  // What lies past the size seen: a file of /proc, or one that grew meanwhile.
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return text;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string s = ReadText(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

std::string FirstLine(const std::string& path) {
  std::string s = ReadText(path);
  size_t nl = s.find('\n');
  return nl == std::string::npos ? s : s.substr(0, nl);
}

unsigned long HexValue(const std::string& path) { return strtoul(FirstLine(path).c_str(), nullptr, 0); }

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace vtdm_test

int main(int argc, char** argv) {
  // The remover of an ended program's root (RemoveRootAtExit), the root's
  // owner file held on descriptor 3.
  if (argc == 2 && strncmp(argv[1], vtdm_test::kRemoveRootArg, sizeof vtdm_test::kRemoveRootArg - 1) == 0) {
    vtdm_test::RemoveTree(argv[1] + sizeof vtdm_test::kRemoveRootArg - 1);
    return 0;
  }
  testing::InitGoogleTest(&argc, argv);
  // Listing tests (test discovery) needs no root.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  // A death test's child started again runs in its parent's namespaces.
  if (vtdm_test::PrivatePortmapperWanted() && testing::GTEST_FLAG(internal_run_death_test).empty()) {
    std::string why;
    switch (vtdm_test::EnterPrivatePortmapper(&why)) {
      case vtdm_test::PortmapperPlace::kPrivate:
        break;
      case vtdm_test::PortmapperPlace::kMachine:
        printf("Namespaces are not permitted here (%s): this program's agents register with the machine's "
               "portmapper, one test program at a time (lock /tmp/vtlx-portmapper.lock).\n",
               why.c_str());
        fflush(stdout);
        break;
      case vtdm_test::PortmapperPlace::kFailed:
        fprintf(stderr, "no private portmapper: %s\n", why.c_str());
        return 2;
    }
  }
  const char* tmpdir = getenv("TMPDIR");
  const std::string base = tmpdir && *tmpdir ? tmpdir : "/tmp";
  // The roots of test processes that were killed (at CTest's time-out, or by
  // hand) go, with their shared segments.
  vtdm_test::SweepDeadRoots(base);
  std::string tmpl = base + "/" + vtdm_test::kRootPrefix + "XXXXXX";
  if (mkdtemp(&tmpl[0]) == nullptr) {
    perror("mkdtemp");
    return 2;
  }
  vtdm_test::g_ownerFd = vtdm_test::OwnRoot(tmpl);
  if (vtdm_test::g_ownerFd < 0) {
    perror("the test root's owner file");
    return 2;
  }
  vtdm_test::g_root = tmpl;
  for (const char* d : {"/tmp", "/var/tmp", "/var/log", "/etc"}) vtdm::MakeDirs(tmpl + d);
  setenv("VTDM_SYSROOT", tmpl.c_str(), 1);
  vtdm_test::g_pid = getpid();
  vtdm::ReloadSysRoot();
  vtdm_test::g_keep = getenv("VTDM_KEEP_TEST_ROOT") != nullptr;
  atexit(vtdm_test::RemoveRootAtExit);
  return RUN_ALL_TESTS();
}
