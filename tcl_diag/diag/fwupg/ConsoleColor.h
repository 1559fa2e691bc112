// Terminal colours of the console messages, in three layers that pass the
// same two numbers down: the command set's (sc_), the diagnostics' (dg_os_)
// and the operating system's (os_if_), which writes the escape sequence to
// the process's standard output. A (U8 a, U8 b) pair is written as
// "\033[<b><a>m": print_msg asks for b = 3 (foreground) and a = the colour.
//
// The sequences go out only while standard output is a terminal: a file or
// a pipe gets the messages as plain text.
#ifndef VTDM_FWUPG_CONSOLE_COLOR_H
#define VTDM_FWUPG_CONSOLE_COLOR_H

#include <cstdint>

typedef uint8_t U8;

void os_if_change_color(U8 a, U8 b);
void os_if_restore_color();
void dg_os_change_color(U8 a, U8 b);
void dg_os_restore_color();
void sc_change_color(U8 a, U8 b);
void sc_restore_color();

#endif
