// Test support: a portmapper of the process's own. A program that registers
// an agent moves into a network and mount namespace of its own, with the
// loopback interface up, a private /run (where rpcbind keeps its socket and
// lock) and an rpcbind that it starts and stops: its agents register there,
// beside the agents of every other test program and beside a vtlxremote
// served by the machine's own portmapper.
#ifndef VTDM_TEST_PRIVATE_PORTMAPPER_H
#define VTDM_TEST_PRIVATE_PORTMAPPER_H

#include <string>

namespace vtdm_test {

enum class PortmapperPlace {
  kPrivate,     // namespaces made and rpcbind answering
  kMachine,     // namespaces not permitted: the machine's portmapper is shared
  kFailed,      // namespaces made but no rpcbind answers: nothing can register
};

// Enters the namespaces and starts rpcbind (stopped at exit, and by its
// keeper when this process dies however it dies). Call once, early in main,
// before any thread starts: a process of several threads cannot leave its
// mount namespace. *why gets the reason for kMachine and kFailed.
PortmapperPlace EnterPrivatePortmapper(std::string* why);

// True once EnterPrivatePortmapper gave kPrivate.
bool HasPrivatePortmapper();

// For test programs: the test main enters the private portmapper when the
// program asked for it (see PortmapperProgram.cpp, linked by CMake's
// vtdm_tests(... PORTMAPPER)).
void UsePrivatePortmapper();
bool PrivatePortmapperWanted();

}  // namespace vtdm_test

#endif
