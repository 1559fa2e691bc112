// PelorCli's interactive shell in a tmux window, as an administrator sees it:
// the test types at the prompt and reads the text on the screen. tmux runs
// on a server of the test's own (a private socket), the program is started
// from an argument vector, and every wait is for a known text on the screen
// (there is no time limit: a shell that never shows the text is ended by
// the test runner's own timeout).
//
// A shell prints its prompt without a line end and then waits for a line:
// wait for the prompt's text itself, never for a line, and only then type.
// A command that changes the context (an NPIV command leaves the devcon
// list current) changes the prompt: wait for the new one.
#ifndef VTDM_TESTS_CLI_COMMANDS_TMUX_SHELL_H
#define VTDM_TESTS_CLI_COMMANDS_TMUX_SHELL_H

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace tmux_test {

// The screen as the terminal shows what a program wrote: a carriage return
// goes back to the line's start, a line feed to the next line's start (the
// terminal's output mode adds the return), a tab moves to the next multiple
// of eight columns and a backspace one column back. Lines end in "\n";
// cells no character was written to are not part of a line.
inline std::string ScreenText(const std::string& written) {
  std::vector<std::string> lines(1);
  size_t column = 0;
  for (char c : written) {
    std::string& line = lines.back();
    if (c == '\r') {
      column = 0;
    } else if (c == '\n') {
      lines.emplace_back();
      column = 0;
    } else if (c == '\t') {
      column = (column / 8 + 1) * 8;
    } else if (c == '\b') {
      if (column > 0) --column;
    } else {
      if (line.size() < column) line.append(column - line.size(), ' ');
      if (column < line.size()) line[column] = c;
      else line.push_back(c);
      ++column;
    }
  }
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) out += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  return out;
}

class TmuxShell {
 public:
  // Starts program with its words in a window of 200 columns and 50 rows;
  // env entries ("NAME=value") are the program's environment beside PATH.
  TmuxShell(const std::string& program, const std::vector<std::string>& words, const std::vector<std::string>& env) {
    char dir[] = "/tmp/tmuxshXXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    dir_ = dir;
    // The window stays after the program ends, so that its last screen and
    // its exit status can be read; the history keeps every line.
    const std::string conf = dir_ + "/tmux.conf";
    if (FILE* f = fopen(conf.c_str(), "w")) {
      fputs("set-option -g remain-on-exit on\nset-option -g history-limit 100000\n", f);
      fclose(f);
    }
    std::vector<std::string> args{"new-session", "-d", "-x", "200", "-y", "50", "-s", "shell"};
    for (const std::string& e : env) {
      args.push_back("-e");
      args.push_back(e);
    }
    args.push_back("--");
    args.push_back(program);
    args.insert(args.end(), words.begin(), words.end());
    started_ = Tmux(args, nullptr, env, conf) == 0;
  }

  ~TmuxShell() {
    if (dir_.empty()) return;
    if (started_) Tmux({"kill-server"}, nullptr);
    unlink((dir_ + "/tmux.conf").c_str());
    unlink((dir_ + "/socket").c_str());
    rmdir(dir_.c_str());
  }

  TmuxShell(const TmuxShell&) = delete;
  TmuxShell& operator=(const TmuxShell&) = delete;

  bool Started() const { return started_; }

  // Types the text and then the Enter key.
  void Type(const std::string& line) {
    if (!line.empty()) Send({"send-keys", "-t", "shell", "-l", line});
    Send({"send-keys", "-t", "shell", "Enter"});
  }

  // Waits until the screen after the mark shows the text; true when found
  // (the mark moves past it), false when the program ended without it.
  bool WaitFor(const std::string& text) {
    for (;;) {
      const bool ended = Ended();
      screen_ = Capture();
      const size_t at = screen_.find(text, mark_);
      if (at != std::string::npos) {
        mark_ = at + text.size();
        return true;
      }
      if (ended) return false;
      usleep(20000);
    }
  }

  // Types the command line, waits for the prompt that follows it and
  // answers what the screen shows between the two (the echoed line is left
  // out; the text starts on the line after it).
  std::string Run(const std::string& command, const std::string& prompt) {
    const size_t start = mark_;
    Type(command);
    if (!WaitFor(command)) return "<the shell ended before its echo>";
    const size_t echoEnd = mark_;
    if (!WaitFor(prompt)) return "<the shell ended before " + prompt + ">\n" + screen_.substr(start);
    size_t body = screen_.find('\n', echoEnd);
    body = body == std::string::npos || body > mark_ - prompt.size() ? mark_ - prompt.size() : body + 1;
    return screen_.substr(body, mark_ - prompt.size() - body);
  }

  // Waits for the program's end; its exit status, 128 + the signal's
  // number when a signal ended it (-1 when tmux is gone). The window reads
  // as dead once the terminal closes; the status follows when tmux has
  // collected the program.
  int WaitExit() {
    // tmux collects the program on SIGCHLD; one that reached it while it
    // was busy can go unnoticed, so each look repeats it (it only makes
    // tmux collect what has ended).
    std::string server;
    Tmux({"display-message", "-p", "-t", "shell", "#{pid}"}, &server);
    const pid_t serverPid = static_cast<pid_t>(atoi(server.c_str()));
    for (;;) {
      if (serverPid > 0) kill(serverPid, SIGCHLD);
      std::string dead;
      if (Tmux({"display-message", "-p", "-t", "shell", "#{pane_dead}/#{pane_dead_status}/#{pane_dead_signal}"},
               &dead) != 0 &&
          !ServerRuns())
        return -1;
      const size_t second = dead.find('/', 2);
      if (dead.compare(0, 2, "1/") == 0 && second != std::string::npos) {
        if (second > 2) return atoi(dead.c_str() + 2);
        const int signal = atoi(dead.c_str() + second + 1);
        if (signal > 0) return 128 + signal;
      }
      usleep(20000);
    }
  }

  // The whole screen with its history, as last read.
  const std::string& Screen() const { return screen_; }

 private:
  // The window stays after the program's end, so the server runs until the
  // test ends it: a query that fails while its socket is there is asked
  // again (a busy machine can fail one).
  bool ServerRuns() const { return access((dir_ + "/socket").c_str(), F_OK) == 0; }

  // Runs a command that changes the window until the server takes it.
  void Send(const std::vector<std::string>& args) {
    while (Tmux(args, nullptr) != 0 && ServerRuns()) usleep(20000);
  }

  bool Ended() {
    std::string dead;
    if (Tmux({"display-message", "-p", "-t", "shell", "#{pane_dead}"}, &dead) != 0) return !ServerRuns();
    return dead.compare(0, 1, "1") == 0;
  }

  // The history and the screen, wrapped lines joined, without the blank
  // rows below the last line written.
  std::string Capture() {
    std::string text;
    if (Tmux({"capture-pane", "-p", "-J", "-S", "-", "-E", "-", "-t", "shell"}, &text) != 0) return screen_;
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  // Runs tmux on the session's socket; its exit status, and its standard
  // output when out is given. The first run starts the server with the
  // environment and the configuration given.
  int Tmux(const std::vector<std::string>& args, std::string* out, const std::vector<std::string>& env = {},
           const std::string& conf = "") const {
    std::vector<std::string> store{"tmux", "-S", dir_ + "/socket"};
    if (!conf.empty()) {
      store.push_back("-f");
      store.push_back(conf);
    }
    store.insert(store.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& s : store) argv.push_back(&s[0]);
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    if (out != nullptr && pipe(fds) != 0) return -1;
    fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
      // The server tmux starts inherits this environment: only what the
      // program needs, and no tmux of an enclosing terminal.
      unsetenv("TMUX");
      // The server tmux starts inherits the signal mask and the ignored
      // signals: it collects its windows' programs on SIGCHLD, so none of
      // the test process's blocked or ignored signals may reach it.
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      for (int signal = 1; signal < NSIG; ++signal) ::signal(signal, SIG_DFL);
      for (const std::string& e : env) putenv(strdup(e.c_str()));
      const int null = open("/dev/null", O_RDWR);
      dup2(null, 0);
      dup2(out != nullptr ? fds[1] : null, 1);
      dup2(null, 2);
      if (out != nullptr) close(fds[0]);
      execvp(argv[0], argv.data());
      _exit(127);
    }
    if (out != nullptr) {
      close(fds[1]);
      char buffer[4096];
      for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        out->append(buffer, static_cast<size_t>(n));
      }
      close(fds[0]);
    }
    int status = 0;
    while (pid > 0 && waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return pid > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::string dir_;
  bool started_ = false;
  std::string screen_;
  size_t mark_ = 0;
};

}  // namespace tmux_test

#endif
