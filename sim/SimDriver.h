// The two implementations of the driver seam. Internal to the seam.
#ifndef VTDM_SIM_DRIVER_H
#define VTDM_SIM_DRIVER_H

#include "DriverSeam.h"

namespace vtdm {

Driver& KernelDriverInstance();
Driver& SimDriverInstance();

}  // namespace vtdm

#endif
