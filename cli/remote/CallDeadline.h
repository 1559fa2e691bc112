// The whole time of a call to an agent, bounded. The RPC library bounds each
// read of a reply, not the call: an agent that sends a byte now and then,
// replies to other calls, or a record that announces more than it sends
// holds a call as long as it likes. Each call therefore registers its socket
// with a watch that shuts the socket down once the call's deadline passes,
// which ends every wait of the library on it; the call is unregistered
// before it returns, so no late shutdown reaches a descriptor used again.
// A connection whose call was ended so, or whose reply did not come whole or
// did not decode, carries no further call: what it would read next is no
// longer the start of a reply.
//
// A thread may also bound a stretch of calls as a whole (a host's connection
// and the load of its tree, tries included): every call and connection it
// makes meanwhile ends by that deadline too.
#ifndef VTDM_CLI_REMOTE_CALL_DEADLINE_H
#define VTDM_CLI_REMOTE_CALL_DEADLINE_H

#include <rpc/rpc.h>

#include <chrono>
#include <cstdint>

using CallClock = std::chrono::steady_clock;

// The calls of this thread end by `seconds` from now for the scope (or by
// the deadline of a scope around it, when that comes first).
class ScopedCallDeadline {
 public:
  explicit ScopedCallDeadline(uint32_t seconds);
  ~ScopedCallDeadline();
  ScopedCallDeadline(const ScopedCallDeadline&) = delete;
  ScopedCallDeadline& operator=(const ScopedCallDeadline&) = delete;

  // Whether a call or connection of the scope failed because the scope's
  // deadline had come (cut short, or never begun).
  bool Cut() const;
  // What is left of the scope's time, in milliseconds (0 once it has passed).
  long LeftMs() const;

 private:
  CallClock::time_point saved_;
  bool savedCut_;
};

// The deadline of work that may take until `own`, within this thread's
// bound; *bounded tells whether the thread's bound is the earlier.
CallClock::time_point gu_CallDeadline(CallClock::time_point own, bool* bounded = nullptr);

// Notes that work ended by the thread's bound failed (ScopedCallDeadline::Cut).
void gu_NoteCallCut();

struct CallOutcome {
  clnt_stat status;
  // The connection carries no further call: the request was not sent whole,
  // the reply did not come whole by the deadline, or it did not decode.
  bool broken;
};

// One call on the client within `ms` milliseconds in all (and the thread's
// bound), with SIGPIPE held back on this thread meanwhile. The request's and
// result's codecs as clnt_call takes them.
CallOutcome gu_CallWithin(CLIENT* client, unsigned long procedure, xdrproc_t argCodec, const void* argument,
                          xdrproc_t resultCodec, void* result, long ms);

#endif
