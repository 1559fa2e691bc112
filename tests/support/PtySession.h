// A program run on a pseudo-terminal, as an administrator would run it in a
// terminal: the test types keys and reads what the program shows. Reads
// block until the awaited text arrives or the program closes the terminal
// (there is no time limit: a program that hangs is ended by the test
// runner's own timeout).
#ifndef VTDM_TESTS_SUPPORT_PTY_SESSION_H
#define VTDM_TESTS_SUPPORT_PTY_SESSION_H

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace vtdm_test {

class PtySession {
 public:
  // Starts program (a path) with the arguments on a new terminal of 200
  // columns and 50 rows; env entries ("NAME=value") are added to (or
  // replace) this process's environment; TERM is vt100 unless env names it.
  PtySession(const std::string& program, const std::vector<std::string>& args,
             const std::vector<std::string>& env);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // False when the program could not be started.
  bool Started() const { return pid_ > 0; }
  // The program's process.
  pid_t Pid() const { return pid_; }

  // Sends the bytes as typed keys.
  void Type(const std::string& keys);
  // Sends the keys once the program reads keys one by one (the terminal
  // left its line mode, as a line editor or a hidden prompt sets it): keys
  // typed while the terminal switches modes may be lost.
  void TypeKeys(const std::string& keys);
  // Sends the end-of-input key (Ctrl-D) to a line editor.
  void TypeEndOfInput() { TypeKeys("\x04"); }

  // Reads until the output gathered after the read mark holds the text;
  // true when found (the mark moves past it), false when the terminal
  // closed before.
  bool WaitFor(const std::string& text);
  // Reads until the program closes the terminal, then waits for it; its
  // exit status, or 128 + signal number when a signal ended it.
  int WaitExit();
  // Sends a signal to the program.
  void Signal(int signal);

  // Everything the program wrote so far, and what came after the mark.
  const std::string& Output() const { return output_; }
  std::string SinceMark() const { return output_.substr(mark_); }
  // Moves the mark to the end of what was read.
  void Mark() { mark_ = output_.size(); }

 private:
  // Reads one chunk; false at the end of the terminal's output.
  bool ReadSome();
  // Collects the program's exit status once it ended; true when it has.
  bool Reap();

  pid_t pid_ = -1;
  int master_ = -1;
  bool closed_ = false;
  int status_ = -1;
  std::string output_;
  size_t mark_ = 0;
};

}  // namespace vtdm_test

#endif
