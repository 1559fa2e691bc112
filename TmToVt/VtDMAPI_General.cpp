// Forwarders of the General rows (see VtDMAPI.h).
#include "VtDMAPIFrame.h"
#include "VtDMAPI_General.def"
