// Reading and writing the NVRAM images' text files (see TextFileIo.h).
#include "TextFileIo.h"

#include <arpa/inet.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool ReadTextFileLines(const char* path, std::vector<std::string>* lines) {
  lines->clear();
  if (path == nullptr || access(path, R_OK | W_OK) != 0) return false;
  FILE* in = fopen(path, "re");
  if (in == nullptr) return false;
  std::string line;
  for (int c; (c = fgetc(in)) != EOF;) {
    line += static_cast<char>(c);
    if (c == '\n') lines->push_back(std::move(line)), line.clear();
  }
  if (!line.empty()) lines->push_back(line);
  fclose(in);
  return true;
}

int OpenTextDump(const char* path) {
  if (path == nullptr) return kTextFileFailed;
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) return kTextFileFailed;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return kTextFileFailed;
  }
  if (st.st_size > 0) {
    close(fd);
    return kTextFileNotEmpty;
  }
  return fd;
}

bool WriteTextDump(int fd, const std::string& text) {
  size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<size_t>(n);
  }
  return close(fd) == 0 && ok;
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

void remove_white_spaces(const char* src, uint32_t count, char* dst) {
  if (dst == nullptr) return;
  const std::string kept = src != nullptr ? TrimBlanks(std::string(src, strnlen(src, count))) : std::string();
  memcpy(dst, kept.c_str(), kept.size() + 1);
}

uint32_t write_text_file(const char* path, const uint8_t* text) {
  constexpr uint32_t kNoText = 2, kCannotCreate = 50;
  if (text == nullptr) return kNoText;
  const int fd = OpenTextDump(path);
  if (fd < 0) return kCannotCreate;
  return WriteTextDump(fd, reinterpret_cast<const char*>(text)) ? 0 : kCannotCreate;
}

long TextRevisionValue(const std::string& line) {
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return -1;
  const char* text = line.c_str() + eq + 1;
  char* end = nullptr;
  const unsigned long v = strtoul(text, &end, 16);
  return end == text ? -1 : static_cast<long>(v);
}

uint32_t ImageNetWord(const uint8_t* at) {
  uint32_t w;
  memcpy(&w, at, 4);
  return ntohl(w);
}
