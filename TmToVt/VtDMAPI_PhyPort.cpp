#include "VtDMAPIFrame.h"

#include "VtDMAPI_PhyPort.def"
