// Forwarders of the iSCSI configuration and view rows (see VtDMAPI.h).
#include "VtDMAPIFrame.h"
#include "VtDMAPI_iSCSICfg.def"
