#include "VtDMAPIFrame.h"

#include "VtDMAPI_Resource.def"
