#include "VtDMAPIFrame.h"

#include "VtDMAPI_Host.def"
