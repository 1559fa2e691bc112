// The QoS/DCBX parameter block written to the library's debug log as a
// readable report (level 8): a diagnostic routine of the function-level C API.
#ifndef VTDM_VT_DCBX_TRACE_H
#define VTDM_VT_DCBX_TRACE_H

#include "VtDMPortRecords.h"

// QoS on or off; then, by the bits of Valid_Fields, the current (0x1) and
// hardware (0x2) capabilities and the operational (0x4) and remote (0x8)
// traffic-class mappings, in that order.
void PrintDCBXParams(const VtDM_QOS_DCBX_PARAMS* params);

#endif
