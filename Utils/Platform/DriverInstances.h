// The driver implementations the platform itself holds. Internal to the seam.
#ifndef VTDM_DRIVER_INSTANCES_H
#define VTDM_DRIVER_INSTANCES_H

#include "DriverSeam.h"

namespace vtdm {

// The real system calls, paths resolved under the root.
Driver& KernelDriverInstance();
// Refuses every request (ENODEV): a simulated root in a program that holds no
// simulated implementation.
Driver& RefusingDriverInstance();

}  // namespace vtdm

#endif
