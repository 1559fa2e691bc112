// vtsim: builds simulated hosts (see VtsimCli.h).
#include "VtsimCli.h"

#include <iostream>

#include "AgentPassword.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // Handled here because it reads standard input, which VtsimMain is not given; extra words end in
  // its usage error.
  if (args.size() == 1 && args[0] == "agent-password") return vtdm::simhost::SetAgentPassword(std::cin, std::cerr);
  return vtdm::simhost::VtsimMain(args, std::cout, std::cerr);
}
