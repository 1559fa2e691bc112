// The write of a changed resource configuration, the same for both
// families: the record, the TOE states that are to be written, and the
// commit, whose answer sets the utility's reboot flag.
#ifndef VTDM_CLI_RESOURCE_WRITE_H
#define VTDM_CLI_RESOURCE_WRITE_H

#include "FunctionResource.h"

class Function;

struct ResourceToeWrites {
  bool chimney;       // write the TOE chimney state
  bool chimneyValue;
  bool rss;           // write the TOE RSS state
  bool rssValue;
};

// 0 when written; the status of a failed step (with its text); 18 when the
// change waits for a restart of the computer, 17 when the commit failed.
int WriteResourceChange(Function* function, const RESOURCE_CFG& record, const ResourceToeWrites& toe);

#endif
