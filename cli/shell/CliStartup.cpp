// Banner, global flags and signals of the command line utility.
#include "CliStartup.h"

#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <thread>

#include "CliConsole.h"
#include "CliDebugLog.h"

const char kCliProductName[] = "Pelor Command Line Interface Utility for Linux";
const char kCliProductVersion[] = "40.0.79.0";

void PrintCliBanner() { LogPrintf(0, "%s v%s\r\n", kCliProductName, kCliProductVersion); }

uint32_t ParseGlobalFlags(int argc, char** argv, uint32_t& firstWordIndex) {
  uint32_t flags = 0;
  int i = 1;
  for (; i < argc && argv[i] != nullptr; ++i) {
    TslyStringT<char> word(argv[i]);
    if (word.CompareNoCase("-debug") == 0) {
      flags |= kCliFlagDebug;
    } else if (word.CompareNoCase("-eng") == 0) {
      flags |= kCliFlagEngineering;
    } else {
      break;
    }
  }
  firstWordIndex = static_cast<uint32_t>(i < argc ? i : argc);
  return flags;
}

CmdArgs BuildCommandArgs(int argc, char** argv, uint32_t firstWordIndex) {
  CmdArgs args;
  for (int i = static_cast<int>(firstWordIndex); i < argc && argv[i] != nullptr; ++i) {
    args.emplace_back(argv[i]);
  }
  if (!args.empty()) g_uFlags.fetch_or(kCliFlagOneShot);
  return args;
}

namespace {

volatile sig_atomic_t gClosingSignal = 0;  // the closing signal recorded, 0 for none
volatile sig_atomic_t gBreakRecorded = 0;
sem_t gSignalWakeup;
// A break also writes a byte here, so a wait for the user's input ends on
// it whichever thread the signal reached and even when it came just before
// the wait began.
int gBreakPipe[2] = {-1, -1};

void WatchSignals() {
  for (;;) {
    while (sem_wait(&gSignalWakeup) != 0 && errno == EINTR) {
    }
    ActOnRecordedSignals();
  }
}

}  // namespace

void OnSignal(int signal) {
  const int saved = errno;
  switch (signal) {
    case SIGINT:
    case SIGABRT:
    case SIGTERM:
      gClosingSignal = signal;
      break;
    case SIGQUIT:
      g_uFlags.fetch_or(kCliFlagBreak);
      gBreakRecorded = 1;
      if (gBreakPipe[1] >= 0) {
        const ssize_t written = write(gBreakPipe[1], "b", 1);  // async-signal-safe
        (void)written;  // a full pipe already holds a wake-up
      }
      break;
    default:
      return;
  }
  sem_post(&gSignalWakeup);  // async-signal-safe
  errno = saved;
}

namespace {
std::atomic<void (*)()> gClosingAction{nullptr};
}  // namespace

void SetClosingAction(void (*action)()) { gClosingAction.store(action); }

void ActOnRecordedSignals() {
  if (gBreakRecorded) {
    gBreakRecorded = 0;
    TslyDebugPelorCli::Print("\r\nBreaking...\r\n");
  }
  if (gClosingSignal != 0) {
    TslyDebugPelorCli::Print("\r\nClosing...\r\n");
    if (void (*action)() = gClosingAction.load()) action();
    std::signal(SIGINT, SIG_DFL);
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_UNBLOCK, &interrupt, nullptr);
    kill(getpid(), SIGINT);
  }
}

void InstallSignalHandlers() {
  static bool started = false;
  if (!started) {
    started = true;
    sem_init(&gSignalWakeup, 0, 0);
    if (pipe2(gBreakPipe, O_NONBLOCK | O_CLOEXEC) != 0) gBreakPipe[0] = gBreakPipe[1] = -1;
    // The watcher runs until the process ends.
    std::thread(WatchSignals).detach();
  }
  // Without SA_RESTART: a read waiting for the user's input returns on a
  // break (SIGQUIT), so the shell can offer a fresh prompt.
  for (int signal : {SIGINT, SIGABRT, SIGTERM, SIGQUIT}) {
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

int ReadInputByteOrBreak(int fd, char& byte) {
  for (;;) {
    if ((g_uFlags.load() & kCliFlagBreak) != 0) return 0;
    struct pollfd waits[2] = {{fd, POLLIN, 0}, {gBreakPipe[0], POLLIN, 0}};
    const nfds_t count = gBreakPipe[0] >= 0 ? 2 : 1;
    if (poll(waits, count, -1) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (count == 2 && (waits[1].revents & POLLIN) != 0) {
      // Wake-ups of breaks already answered are dropped; the flag decides.
      char drained[64];
      while (read(gBreakPipe[0], drained, sizeof(drained)) > 0) {
      }
      continue;
    }
    if (waits[0].revents == 0) continue;
    const ssize_t n = read(fd, &byte, 1);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (n <= 0) return n < 0 ? -1 : 0;
    return 1;
  }
}
