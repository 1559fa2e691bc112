// "cfg Advanced" of the virtual bus device context is not carried by this
// build yet: the command changes nothing and says the feature is not
// available.
#include "VbdAdvanced.h"

#include "TargetKindCommon.h"

int ProcessAdvanced(CmdArgs&) { return cmds::ReportUnavailable(); }
