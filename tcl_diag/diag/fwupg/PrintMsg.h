// The console side of the NVRAM commands and of the text files they read
// and write: a message on the interpreter's standard output, in colour on
// a terminal, and in-place case conversion of a line before it is parsed.
#ifndef VTDM_FWUPG_PRINT_MSG_H
#define VTDM_FWUPG_PRINT_MSG_H

// Console colours of print_msg.
enum : int { kMsgFailure = 1, kMsgNote = 2, kMsgSuccess = 6, kMsgInfo = 7 };
// Writes the text to the interpreter's standard output and flushes it, in
// the given foreground colour set and restored through the colour layers
// (ConsoleColor.h), which colour a terminal only.
void print_msg(const char* text, int colour);

// The text converted in place to lower or upper case (C locale); 0.
int strtolwr(char* text);
int strtoupr(char* text);

#endif
