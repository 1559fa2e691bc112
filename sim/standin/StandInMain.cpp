// vtsim-standin: the compiled stand-ins of a simulated host's programs, run
// through links named after the program they stand in for.
#include "EthtoolStandIn.h"
#include "ScsiStandIn.h"
#include "StandInPlace.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct StandIn {
  const char* name;
  int (*run)(const vtdm::standin::StandInPlace& place, const std::vector<std::string>& args);
};
const StandIn kStandIns[] = {
    {"ethtool", vtdm::standin::RunEthtool},
    {"sg_inq", vtdm::standin::RunSgInq},
    {"sg_readcap", vtdm::standin::RunSgReadcap},
    {"lsblk", vtdm::standin::RunLsblk},
};

}  // namespace

int main(int argc, char** argv) {
  const vtdm::standin::StandInPlace place = vtdm::standin::FindPlace(argc > 0 ? argv[0] : nullptr);
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  for (const StandIn& s : kStandIns)
    if (place.name == s.name) {
      vtdm::standin::LogArguments(place, args);
      return s.run(place, args);
    }
  fprintf(stderr, "vtsim-standin: \"%s\" is no program of a simulated host; run it through a host's link\n",
          place.name.c_str());
  return 2;
}
