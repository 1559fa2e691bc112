#include "VtDMAPIFrame.h"

#include "VtDMAPI_iSCSIDevice.def"
