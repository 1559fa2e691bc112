// "cfg Advanced" in the virtual bus device context: lists, shows, sets or
// restores the advanced driver parameters of the selected function.
#ifndef VTDM_CLI_COMMANDS_VBD_ADVANCED_H
#define VTDM_CLI_COMMANDS_VBD_ADVANCED_H

#include "CmdProcessor.h"

// The command's body; args are all the words of "cfg Advanced", "Advanced"
// first. Answers a CLI status.
int ProcessAdvanced(CmdArgs& args);

#endif
