// The host API's members keyed by an iSCSI device, discovery portal, target
// or session handle: logins and logouts, discovery portals, persistent
// logins, session detach, the device's general configuration and its iface
// files, on the local road through the library and on the remote road
// through the host's agent. No secret reaches the trace. They are the rows
// of HostApiIscsiDevice.def, declared from them (HostApiRows.h).
#ifndef VTDM_CLI_HOST_API_ISCSI_DEVICE_H
#define VTDM_CLI_HOST_API_ISCSI_DEVICE_H

#include "HostApi.h"

#endif
