// Helpers for the tests of the simulated-host builder: build a host into a
// temporary folder, read its files, run code with it as the root.
#ifndef VTDM_TESTS_SIM_BUILDER_TEST_UTIL_H
#define VTDM_TESTS_SIM_BUILDER_TEST_UTIL_H

#include "HostBuilder.h"
#include "SysRoot.h"
#include "TestRoot.h"

#include <cstdint>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vtdm_test {

// Builds a bundled host or a description text into a fresh folder; answers the root.
inline std::string BuildInTemp(const std::string& nameOrText, vtdm::simhost::BuildStats* stats = nullptr) {
  std::string root = MakeTempDir("host") + "/root";
  const char* bundled = vtdm::simhost::BundledHostText(nameOrText);
  std::string text = bundled != nullptr ? bundled : nameOrText;
  std::string err;
  vtdm::simhost::BuildStats s;
  EXPECT_TRUE(vtdm::simhost::BuildHostFromText(text, bundled ? nameOrText : "test", root, &s, &err)) << err;
  if (stats != nullptr) *stats = s;
  return root;
}

inline std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::string s = ReadText(path);
  return std::vector<uint8_t>(s.begin(), s.end());
}

inline uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline uint32_t Le32(const std::vector<uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }

// The first line of a file without its newline.
inline std::string FirstLine(const std::string& path) {
  std::string s = ReadText(path);
  size_t nl = s.find('\n');
  return nl == std::string::npos ? s : s.substr(0, nl);
}

inline unsigned long HexValue(const std::string& path) { return strtoul(FirstLine(path).c_str(), nullptr, 0); }

inline bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

}  // namespace vtdm_test

#endif
