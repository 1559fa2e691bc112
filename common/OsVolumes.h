// Which disks of the host stand behind a logical volume (GETOSVOLUMEINFO):
// the volume group from lvs, the group's physical volumes from pvs and their
// SCSI generic device from "lsscsi -g". The tools run from argument vectors
// through the program runner and their output is cut into columns here, so a
// volume name is never read by a shell or a sed address.
#ifndef VTLX_OS_VOLUMES_H
#define VTLX_OS_VOLUMES_H

#include <cstddef>

// The width of each text CoreGetPVS returns, terminator included; longer
// output is cut, as a tool's captured output always was.
constexpr size_t kVolumeTextWidth = 128;

// For one logical volume name: the physical volumes (each followed by one
// blank), the volume group and the generic device, each into a buffer of at
// least kVolumeTextWidth bytes. 0 when the group and its physical volumes
// were found (the device may still be empty), -1 otherwise.
int CoreGetPVS(const char* volume, char* physicalVolumes, char* volumeGroup, char* deviceName);

#endif
