// The usage texts of the adapter context's commands.
#ifndef VTDM_CLI_COMMANDS_PHY_ADAPTER_CMDS_USAGE_H
#define VTDM_CLI_COMMANDS_PHY_ADAPTER_CMDS_USAGE_H

// The text of a command id (1 to 3); null for any other id.
const char* PhyAdapterUsageText(unsigned int id);

#endif
