// The floor the library's start is measured against: the files it reads on a
// host, read once each by a plain walk, with nothing made of them.
#ifndef VTDM_BENCH_PLAIN_WALK_H
#define VTDM_BENCH_PLAIN_WALK_H

#include <cstddef>
#include <string>

struct WalkStats {
  size_t files = 0;
  size_t bytes = 0;
  size_t dirs = 0;
};

// Reads, under root, what discovery reads: the interface, route, address and
// PCI tables of /proc, each network interface's and PCI function's sysfs
// files, the storage classes of /sys, the modules' versions, the ids files,
// the lease files, the firmware window of /dev/mem and the simulated
// adapters' state (what the drivers answer from).
WalkStats PlainWalk(const std::string& root);

#endif
