#include "VtDMAPIFrame.h"

#include "VtDMAPI_Function.def"
