#include "VtDMAPIFrame.h"

#include "VtDMAPI_HostiSCSI.def"
