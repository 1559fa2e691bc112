// Types of the host's operations that its interface class also shows.
#ifndef VTDM_OBJIMP_TMHOSTTYPES_H
#define VTDM_OBJIMP_TMHOSTTYPES_H

#include <cstdint>

// Kind of operating system the host runs.
enum eOSType : uint32_t {
  kWindows = 0,
  kLinux = 1,
  kVmwareESXi = 2,
};

#endif
