// The status a command that applies a configuration file (NIC partitioning,
// SR-IOV, VLAN table, a port's boot configuration) ends with, so that a
// refused file is not reported as a success: a one-shot run exits with it.
#ifndef VTDM_CLI_DISPLAY_CONFIG_APPLY_STATUS_H
#define VTDM_CLI_DISPLAY_CONFIG_APPLY_STATUS_H

#include <cstdint>

// The status an apply ends its command with for the commit's status: 0 when
// the adapter took the file (a restart to follow is the restart flag's), the
// commit's own status when the adapter refused it, kCliOperationFailed for a
// refusal without a status of its own the command could answer (1 and 2 end
// the shell or ask for the usage, 1000 and above are the framework's).
int ApplyStatusOfCommit(uint32_t status);

#endif
