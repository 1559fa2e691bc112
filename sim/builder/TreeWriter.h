// Writes files, folders and relative symbolic links below one root folder.
// The first failure is kept and every later call does nothing, so writers
// can run straight through and the caller checks once.
#ifndef VTDM_SIM_BUILDER_TREE_WRITER_H
#define VTDM_SIM_BUILDER_TREE_WRITER_H

#include <cstdint>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vtdm {
namespace simhost {

class TreeWriter {
 public:
  explicit TreeWriter(const std::string& root) : root_(root) {}

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  const std::string& root() const { return root_; }
  std::string Path(const std::string& rel) const { return root_ + "/" + rel; }

  // Paths are relative to the root; parent folders are created as needed.
  void Dir(const std::string& rel);
  void File(const std::string& rel, const std::string& content, mode_t mode = 0644);
  void Binary(const std::string& rel, const std::vector<uint8_t>& bytes, mode_t mode = 0644);
  // A symbolic link at rel pointing to the root-relative path target, written
  // relative to the link's folder so the root can move.
  void Link(const std::string& rel, const std::string& target);
  // A symbolic link at rel to a program outside the root (an absolute path),
  // which must be there and executable: a link to nothing would let the
  // program runner pass the root by and find the machine's own program.
  void ProgramLink(const std::string& rel, const std::string& program);
  void Fail(const std::string& message);

 private:
  void Parent(const std::string& rel);
  std::string root_;
  std::string error_;
  std::set<std::string> made_;
};

// The relative path from folder fromDir to path to (both root-relative).
std::string RelativePath(const std::string& fromDir, const std::string& to);

}  // namespace simhost
}  // namespace vtdm

#endif
