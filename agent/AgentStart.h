// The process skeleton of vtlxremote: start-up, registration of program
// 252525 version 1 on UDP and TCP with the portmapper, the RPC loop, and the
// clean-up that runs when the loop ends or a terminating signal arrives.
#ifndef VTLX_AGENT_START_H
#define VTLX_AGENT_START_H

// The start-up sequence: properties paths, log settings, signal actions, the
// global critical section, the management library (exit 1 when it does not
// start), the event-polling thread and the warm-up calls.
void init(int argc, char** argv);

// Registers the program and serves requests until the loop ends or a
// terminating signal arrives; never returns.
[[noreturn]] void ServeRequests();

// Log, free the retained responses, stop the library, withdraw the program's
// registration, stop the polling thread.
void cleanup();

#endif
