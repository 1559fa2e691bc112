/*
 * Creates folders, files and symbolic links under the root, making missing parent folders on the
 * way. Dir and Parent call each other to build a path from the top down, and made_ remembers the
 * folders already handled. The writers check ok() again after Parent, because a parent that failed
 * has already recorded the error and nothing can be put below it.
 */
#include "TreeWriter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtdm {
namespace simhost {
namespace {

std::vector<std::string> Components(const std::string& p) {
  std::vector<std::string> out;
  size_t pos = 0;
  while (pos < p.size()) {
    size_t slash = p.find('/', pos);
    if (slash == std::string::npos) slash = p.size();
    // Empty parts are dropped, so "/a//b/" gives "a" and "b"; "." and ".." stay as ordinary names.
    if (slash > pos) out.push_back(p.substr(pos, slash - pos));
    pos = slash + 1;
  }
  return out;
}

}  // namespace

// Climbs out of the part of fromDir that to does not share, then descends: from "usr/sbin" to
// "usr/lib/x" one part is shared, giving "../lib/x".
std::string RelativePath(const std::string& fromDir, const std::string& to) {
  std::vector<std::string> a = Components(fromDir), b = Components(to);
  size_t common = 0;
  while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
  std::string out;
  for (size_t i = common; i < a.size(); ++i) out += "../";
  for (size_t i = common; i < b.size(); ++i) out += (i == common ? "" : "/") + b[i];
  // Equal paths leave nothing, hence "."; a target above fromDir leaves a slash to drop, as "../"
  // for "a/b" to "a".
  if (out.empty()) out = ".";
  else if (out.back() == '/') out.pop_back();
  return out;
}

void TreeWriter::Fail(const std::string& message) {
  if (error_.empty()) error_ = message;
}

void TreeWriter::Parent(const std::string& rel) {
  size_t slash = rel.rfind('/');
  if (slash != std::string::npos) Dir(rel.substr(0, slash));
}

void TreeWriter::Dir(const std::string& rel) {
  if (!ok() || made_.count(rel)) return;
  Parent(rel);
  if (!ok()) return;
  std::string p = Path(rel);
  if (mkdir(p.c_str(), 0755) != 0 && errno != EEXIST) return Fail(p + ": " + strerror(errno));
  made_.insert(rel);
}

void TreeWriter::Binary(const std::string& rel, const std::vector<uint8_t>& bytes, mode_t mode) {
  File(rel, std::string(bytes.begin(), bytes.end()), mode);
}

void TreeWriter::File(const std::string& rel, const std::string& content, mode_t mode) {
  if (!ok()) return;
  Parent(rel);
  if (!ok()) return;
  std::string p = Path(rel);
  // O_NOFOLLOW makes the open fail on a symbolic link at p instead of writing through it to its
  // target.
  int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
  if (fd < 0) return Fail(p + ": " + strerror(errno));
  size_t done = 0;
  while (done < content.size()) {
    ssize_t n = write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Fail(p + ": " + strerror(errno));
      close(fd);
      return;
    }
    done += static_cast<size_t>(n);
  }
  // Programs get their mode whatever the umask: stand-ins must be executable.
  if ((mode & 0111) != 0 && fchmod(fd, mode) != 0) Fail(p + ": " + strerror(errno));
  if (close(fd) != 0) Fail(p + ": " + strerror(errno));
}

void TreeWriter::Link(const std::string& rel, const std::string& target) {
  if (!ok()) return;
  Parent(rel);
  if (!ok()) return;
  size_t slash = rel.rfind('/');
  std::string dir = slash == std::string::npos ? std::string() : rel.substr(0, slash);
  std::string p = Path(rel);
  // symlink does not replace an existing entry, so a second link at the same rel fails with
  // EEXIST. The target is not checked here and may be written later.
  if (symlink(RelativePath(dir, target).c_str(), p.c_str()) != 0) Fail(p + ": " + strerror(errno));
}

void TreeWriter::ProgramLink(const std::string& rel, const std::string& program) {
  if (!ok()) return;
  if (program.empty() || program[0] != '/' || access(program.c_str(), X_OK) != 0)
    return Fail(program + ": no program to link " + rel + " to");
  Parent(rel);
  if (!ok()) return;
  std::string p = Path(rel);
  if (symlink(program.c_str(), p.c_str()) != 0) Fail(p + ": " + strerror(errno));
}

}  // namespace simhost
}  // namespace vtdm
