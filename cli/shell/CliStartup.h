// Start-up pieces of the command line utility: the banner, the leading
// global flags, the argument vector and the signal handling.
#ifndef VTDM_CLI_SHELL_CLI_STARTUP_H
#define VTDM_CLI_SHELL_CLI_STARTUP_H

#include <cstdint>

#include "CmdProcessor.h"

extern const char kCliProductName[];
extern const char kCliProductVersion[];

// Prints the product name and version line.
void PrintCliBanner();

// Reads argv[1], argv[2], ... while each word is "-debug" (0x1) or "-eng"
// (0x8), ignoring case; returns their bits. firstWordIndex receives the index
// of the first other word (argc when there is none).
uint32_t ParseGlobalFlags(int argc, char** argv, uint32_t& firstWordIndex);

// The command words from argv[firstWordIndex] on; when there are any, the
// run is one-shot (g_uFlags 0x4).
CmdArgs BuildCommandArgs(int argc, char** argv, uint32_t firstWordIndex);

// The handler of SIGINT, SIGABRT, SIGTERM and SIGQUIT. It only records the
// signal: SIGQUIT sets the break bit 0x10 of g_uFlags; the three others mark
// the process for closing. The signal watcher acts on what it recorded.
void OnSignal(int signal);

// Installs OnSignal for SIGINT, SIGABRT, SIGTERM and SIGQUIT (in this order)
// and starts the signal watcher, a thread that acts on each recorded signal:
// a break is noted in the debug log and the program goes on; a closing
// signal is noted in the debug log ("Closing...") and ends the process at
// once through SIGINT's default action, without saving anything.
void InstallSignalHandlers();

// Reads one byte of the user's input from fd, waiting until one comes or
// the user asks for a break (Ctrl-\), whichever thread the break signal
// reached and even when it came just before the wait: 1 with the byte, 0 on
// a break (the break bit is set) or at the end of input, -1 on a read error.
int ReadInputByteOrBreak(int fd, char& byte);

// Acts on the signals recorded so far (what the watcher does when woken).
void ActOnRecordedSignals();

// What the program does on a closing signal just before it ends (the
// program registers it: giving up the shared segment); none by default.
void SetClosingAction(void (*action)());

#endif
