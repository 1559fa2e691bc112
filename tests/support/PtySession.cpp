/*
 * Runs a program on a pseudo-terminal whose near side stays open in master_. ReadSome gathers what
 * the program shows into output_, and WaitFor and WaitExit loop over it. status_ stays -1 until
 * Reap or WaitExit has collected the program; from then on neither Signal nor the destructor sends
 * a signal, since the pid may by then belong to another process.
 */
#include "PtySession.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace vtdm_test {

PtySession::PtySession(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& env) {
  // Everything the child needs is prepared before the fork.
  std::vector<std::string> envStore;
  bool hasTerm = false;
  for (const auto& e : env) hasTerm = hasTerm || e.rfind("TERM=", 0) == 0;
  for (char** p = environ; *p != nullptr; ++p) {
    std::string entry(*p);
    // Whole names are compared, so an env entry LANG=C drops the inherited LANG but keeps
    // LANGUAGE.
    std::string name = entry.substr(0, entry.find('='));
    bool replaced = (name == "TERM" && !hasTerm);
    for (const auto& e : env) replaced = replaced || e.substr(0, e.find('=')) == name;
    if (!replaced) envStore.push_back(entry);
  }
  for (const auto& e : env) envStore.push_back(e);
  if (!hasTerm) envStore.push_back("TERM=vt100");
  std::vector<char*> envp;
  // envp and argv point into the strings of envStore and argStore, so neither vector may change
  // after this.
  for (auto& e : envStore) envp.push_back(&e[0]);
  envp.push_back(nullptr);
  std::vector<std::string> argStore{program};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  struct winsize size = {};
  size.ws_row = 50;
  size.ws_col = 200;
  int master = -1;
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    execve(argv[0], argv.data(), envp.data());
    // _exit skips the exit handlers and buffered output copied from the parent. A program that
    // cannot be executed therefore shows as exit status 127, while Started() is still true.
    _exit(127);
  }
  if (pid < 0) return;
  pid_ = pid;
  master_ = master;
}

PtySession::~PtySession() {
  if (pid_ > 0 && status_ == -1) {
    kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (master_ >= 0) close(master_);
}

void PtySession::Type(const std::string& keys) {
  size_t done = 0;
  while (done < keys.size()) {
    ssize_t n = write(master_, keys.data() + done, keys.size() - done);
    if (n < 0 && errno == EINTR) continue;
    // The terminal takes no more: the keys left are dropped without a report.
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void PtySession::TypeKeys(const std::string& keys) {
  for (;;) {
    struct termios mode = {};
    // The settings read through master_ are those of the program's terminal, so ICANON goes off
    // when the program itself leaves line mode.
    if (tcgetattr(master_, &mode) != 0 || (mode.c_lflag & ICANON) == 0) break;
    // A program that ended will not change the mode any more; without this check the loop would
    // not end.
    if (Reap()) return;
    usleep(10000);
  }
  Type(keys);
}

bool PtySession::ReadSome() {
  if (closed_ || master_ < 0) return false;
  char buffer[4096];
  for (;;) {
    // Polled in short steps so that the end of the program is seen even
    // when a process it started still holds the terminal open.
    struct pollfd p = {master_, POLLIN, 0};
    int ready = poll(&p, 1, 100);
    if (ready < 0 && errno == EINTR) continue;
    if (ready == 0) {
      if (Reap()) {
        // The program ended: take what is left, then report the end.
        while (poll(&p, 1, 0) > 0) {
          ssize_t n = read(master_, buffer, sizeof(buffer));
          if (n <= 0) break;
          output_.append(buffer, static_cast<size_t>(n));
        }
        closed_ = true;
        return false;
      }
      continue;
    }
    ssize_t n = read(master_, buffer, sizeof(buffer));
    if (n > 0) {
      output_.append(buffer, static_cast<size_t>(n));
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO: every copy of the terminal's other side is closed.
    closed_ = true;
    return false;
  }
}

bool PtySession::Reap() {
  if (status_ != -1) return true;
  if (pid_ <= 0) return true;
  int status = 0;
  pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done != pid_) return false;
  // An exit with 3 gives 3, an end by SIGKILL (9) gives 137; neither can be mistaken for the -1 of
  // a program not yet collected.
  status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return true;
}

bool PtySession::WaitFor(const std::string& text) {
  for (;;) {
    // The search covers everything after the mark, not just the last chunk, so a text split over
    // two reads is found. With the mark at 0 and "login: ok" read, waiting for "login:" moves the
    // mark to 6.
    size_t at = output_.find(text, mark_);
    if (at != std::string::npos) {
      mark_ = at + text.size();
      return true;
    }
    if (!ReadSome()) return false;
  }
}

int PtySession::WaitExit() {
  // The output is drained first: a program blocked on writing to a full terminal would not reach
  // its exit. Reap may already have set status_ on the way, and then the loop below is skipped.
  while (ReadSome()) {
  }
  if (pid_ <= 0) return -1;
  while (status_ == -1) {
    int status = 0;
    pid_t done = waitpid(pid_, &status, 0);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  return status_;
}

void PtySession::Signal(int signal) {
  if (pid_ > 0 && status_ == -1) kill(pid_, signal);
}

}  // namespace vtdm_test
