// What the benches that time processes on a simulated host set up first: a
// folder of their own under /tmp, removed with all it holds however main
// returns, and the hosts they build in it.
#ifndef VTDM_BENCH_BENCH_FOLDER_H
#define VTDM_BENCH_BENCH_FOLDER_H

#include <string>

namespace bench {

class Folder {
 public:
  // Makes /tmp/<prefix>-XXXXXX; path() is empty when it could not be made.
  explicit Folder(const char* prefix);
  ~Folder();
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;

  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Builds the host of the description text (a bundled host's text and name,
// or a description and the name it goes by in messages) on root; false after
// a message on the standard error.
bool BuildHost(const std::string& text, const std::string& name, const std::string& root);

}  // namespace bench

#endif
