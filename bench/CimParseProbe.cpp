// Parses one CIM-XML response file with the command line utility's parser;
// exits 0 when it was read whole, 1 when not, 2 when the file is unreadable.
// The file is read in one piece, as the parser gets a response, so that the
// figure is the parser's.
//   cim_parse_probe <file>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "CimInstance.h"
#include "CimResponse.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const int fd = open(argv[1], O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) return 2;
  std::string text(static_cast<size_t>(st.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = read(fd, &text[got], text.size() - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got != text.size()) return 2;
  CimResponse response;
  return response.Parse(TslyString(text), "root/ns") != nullptr ? 0 : 1;
}
