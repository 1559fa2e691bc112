// Parses one CIM-XML response file with the command line utility's parser;
// exits 0 when it was read whole, 1 when not, 2 when the file is unreadable
// (or holds a NUL byte, which a response text cannot carry).
// The file is read in one piece, as the parser gets a response, so that the
// figure is the parser's: its bytes are mapped and copied once, into the
// text the parser is given, with no buffer of the probe's own between.
//   cim_parse_probe <file>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "CimInstance.h"
#include "CimResponse.h"

namespace {

// The file's bytes as a text; false when they cannot be read. A mapping
// whose last page the file does not fill ends in zeros, which end the text;
// a file of whole pages is read into a buffer one byte longer.
bool ReadText(int fd, size_t size, TslyString& text) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  if (size % page != 0) {
    void* mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return false;
    text = static_cast<const char*>(mapped);
    munmap(mapped, size);
  } else {
    char* buffer = static_cast<char*>(malloc(size + 1));
    if (buffer == nullptr) return false;
    size_t got = 0;
    while (got < size) {
      const ssize_t n = read(fd, buffer + got, size - got);
      if (n <= 0) break;
      got += static_cast<size_t>(n);
    }
    buffer[got] = '\0';
    text = buffer;
    free(buffer);
  }
  return static_cast<size_t>(text.GetLength()) == size;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 2;
  TslyString text;
  const bool read = ReadText(fd, static_cast<size_t>(st.st_size), text);
  close(fd);
  if (!read) return 2;
  CimResponse response;
  return response.Parse(text, "root/ns") != nullptr ? 0 : 1;
}
