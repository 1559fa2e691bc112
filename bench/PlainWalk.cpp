// See PlainWalk.h.
#include "PlainWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <glob.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void ReadWhole(const std::string& path, WalkStats* stats) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    stats->missing++;
    return;
  }
  stats->files++;
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) stats->bytes += static_cast<size_t>(n);
  close(fd);
}

void List(const std::string& path, WalkStats* stats) {
  DIR* d = opendir(path.c_str());
  if (d == nullptr) {
    stats->missing++;
    return;
  }
  stats->dirs++;
  while (readdir(d) != nullptr) {
  }
  closedir(d);
}

void Visit(const std::string& path, WalkStats* stats) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) {
    stats->missing++;
    return;
  }
  if (S_ISDIR(st.st_mode))
    List(path, stats);
  else if (S_ISREG(st.st_mode))
    ReadWhole(path, stats);
}

}  // namespace

PathRecorder::PathRecorder(const std::string& root) : root_(root) {
  vtdm::SetPathObserver(this);
  vtdm::SetDriverObserver(this);
}

PathRecorder::~PathRecorder() {
  vtdm::SetPathObserver(nullptr);
  vtdm::SetDriverObserver(nullptr);
}

void PathRecorder::Add(const std::string& path) {
  if (path.compare(0, root_.size() + 1, root_ + "/") != 0) return;
  if (path.compare(0, root_.size() + 5, root_ + "/sim/") == 0 || path == root_ + "/sim") return;
  if (path == root_ + "/dev/mem") return;
  std::lock_guard<std::mutex> g(lock_);
  paths_.insert(path);
}

void PathRecorder::OnRootPath(const std::string& resolved) { Add(resolved); }

void PathRecorder::OnDriverEvent(const vtdm::DriverEvent& e) {
  if (e.kind == vtdm::DriverEvent::kOpen) Add(e.target);
}

std::set<std::string> PathRecorder::Paths() const {
  std::lock_guard<std::mutex> g(lock_);
  return paths_;
}

WalkStats PlainWalk(const std::set<std::string>& paths) {
  WalkStats stats;
  for (const std::string& p : paths) {
    if (p.find_first_of("*?[") == std::string::npos) {
      Visit(p, &stats);
      continue;
    }
    glob_t g{};
    if (glob(p.c_str(), 0, nullptr, &g) == 0)
      for (size_t i = 0; i < g.gl_pathc; ++i) Visit(g.gl_pathv[i], &stats);
    else
      stats.missing++;
    globfree(&g);
  }
  return stats;
}
