#include "VtDMAPIFrame.h"

#include "VtDMAPI_Partition.def"
