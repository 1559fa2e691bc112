// See TextFiles.h.
#include "TextFiles.h"

#include "SysRoot.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vtdm {

// The slash is added unconditionally, so "/a/" and "b" give "/a//b".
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
    // For an unterminated last line, end is the text size and start moves one past it, which ends
    // the loop. "a\n\nb" gives "a", "" and "b".
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

namespace {

// Takes over fd and closes it once reading ends. Anything read beyond the line feed is dropped
// with it.
FirstLine FirstLineOfDescriptor(int fd, size_t max, std::string* line) {
  if (fd < 0) return FirstLine::kNoFile;
  char buf[512];
  bool done = false;
  while (!done && line->size() < max) {
    // Never asks for more than the limit leaves: with max 1000 the requests are at most 512 and
    // then, after a full read, 488 bytes.
    size_t want = std::min(sizeof buf, max - line->size());
    ssize_t n = read(fd, buf, want);
    if (n < 0 && errno == EINTR) continue;
    // End of file and a read error both stop here; bytes already gathered still count as kRead,
    // while none at all gives kEmpty.
    if (n <= 0) break;
    const char* nl = static_cast<const char*>(memchr(buf, '\n', static_cast<size_t>(n)));
    size_t take = nl != nullptr ? static_cast<size_t>(nl - buf) + 1 : static_cast<size_t>(n);
    line->append(buf, take);
    done = nl != nullptr;
  }
  close(fd);
  return line->empty() ? FirstLine::kEmpty : FirstLine::kRead;
}

}  // namespace

FirstLine ReadFirstLine(const std::string& path, size_t max, std::string* line) {
  line->clear();
  // Read straight from the descriptor: a stream would stat the file and take
  // a buffer for every one of the many one-line files a discovery reads.
  return FirstLineOfDescriptor(open(RootPath(path).c_str(), O_RDONLY | O_CLOEXEC), max, line);
}

FirstLine ReadFirstLineAt(int dir, const char* name, size_t max, std::string* line) {
  line->clear();
  return FirstLineOfDescriptor(openat(dir, name, O_RDONLY | O_CLOEXEC), max, line);
}

}  // namespace vtdm
