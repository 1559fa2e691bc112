// Test support: every test process runs on a private root (VTDM_SYSROOT), so
// tests never touch the real /tmp, /var/tmp or the real IPC names, and
// parallel tests never share state.
#ifndef VTDM_TEST_ROOT_H
#define VTDM_TEST_ROOT_H

#include "Clock.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vtdm_test {

// The private root of this test process (created by the test main, with tmp/,
// var/tmp/ and var/log/ inside, removed at exit).
const std::string& TestRoot();

// Marks a fresh root as this process's: its owner file, held locked while
// the process (or a child forked from it) runs. The descriptor of the lock
// (close-on-exec), -1 when it cannot be made.
int OwnRoot(const std::string& root);

// Removes the test roots ("vtdm-test.*" in base) of this user whose owner
// ended, with the shared segments of every root in them.
void SweepDeadRoots(const std::string& base);

// A fresh empty folder under the process's root.
std::string MakeTempDir(const std::string& tag = "t");

// Removes a tree (used for temporary folders).
void RemoveTree(const std::string& path);

// Writes a file, creating its parent folders.
void WriteText(const std::string& path, const std::string& text);
std::string ReadText(const std::string& path);
std::vector<uint8_t> ReadBytes(const std::string& path);
// The first line of a file without its newline.
std::string FirstLine(const std::string& path);
// The number a file's first line holds (decimal, or hexadecimal after 0x).
unsigned long HexValue(const std::string& path);
bool Exists(const std::string& path);

// Little-endian words of a byte image.
inline uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// A fresh folder under the process's root, removed with its contents at the
// end of the scope (kept when VTDM_KEEP_TEST_ROOT is set).
class ScopedTempDir {
 public:
  explicit ScopedTempDir(const std::string& tag = "t");
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// VTDM_SYSROOT names another root for the scope; the root the library
// resolves paths under is reloaded on entry and when the previous root comes
// back at the end.
class ScopedRoot {
 public:
  explicit ScopedRoot(const std::string& root);
  ~ScopedRoot();
  ScopedRoot(const ScopedRoot&) = delete;
  ScopedRoot& operator=(const ScopedRoot&) = delete;

 private:
  std::string saved_;
};

// A fresh empty root (no simulated host) for the scope, removed at the end.
class ScopedFreshRoot {
 public:
  ScopedFreshRoot() : dir_("root"), root_(dir_.path()) {}
  const std::string& dir() const { return dir_.path(); }
  // Writes a file under the root (path is a platform path).
  void Write(const std::string& path, const std::string& text) const { WriteText(dir() + path, text); }

 private:
  ScopedTempDir dir_;
  ScopedRoot root_;
};

// A clock whose sleeps advance its time at once; install with vtdm::SetClock.
class FakeClock : public vtdm::Clock {
 public:
  uint64_t MonotonicMs() override { return ms_; }
  time_t WallSeconds() override { return static_cast<time_t>(1700000000 + ms_ / 1000); }
  void SleepMs(uint32_t ms) override { ms_ += ms; slept_ += ms; }
  void Advance(uint64_t ms) { ms_ += ms; }
  uint64_t slept() const { return slept_; }

 private:
  uint64_t ms_ = 1000000;
  uint64_t slept_ = 0;
};

// Installs a FakeClock for the scope.
class ScopedFakeClock {
 public:
  ScopedFakeClock() { vtdm::SetClock(&clock_); }
  ~ScopedFakeClock() { vtdm::SetClock(nullptr); }
  FakeClock& operator*() { return clock_; }
  FakeClock* operator->() { return &clock_; }

 private:
  FakeClock clock_;
};

}  // namespace vtdm_test

#endif
