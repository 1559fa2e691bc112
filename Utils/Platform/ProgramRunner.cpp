#include "ProgramRunner.h"

#include "Clock.h"
#include "DriverBatch.h"
#include "DriverSeam.h"
#include "SysRoot.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vtdm {
namespace {

bool IsExecutable(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

void SetNonBlocking(int fd) { fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return std::string();
  if (name.find('/') != std::string::npos) {
    std::string p = RootPath(name);
    return IsExecutable(p) ? p : std::string();
  }
  if (!SysRootIsHost()) {
    for (const char* dir : {"/sbin/", "/usr/sbin/", "/usr/bin/"}) {
      std::string p = RootPath(std::string(dir) + name);
      if (IsExecutable(p)) return p;
    }
  }
  const char* path = secure_getenv("PATH");
  std::string dirs = path != nullptr && *path ? path : "/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    // A relative entry would make the program depend on the working folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string p = dir + "/" + name;
      if (IsExecutable(p)) return p;
    }
    start = end + 1;
  }
  return std::string();
}

bool RunProgram(const std::vector<std::string>& argv, RunResult& result, const RunOptions& options) {
  result = RunResult();
  if (argv.empty()) return false;
  std::string exe = FindProgram(argv[0]);
  if (exe.empty()) return false;
  // A stand-in program of a simulated host locks the adapters it changes:
  // a batch of this thread must not hold them while it waits for the program.
  ReleaseDriverBatch();
  // A program may change a device (a link, an address, a driver loaded):
  // what was kept of the devices is read again. A query changes nothing.
  if (!options.readsOnly) NoteDeviceChange();

  int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  if (pipe2(inPipe, O_CLOEXEC) != 0) return false;
  if (pipe2(outPipe, O_CLOEXEC) != 0) {
    close(inPipe[0]); close(inPipe[1]);
    return false;
  }
  if (!options.mergeStderr && pipe2(errPipe, O_CLOEXEC) != 0) {
    close(inPipe[0]); close(inPipe[1]); close(outPipe[0]); close(outPipe[1]);
    return false;
  }

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, inPipe[0], 0);
  posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
  posix_spawn_file_actions_adddup2(&fa, options.mergeStderr ? outPipe[1] : errPipe[1], 2);

  // The child starts with default signal handling whatever the caller ignores.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t def;
  sigemptyset(&def);
  sigaddset(&def, SIGPIPE);
  sigaddset(&def, SIGINT);
  sigaddset(&def, SIGTERM);
  sigaddset(&def, SIGQUIT);
  posix_spawnattr_setsigdefault(&attr, &def);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  pid_t pid = -1;
  int rc = posix_spawn(&pid, exe.c_str(), &fa, &attr, args.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  close(inPipe[0]);
  close(outPipe[1]);
  if (errPipe[1] >= 0) close(errPipe[1]);
  if (rc != 0) {
    close(inPipe[1]); close(outPipe[0]);
    if (errPipe[0] >= 0) close(errPipe[0]);
    return false;
  }
  result.started = true;

  // Feed the input and drain both outputs together so neither pipe can fill up.
  size_t inDone = 0;
  int inFd = inPipe[1];
  if (options.input.empty()) {
    close(inFd);
    inFd = -1;
  } else {
    SetNonBlocking(inFd);
  }
  int outFd = outPipe[0], errFd = errPipe[0];
  // A program that exits without reading its input must not kill us with SIGPIPE:
  // block it on this thread while we write, and swallow one raised here.
  sigset_t pipeSet, oldSet;
  sigemptyset(&pipeSet);
  sigaddset(&pipeSet, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
  sigset_t pendingBefore;
  sigpending(&pendingBefore);
  bool pipeWasPending = sigismember(&pendingBefore, SIGPIPE) == 1;
  uint64_t deadline = options.timeoutMs ? MonotonicMs() + options.timeoutMs : 0;
  char buf[8192];
  while (outFd >= 0 || errFd >= 0) {
    struct pollfd fds[3];
    int n = 0;
    if (outFd >= 0) fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0) fds[n++] = {errFd, POLLIN, 0};
    if (inFd >= 0) fds[n++] = {inFd, POLLOUT, 0};
    int wait = 1000;
    if (deadline) {
      uint64_t now = MonotonicMs();
      if (now >= deadline) {
        kill(pid, SIGKILL);
        result.timedOut = true;
        break;
      }
      wait = static_cast<int>(std::min<uint64_t>(deadline - now, 1000));
    }
    int pr = poll(fds, static_cast<nfds_t>(n), wait);
    if (pr < 0 && errno != EINTR) break;
    for (int i = 0; i < n && pr > 0; ++i) {
      if (fds[i].revents == 0) continue;
      int fd = fds[i].fd;
      if (fd == inFd) {
        ssize_t w = write(inFd, options.input.data() + inDone, options.input.size() - inDone);
        if (w > 0) inDone += static_cast<size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) inDone = options.input.size();
        if (inDone >= options.input.size()) {
          close(inFd);
          inFd = -1;
        }
        continue;
      }
      ssize_t r = read(fd, buf, sizeof buf);
      if (r > 0) {
        (fd == outFd ? result.out : result.err).append(buf, static_cast<size_t>(r));
      } else if (r == 0 || (errno != EINTR && errno != EAGAIN)) {
        if (r < 0 && fd == outFd) result.readFailed = true;
        close(fd);
        if (fd == outFd) outFd = -1; else errFd = -1;
      }
    }
  }
  if (inFd >= 0) close(inFd);
  if (!pipeWasPending) {
    struct timespec zero = {0, 0};
    while (sigtimedwait(&pipeSet, nullptr, &zero) > 0) {
    }
  }
  pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
  if (outFd >= 0) close(outFd);
  if (errFd >= 0) close(errFd);

  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.exitStatus = 128 + WTERMSIG(status);
  return result.exitStatus == 0 && !result.timedOut;
}

}  // namespace vtdm
