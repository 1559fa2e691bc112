// Forwarders of the HandleMgmt rows (see VtDMAPI.h).
#include "VtDMAPIFrame.h"
#include "VtDMAPI_HandleMgmt.def"
