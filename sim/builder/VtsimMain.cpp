// vtsim: builds simulated hosts (see VtsimCli.h).
#include "VtsimCli.h"

#include <iostream>

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return vtdm::simhost::VtsimMain(args, std::cout, std::cerr);
}
