#include "VtDMAPIFrame.h"

#include "VtDMAPI_Params.def"
