// Statuses of the command line utility's commands. Codes 0 to 52 are the
// general statuses, each with a text in CliStatusTable; codes from 1000 up
// are the command framework's and the shell's own.
#ifndef VTDM_CLI_SHELL_CLI_STATUS_H
#define VTDM_CLI_SHELL_CLI_STATUS_H

#include <cstdint>

// General statuses (the ones the framework and the shell name).
enum : int {
  kCliStatusOk = 0,
  kCliStatusQuit = 1,
  kCliStatusImproperUsage = 2,
  kCliStatusAdapterNotFound = 3,
  kCliStatusInitFailure = 6,
  kCliStatusUnknownCommand = 8,
  kCliStatusFeatureNotSupported = 16,
  kCliStatusRebootRequired = 18,
  kCliStatusNoPrivilege = 20,
  kCliStatusInvalidValue = 31,
  kCliStatusCmdNotQuoted = 41,
  kCliStatusBreak = 48,
};

// Framework and shell codes.
enum : int {
  kCliNotHandled = 1000,             // no handler or list callback; IsLeaf of a leaf
  kCliQuitShell = 1001,              // ends the interactive shell like status 1
  kCliNotApplicable = 1002,          // not applicable to the selected object
  kCliNoTargetSelected = 1003,       // no target item selected
  kCliInvalidContext = 1004,         // the current target type is not served
  kCliDeviceNotFound = 1006,         // device not found or not selectable
  kCliInvalidParameters = 1042,      // the framework prints the usage
  kCliUnknownCommandOrTarget = 1046, // "Unknown command or invalid target identifier!"
  kCliUsageRequested = 1049,         // the framework prints the usage
  kCliHostNameNotFound = 1070,       // removehost of an unknown host
};

// Statuses the host and adapter commands answer.
enum : int {
  kCliStatusOSNotSupported = 11,        // "Current OS is not supported."
  kCliStatusInvalidResourceParam = 25,  // "Invalid Resource Parameter specified."
  kCliOperationFailed = 1058,           // the operation failed; its own message says how
  kCliPasswordsDiffer = 1075,           // a new password and its verification differ
};

// One row of the table: the code and its text (every text ends in "\r\n";
// a text with "%s" takes one text argument).
struct CliStatusRow {
  uint64_t code;
  const char* text;
};

// The rows in code order, ended by {0xFFFFFFFF, null}. Codes 21 and 22 have
// no row, so a row's position is not its code: look texts up by code.
extern const CliStatusRow CliStatusTable[];

// The text of a general status; null for a code without a row.
const char* CliStatusText(int code);

// Prints the text of a general status in the colour given, with the text
// argument where the row has "%s" (an empty text when none is given), and
// returns the code. Prints nothing for a code without a row.
int PrintCliStatus(uint16_t colour, int code, const char* argument = nullptr);

#endif
