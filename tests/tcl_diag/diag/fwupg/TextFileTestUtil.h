// What the text-file tests share: a private folder for the files, the
// console (the interpreter's standard output, where print_msg writes)
// captured into a file, and hand-written goldens.
#ifndef VTDM_TESTS_FWUPG_TEXT_FILE_TEST_UTIL_H
#define VTDM_TESTS_FWUPG_TEXT_FILE_TEST_UTIL_H

#include "ConsoleCapture.h"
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
    Tcl_FindExecutable(nullptr);  // Tcl's channels need the library set up
    ASSERT_TRUE(console_.Start(dir_.path() + "/console"));
  }
  void TearDown() override { console_.Stop(); }

  // A path in the folder.
  std::string Path(const std::string& name) const { return dir_.path() + "/" + name; }
  std::string Put(const std::string& name, const std::string& text) const {
    WriteText(Path(name), text);
    return Path(name);
  }
  // What print_msg wrote since the last call.
  std::string Console() { return console_.Fresh(); }
  static std::string Golden(const std::string& name) {
    return ReadText(std::string(VTDM_FWUPG_GOLDEN_DIR) + "/" + name);
  }

 private:
  ScopedTempDir dir_{"text"};
  ConsoleCapture console_;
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
