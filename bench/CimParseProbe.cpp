// Parses one CIM-XML response file with the command line utility's parser;
// exits 0 when it was read whole, 1 when not (a NUL byte, which a response
// text cannot carry, fails the parse), 2 when the file is unreadable.
// The parser is given the file's bytes where they are, as it reads a
// response held in a buffer: mapped, with no copy of the probe's own, so
// that the figure is the parser's.
//   cim_parse_probe <file>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CimInstance.h"
#include "CimResponse.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 2;
  const size_t size = static_cast<size_t>(st.st_size);
  const char* text = "";
  void* mapped = MAP_FAILED;
  if (size != 0) {
    mapped = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    if (mapped == MAP_FAILED) return 2;
    text = static_cast<const char*>(mapped);
  }
  close(fd);
  int status;
  {
    CimResponse response;
    status = response.Parse(text, size, "root/ns") != nullptr ? 0 : 1;
  }
  if (mapped != MAP_FAILED) munmap(mapped, size);
  return status;
}
