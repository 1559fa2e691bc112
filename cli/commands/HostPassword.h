// The agent password change of the host context ("updatepassword"): reads
// the five options, checks them and asks the host's agent to change its
// configuration password.
#ifndef VTDM_CLI_COMMANDS_HOST_PASSWORD_H
#define VTDM_CLI_COMMANDS_HOST_PASSWORD_H

#include "CmdProcessor.h"

class Host;

// 0, or the command's status after its message: 1042 a value missing or too
// long, 1075 the new password and its verification differ, 1058 the agent
// refused or the change failed.
int UpdateAgentPassword(Host* host, const CmdArgs& args);

#endif
