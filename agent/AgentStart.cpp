#include "AgentStart.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>
#include <poll.h>
#include <pthread.h>
#include <rpc/pmap_clnt.h>
#include <rpc/rpc.h>
#include <sys/socket.h>
#include <vector>

#include "AgentConnections.h"
#include "AgentHandlers.h"
#include "AgentInfo.h"
#include "AgentWrappers.h"
#include "AgentLog.h"
#include "AgentProperties.h"
#include "AgentTransports.h"
#include "EventPolling.h"
#include "RequestFrame.h"
#include "StreamService.h"
#include "vtlxremote.h"

namespace {

const int kTerminatingSignals[] = {SIGINT, SIGHUP, SIGTERM, SIGUSR1};

// The signal handler only records the signal; the RPC loop runs the clean-up.
volatile sig_atomic_t g_caughtSignal = 0;
volatile sig_atomic_t g_signalHandlerInProgress = 0;

pthread_t g_coreLoopThreadHandle;

// The mask of the process before the terminating signals were blocked: the
// RPC loop waits with it, so a signal arrives only while the loop waits.
sigset_t g_waitMask;

void termination_handler(int signo) {
  if (g_signalHandlerInProgress) {
    // A second signal during the clean-up ends the process by it at once.
    signal(signo, SIG_DFL);
    raise(signo);
    return;
  }
  if (g_caughtSignal == 0) g_caughtSignal = signo;
}

// Installs the action for the terminating signals; a signal that the parent
// told the daemon to ignore stays ignored.
void InstallSignalActions() {
  for (int signo : kTerminatingSignals) {
    struct sigaction action = {};
    action.sa_handler = termination_handler;
    sigemptyset(&action.sa_mask);
    struct sigaction previous;
    sigaction(signo, &action, &previous);
    if (previous.sa_handler == SIG_IGN) sigaction(signo, &previous, nullptr);
  }
  signal(SIGPIPE, SIG_IGN);
  // Blocked everywhere but in the RPC loop's wait; threads started from here
  // on inherit the mask.
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signo : kTerminatingSignals) sigaddset(&blocked, signo);
  pthread_sigmask(SIG_BLOCK, &blocked, &g_waitMask);
}

// Ends the process at once: the polling thread may still run, so the
// process's static objects are not destroyed under it.
[[noreturn]] void ExitNow(int code) {
  fflush(nullptr);
  _exit(code);
}

[[noreturn]] void RunTerminatingSignal(int signo) {
  g_signalHandlerInProgress = 1;
  pthread_sigmask(SIG_SETMASK, &g_waitMask, nullptr);
  Log(VTLX_INFO, "Signal (%d) caught...", signo);
  cleanup();
  for (int s : {SIGINT, SIGHUP, SIGTERM, SIGPIPE, SIGUSR1}) signal(s, SIG_DFL);
  raise(signo);
  _exit(128 + signo);
}

// The warm-up: the library discovers the host before the first client comes;
// the responses go to nobody.
void WarmUp() {
  PGetHostInfoResponse* host = gethostinfo_1_svc(nullptr, nullptr);
  PGetAdaptersResponse* adapters = getadapters_1_svc(nullptr, nullptr);
  CriticalSection section;
  ReleaseRetainedResponse(host);
  ReleaseRetainedResponse(adapters);
}

// The agent's one loop: the RPC library's datagram transports and the stream
// service's sockets in one wait, with the terminating signals unblocked. Before
// a UDP request is read, the length of its datagram is taken, so that its
// decoding stops at the datagram's end. The stream service then accepts,
// reads, serves a request of each connection in turn and writes; the wait ends
// when its next time-out or pause does.
void RunRpcLoop(StreamService& streams) {
  std::vector<struct pollfd> fds;
  for (;;) {
    if (g_caughtSignal != 0) RunTerminatingSignal(g_caughtSignal);
    const size_t datagrams = svc_pollfd != nullptr ? static_cast<size_t>(svc_max_pollfd) : 0;
    if (datagrams == 0 && !streams.Serving()) return;
    fds.assign(svc_pollfd, svc_pollfd + datagrams);
    for (struct pollfd& p : fds) p.revents = 0;
    streams.AddPollFds(&fds);
    const int64_t waitMs = streams.NextWakeMs();
    const struct timespec wait = {static_cast<time_t>(waitMs / 1000), static_cast<long>(waitMs % 1000) * 1000000};
    const int ready = ppoll(fds.data(), fds.size(), waitMs < 0 ? nullptr : &wait, &g_waitMask);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    int readyDatagrams = 0;
    for (size_t i = 0; i < datagrams; ++i) {
      const struct pollfd& p = fds[i];
      if (p.revents == 0) continue;
      ++readyDatagrams;
      for (const SVCXPRT* udp : DatagramTransports()) {
        if (p.fd != udp->xp_fd || (p.revents & POLLIN) == 0) continue;
        const ssize_t length = recv(p.fd, nullptr, 0, MSG_PEEK | MSG_TRUNC | MSG_DONTWAIT);
        SetPendingDatagram(udp, length > 0 ? static_cast<size_t>(length) : 0);
      }
    }
    if (readyDatagrams > 0) {
      svc_getreq_poll(fds.data(), readyDatagrams);
      ClearPendingDatagram();
    }
    streams.Round(fds.data() + datagrams, fds.size() - datagrams);
  }
}

}  // namespace

void init(int, char**) {
  getAgentConfigFilePath();
  setLoggingLevel();
  InstallSignalActions();
  OSSInitCriticalSection();
  if (loadVtdmapiLibrary(1) != 0) {
    Log(VTLX_INFO, "Failed to init the VtDMAPI, exiting");
    cleanup();
    ExitNow(1);
  }
  g_nVtDMAPIInitCompleted = 1;
  // Without the thread the agent serves requests without alarms.
  pthread_create(&g_coreLoopThreadHandle, nullptr, CorePollingLoop, nullptr);
  WarmUp();
}

void ServeRequests() {
  TransportSettings settings;
  std::string error;
  if (!ReadTransportSettings(&settings, &error)) {
    fprintf(stderr, "%s\n", error.c_str());
    ExitNow(1);
  }
  AgentConnections().Configure(settings.connectionLimit, uint64_t(settings.idleTimeoutSec) * 1000);

  pmap_unset(vtlxremote, VTLXREMOTEVERS);
  if (!CreateTransports(settings, vtlxremote_1)) ExitNow(1);

  StreamProgram program;
  program.program = vtlxremote;
  program.version = VTLXREMOTEVERS;
  program.dispatch = vtlxremote_1;
  StreamService streams(StreamListeners(), program, MaxRequestRecordBytes(), settings.requestMemoryMiB << 20,
                        AgentConnections(), CredentialPauses());
  streams.Configure(uint64_t(settings.replyWaitSec) * 1000, settings.requestFloorRate);
  RunRpcLoop(streams);
  fprintf(stderr, "%s", "svc_run returned");
  Log(VTLX_INFO, "svc_run returned");
  cleanup();
  ExitNow(1);
}

void cleanup() {
  Log(VTLX_INFO, "Shutting Down");
  Log(VTLX_INFO, "Deallocating RPC resources");
  // The library stops under the section, and the polling thread sees the stop
  // before its next poll: no poll reaches a library that is gone.
  CriticalSection section;
  VTLXFreeResources();
  // The registration is withdrawn, so that no client is sent to a port that
  // nobody serves any more.
  if (TransportsRegistered()) pmap_unset(vtlxremote, VTLXREMOTEVERS);
  loadVtdmapiLibrary(0);
  g_nVtDMAPIInitCompleted = 0;
  Log(VTLX_INFO, "Stopping Event Loop");
  OSSStopCorePollingLoop();
  Log(VTLX_INFO, "Done.");
}
