// The usage texts of the iSCSI device context's commands, by command id.
#ifndef VTDM_CLI_COMMANDS_ISCSI_CMDS_USAGE_H
#define VTDM_CLI_COMMANDS_ISCSI_CMDS_USAGE_H

// The text of command id 1 to 10; null for another id.
const char* IscsiUsageText(unsigned int id);
// The second text of "cfg" (id 2), printed on Linux hosts after the first:
// the iface-file form of the command.
const char* IscsiCfgIfaceUsageText();

#endif
