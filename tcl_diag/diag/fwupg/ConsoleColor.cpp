// The colour layers of the console messages (see ConsoleColor.h).
#include "ConsoleColor.h"

#include <unistd.h>

#include <cstdio>

void os_if_change_color(U8 a, U8 b) {
  if (isatty(STDOUT_FILENO) == 0) return;
  printf("\033[%u%um", static_cast<unsigned>(b), static_cast<unsigned>(a));
  fflush(stdout);
}

void os_if_restore_color() {
  if (isatty(STDOUT_FILENO) == 0) return;
  fwrite("\033[0m", 1, 4, stdout);
  fflush(stdout);
}

void dg_os_change_color(U8 a, U8 b) { os_if_change_color(a, b); }
void dg_os_restore_color() { os_if_restore_color(); }
void sc_change_color(U8 a, U8 b) { dg_os_change_color(a, b); }
void sc_restore_color() { dg_os_restore_color(); }
