// The SCSI tools of a simulated host: sg_inq, sg_readcap and lsblk. A LUN
// list runs them once for each LUN, so they are compiled rather than shell
// scripts: the shell's start-up and its byte-at-a-time reads were most of
// each run. They answer as the scripts they replace did, byte for byte:
//   - the device is the last argument that does not begin with '-' (lsblk
//     also skips the word after -o or --output); the device node is looked up
//     in the root's sim/dev-numbers ("kind major:minor /dev/node h:c:t:l"
//     lines), the LUN's answers in sim/scsi/<h:c:t:l>/ (type, vendor,
//     product, revision, size in MiB, lsblk), the first line of each;
//   - sg_inq: the standard INQUIRY text of the LUN's type (1: tape, any
//     other: disk) and its vendor, product and revision;
//   - sg_readcap: a disk's (type 0) capacity as 512-byte blocks and its size
//     in bytes, MiB and GB (two decimals, rounded); another type is refused
//     with exit code 9;
//   - lsblk: the LUN's lsblk lines, the last one ended by a line feed.
// A node no LUN owns is refused with the real program's text (sg_inq and
// sg_readcap: exit code 15; lsblk: 32, also for a LUN without lsblk lines).
#ifndef VTDM_SIM_STANDIN_SCSI_STAND_IN_H
#define VTDM_SIM_STANDIN_SCSI_STAND_IN_H

#include "StandInPlace.h"

#include <string>
#include <vector>

namespace vtdm {
namespace standin {

// args: the arguments after the program's name. Each returns the exit code.
int RunSgInq(const StandInPlace& place, const std::vector<std::string>& args);
int RunSgReadcap(const StandInPlace& place, const std::vector<std::string>& args);
int RunLsblk(const StandInPlace& place, const std::vector<std::string>& args);

}  // namespace standin
}  // namespace vtdm

#endif
