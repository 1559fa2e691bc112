// The host API's FCoE members: an FCoE device's record, counters and general
// and boot configuration, its VN ports and their states, the NPIV virtual
// ports made, removed and looked for on it, the targets and LUNs its VN
// ports see, from the library on a local host or from its agent on a remote
// one. The members that are rows of HostApiFCoE.def are declared from their
// rows (HostApiRows.h).
#ifndef VTDM_CLI_HOST_API_FCOE_H
#define VTDM_CLI_HOST_API_FCOE_H

#include "GamRecords.h"
#include "HostApiRows.h"

#include <cstdint>

#endif
