// The vtsim command line: "vtsim build <demo|large|description-file> <root-folder>",
// "vtsim package <root-folder> <bdf> <package-file>".
#ifndef VTDM_SIM_BUILDER_VTSIM_CLI_H
#define VTDM_SIM_BUILDER_VTSIM_CLI_H

#include <ostream>
#include <string>
#include <vector>

namespace vtdm {
namespace simhost {

// Runs one command (args without the program name); answers the exit status:
// 0 done, 1 the build or the package failed, 2 a usage error.
int VtsimMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace simhost
}  // namespace vtdm

#endif
