// The management library's first function on a PCI bus, for the probes that
// run one library operation on an adapter of the demo host.
#ifndef VTDM_BENCH_FUNCTION_ON_BUS_H
#define VTDM_BENCH_FUNCTION_ON_BUS_H

#include "VtDMAPI.h"

namespace bench {

// The handle of the first function on the bus; 0 when none. The library is
// initialised.
VtDM_UINT32 FunctionOnBus(VtDM_UINT32 bus);

}  // namespace bench

#endif
