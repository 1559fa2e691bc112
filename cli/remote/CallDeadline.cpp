#include "CallDeadline.h"

#include <pthread.h>
#include <sys/socket.h>

#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <map>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

// This thread's bound on its calls (max: none), and whether work it bounded failed.
thread_local CallClock::time_point t_deadline = CallClock::time_point::max();
thread_local bool t_cut = false;

// The sockets of the calls under way with their deadlines, and the thread
// that shuts down the socket of each call whose deadline has passed.
class CallWatch {
 public:
  // A call's registration; 0 when no watch could be started (the call is
  // then bounded per read only).
  uint64_t Add(int fd, CallClock::time_point deadline) {
    std::lock_guard<std::mutex> hold(lock_);
    if (!Started()) return 0;
    const uint64_t id = next_++;
    calls_[id] = Watched{fd, deadline, false};
    changed_.notify_one();
    return id;
  }

  // Ends a call's registration: no shutdown reaches its socket afterwards.
  // Whether its deadline had passed and its socket was shut down.
  bool Remove(uint64_t id) {
    if (id == 0) return false;
    std::lock_guard<std::mutex> hold(lock_);
    auto it = calls_.find(id);
    if (it == calls_.end()) return false;
    const bool fired = it->second.fired;
    calls_.erase(it);
    return fired;
  }

 private:
  struct Watched {
    int fd;
    CallClock::time_point deadline;
    bool fired;
  };

  // Under the lock.
  bool Started() {
    if (!tried_) {
      tried_ = true;
      try {
        std::thread(&CallWatch::Run, this).detach();
        running_ = true;
      } catch (const std::system_error&) {
        running_ = false;
      }
    }
    return running_;
  }

  void Run() {
    // The calling threads hold SIGPIPE back; this one never writes.
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
      const CallClock::time_point now = CallClock::now();
      CallClock::time_point earliest = CallClock::time_point::max();
      for (auto& entry : calls_) {
        Watched& w = entry.second;
        if (w.fired) continue;
        if (w.deadline <= now) {
          // Wakes every wait on the socket; the descriptor stays the
          // client's until it is destroyed.
          shutdown(w.fd, SHUT_RDWR);
          w.fired = true;
        } else if (w.deadline < earliest) {
          earliest = w.deadline;
        }
      }
      if (earliest == CallClock::time_point::max())
        changed_.wait(hold);
      else
        changed_.wait_until(hold, earliest);
    }
  }

  std::mutex lock_;
  std::condition_variable changed_;
  std::map<uint64_t, Watched> calls_;
  uint64_t next_ = 1;
  bool tried_ = false;
  bool running_ = false;
};

CallWatch& Watch() {
  static CallWatch* watch = new CallWatch();  // outlives every thread that calls
  return *watch;
}

// Holds SIGPIPE back on this thread for one call: a write to an agent that
// went away then fails with EPIPE instead of ending the program, and the
// signal it raised is taken back before the mask is restored.
class SigpipeHold {
 public:
  SigpipeHold() {
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, &saved_);
    sigset_t pending;
    sigpending(&pending);
    pendingBefore_ = sigismember(&pending, SIGPIPE) == 1;
  }
  ~SigpipeHold() {
    sigset_t pending;
    sigpending(&pending);
    if (!pendingBefore_ && sigismember(&pending, SIGPIPE) == 1) {
      sigset_t pipe;
      sigemptyset(&pipe);
      sigaddset(&pipe, SIGPIPE);
      const timespec now = {0, 0};
      sigtimedwait(&pipe, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &saved_, nullptr);
  }
  SigpipeHold(const SigpipeHold&) = delete;
  SigpipeHold& operator=(const SigpipeHold&) = delete;

 private:
  sigset_t saved_;
  bool pendingBefore_ = false;
};

timeval AsTimeval(long ms) {
  return timeval{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000 * 1000)};
}

}  // namespace

ScopedCallDeadline::ScopedCallDeadline(uint32_t seconds) : saved_(t_deadline), savedCut_(t_cut) {
  const CallClock::time_point own = CallClock::now() + std::chrono::seconds(seconds);
  if (own < t_deadline) t_deadline = own;
  t_cut = false;
}

ScopedCallDeadline::~ScopedCallDeadline() {
  t_deadline = saved_;
  t_cut = savedCut_ || t_cut;
}

bool ScopedCallDeadline::Cut() const { return t_cut; }

long ScopedCallDeadline::LeftMs() const {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t_deadline - CallClock::now()).count();
  return left > 0 ? static_cast<long>(left) : 0;
}

CallClock::time_point gu_CallDeadline(CallClock::time_point own, bool* bounded) {
  const bool byThread = t_deadline < own;
  if (bounded != nullptr) *bounded = byThread;
  return byThread ? t_deadline : own;
}

void gu_NoteCallCut() { t_cut = true; }

CallOutcome gu_CallWithin(CLIENT* client, unsigned long procedure, xdrproc_t argCodec, const void* argument,
                          xdrproc_t resultCodec, void* result, long ms) {
  if (client == nullptr) return CallOutcome{RPC_FAILED, false};
  bool bounded = false;
  const CallClock::time_point now = CallClock::now();
  const CallClock::time_point deadline = gu_CallDeadline(now + std::chrono::milliseconds(ms), &bounded);
  if (deadline <= now) {
    // Nothing was sent: the connection is as it was.
    gu_NoteCallCut();
    return CallOutcome{RPC_TIMEDOUT, false};
  }
  const long left = static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count());
  int fd = -1;
  clnt_control(client, CLGET_FD, reinterpret_cast<char*>(&fd));
  const uint64_t watched = fd >= 0 ? Watch().Add(fd, deadline) : 0;
  clnt_stat status;
  {
    SigpipeHold hold;
    // The library's own wait (each read's) is the client's time-out where
    // one was set on it, this one otherwise; the watch bounds the whole.
    status = clnt_call(client, procedure, argCodec, const_cast<char*>(static_cast<const char*>(argument)), resultCodec,
                       static_cast<char*>(result), AsTimeval(left));
  }
  const bool fired = Watch().Remove(watched);
  const bool broken = fired || status == RPC_TIMEDOUT || status == RPC_CANTRECV || status == RPC_CANTSEND ||
                      status == RPC_CANTDECODERES || status == RPC_CANTENCODEARGS;
  // The shutdown at the deadline ends the call as a time-out, whichever wait it was in.
  if (fired && status != RPC_SUCCESS) status = RPC_TIMEDOUT;
  if (broken && bounded && status == RPC_TIMEDOUT) gu_NoteCallCut();
  return CallOutcome{status, broken};
}
