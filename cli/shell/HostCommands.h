// The connection of hosts with a progress wait, the discovery of an address
// range on a worker thread, the hidden password prompt and the address range
// check shared by the host commands of the main processor (addhost,
// removehost, removeallhosts, discoverhost).
#ifndef VTDM_CLI_SHELL_HOST_COMMANDS_H
#define VTDM_CLI_SHELL_HOST_COMMANDS_H

#include <cstddef>
#include <vector>

#include "DataContainer.h"
#include "TargetItem.h"
#include "TslyString.h"

class CmdSettingsObj;

// The argument of DiscoverHostThreadProc.
struct DiscoverThreadArg {
  int Reserved = 0;                         // always 0
  CmdSettingsObj* Profile = nullptr;        // the template of every address
  TslyStringT<char> EndAddress;             // the last address of the range
  std::vector<DiscoveryProtocol> Entries;   // further ways to try, empty here
};

// The size of the password buffer of the hidden prompt, terminating zero
// included.
constexpr size_t kPasswordBufferSize = 1024;

// Connects the profile's host on a worker thread; the calling thread prints
// "." for every second the connection is still going on. The worker's status.
int ConnectHostWithProgress(CmdSettingsObj* profile);

// Thread routines: the argument is the profile (a DiscoverThreadArg for the
// discovery), the result the model's status as the thread's exit value.
// Connection types other than local and remote connect nothing and give 0.
void* ConnectHostThreadProc(void* profile);
void* DiscoverHostThreadProc(void* arg);

// One character from standard input, read with echo and line editing off
// (when standard input is a terminal; its settings are restored before the
// return). -1 at end of input or on a read error.
int ReadKeyNoEcho();

// The hidden password prompt: prints "enter password: ", echoes "*" for
// every character typed, takes backspace (8) as an erase, and ends at a
// carriage return, a line feed, end of input or a read error. The buffer
// receives at most size - 1 characters and a terminating zero; characters
// past that are dropped without an echo.
void ReadHiddenPassword(char* buffer, size_t size);
// The same after the prompt given.
void ReadHiddenText(const char* prompt, char* buffer, size_t size);

// Builds the host list (refresh: the hosts' data read again), once more when
// it came out empty while hosts are connected, and selects its first host
// unless a listed host is selected already. The new list.
std::vector<TargetItem> RefreshHostList(bool refresh);

// Checks a discovery range; a fault is printed. 0 for a valid range, 1 for a
// bad start, 2 for a bad or missing end, 3 when the addresses differ outside
// their last byte.
int CheckDiscoveryRange(const char* start, const char* end);

#endif
