// Captures what the library's trace writes while a piece of code runs.
#ifndef VTDM_TEST_TRACE_CAPTURE_H
#define VTDM_TEST_TRACE_CAPTURE_H

#include "SysRoot.h"
#include "TestRoot.h"
#include "TslyDebug.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace vtdm_test {

// The trace written by f at the given debug level (the level is restored).
template <class F>
std::string CaptureTrace(uint32_t level, F&& f) {
  const std::string path = vtdm::RootPath("/tmp/test.log");
  std::remove(path.c_str());
  const uint32_t saved = TslyDebug::dwDbgLevel;
  TslyDebug::dwDbgLevel = level;
  f();
  TslyDebug::dwDbgLevel = saved;
  FILE* probe = std::fopen(path.c_str(), "r");
  if (probe == nullptr) return std::string();
  std::fclose(probe);
  return ReadText(path);
}

// How often text occurs in s.
inline int CountOf(const std::string& s, const std::string& text) {
  int n = 0;
  for (size_t at = s.find(text); at != std::string::npos; at = s.find(text, at + text.size())) ++n;
  return n;
}

}  // namespace vtdm_test

#endif
