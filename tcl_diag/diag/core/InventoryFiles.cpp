#include "InventoryFiles.h"

#include "SysRoot.h"
#include "TextFiles.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <glob.h>

namespace vtinv {

bool ReadPlatformFile(const std::string& path, std::string* text) {
  return vtdm::ReadFile(vtdm::RootPath(path), *text);
}

bool ReadPlatformLines(const std::string& path, std::vector<std::string>* lines) {
  lines->clear();
  std::string text;
  if (!ReadPlatformFile(path, &text)) return false;
  *lines = vtdm::SplitLines(text);
  return true;
}

bool ReadPlatformFirstLine(const std::string& path, std::string* line) {
  if (vtdm::ReadFirstLine(path, std::string::npos, line) != vtdm::FirstLine::kRead) return false;
  if (line->back() == '\n') line->pop_back();
  return true;
}

std::string GlobEscape(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '*' || c == '?' || c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

int GlobPlatform(const std::string& pattern, std::vector<std::string>* paths) {
  paths->clear();
  std::string rooted = vtdm::RootPath(pattern);
  // Only the root prefix is escaped; the pattern keeps its own special characters.
  std::string full = GlobEscape(rooted.substr(0, rooted.size() - pattern.size())) + pattern;
  glob_t g{};
  int rc = glob(full.c_str(), 0, nullptr, &g);
  if (rc == 0) {
    for (size_t i = 0; i < g.gl_pathc; ++i) paths->push_back(g.gl_pathv[i]);
  }
  globfree(&g);
  return rc;
}

std::string Format(const char* format, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, format);
  int n = vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  va_start(ap, format);
  vsnprintf(&out[0], out.size(), format, ap);
  va_end(ap);
  out.resize(static_cast<size_t>(n));
  return out;
}

namespace {

// What "%0<width>x" writes.
void AppendHex(std::string* out, unsigned v, unsigned width) {
  char digits[8];
  unsigned n = 0;
  do {
    digits[n++] = "0123456789abcdef"[v & 0xF];
    v >>= 4;
  } while (v != 0);
  for (; width > n; --width) out->push_back('0');
  while (n > 0) out->push_back(digits[--n]);
}

}  // namespace

std::string HexDigits(unsigned v, unsigned width) {
  std::string out;
  AppendHex(&out, v, width);
  return out;
}

std::string PciFunctionFolder(unsigned domain, unsigned bus, unsigned dev, int fn) {
  std::string out;
  out.reserve(48);
  out.append("/sys/bus/pci/devices/");
  AppendHex(&out, domain, 4);
  out.push_back(':');
  AppendHex(&out, bus, 2);
  out.push_back(':');
  AppendHex(&out, dev, 2);
  out.push_back('.');
  out += std::to_string(fn);
  return out;
}

std::string TrimRight(const std::string& text) {
  size_t n = text.size();
  while (n > 0 && isspace(static_cast<unsigned char>(text[n - 1]))) --n;
  return text.substr(0, n);
}

}  // namespace vtinv
