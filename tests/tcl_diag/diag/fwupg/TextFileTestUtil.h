// What the text-file tests share: a private folder for the files, the
// console (the interpreter's standard output, where print_msg writes)
// captured into a file, and hand-written goldens.
#ifndef VTDM_TESTS_FWUPG_TEXT_FILE_TEST_UTIL_H
#define VTDM_TESTS_FWUPG_TEXT_FILE_TEST_UTIL_H

#include "TestRoot.h"

#include <gtest/gtest.h>
#include <tcl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vtdm_test {

class TextFileFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    console_path_ = dir_.path() + "/console";
    Tcl_FindExecutable(nullptr);  // Tcl's channels need the library set up
    saved_ = Tcl_GetStdChannel(TCL_STDOUT);
    console_ = Tcl_OpenFileChannel(nullptr, console_path_.c_str(), "w", 0600);
    ASSERT_NE(nullptr, console_);
    Tcl_SetStdChannel(console_, TCL_STDOUT);
  }
  void TearDown() override {
    Tcl_SetStdChannel(saved_, TCL_STDOUT);
    if (console_ != nullptr) Tcl_Close(nullptr, console_);
  }

  // A path in the folder.
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  std::string Put(const std::string& name, const std::string& text) const {
    WriteText(Path(name), text);
    return Path(name);
  }
  // What print_msg wrote since the last call.
  std::string Console() {
    Tcl_Flush(console_);
    const std::string all = ReadText(console_path_);
    std::string fresh = all.substr(std::min(read_, all.size()));
    read_ = all.size();
    return fresh;
  }
  static std::string Golden(const std::string& name) {
    return ReadText(std::string(VTDM_FWUPG_GOLDEN_DIR) + "/" + name);
  }

 private:
  ScopedTempDir dir_{"text"};
  std::string console_path_;
  Tcl_Channel saved_ = nullptr, console_ = nullptr;
  size_t read_ = 0;
};

// Image words as they come from NVRAM: most significant byte first.
inline void PutNetWord(std::vector<uint8_t>* image, size_t at, uint32_t value) {
  if (image->size() < at + 4) image->resize(at + 4, 0);
  for (int i = 0; i < 4; ++i) (*image)[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}
// A word of an image in host order.
inline uint32_t HostWord(const std::vector<uint8_t>& image, size_t at) {
  uint32_t w = 0;
  memcpy(&w, image.data() + at, 4);
  return w;
}

}  // namespace vtdm_test

#endif
