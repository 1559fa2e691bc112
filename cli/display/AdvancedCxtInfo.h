// "cfg Advanced": lists, shows, validates and sets the advanced driver
// parameters of the selected NIC device, port or adapter, or restores their
// defaults.
#ifndef VTDM_CLI_DISPLAY_ADVANCED_CXT_INFO_H
#define VTDM_CLI_DISPLAY_ADVANCED_CXT_INFO_H

#include "CmdProcessor.h"

// The command's body; args are all the words of "cfg Advanced", "Advanced"
// first. Answers a CLI status.
int processAdvanced(CmdArgs& args);

#endif
