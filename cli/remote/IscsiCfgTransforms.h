// The transforms of the host's iSCSI configuration between the host API's
// records and the agent's wire records (a non-zero direction: wire to host
// API). Secrets travel as the texts they are; the agent answers them blank.
#ifndef VTDM_CLI_ISCSI_CFG_TRANSFORMS_H
#define VTDM_CLI_ISCSI_CFG_TRANSFORMS_H

#include "GamRecords.h"
#include "RemoteDispatch.h"

// The boot configuration, expanded from its field lists. Toward the host
// API the three addresses are read as the type of the first one says (the
// IPv4 or IPv6 text); toward the wire each is written by its own family.
void gu_xform_GamIscsiBootCfg_And_RpcIscsiBootCfg(GAM_ISCSI_BOOT_CFG_INFO* record, IscsiBootCfg* wire,
                                                  int toHostApi);

#endif
