// The usage texts of the host context's commands.
#ifndef VTDM_CLI_COMMANDS_HOST_CMDS_USAGE_H
#define VTDM_CLI_COMMANDS_HOST_CMDS_USAGE_H

// The text of a command id (1 to 18); null for any other id.
const char* HostUsageText(unsigned int id);

#endif
