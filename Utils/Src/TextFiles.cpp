// See TextFiles.h.
#include "TextFiles.h"

#include "SysRoot.h"

#include <cstdio>

namespace vtdm {

std::string JoinPath(const char* dir, const char* name) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  return path;
}

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

FirstLine ReadFirstLine(const std::string& path, size_t max, std::string* line) {
  line->clear();
  FILE* f = fopen(RootPath(path).c_str(), "re");
  if (f == nullptr) return FirstLine::kNoFile;
  int c;
  while (line->size() < max && (c = getc(f)) != EOF) {
    line->push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  fclose(f);
  return line->empty() ? FirstLine::kEmpty : FirstLine::kRead;
}

}  // namespace vtdm
