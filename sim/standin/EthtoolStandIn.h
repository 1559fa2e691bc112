// ethtool of a simulated host. The suite's own requests reach the simulated
// adapters through the driver seam; this program answers the two commands
// the suite runs as a program, for ports of the Zr4 network driver (ozde):
//   -d IF        the driver's debug dump, as address, colon, two tabs and the
//                bytes, 16 a line, under a title line and a column header.
//                Its records (length in three bytes, least significant
//                first, a feature byte, the payload) are: idle check
//                (feature 1, engine 0) with four zero bytes; the NVM
//                configuration (feature 9): the adapter's configuration image
//                (4,240 bytes at 0x10C000 of its secure NVRAM), each word
//                most significant byte first; the default configuration
//                (feature 10) with six zero bytes; the NVM metadata (feature
//                11): the META text at 0x10E000, up to its first NUL.
//   -f IF FILE   the driver's flash interface: it loads FILE from the root's
//                lib/firmware, so a missing file fails with "No such file or
//                directory"; other drivers do not implement flashing.
// Anything else is refused as not simulated. Failures go to standard error
// with the real program's texts and exit codes.
#ifndef VTDM_SIM_STANDIN_ETHTOOL_STAND_IN_H
#define VTDM_SIM_STANDIN_ETHTOOL_STAND_IN_H

#include "StandInPlace.h"

#include <string>
#include <vector>

namespace vtdm {
namespace standin {

// args: the arguments after the program's name. Returns the exit code.
int RunEthtool(const StandInPlace& place, const std::vector<std::string>& args);

}  // namespace standin
}  // namespace vtdm

#endif
