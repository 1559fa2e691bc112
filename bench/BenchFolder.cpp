/*
 * Gives a bench a uniquely named folder that lasts as long as its object, and reports a failed
 * host build on the standard error.
 */
#include "BenchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "HostBuilder.h"
#include "FolderRemoval.h"

namespace bench {

Folder::Folder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, NUL-terminated copy.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) path_ = name.data();
}

Folder::~Folder() {
  RemoveFolder(path_);
}

bool BuildHost(const std::string& text, const std::string& name, const std::string& root) {
  std::string err;
  vtdm::simhost::BuildStats stats;
  if (vtdm::simhost::BuildHostFromText(text, name, root, &stats, &err)) return true;
  fprintf(stderr, "cannot build the %s host: %s\n", name.c_str(), err.c_str());
  return false;
}

}  // namespace bench
