// The usage texts of the FCoE device commands, by command id.
#ifndef VTDM_CLI_COMMANDS_FCOE_CMDS_USAGE_H
#define VTDM_CLI_COMMANDS_FCOE_CMDS_USAGE_H

// The text of ids 1 to 8 (2: the cfg text alone); null for any other.
const char* FcoeUsageText(unsigned int id);
// The cfg text's paragraph on "cfg Advanced".
extern const char kFcoeCfgAdvancedUsage[];

#endif
