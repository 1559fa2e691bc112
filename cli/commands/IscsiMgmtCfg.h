// "cfg iSCSIMgmt ..." of the iSCSI device context, after its context and
// category checks: the parameter table shown, one parameter shown or set,
// or one iface file added, edited or deleted.
#ifndef VTDM_CLI_COMMANDS_ISCSI_MGMT_CFG_H
#define VTDM_CLI_COMMANDS_ISCSI_MGMT_CFG_H

#include "CmdProcessor.h"

int IscsiMgmtCfg(CmdArgs& args);

#endif
