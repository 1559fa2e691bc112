// "cfg Advanced" is not carried by this build yet: the command changes
// nothing and says the feature is not available.
#include "AdvancedCxtInfo.h"

#include "CliConsole.h"
#include "CliStatus.h"

int processAdvanced(CmdArgs&) {
  LogPrintf(kColourError, "%s\n", CliStatusText(kCliStatusFeatureNotSupported));
  return kCliStatusFeatureNotSupported;
}
