// Parses one CIM-XML response file with the command line utility's parser;
// exits 0 when it was read whole, 1 when not, 2 when the file is unreadable.
//   cim_parse_probe <file>
#include <fstream>
#include <sstream>

#include "CimInstance.h"
#include "CimResponse.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) return 2;
  std::ostringstream text;
  text << in.rdbuf();
  CimResponse response;
  return response.Parse(TslyString(text.str()), "root/ns") != nullptr ? 0 : 1;
}
