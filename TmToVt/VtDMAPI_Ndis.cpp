// Forwarders of the Ndis rows (see VtDMAPI.h).
#include "VtDMAPIFrame.h"
#include "VtDMAPI_Ndis.def"
