// The colour layers and print_msg on a terminal (a pseudo-terminal in raw
// mode put where standard output is) and elsewhere (a pipe): the bytes the
// console gets, against the escape sequences written out by hand.
#include "ConsoleColor.h"
#include "PrintMsg.h"

#include <fcntl.h>
#include <tcl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

// Runs `write` with standard output on the given descriptor and answers
// what the other end read.
std::string ColorWritten(int into, int from, const std::function<void()>& write) {
  Tcl_FindExecutable(nullptr);
  fflush(stdout);
  Tcl_Channel out = Tcl_GetStdChannel(TCL_STDOUT);
  if (out != nullptr) Tcl_Flush(out);
  const int saved = dup(STDOUT_FILENO);
  EXPECT_GE(saved, 0);
  EXPECT_EQ(STDOUT_FILENO, dup2(into, STDOUT_FILENO));
  write();
  fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  close(into);
  std::string got;
  char buf[256];
  fcntl(from, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = read(from, buf, sizeof buf)) > 0;) got.append(buf, static_cast<size_t>(n));
  close(from);
  return got;
}

std::string ColorOnTerminal(const std::function<void()>& write) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  EXPECT_GE(master, 0);
  EXPECT_EQ(0, grantpt(master));
  EXPECT_EQ(0, unlockpt(master));
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  EXPECT_GE(slave, 0);
  termios raw;
  tcgetattr(slave, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave, TCSANOW, &raw);
  return ColorWritten(slave, master, write);
}

std::string ColorOnPipe(const std::function<void()>& write) {
  int p[2];
  EXPECT_EQ(0, pipe(p));
  return ColorWritten(p[1], p[0], write);
}

TEST(ConsoleColor, EachLayerWritesTheSequenceOnATerminal) {
  const struct {
    const char* layer;
    std::function<void()> change, restore;
  } layers[] = {
      {"os_if", [] { os_if_change_color(1, 3); }, [] { os_if_restore_color(); }},
      {"dg_os", [] { dg_os_change_color(1, 3); }, [] { dg_os_restore_color(); }},
      {"sc", [] { sc_change_color(1, 3); }, [] { sc_restore_color(); }},
  };
  for (const auto& l : layers) {
    EXPECT_EQ("\033[31m", ColorOnTerminal(l.change)) << l.layer;
    EXPECT_EQ("\033[0m", ColorOnTerminal(l.restore)) << l.layer;
  }
  // b first, then a.
  EXPECT_EQ("\033[46m", ColorOnTerminal([] { sc_change_color(6, 4); }));
}

TEST(ConsoleColor, PrintMsgColoursItsTextOnATerminalOnly) {
  EXPECT_EQ("\033[31mno such file\n\033[0m", ColorOnTerminal([] { print_msg("no such file\n", kMsgFailure); }));
  EXPECT_EQ("\033[32mnote\n\033[0m", ColorOnTerminal([] { print_msg("note\n", kMsgNote); }));
  EXPECT_EQ("no such file\n", ColorOnPipe([] { print_msg("no such file\n", kMsgFailure); }));
  EXPECT_EQ("", ColorOnPipe([] { sc_change_color(1, 3); }));
}

}  // namespace
