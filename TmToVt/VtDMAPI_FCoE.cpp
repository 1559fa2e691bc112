// Forwarders of the FCoE rows (see VtDMAPI.h).
#include "VtDMAPIFrame.h"
#include "VtDMAPI_FCoE.def"
