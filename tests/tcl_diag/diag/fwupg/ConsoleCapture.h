// The interpreter's standard output (where print_msg writes) captured into a
// file for as long as the capture runs, and read back in pieces: what was
// written since the last look.
#ifndef VTDM_TESTS_FWUPG_CONSOLE_CAPTURE_H
#define VTDM_TESTS_FWUPG_CONSOLE_CAPTURE_H

#include "TestRoot.h"

#include <tcl.h>

#include <algorithm>
#include <string>

namespace vtdm_test {

class ConsoleCapture {
 public:
  ConsoleCapture() = default;
  ~ConsoleCapture() { Stop(); }
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;

  // Standard output goes into a new file at the path; false when it cannot
  // be made (standard output is then left as it was).
  bool Start(const std::string& path) {
    Stop();
    path_ = path;
    read_ = 0;
    saved_ = Tcl_GetStdChannel(TCL_STDOUT);
    console_ = Tcl_OpenFileChannel(nullptr, path_.c_str(), "w", 0600);
    if (console_ == nullptr) return false;
    Tcl_SetStdChannel(console_, TCL_STDOUT);
    return true;
  }
  // Standard output back where it was.
  void Stop() {
    if (console_ == nullptr) return;
    Tcl_SetStdChannel(saved_, TCL_STDOUT);
    Tcl_Close(nullptr, console_);
    console_ = nullptr;
  }
  // What was written since the last call.
  std::string Fresh() {
    if (console_ != nullptr) Tcl_Flush(console_);
    const std::string all = ReadText(path_);
    std::string fresh = all.substr(std::min(read_, all.size()));
    read_ = all.size();
    return fresh;
  }

 private:
  std::string path_;
  size_t read_ = 0;
  Tcl_Channel saved_ = nullptr, console_ = nullptr;
};

}  // namespace vtdm_test

#endif
