// Interface control through NetworkManager ("nmcli") when it runs and manages
// the interface, else through the distribution's "ifdown"/"ifup"; the way an
// interface was taken down is kept in the adapter record (conn_down_state) so
// that it comes back the same way. And the byte and packet counters of an
// interface as "ip -s link" shows them (virtual functions' statistics).
//
// Every program runs from an argument vector (never a shell); what the
// commands once filtered with grep is filtered here, on whole interface
// names. Results: 0, or 201 (8 for ReadVfStats) with the failure logged.
#ifndef VTDM_CORE_NETWORK_MANAGER_H
#define VTDM_CORE_NETWORK_MANAGER_H

#include <cstdint>

struct _ADAPTER_INFO;

// 2 for the command syntax with the "general" object, 1 for the older one,
// 0 when it could not be learned; learned once per process.
uint32_t nmcliVersion();
uint32_t IsNmcliAvailable(bool* available);
uint32_t IsNetworkManagerRunning(bool* running);
uint32_t IfaceControlledByNM(const _ADAPTER_INFO* adapter, bool* managed);
uint32_t DevIsAvailForNetworkManager(const _ADAPTER_INFO* adapter);
uint32_t GetConUuidFromNetworkManager(_ADAPTER_INFO* adapter);
uint32_t DisconDevFromNetworkManager(const _ADAPTER_INFO* adapter);

// Takes the interface down (conn_down_state 2 through NetworkManager, 1 with
// ifdown) and brings it back the same way; sock is the caller's control
// socket for the interface flags.
int BringDownConnection(_ADAPTER_INFO* adapter, int sock);
int BringUpConnection(_ADAPTER_INFO* adapter, int sock);

// The sent and received bytes and packets of an interface: 0 or 8.
uint32_t ReadVfStats(const char* ifname, uint64_t* sentBytes, uint64_t* sentPkts, uint64_t* recvBytes,
                     uint64_t* recvPkts);

// Forgets the learned nmcli syntax (tests that change the program).
void ResetNmcliVersion();

#endif
