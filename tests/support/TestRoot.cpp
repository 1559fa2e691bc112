#include "TestRoot.h"

#include "SysRoot.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <ftw.h>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm_test {
namespace {
std::string g_root;
bool g_keep = false;
pid_t g_pid = 0;

// The management library's shared segment of a root outlives the processes
// that used it when one of them ended without its clean-up (a killed agent,
// a test that stops early); every folder removed here may have been a root.
const char kSegmentBaseName[] = "/VtDM_SM_MapFile";

int RemoveEntry(const char* path, const struct stat*, int type, struct FTW*) {
  if (type == FTW_DP) shm_unlink(vtdm::IpcNameForRoot(path, kSegmentBaseName).c_str());
  remove(path);
  return 0;
}

void RemoveRootAtExit() {
  if (!g_root.empty() && !g_keep && getpid() == g_pid) RemoveTree(g_root);
}
}  // namespace

const std::string& TestRoot() { return g_root; }

std::string MakeTempDir(const std::string& tag) {
  std::string tmpl = g_root + "/tmp/" + tag + ".XXXXXX";
  if (mkdtemp(&tmpl[0]) == nullptr) ADD_FAILURE() << "mkdtemp " << tmpl << ": " << strerror(errno);
  return tmpl;
}

void RemoveTree(const std::string& path) {
  if (!path.empty()) nftw(path.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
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
  std::ifstream f(path, std::ios::binary);
  std::stringstream ss;
  ss << f.rdbuf();
  return ss.str();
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
  testing::InitGoogleTest(&argc, argv);
  // Listing tests (test discovery) needs no root.
  if (testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  const char* base = getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/vtdm-test.XXXXXX";
  if (mkdtemp(&tmpl[0]) == nullptr) {
    perror("mkdtemp");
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
