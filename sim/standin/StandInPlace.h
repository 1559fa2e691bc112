// Where a compiled stand-in program of a simulated host runs. The host's
// usr/sbin and usr/bin hold links to this program named after the programs
// it stands in for; like the shell stand-ins, it finds the host it belongs
// to from the path it was started by (<root>/usr/sbin/<name>), never from
// the environment, so a program run on one root answers from that root only.
#ifndef VTDM_SIM_STANDIN_STAND_IN_PLACE_H
#define VTDM_SIM_STANDIN_STAND_IN_PLACE_H

#include <string>
#include <vector>

namespace vtdm {
namespace standin {

struct StandInPlace {
  std::string root;  // the simulated root, as "<folder of the link>/../.."
  std::string name;  // the program stood in for: the link's own name
};

// The place of this run: the path the kernel started (the link, not its
// target), else argv0.
StandInPlace FindPlace(const char* argv0);

// Appends the argument vector, joined by spaces, as one line to
// <root>/sim/log/<name>.log, as every stand-in does, so that a test can
// count the programs the suite ran. False when the line was not written
// (the run goes on: only the count is lost).
bool LogArguments(const StandInPlace& place, const std::vector<std::string>& args);

}  // namespace standin
}  // namespace vtdm

#endif
