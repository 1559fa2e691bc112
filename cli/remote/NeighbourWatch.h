// Addresses the kernel gave up on. When an address of a network this machine
// is on does not answer the kernel's address resolution, the kernel marks its
// neighbour entry failed and reports "host unreachable" to each socket that
// sent to it, but it sends only so many such reports a second: with a whole
// range of silent addresses probed at once most reports are never made, and
// their probes waited out their limit. While a watch is open, a thread reads
// the kernel's neighbour-table changes (rtnetlink) and notes when the entry
// of each watched address failed, so that a probe stops once the kernel has
// given up on its address. Addresses reached through a router (whose own
// entry is not theirs) are never marked and wait as before.
#ifndef VTDM_CLI_REMOTE_NEIGHBOUR_WATCH_H
#define VTDM_CLI_REMOTE_NEIGHBOUR_WATCH_H

#include <netinet/in.h>

#include <chrono>
#include <vector>

// Opens a watch of the addresses (network byte order), closing an earlier
// one first; without rtnetlink nothing is watched. Closes the watch.
void gu_OpenNeighbourWatch(const std::vector<in_addr_t>& addresses);
void gu_CloseNeighbourWatch();

// Whether the kernel marked the address's neighbour entry failed at or after
// `since`, while a watch of it was open.
bool gu_NeighbourFailedSince(in_addr_t address, std::chrono::steady_clock::time_point since);

// A socket that waits for an answer from the address: when the kernel gives
// up on the address, the watch shuts the socket for reading, which wakes its
// wait (a read of it then gives 0). The socket is named gone before it is
// closed.
void gu_NeighbourWaiter(in_addr_t address, int socket);
void gu_NeighbourWaiterGone(int socket);

#endif
